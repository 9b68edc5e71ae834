/*
 * Turns a text into a short, visible form for messages by escaping it piece by piece into one
 * output string. Length is measured on the raw text, before escaping, so the result can exceed the
 * limit.
 */
#include "text/unit_MessageText.h"

namespace {

QString Hex(char16_t Code, int Digits)
{
    return QString::number(Code, 16).toUpper().rightJustified(Digits, u'0');
}

void AppendVisible(QString &Out, QStringView Text)
{
    for (const QChar Char : Text) {
        const char16_t Code = Char.unicode();
        switch (Code) {
        case u'\0': Out += QLatin1StringView("\\0"); continue;
        case u'\t': Out += QLatin1StringView("\\t"); continue;
        case u'\n': Out += QLatin1StringView("\\n"); continue;
        case u'\r': Out += QLatin1StringView("\\r"); continue;
        default: break;
        }
        // Covers C0, DEL and C1 controls, so U+0085 becomes \x85. Surrogates match neither test
        // and pass through unchanged, which keeps pairs intact.
        if (Code < 0x20 || (Code >= 0x7F && Code < 0xA0))
            Out += QLatin1StringView("\\x") + Hex(Code, 2);
        else if (Char.category() == QChar::Other_Format || Char.category() == QChar::Separator_Line ||
                 Char.category() == QChar::Separator_Paragraph)
            Out += QLatin1StringView("\\u") + Hex(Code, 4);
        else
            Out += Char;
    }
}

// Moves a cut off the middle of a surrogate pair, so that no half character is shown.
qsizetype CutAt(QStringView Text, qsizetype At)
{
    // The bounds tests come first because Text[At] must not be read at the end.
    return At > 0 && At < Text.size() && Text[At].isLowSurrogate() ? At + 1 : At;
}

} // namespace

QString QuotedText(QStringView Text)
{
    QString Out;
    if (Text.size() <= QuotedLimit) {
        AppendVisible(Out, Text);
        return Out;
    }
    // With 301 plain characters the cuts fall at 120 and 181, and the mark reports 61.
    const qsizetype HeadEnd = CutAt(Text, QuotedKeep);
    const qsizetype TailStart = CutAt(Text, Text.size() - QuotedKeep);
    AppendVisible(Out, Text.left(HeadEnd));
    Out += QStringLiteral("[... %1 characters left out ...]").arg(TailStart - HeadEnd);
    AppendVisible(Out, Text.mid(TailStart));
    return Out;
}
