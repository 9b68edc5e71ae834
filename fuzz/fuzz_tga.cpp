// Decodes any bytes as a TGA texture. A decoded image must have the size its header
// gives, in the one format the 3D view uploads.

#include "textures/unit_TgaImage.h"

#include <cstdint>
#include <cstdlib>

// Small enough that every image the inputs describe is decoded, not refused for its size.
constexpr qint64 FuzzPixelLimit = 64 * 64;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray Input(reinterpret_cast<const char *>(Data), qsizetype(Size));
    const QImage Image = DecodeTga(Input, FuzzPixelLimit);
    if (Image.isNull())
        return 0;
    const int Width = uint8_t(Input[12]) | uint8_t(Input[13]) << 8;
    const int Height = uint8_t(Input[14]) | uint8_t(Input[15]) << 8;
    if (Image.width() != Width || Image.height() != Height || Image.format() != QImage::Format_RGBA8888
        || qint64(Width) * Height > FuzzPixelLimit)
        std::abort();
    return 0;
}
