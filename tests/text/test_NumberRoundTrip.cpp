// Shows random float32 values, checks each text against the value with integer
// arithmetic of its own, and parses the text back.

#include "text/unit_Numbers.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace {

__extension__ typedef unsigned __int128 TUInt128;

struct TShown
{
    bool Negative = false;
    bool Exponent = false;
    std::string Integer;  // fixed form: the digits before the separator
    std::string Fraction; // fixed form: after it; exponent form: the digits after the first
    char First = 0;       // exponent form: the first digit
    int Power = 0;        // exponent form: the power of ten
};

// Reads a text of the fixed or the exponent form; fails the test on anything else.
bool ReadShown(const std::string &Text, int Digits, TShown &Shown)
{
    std::size_t I = 0;
    if (I < Text.size() && Text[I] == '-')
    {
        Shown.Negative = true;
        ++I;
    }
    const std::size_t E = Text.find('E');
    if (E != std::string::npos)
    {
        Shown.Exponent = true;
        if (E <= I || Text[I] < '1' || Text[I] > '9')
            return false;
        Shown.First = Text[I++];
        if (I < E)
        {
            if (Text[I] != '.' || E - I < 2 || E - I > 18 || Text[E - 1] == '0')
                return false;
            Shown.Fraction = Text.substr(I + 1, E - I - 1);
        }
        const std::string Power = Text.substr(E + 1);
        if (Power.empty() || Power[0] == '0' || Power.find_first_not_of("0123456789") != std::string::npos)
            return false;
        Shown.Power = std::stoi(Power);
        return Shown.Fraction.find_first_not_of("0123456789") == std::string::npos;
    }
    const std::size_t Point = Text.find('.');
    if (Point == std::string::npos || Text.size() - Point - 1 != std::size_t(Digits))
        return false;
    Shown.Integer = Text.substr(I, Point - I);
    Shown.Fraction = Text.substr(Point + 1);
    if (Shown.Integer.empty() || (Shown.Integer.size() > 1 && Shown.Integer[0] == '0'))
        return false;
    return (Shown.Integer + Shown.Fraction).find_first_not_of("0123456789") == std::string::npos;
}

// The integer value of a float32 of 1 or more.
TUInt128 IntegerOf(float Magnitude)
{
    const std::uint32_t Bits = std::bit_cast<std::uint32_t>(Magnitude);
    const int Shift = int((Bits >> 23) & 0xFF) - 150;
    const TUInt128 Significand = (Bits & 0x7FFFFFu) | 0x800000u;
    return Shift >= 0 ? Significand << Shift : Significand >> -Shift;
}

TUInt128 Power10(int N)
{
    TUInt128 P = 1;
    while (N-- > 0)
        P *= 10;
    return P;
}

// The value lies within half a unit of the last digit shown; an exact half was
// rounded away from zero (fixed form) or to an even 18th digit (exponent form).
void CheckShown(float Value, int Digits, const std::string &Text)
{
    TShown Shown;
    ASSERT_TRUE(ReadShown(Text, Digits, Shown)) << Text;
    const float Magnitude = std::fabs(Value);
    if (Shown.Exponent)
    {
        ASSERT_GE(Magnitude, 1e18f) << Text;
        ASSERT_TRUE(std::signbit(Value) == Shown.Negative) << Text;
        std::string Digits18 = Shown.First + Shown.Fraction;
        Digits18.resize(18, '0');
        const TUInt128 Unit = Power10(Shown.Power - 17);
        const TUInt128 ShownValue = TUInt128(std::stoull(Digits18)) * Unit;
        const TUInt128 Exact = IntegerOf(Magnitude);
        const TUInt128 Distance = Exact > ShownValue ? Exact - ShownValue : ShownValue - Exact;
        ASSERT_LE(2 * Distance, Unit) << Text;
        if (2 * Distance == Unit)
        {
            ASSERT_EQ((Digits18.back() - '0') % 2, 0) << Text;
        }
        return;
    }
    ASSERT_LT(Magnitude, 1e18f) << Text;
    const std::uint64_t Integer = std::stoull(Shown.Integer);
    const std::uint64_t Fraction = std::stoull(Shown.Fraction.empty() ? "0" : Shown.Fraction);
    const bool ShownZero = Integer == 0 && Fraction == 0;
    ASSERT_EQ(Shown.Negative, std::signbit(Value) && !ShownZero) << Text;
    if (Magnitude >= 0x1p33f)
    {
        // Integers below 1e18 have no more than 18 digits: shown exactly.
        ASSERT_TRUE(IntegerOf(Magnitude) == Integer && Fraction == 0) << Text;
        return;
    }
    std::uint64_t Scale = 1;
    for (int I = 0; I < Digits; ++I)
        Scale *= 10;
    // Both exact in the extended format: 24 bits times at most 14, and below 2^47.
    const TExtended Scaled = TExtended(Magnitude) * TExtended(Scale);
    const TExtended Units = TExtended(Integer * Scale + Fraction);
    const TExtended Distance = std::fabs(Scaled - Units);
    ASSERT_LE(Distance, 0.5L) << Text;
    if (Distance == 0.5L)
    {
        ASSERT_GT(Units, Scaled) << Text;
    }
}

TEST(NumberRoundTrip, RandomFloat32Patterns)
{
    QLocale::setDefault(QLocale::c());
    RefreshDecimalSeparator();
    std::mt19937 Random(20261216);
    int Checked = 0;
    for (int N = 0; N < 100000; ++N)
    {
        const float Value = std::bit_cast<float>(std::uint32_t(Random()));
        if (!std::isfinite(Value))
            continue;
        for (const int Digits : {4, 2})
        {
            const std::string Text = FloatToText(Value, Digits).toStdString();
            SCOPED_TRACE(testing::Message() << std::hexfloat << Value << " " << Text);
            CheckShown(Value, Digits, Text);
            if (testing::Test::HasFatalFailure())
                return;

            // Parsing the text gives a value that shows as the same text...
            const TExtended Parsed = TextToFloat(QString::fromStdString(Text));
            ASSERT_EQ(FloatToText(Parsed, Digits).toStdString(), Text);
            // ...and stores back the same float32 whenever the text pins it down, that
            // is when both neighbours lie more than one shown unit away.
            const float Magnitude = std::fabs(Value);
            const float Below = std::nextafter(Magnitude, 0.0f);
            const float Above = std::nextafter(Magnitude, INFINITY);
            const double Unit = Text.find('E') != std::string::npos ? 0.0 : std::pow(10.0, -Digits);
            if (Magnitude > 0 && Magnitude - Below > Unit && (std::isinf(Above) || Above - Magnitude > Unit))
            {
                ASSERT_EQ(std::bit_cast<std::uint32_t>(StoreFloat32(Parsed)), std::bit_cast<std::uint32_t>(Value));
                ++Checked;
            }
        }
    }
    // A good share of random patterns are large enough for that.
    EXPECT_GT(Checked, 50000);
}

} // namespace
