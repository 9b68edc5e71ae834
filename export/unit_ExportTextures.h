#pragma once

// A material's texture as an export carries it: found the way the 3D view finds it (in the
// model's folder and its subfolders only; see ResolveTextureFile), read once per file, and
// kept as PNG or JPEG, the two formats glTF holds. A PNG or JPEG file keeps its bytes; any
// other image (TGA, BMP, ...) is decoded and written as PNG.

#include <QByteArray>
#include <QString>

#include <QSet>

#include <map>
#include <vector>

struct TExportTexture
{
    QString Path;        // the file that was read
    QString Stem;        // its file name without the extension, as text
    QByteArray Bytes;    // PNG or JPEG
    QByteArray Original; // the file's bytes as read
    QString OriginalSuffix;
    bool Jpeg = false;
    bool Converted = false; // Bytes were encoded from another format
    bool HasAlpha = false;  // some pixel is not opaque
};

class TExportTextures
{
public:
    explicit TExportTextures(QString ModelFolder) : Folder(std::move(ModelFolder)) {}

    // The index of the texture the material's name leads to in All(), or -1 when it is not
    // found or does not decode. Materials that name one file share its entry.
    int Find(const QByteArray &Name);
    const std::vector<TExportTexture> &All() const { return Textures; }

private:
    QString Folder;
    std::map<QString, int> ByPath;
    std::vector<TExportTexture> Textures;
};

// A name made of letters, digits, '-' and '_' only (others become '_'), at most 64 of them,
// for the files an export writes beside its main file: nothing in it can lead elsewhere.
QString PlainFileName(const QString &Text);

// Names for the files an export writes beside its main file: the output's base name, then
// a plain form of the stem, made unique among those already given (letter case aside, for
// file systems that ignore it).
class TBesideNames
{
public:
    explicit TBesideNames(QString ABaseName) : BaseName(std::move(ABaseName)) {}
    QString Make(const QString &Stem, const QString &Suffix);

private:
    QString BaseName;
    QSet<QString> Used;
};
