#include "text/unit_Numbers.h"

#include "text/unit_MessageText.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

__extension__ typedef unsigned __int128 TUInt128;

// pi rounded to a 64-bit significand: 3.1415926535897932385.
constexpr TExtended Pi = 3.14159265358979323846264338327950288L;

// The smallest magnitude that narrowing to float32 rounds up to infinity: halfway
// between the largest float32 and 2^128, where ties to even go up.
constexpr TExtended Float32OverflowThreshold = 0x1.fffffep127L + 0x1p103L;

constexpr std::uint64_t PowersOf10[] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

constexpr std::uint64_t E17 = PowersOf10[17];
constexpr std::uint64_t E18 = PowersOf10[18];

// 10^0 to 10^38, for the integers that large float32 values are.
const TUInt128 *Powers128()
{
    static const auto Table = [] {
        std::array<TUInt128, 39> Powers{};
        Powers[0] = 1;
        for (std::size_t I = 1; I < Powers.size(); ++I)
            Powers[I] = Powers[I - 1] * 10;
        return Powers;
    }();
    return Table.data();
}

// The parts of an extended value as the x87 keeps them: the significand with its
// explicit integer bit, the biased exponent and the sign.
struct TExtendedParts
{
    std::uint64_t Significand;
    int BiasedExponent;
    bool Negative;
};

TExtendedParts SplitExtended(TExtended Value)
{
    unsigned char Bytes[sizeof(TExtended)];
    std::memcpy(Bytes, &Value, sizeof(TExtended));
    TExtendedParts Parts{};
    std::memcpy(&Parts.Significand, Bytes, 8);
    const unsigned SignAndExponent = Bytes[8] | (unsigned(Bytes[9]) << 8);
    Parts.BiasedExponent = int(SignAndExponent & 0x7FFF);
    Parts.Negative = (SignAndExponent & 0x8000) != 0;
    return Parts;
}

// Signalling NaNs, and the encodings the x87 no longer supports (an exponent other
// than zero without the integer bit), are invalid operands: the FPU would trap on them,
// so they are answered as NaN before any arithmetic. Infinities and quiet NaNs are not.
bool IsInvalidOperand(TExtended Value)
{
    const TExtendedParts Parts = SplitExtended(Value);
    if (Parts.BiasedExponent == 0)
        return false;
    if ((Parts.Significand >> 63) == 0)
        return true;
    if (Parts.BiasedExponent != 0x7FFF || Parts.Significand == (1ULL << 63))
        return false;
    return (Parts.Significand >> 62) != 3;
}

bool IsSignallingNaN32(float Value)
{
    const std::uint32_t Bits = std::bit_cast<std::uint32_t>(Value);
    return (Bits & 0x7F800000u) == 0x7F800000u && (Bits & 0x007FFFFFu) != 0 && (Bits & 0x00400000u) == 0;
}

// ---- exact decimal expansion -------------------------------------------------------

// The exact decimal digits of Significand x 2^Exponent (Significand > 0): Digits holds
// every significant digit, Exponent10 is the power of ten of the first one.
struct TExactDecimal
{
    std::string Digits;
    int Exponent10;
};

TExactDecimal ExactDecimal(std::uint64_t Significand, int Exponent)
{
    while ((Significand & 1) == 0)
    {
        Significand >>= 1;
        ++Exponent;
    }
    // Little-endian limbs in base 10^9.
    constexpr std::uint32_t Base = 1000000000u;
    std::vector<std::uint32_t> Limbs;
    while (Significand != 0)
    {
        Limbs.push_back(std::uint32_t(Significand % Base));
        Significand /= Base;
    }
    const auto MultiplyBy = [&Limbs](std::uint32_t Factor) {
        std::uint64_t Carry = 0;
        for (std::uint32_t &Limb : Limbs)
        {
            const std::uint64_t Product = std::uint64_t(Limb) * Factor + Carry;
            Limb = std::uint32_t(Product % Base);
            Carry = Product / Base;
        }
        while (Carry != 0)
        {
            Limbs.push_back(std::uint32_t(Carry % Base));
            Carry /= Base;
        }
    };
    // m x 2^-k is m x 5^k x 10^-k: multiplying by fives keeps everything an integer.
    int Remaining = Exponent >= 0 ? Exponent : -Exponent;
    if (Exponent >= 0)
    {
        for (; Remaining >= 28; Remaining -= 28)
            MultiplyBy(1u << 28);
        if (Remaining > 0)
            MultiplyBy(1u << Remaining);
    }
    else
    {
        constexpr std::uint32_t FivePow12 = 244140625u;
        for (; Remaining >= 12; Remaining -= 12)
            MultiplyBy(FivePow12);
        std::uint32_t Factor = 1;
        for (; Remaining > 0; --Remaining)
            Factor *= 5;
        if (Factor > 1)
            MultiplyBy(Factor);
    }
    TExactDecimal Result;
    Result.Digits = std::to_string(Limbs.back());
    for (std::size_t I = Limbs.size() - 1; I-- > 0;)
    {
        char Chunk[10];
        std::uint32_t Limb = Limbs[I];
        for (int J = 8; J >= 0; --J)
        {
            Chunk[J] = char('0' + Limb % 10);
            Limb /= 10;
        }
        Result.Digits.append(Chunk, 9);
    }
    Result.Exponent10 = int(Result.Digits.size()) - 1 + (Exponent < 0 ? Exponent : 0);
    return Result;
}

