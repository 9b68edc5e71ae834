// Expected values here were worked out by hand or with exact rational arithmetic,
// never by calling the code under test. Float32 inputs are given as bit patterns and
// extended ones as hexadecimal literals, so that no decimal-to-binary step of the
// compiler stands between the table and the value tested.

#include "text/unit_Numbers.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

float Bits32(std::uint32_t Bits)
{
    return std::bit_cast<float>(Bits);
}

std::uint32_t BitsOf(float Value)
{
    return std::bit_cast<std::uint32_t>(Value);
}

// Compares the 80 significant bits only; the rest of a long double is padding.
bool SameExtended(TExtended A, TExtended B)
{
    return std::memcmp(&A, &B, 10) == 0;
}

std::string MessageOf(const std::function<void()> &Action)
{
    try
    {
        Action();
    }
    catch (const std::exception &Error)
    {
        return Error.what();
    }
    return "(nothing raised)";
}

// Every test starts and ends with the full stop as separator, whatever the machine's locale.
class Numbers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        RefreshDecimalSeparator();
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        RefreshDecimalSeparator();
    }
};

TEST_F(Numbers, Float32Text)
{
    struct Case
    {
        std::uint32_t Bits;
        const char *Four;
        const char *Two;
    };
    const Case Cases[] = {
        {0x00000000, "0.0000", "0.00"},
        {0x80000000, "0.0000", "0.00"},                    // -0 shows no sign
        {0xB7A7C5AC, "0.0000", "0.00"},                    // -0.00002
        {0x3D000000, "0.0313", "0.03"},                    // 0.03125: half away from zero
        {0xBD000000, "-0.0313", "-0.03"},
        {0x3CFFFFFF, "0.0312", "0.03"},                    // just under 0.03125
        {0x3DC00000, "0.0938", "0.09"},                    // 0.09375
        {0x3E200000, "0.1563", "0.16"},                    // 0.15625
        {0x3F840000, "1.0313", "1.03"},                    // 1.03125
        {0x42C8D000, "100.4063", "100.41"},                // 100.40625
        {0x3E000000, "0.1250", "0.13"},                    // 0.125 at two digits
        {0xBE000000, "-0.1250", "-0.13"},
        {0x402B3333, "2.6750", "2.67"},                    // 2.67499995...
        {0x3F800000, "1.0000", "1.00"},
        {0x41F00000, "30.0000", "30.00"},
        {0x47F12000, "123456.0000", "123456.00"},
        {0x4B000001, "8388609.0000", "8388609.00"},
        {0x00000001, "0.0000", "0.00"},                    // smallest subnormal
        {0x807FFFFF, "0.0000", "0.00"},                    // largest negative subnormal
        {0x5D5E0B6B, "999999984306749440.0000", "999999984306749440.00"}, // largest below 1e18
        {0x5D5E0B6C, "1.00000005302622618E18", "1.00000005302622618E18"},
        {0x60AD78EC, "1.00000002004087734E20", "1.00000002004087734E20"},
        {0x7F7FFFFF, "3.4028234663852886E38", "3.4028234663852886E38"},
        {0xFF7FFFFF, "-3.4028234663852886E38", "-3.4028234663852886E38"},
        {0x7F800000, "INF", "INF"},
        {0xFF800000, "-INF", "-INF"},
        {0x7FC00000, "NAN", "NAN"},
        {0xFFC00001, "NAN", "NAN"},
        {0x3F7FFFFF, "1.0000", "1.00"},                    // 0.99999994
        {0x461C3FFF, "9999.9990", "10000.00"},
    };
    for (const Case &C : Cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << C.Bits);
        EXPECT_EQ(FloatToText(Bits32(C.Bits), 4).toStdString(), C.Four);
        EXPECT_EQ(FloatToText(Bits32(C.Bits), 2).toStdString(), C.Two);
        // Widened first, the same value comes in through the extended entry.
        EXPECT_EQ(FloatToText(static_cast<TExtended>(Bits32(C.Bits)), 4).toStdString(), C.Four);
    }
}

