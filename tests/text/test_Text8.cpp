#include "text/unit_Text8.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

QByteArray AllBytes()
{
    QByteArray Bytes;
    for (int Byte = 0; Byte < 256; ++Byte)
        Bytes.append(static_cast<char>(Byte));
    return Bytes;
}

TEST(Text8, EveryByteIsOneCharacterAndBack)
{
    const QByteArray Bytes = AllBytes();
    const QString Text = Text8ToString(Bytes);
    ASSERT_EQ(Text.size(), 256);
    EXPECT_EQ(StringToText8(Text), Bytes);
    for (const QChar Char : Text)
        EXPECT_TRUE(IsText8Char(Char)) << unsigned(Char.unicode());
}

TEST(Text8, Windows1252)
{
    struct Case
    {
        unsigned char Byte;
        char16_t Char;
    };
    const Case Cases[] = {
        {0x00, 0x0000}, {0x41, u'A'},    {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A},
        {0x8A, 0x0160}, {0x8D, 0x008D},  {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018},
        {0x99, 0x2122}, {0x9D, 0x009D},  {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const Case &C : Cases)
    {
        const char Byte = static_cast<char>(C.Byte);
        EXPECT_EQ(Text8ToString(QByteArrayView(&Byte, 1)), QString(QChar(C.Char))) << int(C.Byte);
        EXPECT_EQ(StringToText8(QString(QChar(C.Char))), QByteArray(1, Byte)) << int(C.Byte);
    }
}

// Cross-check with the system's converter where it knows the code page.
TEST(Text8, AgreesWithTheSystemConverter)
{
    QStringDecoder Decoder("windows-1252");
    if (!Decoder.isValid())
        GTEST_SKIP() << "no windows-1252 converter here";
    const QByteArray Bytes = AllBytes();
    const QString Expected = Decoder.decode(Bytes);
    const QString Text = Text8ToString(Bytes);
    ASSERT_EQ(Expected.size(), 256);
    for (int Byte = 0; Byte < 256; ++Byte)
    {
        if (Byte == 0x81 || Byte == 0x8D || Byte == 0x8F || Byte == 0x90 || Byte == 0x9D)
            continue;
        EXPECT_EQ(Text[Byte], Expected[Byte]) << Byte;
    }
}

TEST(Text8, CharactersWithoutAByte)
{
    for (const char16_t Char : {char16_t(0x0080), char16_t(0x009F), char16_t(0x0100), char16_t(0x0416),
                                char16_t(0x20AD), char16_t(0xFFFD), char16_t(0xD83D)})
        EXPECT_FALSE(IsText8Char(QChar(Char))) << unsigned(Char);
    EXPECT_TRUE(IsText8(QStringLiteral("Caf\u00E9 \u20AC5 \u0081")));
    EXPECT_TRUE(IsText8(QString()));
    EXPECT_FALSE(IsText8(QStringLiteral("Caf\u00E9 \u0416")));
    EXPECT_FALSE(IsText8(QStringLiteral("a\U0001F600")));
    // One '?' per character; a character beyond the basic plane is one character.
    EXPECT_EQ(StringToText8(QStringLiteral("a\u0416b\U0001F600c\u20AC")), QByteArray("a?b?c\x80"));
}

} // namespace
