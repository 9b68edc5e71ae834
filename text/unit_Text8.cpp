#include "text/unit_Text8.h"

namespace {

// Bytes 0x80 to 0x9F of Windows-1252. The five it leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) stand for the control character of the same number, so that no byte is
// lost on the way to the screen and back.
constexpr char16_t High1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

// The byte for a character, or -1 when the code page has none.
int ByteOf(char16_t Char)
{
    if (Char < 0x80 || (Char >= 0xA0 && Char <= 0xFF))
        return Char;
    for (int I = 0; I < 32; ++I)
        if (High1252[I] == Char)
            return 0x80 + I;
    return -1;
}

} // namespace

QString Text8ToString(QByteArrayView Bytes)
{
    QString Text(Bytes.size(), Qt::Uninitialized);
    QChar *Out = Text.data();
    for (const char Byte : Bytes)
    {
        const auto Code = static_cast<unsigned char>(Byte);
        *Out++ = QChar(Code >= 0x80 && Code < 0xA0 ? High1252[Code - 0x80] : char16_t(Code));
    }
    return Text;
}

QByteArray StringToText8(const QString &Text)
{
    QByteArray Bytes;
    Bytes.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size(); ++I)
    {
        const QChar Char = Text[I];
        // A character outside the basic plane is one character, so one '?'.
        if (Char.isHighSurrogate() && I + 1 < Text.size() && Text[I + 1].isLowSurrogate())
            ++I;
        const int Byte = ByteOf(Char.unicode());
        Bytes.append(Byte < 0 ? '?' : static_cast<char>(Byte));
    }
    return Bytes;
}

bool IsText8Char(QChar Char)
{
    return ByteOf(Char.unicode()) >= 0;
}

bool IsText8(QStringView Text)
{
    for (const QChar Char : Text)
        if (!IsText8Char(Char))
            return false;
    return true;
}
