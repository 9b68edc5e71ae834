#pragma once

// Truevision TGA images as modellers of this format's era wrote them: true colour or grey,
// uncompressed or run-length encoded, 8, 16, 24 or 32 bits a pixel, without the version 2
// footer that Qt's own TGA reader insists on. Outside input: every read is bounds-checked.

#include <QByteArray>
#include <QImage>

// The decoded image as RGBA8888, or a null image when Data is not such a TGA or it would
// be larger than MaxPixels.
QImage DecodeTga(const QByteArray &Data, qint64 MaxPixels);