// A magnitude reduced to 18 significant digits: Digits18 x 10^(Exponent10 - 17) with
// 10^17 <= Digits18 < 10^18, or Digits18 = 0 for zero.
struct TReduced
{
    std::uint64_t Digits18;
    int Exponent10;
};

// Rounds to nearest; an exact half goes to the even 18th digit.
TReduced ReduceTo18Digits(const TExactDecimal &Exact)
{
    std::uint64_t Digits18 = 0;
    for (std::size_t I = 0; I < 18; ++I)
        Digits18 = Digits18 * 10 + (I < Exact.Digits.size() ? std::uint64_t(Exact.Digits[I] - '0') : 0);
    if (Exact.Digits.size() > 18)
    {
        const int Next = Exact.Digits[18] - '0';
        bool RestNonZero = false;
        for (std::size_t I = 19; I < Exact.Digits.size() && !RestNonZero; ++I)
            RestNonZero = Exact.Digits[I] != '0';
        if (Next > 5 || (Next == 5 && (RestNonZero || (Digits18 & 1) != 0)))
            ++Digits18;
    }
    TReduced Result{Digits18, Exact.Exponent10};
    if (Result.Digits18 == E18)
    {
        Result.Digits18 = E17;
        ++Result.Exponent10;
    }
    return Result;
}

// ---- text ---------------------------------------------------------------------------

constexpr char DigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                             "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                             "8081828384858687888990919293949596979899";

// Writes Value in decimal ending just before End; returns the first character written.
char16_t *WriteDecimalBackwards(char16_t *End, std::uint64_t Value)
{
    while (Value >= 100)
    {
        const unsigned Pair = unsigned(Value % 100) * 2;
        Value /= 100;
        *--End = char16_t(DigitPairs[Pair + 1]);
        *--End = char16_t(DigitPairs[Pair]);
    }
    if (Value >= 10)
    {
        const unsigned Pair = unsigned(Value) * 2;
        *--End = char16_t(DigitPairs[Pair + 1]);
        *--End = char16_t(DigitPairs[Pair]);
    }
    else
        *--End = char16_t(u'0' + Value);
    return End;
}

QString ExponentText(bool Negative, const TReduced &Reduced, QChar Separator)
{
    char16_t Buffer[48];
    char16_t *Out = Buffer;
    if (Negative)
        *Out++ = u'-';
    *Out++ = char16_t(u'0' + Reduced.Digits18 / E17);
    std::uint64_t Rest = Reduced.Digits18 % E17;
    int RestDigits = 17;
    while (Rest != 0 && Rest % 10 == 0)
    {
        Rest /= 10;
        --RestDigits;
    }
    if (Rest != 0)
    {
        *Out++ = Separator.unicode();
        for (int I = RestDigits - 1; I >= 0; --I)
        {
            Out[I] = char16_t(u'0' + Rest % 10);
            Rest /= 10;
        }
        Out += RestDigits;
    }
    *Out++ = u'E';
    char16_t Exponent[8];
    char16_t *const ExponentEnd = Exponent + 8;
    const char16_t *ExponentStart = WriteDecimalBackwards(ExponentEnd, std::uint64_t(Reduced.Exponent10));
    while (ExponentStart != ExponentEnd)
        *Out++ = *ExponentStart++;
    return QString(reinterpret_cast<const QChar *>(Buffer), Out - Buffer);
}

