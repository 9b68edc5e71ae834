// The README's table of the check's codes says exactly what their one definition says,
// each code's fix included: the codes come from the check, the fixes from here.

#include "analysis/unit_ProblemCodes.h"
#include "edit/unit_ModelFixes.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ProblemCodes, TheReadmeTableIsTheDefinition)
{
    QFile Readme(QStringLiteral(TESSARIN_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(Readme.open(QIODevice::ReadOnly));
    const QString Whole = QString::fromUtf8(Readme.readAll());
    const qsizetype Start = Whole.indexOf(QStringLiteral("## The model check's codes"));
    ASSERT_GE(Start, 0);
    const QString Text = Whole.mid(Start, Whole.indexOf(QStringLiteral("\n## "), Start) - Start);
    std::vector<std::string> Rows;
    static const QRegularExpression Row(QStringLiteral("^\\| `([a-z-]+)` \\|.*\\|$"),
                                        QRegularExpression::MultilineOption);
    for (auto Match = Row.globalMatch(Text); Match.hasNext();)
        Rows.push_back(Match.next().captured(0).toStdString());

    std::vector<std::string> Expected;
    for (const TMS3D_ProblemCodeInfo &Info : MS3D_ProblemCodes) {
        const std::string Severity(SeverityName(Info.Severity));
        const std::string_view Fix = ProblemFixText(Info.Code);
        Expected.push_back("| `" + std::string(Info.Text) + "` | " + std::string(Info.Entity) + " | " + Severity +
                           " | " + std::string(Info.Doc) + " | " + (Fix.empty() ? "—" : std::string(Fix)) + " |");
        // A fix goes with a line that says what it does.
        EXPECT_EQ(HasFix(Info.Code), !Fix.empty()) << Info.Text;
    }
    EXPECT_EQ(Rows, Expected);
}
