// The README's table of the glTF import's warning codes says exactly what their one
// definition says.

#include "import/unit_GltfWarnings.h"
#include "tests/support/readme_tables.h"

#include <gtest/gtest.h>

#include <set>

TEST(GltfWarningCodes, TheReadmeTableIsTheDefinition)
{
    EXPECT_EQ(ReadmeTableRows(QStringLiteral("Bringing glTF models in"), QStringLiteral("The warnings' codes")),
              WarningCodeRows(GltfWarningCodes));
    std::set<std::string_view> Seen;
    for (const TFileWarningCode &Info : GltfWarningCodes) {
        EXPECT_TRUE(Seen.insert(Info.Code.Text).second) << Info.Code.Text;
        EXPECT_EQ(FindFileWarningCode(GltfWarningCodes, Info.Code.Text), &Info);
    }
}