// Units: the magnitude as a count of 10^-Digits, already rounded, as decimal digits
// (no leading zeros, "0" for zero). Puts in the separator and the sign.
QString FixedText(bool Negative, const char16_t *Units, qsizetype Count, int Digits, QChar Separator)
{
    const bool Signed = Negative && !(Count == 1 && Units[0] == u'0');
    // Below one unit of the integer part the digits get leading zeros: "0.0313".
    const qsizetype Padding = Count <= Digits ? Digits + 1 - Count : 0;
    const qsizetype Length = qsizetype(Signed) + Padding + Count + (Digits > 0 ? 1 : 0);
    QString Text(Length, Qt::Uninitialized);
    char16_t *Out = reinterpret_cast<char16_t *>(Text.data());
    if (Signed)
        *Out++ = u'-';
    const qsizetype IntegerDigits = Padding + Count - Digits;
    for (qsizetype I = 0; I < Padding + Count; ++I)
    {
        if (I == IntegerDigits)
            *Out++ = Separator.unicode();
        *Out++ = I < Padding ? u'0' : Units[I - Padding];
    }
    return Text;
}

// Steps 3 to 7 on a reduced magnitude.
QString ReducedText(bool Negative, const TReduced &Reduced, int Digits, QChar Separator)
{
    if (Reduced.Digits18 != 0 && Reduced.Exponent10 >= 18)
        return ExponentText(Negative, Reduced, Separator);
    if (Reduced.Digits18 == 0)
        return FixedText(Negative, u"0", 1, Digits, Separator);
    // Dropped: how many of the 18 digits lie beyond the last shown place.
    const int Dropped = 17 - Reduced.Exponent10 - Digits;
    if (Dropped > 0)
    {
        std::uint64_t Units = 0;
        if (Dropped <= 18)
        {
            const std::uint64_t Kept = Reduced.Digits18 / PowersOf10[Dropped - 1];
            Units = Kept / 10 + (Kept % 10 >= 5 ? 1 : 0);
        }
        char16_t Buffer[24];
        const char16_t *Start = WriteDecimalBackwards(Buffer + 24, Units);
        return FixedText(Negative, Start, Buffer + 24 - Start, Digits, Separator);
    }
    std::u16string Units(std::size_t(18 - Dropped), u'0');
    WriteDecimalBackwards(Units.data() + 18, Reduced.Digits18);
    return FixedText(Negative, Units.data(), qsizetype(Units.size()), Digits, Separator);
}

QString GeneralText(TExtended Value, int Digits, QChar Separator);

// A finite float32, from its bits. Below 2^33 with at most 6 fraction digits,
// |v| x 10^Digits is exact in a double, and the 18th significant digit lies well right
// of the first dropped place, so the 18-digit reduction could only matter by carrying
// a value just under a half up to the half; the few values near a half go the general
// way. From 2^33 on a float32 is an integer below 2^128, exact in 128 bits.
QString Float32Text(std::uint32_t Bits, int Digits, QChar Separator)
{
    const bool Negative = (Bits >> 31) != 0;
    const std::uint32_t MagnitudeBits = Bits & 0x7FFFFFFFu;
    const int BiasedExponent = int(MagnitudeBits >> 23);
    char16_t Buffer[24];
    char16_t *const End = Buffer + 24;
    if (BiasedExponent < 127 + 33)
    {
        if (Digits > 6)
            return GeneralText(TExtended(std::bit_cast<float>(Bits)), Digits, Separator);
        const double Scaled = double(std::bit_cast<float>(MagnitudeBits)) * double(PowersOf10[Digits]);
        std::uint64_t Units = std::uint64_t(Scaled);
        const double Fraction = Scaled - double(Units);
        // Half a unit of the 18th digit, in units of the last shown place, for any
        // value below 10^10: 0.5 x 10^(9 - 17 + Digits).
        const double Window = 0.5e-8 * double(PowersOf10[Digits]);
        if (Fraction < 0.5 && Fraction >= 0.5 - Window)
            return GeneralText(TExtended(std::bit_cast<float>(Bits)), Digits, Separator);
        if (Fraction >= 0.5)
            ++Units;
        const char16_t *Start = WriteDecimalBackwards(End, Units);
        return FixedText(Negative, Start, End - Start, Digits, Separator);
    }
    const int Shift = BiasedExponent - 150;
    const std::uint64_t Significand = (MagnitudeBits & 0x007FFFFFu) | 0x00800000u;
    TReduced Reduced;
    if (Shift <= 40)
    {
        const std::uint64_t Value = Significand << Shift;
        if (Value < E18)
        {
            // At most 18 digits: shown exactly, with zeros for the fraction.
            const char16_t *Start = WriteDecimalBackwards(End, Value);
            if (Digits <= 6)
            {
                char16_t Units[32];
                const qsizetype Count = End - Start;
                std::copy(Start, static_cast<const char16_t *>(End), Units);
                std::fill(Units + Count, Units + Count + Digits, u'0');
                return FixedText(Negative, Units, Count + Digits, Digits, Separator);
            }
            std::u16string Units(Start, static_cast<const char16_t *>(End));
            Units.append(std::size_t(Digits), u'0');
            return FixedText(Negative, Units.data(), qsizetype(Units.size()), Digits, Separator);
        }
        // 19 or 20 digits; constant divisors keep this cheap.
        const bool Twenty = Value >= PowersOf10[19];
        const std::uint64_t Divisor = Twenty ? 100 : 10;
        const std::uint64_t Quotient = Twenty ? Value / 100 : Value / 10;
        const std::uint64_t Remainder = Value - Quotient * Divisor;
        Reduced = {Quotient, Twenty ? 19 : 18};
        if (2 * Remainder > Divisor || (2 * Remainder == Divisor && (Quotient & 1) != 0))
            ++Reduced.Digits18;
    }
    else
    {
        const TUInt128 Value = TUInt128(Significand) << Shift;
        // Digits: 20 to 39, found from the bit length and one comparison.
        const int BitLength = BiasedExponent - 126;
        int Count = ((BitLength - 1) * 1233 >> 12) + 1; // never more than the true count
        while (Count < 39 && Value >= Powers128()[Count])
            ++Count;
        const TUInt128 Divisor = Powers128()[Count - 18];
        std::uint64_t Digits18 = std::uint64_t(Value / Divisor);
        const TUInt128 Remainder = Value - TUInt128(Digits18) * Divisor;
        if (2 * Remainder > Divisor || (2 * Remainder == Divisor && (Digits18 & 1) != 0))
            ++Digits18;
        Reduced = {Digits18, Count - 1};
    }
    if (Reduced.Digits18 == E18)
    {
        Reduced.Digits18 = E17;
        ++Reduced.Exponent10;
    }
    return ExponentText(Negative, Reduced, Separator);
}

