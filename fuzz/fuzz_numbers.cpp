// Parses any text as a number box's text, in a locale with a point, a comma or an Arabic
// separator. What parses must be finite, and the text the program shows for the value
// must parse back to a value shown the same way: a number the user leaves alone stays.

#include "text/unit_Numbers.h"

#include <QLocale>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

const QLocale::Language Languages[] = {QLocale::C, QLocale::German, QLocale::Arabic};

void UseLocale(int Choice)
{
    static int Current = -1;
    if (Choice == Current)
        return;
    Current = Choice;
    QLocale::setDefault(QLocale(Languages[Choice]));
    RefreshDecimalSeparator();
}

// Shown text parses, and shows again as itself.
void CheckShown(const QString &Shown, int Digits)
{
    if (Shown == QLatin1String("NAN") || Shown.endsWith(QLatin1String("INF")))
        return;
    TExtended Again = 0;
    try {
        Again = TextToFloat(Shown);
    } catch (const EConvertError &) {
        std::abort();
    }
    if (FloatToText(Again, Digits) != Shown)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    // The first byte picks the locale and how many fraction digits are shown; the rest is
    // the typed text.
    if (Size == 0)
        return -1;
    UseLocale(Data[0] % 3);
    const int Digits = (Data[0] / 3) % 8;
    const QString Text = QString::fromUtf8(reinterpret_cast<const char *>(Data + 1), qsizetype(Size - 1));

    TExtended Value = 0;
    try {
        Value = TextToFloat(Text);
    } catch (const EConvertError &) {
        return 0;
    }
    if (!std::isfinite(Value))
        std::abort();
    CheckShown(FloatToText(Value, Digits), Digits);
    try {
        const float Stored = StoreFloat32(Value);
        CheckShown(FloatToText(Stored, Digits), Digits);
        CheckShown(FloatToText(RadToDeg(Stored), Digits), Digits);
        CheckShown(FloatToText(DegToRad(Value), Digits), Digits);
    } catch (const EOverflow &) {
    }
    return 0;
}