// Values no float32 can hold: results of degree conversions and typed values.
TEST_F(Numbers, ExtendedText)
{
    struct Case
    {
        TExtended Value;
        int Digits;
        const char *Text;
    };
    const Case Cases[] = {
        // The 18-digit reduction rounds ties to even...
        {0xde0b6b3a7640005p0L, 4, "1E18"},                   // 1000000000000000005
        {0xde0b6b3a764000fp0L, 4, "1.00000000000000002E18"}, // 1000000000000000015
        {0xde0b6b3a7640019p0L, 4, "1.00000000000000002E18"}, // 1000000000000000025
        // ...and a value just under 1e18 that reduces to it takes the exponent form.
        {0xde0b6b3a763fffffp-4L, 4, "1E18"},                  // 999999999999999999.9375
        {0xde0b6b3a763ffff7p-4L, 4, "999999999999999999.0000"}, // ...999.4375: no digit after the 18th
        {0xe0910c1bbef35b99p-17L, 4, "123456789012345.6790"},
        {-0xa750ad939d9c5091p10L, 2, "-1.23456789012345679E22"},
        {0xc9f2c9cd04674edfp36L, 4, "1E30"},
        // Halves are decided on the 18-digit decimal: these lie below 0.00005 but
        // within half a unit of the 18th digit of it.
        {0xd1b71758e219652bp-78L, 4, "0.0001"},
        {0xd1b71758e219651dp-78L, 4, "0.0001"},
        {-0xd1b71758e219651dp-78L, 4, "-0.0001"},
        {0x346dc5d638865947p-76L, 4, "0.0000"},
        {-0x346dc5d638865947p-76L, 4, "0.0000"},
        {0x147ae147ae147ae1p-68L, 2, "0.01"}, // just under 0.005
        {0xa3d70a3d70a3cdd1p-71L, 2, "0.00"},
        {0x1p-16445L, 4, "0.0000"},            // smallest extended subnormal
        {0xb758b409ee398ed5p-61L, 4, "5.7296"}, // 0.1 radians in degrees
        {0xb758b409ee398ed5p-61L, 0, "6"},
        {0xb758b409ee398ed5p-61L, 8, "5.72957804"},
    };
    for (const Case &C : Cases)
    {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(FloatToText(C.Value, C.Digits).toStdString(), C.Text);
    }
}

TEST_F(Numbers, ValidTexts)
{
    struct Case
    {
        const char *Text;
        TExtended Value;
    };
    const Case Cases[] = {
        {"2.5", 2.5L},
        {" 2.5 ", 2.5L},
        {"   -2.5", -2.5L},
        {"+7", 7.0L},
        {"7.", 7.0L},
        {".5", 0.5L},
        {"5e-1", 0.5L},
        {"5E+0", 5.0L},
        {"1e", 1.0L},
        {"1e+", 1.0L},
        {"1E-", 1.0L},
        {".", 0.0L},
        {"25", 25.0L},
        {"0.1", 0xcccccccccccccccdp-67L},
        {"123456789.123456789123", 0x1d6f34547e6b74dfp-34L},
        // Exact halves between two extended values go to the even one.
        {"18446744073709551617", 0x1p64L},
        {"18446744073709551619", 0x4000000000000001p2L},
        {"18446744073709551617.000000000000000000000001", 0x8000000000000001p1L},
        // The exponent is taken until it reaches 500.
        {"1e499", 0x31f0997a8581512bp1596L},
        {"0.001e502", 0x31f0997a8581512bp1596L},
        {"1e500", 0xf9b2ff649b8695d7p1597L},
        {"1e600", 0x11d672e2852fdf65p1933L},
        {"1e0000000000000000000000012", 1e12L},
        {"0e4999", 0.0L},
        // Underflow is no error.
        {"1e-4940", 0x33193c731p-16444L},
        {"4e-4951", 0x1p-16445L},
        {"1e-4952", 0.0L},
        {"1e-4999", 0.0L},
        // The largest magnitude that still rounds to a finite extended value.
        {"1.1897314953572317650535e4932", std::numeric_limits<TExtended>::max()},
        {"-1.1897314953572317650535e4932", -std::numeric_limits<TExtended>::max()},
    };
    for (const Case &C : Cases)
    {
        SCOPED_TRACE(C.Text);
        const TExtended Value = TextToFloat(QString::fromLatin1(C.Text));
        EXPECT_TRUE(SameExtended(Value, C.Value)) << static_cast<double>(Value);
    }
}

