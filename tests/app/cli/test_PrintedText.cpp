// What the command line prints of a name: one line of text, whatever the name holds.

#include "app/cli/unit_PrintedText.h"
#include "model/unit_FileName.h"

#include <gtest/gtest.h>

TEST(PrintedText, EveryCharacterATerminalActsOnIsWrittenAsItsBytes)
{
    const struct
    {
        QString Name;
        QString Printed;
    } Cases[] = {
        {QStringLiteral("tip\nb.ms3d: warning: forged"), QStringLiteral("tip\\x0ab.ms3d: warning: forged")},
        {QStringLiteral("\x1b[31mred\x1b]0;title\x07"), QStringLiteral("\\x1b[31mred\\x1b]0;title\\x07")},
        {QStringLiteral("over\rwritten"), QStringLiteral("over\\x0dwritten")},
        {QStringLiteral("del\x7f"), QStringLiteral("del\\x7f")},
        {QString(QChar(0x9b)) + QStringLiteral("2J"), QStringLiteral("\\xc2\\x9b2J")}, // C1: CSI for some terminals
        {QString(QChar(0x202e)) + QStringLiteral("fdp.exe"), QStringLiteral("\\xe2\\x80\\xaefdp.exe")},
        {QStringLiteral("a") + QString(QChar(0x2028)) + QStringLiteral("b"), QStringLiteral("a\\xe2\\x80\\xa8b")},
        {FileName8::FromBytes("x\xff\xc3.ms3d"), QStringLiteral("x\\xff\\xc3.ms3d")},
        {QStringLiteral("Köpfe/骨 🦴.ms3d"), QStringLiteral("Köpfe/骨 🦴.ms3d")},
        {QStringLiteral("a\\x41 \"quoted\"\ttab"), QStringLiteral("a\\x41 \"quoted\"\\x09tab")},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Printed.toStdString());
        EXPECT_EQ(PrintableText(Case.Name), Case.Printed);
        EXPECT_EQ(PrintableLine(Case.Name), Case.Printed + QLatin1Char('\n'));
    }
}
