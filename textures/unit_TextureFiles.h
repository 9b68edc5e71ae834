#pragma once

// Finding and reading a material's texture file. The names come from the model file, so
// they are outside input: written on Windows (backslashes, any letter case), possibly
// absolute or climbing out of the folder, possibly naming a FIFO, a device or a huge file.
// Only regular files are read, without blocking and up to sizes no real texture reaches;
// anything else counts as absent.

#include <QByteArray>
#include <QImage>
#include <QString>

// The largest texture file read, and the largest image decoded from it.
constexpr qint64 TextureFileLimit = 64 * 1024 * 1024;
constexpr int TextureSideLimit = 8192;
constexpr qint64 TexturePixelLimit = qint64(8192) * 8192;

// The file that Name (the material's texture field) names, looked up in ModelFolder and
// its subfolders only; empty when there is none. Backslashes are separators; a path
// component that is not there exactly is matched ignoring letter case. The bytes are read
// through the panels' code page, and failing that taken as they are. An absolute name, or
// one whose ".." would climb out of ModelFolder, is not followed. A name that does not
// resolve as written is tried once more as its bare file name in ModelFolder, which finds
// textures that were stored with the modeller's absolute path. The path is in the form of
// FileName8, so a file name that is not UTF-8 survives.
QString ResolveTextureFile(const QString &ModelFolder, const QByteArray &Name);

// The image in the regular file at Path, as RGBA8888; a null image when the file is not a
// regular file, is too large, or does not decode.
QImage LoadTextureImage(const QString &Path);

// The two halves of LoadTextureImage, for a caller that keeps the file's bytes as well:
// the whole file when it is a regular file within the size limit (read without blocking),
// else empty; and the image those bytes hold, Suffix (the file's, in any case) naming the
// format to try first.
QByteArray ReadTextureFile(const QString &Path);
QImage DecodeTextureImage(QByteArray Data, const QString &Suffix);