TEST_F(Numbers, MinusKeepsTheSignOfZero)
{
    for (const char *Text : {"-0", "-.", " -0.000e5 ", "-1e-4999"})
    {
        SCOPED_TRACE(Text);
        const TExtended Value = TextToFloat(QString::fromLatin1(Text));
        EXPECT_EQ(Value, 0.0L);
        EXPECT_TRUE(std::signbit(Value));
        EXPECT_EQ(BitsOf(StoreFloat32(Value)), 0x80000000u);
    }
    EXPECT_FALSE(std::signbit(TextToFloat(QStringLiteral("0"))));
    EXPECT_FALSE(std::signbit(TextToFloat(QStringLiteral("+."))));
}

TEST_F(Numbers, InvalidTextsNameTheWholeText)
{
    const char *Cases[] = {
        "",      " ",      "+",        "-",      "e5",      "--1",     "+-1",   "1 2",    "1e5000",
        "1e05000", "1e-5000", "1e4999", "-1e4999", "0x10",   "\t2.5",   "2.5\t", "1,5",    "1,000.5",
        "1..2",  "1.2.3",  "inf",      "nan",    "INF",     "1.5f",    "1e--5", "1e5 0",  "1 e5",
        "e",     "-e",     ". 5",
        // Beyond the extended range.
        "1.1897314953572317650536e4932",
        "-1e4933",
    };
    for (const char *Text : Cases)
    {
        SCOPED_TRACE(Text);
        // A tab shows as \t; everything else as typed.
        const std::string Shown = QString::fromLatin1(Text).replace(u'\t', QStringLiteral("\\t")).toStdString();
        EXPECT_EQ(MessageOf([&] { TextToFloat(QString::fromLatin1(Text)); }),
                  "'" + Shown + "' is not a valid floating point value");
    }
    // Characters beyond ASCII, such as other scripts' digits, are not digits here.
    EXPECT_THROW(TextToFloat(QStringLiteral("\u0661")), EConvertError);
    EXPECT_THROW(TextToFloat(QStringLiteral("1\u00A0")), EConvertError);
    // The message carries the text as UTF-8.
    EXPECT_EQ(MessageOf([] { TextToFloat(QStringLiteral("\u00E9t\u00E9")); }),
              "'\xC3\xA9t\xC3\xA9' is not a valid floating point value");
}

TEST_F(Numbers, CommaAsSeparator)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RefreshDecimalSeparator();
    ASSERT_EQ(DecimalSeparator(), QChar(u','));

    EXPECT_EQ(TextToFloat(QStringLiteral("1,5")), 1.5L);
    EXPECT_EQ(TextToFloat(QStringLiteral(" -,25e1 ")), -2.5L);
    EXPECT_THROW(TextToFloat(QStringLiteral("1.5")), EConvertError);
    EXPECT_THROW(TextToFloat(QStringLiteral("1.000,5")), EConvertError);
    EXPECT_EQ(FloatToText(Bits32(0x3FC00000), 4), QStringLiteral("1,5000"));
    EXPECT_EQ(FloatToText(Bits32(0x3D000000), 2), QStringLiteral("0,03"));
    EXPECT_EQ(FloatToText(Bits32(0x60AD78EC), 4), QStringLiteral("1,00000002004087734E20"));
    EXPECT_EQ(FloatToText(Bits32(0x7F800000), 4), QStringLiteral("INF"));

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    RefreshDecimalSeparator();
    EXPECT_EQ(DecimalSeparator(), QChar(u'.'));
    EXPECT_EQ(FloatToText(Bits32(0x3FC00000), 4), QStringLiteral("1.5000"));
    EXPECT_THROW(TextToFloat(QStringLiteral("1,5")), EConvertError);
}