// Any finite extended value, from its exact decimal expansion.
QString GeneralText(TExtended Value, int Digits, QChar Separator)
{
    const TExtendedParts Parts = SplitExtended(Value);
    const TExtended Magnitude = std::fabs(Value);
    // Far below half a unit of the last place even after the 18-digit reduction:
    // zero, without expanding thousands of digits.
    if (Parts.Significand == 0 || (Digits <= 4000 && Magnitude < 0.4L * std::pow(10.0L, TExtended(-Digits))))
        return ReducedText(Parts.Negative, TReduced{0, 0}, Digits, Separator);
    // Normal numbers carry a bias of 16383 and the point after the integer bit;
    // denormals have the exponent of the smallest normal.
    const int Exponent = (Parts.BiasedExponent == 0 ? 1 : Parts.BiasedExponent) - 16383 - 63;
    return ReducedText(Parts.Negative, ReduceTo18Digits(ExactDecimal(Parts.Significand, Exponent)), Digits, Separator);
}

QChar &CachedSeparator()
{
    static QChar Separator = [] {
        const QString Point = QLocale().decimalPoint();
        return Point.isEmpty() ? QChar(u'.') : Point.front();
    }();
    return Separator;
}

} // namespace

EConvertError::EConvertError(const QString &Text)
    : std::runtime_error(QStringLiteral("'%1' is not a valid floating point value").arg(QuotedText(Text)).toStdString())
{
}

EOverflow::EOverflow() : std::runtime_error("Floating point overflow") {}

QChar DecimalSeparator()
{
    return CachedSeparator();
}

void RefreshDecimalSeparator()
{
    const QString Point = QLocale().decimalPoint();
    CachedSeparator() = Point.isEmpty() ? QChar(u'.') : Point.front();
}

TExtended WidenFloat32(float Value)
{
    if (!IsSignallingNaN32(Value))
        return TExtended(Value);
    const std::uint32_t Bits = std::bit_cast<std::uint32_t>(Value);
    const std::uint64_t Significand = (1ULL << 63) | (std::uint64_t(Bits & 0x007FFFFFu) << 40);
    const unsigned SignAndExponent = 0x7FFFu | ((Bits >> 31) << 15);
    unsigned char Bytes[sizeof(TExtended)] = {};
    std::memcpy(Bytes, &Significand, 8);
    Bytes[8] = static_cast<unsigned char>(SignAndExponent & 0xFF);
    Bytes[9] = static_cast<unsigned char>(SignAndExponent >> 8);
    TExtended Result;
    std::memcpy(&Result, Bytes, sizeof(TExtended));
    return Result;
}

