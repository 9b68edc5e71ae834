#pragma once

// Reading a material's texture file (found by unit_TextureNames). The names come from the model file, so
// they are outside input: written on Windows (backslashes, any letter case), possibly
// absolute or climbing out of the folder, possibly naming a FIFO, a device or a huge file.
// Only regular files are read, without blocking and up to sizes no real texture reaches;
// anything else counts as absent.

#include "analysis/unit_TextureNames.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// The largest texture file read, and the largest image decoded from it.
constexpr qint64 TextureFileLimit = 64 * 1024 * 1024;
constexpr int TextureSideLimit = 8192;
constexpr qint64 TexturePixelLimit = qint64(8192) * 8192;

// The image in the regular file at Path, as RGBA8888; a null image when the file is not a
// regular file, is too large, or does not decode.
QImage LoadTextureImage(const QString &Path);