TEST_F(Numbers, StoringNarrowsOnceWithTiesToEven)
{
    struct Case
    {
        TExtended Value;
        std::uint32_t Bits;
    };
    const Case Cases[] = {
        {1.0L, 0x3F800000},
        {0x1000001p-24L, 0x3F800000},             // 1 + 2^-24: tie, to even
        {0x1000003p-24L, 0x3F800002},             // 1 + 3 x 2^-24: tie, to even
        {0x1000001000000001p-60L, 0x3F800001},    // just above the tie (a detour through double would lose this)
        {0xfffffffffffffff7p-64L, 0x3F800000},    // just under 1 rounds up to 1
        {-0x1000001p-24L, 0xBF800000},
        {0x1p-149L, 0x00000001},                  // smallest subnormal
        {0x1p-150L, 0x00000000},                  // tie between 0 and it: to even, zero
        {-0x1p-150L, 0x80000000},
        {0x3p-150L, 0x00000002},                  // tie between 1 and 2 units: to 2
        {0x8000000000000001p-213L, 0x00000001},   // just above half the smallest subnormal
        {0x1p-16445L, 0x00000000},
        {-0x1p-16445L, 0x80000000},
        {0xef73d256a5c0f77dp-230L, 0x00000000},   // 1e-50
        {0.0L, 0x00000000},
        {-0.0L, 0x80000000},
        {0xffffff7fffffffffp64L, 0x7F7FFFFF},     // largest value below the overflow threshold
        {-0xffffff7fffffffffp64L, 0xFF7FFFFF},
        {0xffffffp104L, 0x7F7FFFFF},
    };
    for (const Case &C : Cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << C.Bits);
        EXPECT_EQ(BitsOf(StoreFloat32(C.Value)), C.Bits);
    }
    EXPECT_TRUE(std::isnan(StoreFloat32(std::numeric_limits<TExtended>::quiet_NaN())));
    // Typed values too small for float32 store a zero of their sign, without error.
    EXPECT_EQ(BitsOf(StoreFloat32(TextToFloat(QStringLiteral("1e-50")))), 0x00000000u);
    EXPECT_EQ(BitsOf(StoreFloat32(TextToFloat(QStringLiteral("-1e-50")))), 0x80000000u);
}

TEST_F(Numbers, StoringBeyondFloat32Overflows)
{
    const TExtended Threshold = 0x1ffffffp103L; // 2^128 - 2^103
    const TExtended Cases[] = {
        Threshold,
        -Threshold,
        0x1p128L,
        std::numeric_limits<TExtended>::max(),
        std::numeric_limits<TExtended>::infinity(),
        -std::numeric_limits<TExtended>::infinity(),
        TextToFloat(QStringLiteral("1e39")),
    };
    for (const TExtended Value : Cases)
    {
        SCOPED_TRACE(static_cast<double>(Value));
        EXPECT_EQ(MessageOf([&] { StoreFloat32(Value); }), "Floating point overflow");
    }
}

