#pragma once

// Truevision TGA images as modellers of this format's era wrote them: colour-mapped, true
// colour or grey, uncompressed or run-length encoded, 8, 16, 24 or 32 bits a pixel (a
// colour map's entries 15, 16, 24 or 32 bits), without the version 2 footer that Qt's own
// TGA reader insists on. Outside input: every read is bounds-checked, and nothing is
// allocated for the image before the data is known to be able to fill it.

#include <QByteArray>
#include <QImage>

// The decoded image as RGBA8888, or a null image when Data is not such a TGA, it would be
// larger than MaxPixels, or a pixel names a colour the map does not hold.
QImage DecodeTga(const QByteArray &Data, qint64 MaxPixels);
