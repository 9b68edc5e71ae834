#pragma once

// The rules every number on screen goes through: its text, the parsing of typed text,
// narrowing to float32 and the degree conversions. Arithmetic on values the user sees
// or types uses a 64-bit significand; values become float32 only when stored.

#include <QChar>
#include <QString>

#include <concepts>
#include <stdexcept>

static_assert(sizeof(long double) >= 10, "the number rules need the x87 extended format");

using TExtended = long double;

// "'%s' is not a valid floating point value", %s being the box's whole text as QuotedText
// shows it.
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const QString &Text);
};

// "Floating point overflow"
class EOverflow : public std::runtime_error
{
public:
    EOverflow();
};

// The first character of the current locale's decimal separator, "." when it has none.
// Cached; RefreshDecimalSeparator reads the locale again (on QEvent::LocaleChange).
QChar DecimalSeparator();
void RefreshDecimalSeparator();

// The text of Value with Digits fraction digits (4 in panels and captions, 2 in the
// status bar). Value is a float32 widened exactly, or a degree conversion result.
QString FloatToText(TExtended Value, int Digits);

// A float32 widened exactly, a signalling NaN included (the usual conversion would
// quietly turn it into a quiet one).
TExtended WidenFloat32(float Value);

// The same for a stored float32, without widening. Every NaN, signalling or quiet, is
// "NAN": nothing is computed with a shown value, so one odd bit pattern in a file must
// not stop the tree or a panel.
QString Float32ToText(float Value, int Digits);

// Showing a stored float32 directly takes the float32 route. Only a float argument
// picks this; doubles and integers still go to the TExtended version.
template <std::same_as<float> TFloat>
QString FloatToText(TFloat Value, int Digits)
{
    return Float32ToText(Value, Digits);
}

// Parses a number box's whole text; raises EConvertError when it is not valid.
TExtended TextToFloat(const QString &Text);

// Narrows to float32, ties to even; raises EOverflow from 2^128 - 2^103 on.
float StoreFloat32(TExtended Value);

// (radians x 180) / pi, for showing; (degrees x pi) / 180, for storing.
// A NaN gives a NaN; DegToRad raises EOverflow when the product leaves the extended range.
TExtended RadToDeg(float Radians);
TExtended DegToRad(TExtended Degrees);