// (radians x 180) / pi and (degrees x pi) / 180, multiplication first, each step
// rounded to 64 bits, pi being 0xc90fdaa22168c235p-62.
TEST_F(Numbers, DegreesAndRadians)
{
    struct ToRadians
    {
        TExtended Degrees;
        TExtended Radians;
        std::uint32_t Stored;
    };
    const ToRadians Entered[] = {
        {90.0L, 0xc90fdaa22168c235p-63L, 0x3FC90FDB},
        {1.0L, 0x477d1a894a74e457p-68L, 0x3C8EFA35},
        {45.0L, 0xc90fdaa22168c235p-64L, 0x3F490FDB},
        {-30.0L, -0x2182a4705ae6cb09p-62L, 0xBF060A92},
        {0xcccccccccccccccdp-67L, 0xe4c3881dbb0fa77dp-73L, 0x3AE4C388},
        // Here multiplying by pi / 180, or dividing first, would give another result.
        {0x6db6db6db6db6db7p-64L, 0xf51aa41fdab55807p-71L, 0x3BF51AA4},
        {0xbc143fa4e250eb31p66L, 0x690b0e11748ef897p61L, 0x7D52161C}, // 1e39 degrees
    };
    for (const ToRadians &C : Entered)
    {
        SCOPED_TRACE(static_cast<double>(C.Degrees));
        EXPECT_TRUE(SameExtended(DegToRad(C.Degrees), C.Radians));
        EXPECT_EQ(BitsOf(StoreFloat32(DegToRad(C.Degrees))), C.Stored);
    }

    struct ToDegrees
    {
        std::uint32_t Stored;
        TExtended Degrees;
        const char *Text;
    };
    const ToDegrees Shown[] = {
        {0x3FC90FDB, 0x5a00002a04a6dcd1p-56L, "90.0000"},
        {0x3C8EFA35, 0, "1.0000"},
        {0xBF060A92, 0, "-30.0000"},
        {0x3DCCCCCD, 0xb758b409ee398ed5p-61L, "5.7296"}, // 0.1 radians
        {0x3F80000D, 0xe52ef819e0e52edp-54L, "57.2959"},
        {0x3F80001E, 0x72978b450d609c67p-57L, "57.2960"},
        {0x80000000, 0, "0.0000"},
        {0x7F800000, 0, "INF"},
        {0x7FC00000, 0, "NAN"},
    };
    for (const ToDegrees &C : Shown)
    {
        SCOPED_TRACE(C.Text);
        const TExtended Degrees = RadToDeg(Bits32(C.Stored));
        if (C.Degrees != 0)
        {
            EXPECT_TRUE(SameExtended(Degrees, C.Degrees));
        }
        EXPECT_EQ(FloatToText(Degrees, 4).toStdString(), C.Text);
    }

    // The round trips of the examples: 90 and 1 degree come back, shown in radians too.
    EXPECT_EQ(FloatToText(StoreFloat32(DegToRad(TextToFloat(QStringLiteral("90")))), 4), QStringLiteral("1.5708"));
    EXPECT_EQ(FloatToText(StoreFloat32(DegToRad(TextToFloat(QStringLiteral("1")))), 4), QStringLiteral("0.0175"));
    // 1e39 degrees fits; as radians it overflows (StoringBeyondFloat32Overflows).
    EXPECT_EQ(FloatToText(StoreFloat32(DegToRad(TextToFloat(QStringLiteral("1e39")))), 4),
              QStringLiteral("1.74532923470743126E37"));
    // Degrees near the top of the extended range overflow in the product.
    EXPECT_THROW(DegToRad(std::numeric_limits<TExtended>::max()), EOverflow);
}

// A signalling NaN in a file is shown like any NaN: nothing is computed with it, and an
// error would stop the tree half built and keep a panel from opening.
TEST_F(Numbers, EveryNaNIsShownAsNAN)
{
    for (const std::uint32_t Bits : {0x7F800001u, 0xFF800001u, 0x7FBFFFFFu, 0x7FC00001u, 0xFFC00000u})
    {
        SCOPED_TRACE(testing::Message() << std::hex << Bits);
        const float Stored = Bits32(Bits);
        EXPECT_EQ(FloatToText(Stored, 4), QStringLiteral("NAN"));
        EXPECT_EQ(FloatToText(WidenFloat32(Stored), 2), QStringLiteral("NAN"));
        EXPECT_EQ(FloatToText(RadToDeg(Stored), 4), QStringLiteral("NAN"));
        EXPECT_TRUE(std::isnan(StoreFloat32(WidenFloat32(Stored))));
    }
    // So are the extended encodings the x87 rejects: an exponent without the integer bit.
    for (const std::uint64_t Significand : {0x4000000000000000ULL, 0x0000000000000001ULL})
    {
        TExtended Unsupported = 0;
        const std::uint16_t SignAndExponent = 0x3FFF;
        std::memcpy(&Unsupported, &Significand, 8);
        std::memcpy(reinterpret_cast<char *>(&Unsupported) + 8, &SignAndExponent, 2);
        EXPECT_EQ(FloatToText(Unsupported, 4), QStringLiteral("NAN"));
    }
}

TEST_F(Numbers, ErrorMessages)
{
    EXPECT_STREQ(EConvertError(QString()).what(), "'' is not a valid floating point value");
    EXPECT_STREQ(EConvertError(QStringLiteral(" %1 abc ")).what(), "' %1 abc ' is not a valid floating point value");
    EXPECT_STREQ(EOverflow().what(), "Floating point overflow");
}

} // namespace