QString FloatToText(TExtended Value, int Digits)
{
    if (Digits < 0)
        Digits = 0;
    if (IsInvalidOperand(Value))
        return QStringLiteral("NAN");
    const TExtendedParts Parts = SplitExtended(Value);
    if (Parts.BiasedExponent == 0x7FFF)
    {
        if (Parts.Significand != (1ULL << 63))
            return QStringLiteral("NAN");
        return Parts.Negative ? QStringLiteral("-INF") : QStringLiteral("INF");
    }
    // Most values shown are float32 values widened; they have a quicker way.
    if (std::fabs(Value) < 0x1p128L)
    {
        const float Narrow = float(Value);
        if (TExtended(Narrow) == Value)
            return Float32Text(std::bit_cast<std::uint32_t>(Narrow), Digits, DecimalSeparator());
    }
    return GeneralText(Value, Digits, DecimalSeparator());
}

QString Float32ToText(float Value, int Digits)
{
    if (Digits < 0)
        Digits = 0;
    const std::uint32_t Bits = std::bit_cast<std::uint32_t>(Value);
    if ((Bits & 0x7F800000u) == 0x7F800000u)
    {
        if ((Bits & 0x007FFFFFu) == 0)
            return (Bits >> 31) != 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
        return QStringLiteral("NAN");
    }
    return Float32Text(Bits, Digits, DecimalSeparator());
}

TExtended TextToFloat(const QString &Text)
{
    const QChar Separator = DecimalSeparator();
    const qsizetype Length = Text.size();
    qsizetype I = 0;
    const auto IsDigit = [&](qsizetype At) { return At < Length && Text[At] >= u'0' && Text[At] <= u'9'; };
    while (I < Length && Text[I] == u' ')
        ++I;
    bool Negative = false;
    if (I < Length && (Text[I] == u'+' || Text[I] == u'-'))
    {
        Negative = Text[I] == u'-';
        ++I;
    }
    std::string Mantissa;
    while (IsDigit(I))
        Mantissa += char(Text[I++].unicode());
    bool HasSeparator = false;
    long long FractionDigits = 0;
    if (I < Length && Text[I] == Separator)
    {
        HasSeparator = true;
        ++I;
        while (IsDigit(I))
        {
            Mantissa += char(Text[I++].unicode());
            ++FractionDigits;
        }
    }
    if (Mantissa.empty() && !HasSeparator)
        throw EConvertError(Text);
    long long Exponent = 0;
    if (I < Length && (Text[I] == u'e' || Text[I] == u'E'))
    {
        ++I;
        bool ExponentNegative = false;
        if (I < Length && (Text[I] == u'+' || Text[I] == u'-'))
        {
            ExponentNegative = Text[I] == u'-';
            ++I;
        }
        // Taking digits stops once the exponent reaches 500; a digit left over is an error.
        while (IsDigit(I) && Exponent < 500)
            Exponent = Exponent * 10 + (Text[I++].unicode() - u'0');
        if (ExponentNegative)
            Exponent = -Exponent;
    }
    while (I < Length && Text[I] == u' ')
        ++I;
    if (I != Length)
        throw EConvertError(Text);
    if (Mantissa.empty())
        Mantissa.push_back('0');
    // The point moves into the exponent, so the conversion below never meets a
    // locale's decimal point.
    const std::string ExponentText = std::to_string(Exponent - FractionDigits);
    std::string Normal;
    Normal.reserve(Mantissa.size() + ExponentText.size() + 2);
    if (Negative)
        Normal.push_back('-');
    Normal.append(Mantissa);
    Normal.push_back('e');
    Normal.append(ExponentText);
    char *End = nullptr;
    const TExtended Value = std::strtold(Normal.c_str(), &End);
    if (End != Normal.c_str() + Normal.size() || std::isinf(Value))
        throw EConvertError(Text);
    return Value;
}

float StoreFloat32(TExtended Value)
{
    if (IsInvalidOperand(Value) || std::isnan(Value))
        return std::numeric_limits<float>::quiet_NaN();
    if (!(std::fabs(Value) < Float32OverflowThreshold))
        throw EOverflow();
    return float(Value);
}

TExtended RadToDeg(float Radians)
{
    if (IsSignallingNaN32(Radians))
        return std::numeric_limits<TExtended>::quiet_NaN();
    const TExtended Product = TExtended(Radians) * 180.0L;
    return Product / Pi;
}

TExtended DegToRad(TExtended Degrees)
{
    if (IsInvalidOperand(Degrees))
        return std::numeric_limits<TExtended>::quiet_NaN();
    const TExtended Product = Degrees * Pi;
    if (std::isinf(Product) && !std::isinf(Degrees))
        throw EOverflow();
    return Product / 180.0L;
}
