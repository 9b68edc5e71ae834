#pragma once

// A material's texture as an export carries it: found the way the 3D view finds it (in the
// model's folder and its subfolders only; see ResolveTextureFile), read once per file, and
// kept as PNG or JPEG, the two formats glTF holds. A JPEG file keeps its bytes, a PNG file
// its pixels' chunks as they are (see unit_PngChunks.h); any other image (TGA, BMP, ...)
// is decoded and written as PNG.
//
// The file is read by its name inside the model's folder, a part at a time and never
// through a link: the folder's owner could plant one to a file only the exporting user may
// read, whose copy would then be as readable as the export. The 3D view, which copies
// nothing, still shows such a texture.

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
    // found, is or goes through a link, or does not decode; Why then says which, as words
    // that follow the texture's name. Materials that name one file share its entry.
    int Find(const QByteArray &Name, QString *Why = nullptr);
    const std::vector<TExportTexture> &All() const { return Textures; }

private:
    QString Folder;
    std::map<QString, int> ByPath;
    std::map<QString, QString> WhyNot; // by path, for those not found
    int Read(const QString &Path);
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
