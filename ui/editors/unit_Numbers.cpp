#include "ui/editors/unit_Numbers.h"

#include <QLocale>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// Anything with the all-ones exponent that is neither an infinity nor a quiet NaN
// (signalling NaNs and the formats the x87 no longer supports) is an invalid operand.
bool IsInvalidOperand(TExtended Value)
{
    const TExtendedParts Parts = SplitExtended(Value);
    if (Parts.BiasedExponent != 0x7FFF)
        return false;
    if (Parts.Significand == (1ULL << 63))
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

// Writes Value in decimal ending just before End; returns the first character written.
char16_t *WriteDecimalBackwards(char16_t *End, std::uint64_t Value)
{
    do
    {
        *--End = char16_t(u'0' + Value % 10);
        Value /= 10;
    } while (Value != 0);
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
    const bool AllZero = Count == 1 && Units[0] == u'0';
    QString Text;
    Text.reserve(Count + Digits + 3);
    if (Negative && !AllZero)
        Text += QLatin1Char('-');
    if (Count <= Digits)
    {
        Text += QLatin1Char('0');
        if (Digits > 0)
            Text += Separator;
        Text += QString(Digits - Count, QLatin1Char('0'));
        Text += QStringView(Units, Count);
    }
    else
    {
        Text += QStringView(Units, Count - Digits);
        if (Digits > 0)
            Text += Separator;
        Text += QStringView(Units + Count - Digits, Digits);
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

// The common case: a float32 below 2^33 with at most 6 fraction digits. Then
// |v| x 10^Digits is exact in a double, and the 18th significant digit lies well right
// of the first dropped place, so the 18-digit reduction can only matter by carrying a
// value just under a half up to the half. Those few values, and every other case, fall
// back to the exact path. Returns false when it did not decide.
bool SmallFloat32Text(bool Negative, TExtended Magnitude, int Digits, QChar Separator, QString &Text)
{
    if (Digits > 6 || !(Magnitude < 0x1p33L))
        return false;
    const float Narrow = float(Magnitude);
    if (TExtended(Narrow) != Magnitude)
        return false;
    const double Scaled = double(Narrow) * double(PowersOf10[Digits]);
    std::uint64_t Units = std::uint64_t(Scaled);
    const double Fraction = Scaled - double(Units);
    // Half a unit of the 18th digit, in units of the last shown place, for any value
    // below 10^10: 0.5 x 10^(9 - 17 + Digits).
    const double Window = 0.5e-8 * double(PowersOf10[Digits]);
    if (Fraction < 0.5 && Fraction >= 0.5 - Window)
        return false;
    if (Fraction >= 0.5)
        ++Units;
    char16_t Buffer[24];
    const char16_t *Start = WriteDecimalBackwards(Buffer + 24, Units);
    Text = FixedText(Negative, Start, Buffer + 24 - Start, Digits, Separator);
    return true;
}

// A float32 of 2^33 or more is an integer below 2^128.
bool LargeFloat32Text(bool Negative, TExtended Magnitude, int Digits, QChar Separator, QString &Text)
{
    if (!(Magnitude >= 0x1p33L && Magnitude < 0x1p128L))
        return false;
    const float Narrow = float(Magnitude);
    if (TExtended(Narrow) != Magnitude)
        return false;
    const std::uint32_t Bits = std::bit_cast<std::uint32_t>(Narrow);
    const TUInt128 Significand = (Bits & 0x007FFFFFu) | 0x00800000u;
    const TUInt128 Value = Significand << (int((Bits >> 23) & 0xFF) - 150);
    if (Value < E18)
    {
        char16_t Buffer[24];
        const char16_t *Start = WriteDecimalBackwards(Buffer + 24, std::uint64_t(Value));
        std::u16string Units(Start, static_cast<const char16_t *>(Buffer + 24));
        Units.append(std::size_t(Digits), u'0');
        Text = FixedText(Negative, Units.data(), qsizetype(Units.size()), Digits, Separator);
        return true;
    }
    int Count = 19;
    TUInt128 Power = TUInt128(E18) * 10;
    while (Count < 39 && Value >= Power)
    {
        Power *= 10;
        ++Count;
    }
    TUInt128 Divisor = 1;
    for (int I = 18; I < Count; ++I)
        Divisor *= 10;
    std::uint64_t Digits18 = std::uint64_t(Value / Divisor);
    const TUInt128 Remainder = Value % Divisor;
    const TUInt128 Half = Divisor / 2;
    if (Remainder > Half || (Remainder == Half && (Digits18 & 1) != 0))
        ++Digits18;
    TReduced Reduced{Digits18, Count - 1};
    if (Reduced.Digits18 == E18)
    {
        Reduced.Digits18 = E17;
        ++Reduced.Exponent10;
    }
    Text = ExponentText(Negative, Reduced, Separator);
    return true;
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
    : std::runtime_error(QStringLiteral("'%1' is not a valid floating point value").arg(Text).toStdString())
{
}

EOverflow::EOverflow() : std::runtime_error("Floating point overflow") {}

EInvalidOp::EInvalidOp() : std::runtime_error("Invalid floating point operation") {}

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
        throw EInvalidOp();
    const TExtendedParts Parts = SplitExtended(Value);
    if (Parts.BiasedExponent == 0x7FFF)
    {
        if (Parts.Significand != (1ULL << 63))
            return QStringLiteral("NAN");
        return Parts.Negative ? QStringLiteral("-INF") : QStringLiteral("INF");
    }
    const QChar Separator = DecimalSeparator();
    const bool Negative = Parts.Negative;
    const TExtended Magnitude = Negative ? -Value : Value;
    QString Text;
    if (SmallFloat32Text(Negative, Magnitude, Digits, Separator, Text))
        return Text;
    if (LargeFloat32Text(Negative, Magnitude, Digits, Separator, Text))
        return Text;
    if (Parts.Significand == 0)
        return ReducedText(Negative, TReduced{0, 0}, Digits, Separator);
    // Normal numbers carry a bias of 16383 and the point after the integer bit;
    // denormals have the exponent of the smallest normal.
    const int Exponent = (Parts.BiasedExponent == 0 ? 1 : Parts.BiasedExponent) - 16383 - 63;
    return ReducedText(Negative, ReduceTo18Digits(ExactDecimal(Parts.Significand, Exponent)), Digits, Separator);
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
    errno = 0;
    char *End = nullptr;
    const TExtended Value = std::strtold(Normal.c_str(), &End);
    if (End != Normal.c_str() + Normal.size() || std::isinf(Value))
        throw EConvertError(Text);
    return Value;
}

float StoreFloat32(TExtended Value)
{
    if (IsInvalidOperand(Value))
        throw EInvalidOp();
    if (std::isnan(Value))
        return float(Value);
    if (!(std::fabs(Value) < Float32OverflowThreshold))
        throw EOverflow();
    return float(Value);
}

TExtended RadToDeg(float Radians)
{
    if (IsSignallingNaN32(Radians))
        throw EInvalidOp();
    const TExtended Product = TExtended(Radians) * 180.0L;
    return Product / Pi;
}

TExtended DegToRad(TExtended Degrees)
{
    if (IsInvalidOperand(Degrees))
        throw EInvalidOp();
    const TExtended Product = Degrees * Pi;
    if (std::isinf(Product) && !std::isinf(Degrees))
        throw EOverflow();
    return Product / 180.0L;
}
