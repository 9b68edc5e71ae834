// The README's table of the export's warning codes says exactly what their one definition
// says.

#include "export/unit_ExportWarnings.h"
#include "tests/support/readme_tables.h"

#include <gtest/gtest.h>

#include <set>

TEST(ExportWarningCodes, TheReadmeTableIsTheDefinition)
{
    EXPECT_EQ(ReadmeTableRows(QStringLiteral("Taking models out"), QStringLiteral("Warning codes of an export")),
              WarningCodeRows(ExportWarningCodes));
    std::set<std::string_view> Seen;
    for (const TFileWarningCode &Info : ExportWarningCodes) {
        EXPECT_TRUE(Seen.insert(Info.Code.Text).second) << Info.Code.Text;
        EXPECT_EQ(FindFileWarningCode(ExportWarningCodes, Info.Code.Text), &Info);
    }
    EXPECT_EQ(FindFileWarningCode(ExportWarningCodes, "no-such-code"), nullptr);
}
