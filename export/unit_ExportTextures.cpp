#include "export/unit_ExportTextures.h"

#include "export/unit_PngChunks.h"

#include "model/unit_FileName.h"
#include "model/unit_RegularFile.h"
#include "textures/unit_TextureFiles.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFileInfo>
#include <QImage>

namespace {

bool IsPng(const QByteArray &Bytes)
{
    return Bytes.startsWith(QByteArray::fromRawData("\x89PNG\r\n\x1a\n", 8));
}

bool IsJpeg(const QByteArray &Bytes)
{
    return Bytes.startsWith(QByteArray::fromRawData("\xff\xd8\xff", 3));
}

bool AnyTranslucentPixel(const QImage &Image)
{
    if (!Image.hasAlphaChannel())
        return false;
    const QImage Rgba = Image.convertToFormat(QImage::Format_RGBA8888);
    for (int Y = 0; Y < Rgba.height(); ++Y) {
        const uchar *Line = Rgba.constScanLine(Y);
        for (int X = 0; X < Rgba.width(); ++X) {
            if (Line[X * 4 + 3] != 255)
                return true;
        }
    }
    return false;
}

QByteArray EncodePng(QImage Image)
{
    // No colour space chunk: glTF's images are sRGB by definition.
    Image.setColorSpace(QColorSpace());
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    return Image.save(&Buffer, "PNG") ? PngPixelsOnly(Bytes) : QByteArray();
}

} // namespace

int TExportTextures::Find(const QByteArray &Name, QString *Why)
{
    const QString Path = ResolveTextureFile(Folder, Name);
    auto Known = ByPath.find(Path);
    if (!Path.isEmpty() && Known == ByPath.end())
        Known = ByPath.emplace(Path, Read(Path)).first;
    const int Index = Path.isEmpty() ? -1 : Known->second;
    if (Index < 0 && Why) {
        const auto Reason = WhyNot.find(Path);
        *Why = Reason != WhyNot.end() ? Reason->second : QStringLiteral("is not in the model's folder or does not read as an image");
    }
    return Index;
}

// The file the lookup found, read once more by its name inside the model's folder without
// following any link, so that what is copied is what the folder itself holds.
int TExportTextures::Read(const QString &Path)
{
    const QByteArray Base = Folder.isEmpty() ? QByteArray(".") : FileName8::ToBytes(Folder);
    const QByteArray Full = FileName8::ToBytes(Path);
    if (!Full.startsWith(Base + '/'))
        return -1;
    TRegularFileRead Read = ReadRegularFileInside(Base, Full.mid(Base.size() + 1), TextureFileLimit);
    if (Read.Failure == TRegularFileRead::TFailure::Link) {
        const QString Link = FileName8::ForDisplay(FileName8::FromBytes(Read.Link));
        WhyNot[Path] = Read.Link == Full.mid(Base.size() + 1)
            ? QStringLiteral("is a link, and a texture that is a link is not copied")
            : QStringLiteral("goes through the link \"%1\", and a texture reached through a link is not copied").arg(Link);
    }
    TExportTexture Texture;
    Texture.Path = Path;
    const QFileInfo Info(Path);
    Texture.Stem = Info.completeBaseName();
    Texture.OriginalSuffix = Info.suffix();
    Texture.Original = std::move(Read.Bytes);
    const QImage Image = DecodeTextureImage(Texture.Original, Texture.OriginalSuffix);
    if (Image.isNull())
        return -1;
    Texture.HasAlpha = AnyTranslucentPixel(Image);
    if (IsJpeg(Texture.Original)) {
        Texture.Bytes = Texture.Original;
        Texture.Jpeg = true;
    } else if (IsPng(Texture.Original)) {
        Texture.Bytes = PngPixelsOnly(Texture.Original);
    }
    if (Texture.Bytes.isEmpty()) {
        Texture.Bytes = EncodePng(Image);
        Texture.Converted = true;
        if (Texture.Bytes.isEmpty())
            return -1;
    }
    Textures.push_back(std::move(Texture));
    return int(Textures.size()) - 1;
}

QString PlainFileName(const QString &Text)
{
    QString Out;
    for (const QChar C : Text) {
        const bool Plain = (C >= QLatin1Char('a') && C <= QLatin1Char('z')) || (C >= QLatin1Char('A') && C <= QLatin1Char('Z'))
                           || (C >= QLatin1Char('0') && C <= QLatin1Char('9')) || C == QLatin1Char('-') || C == QLatin1Char('_');
        Out += Plain ? C : QLatin1Char('_');
        if (Out.size() == 64)
            break;
    }
    return Out.isEmpty() ? QStringLiteral("model") : Out;
}

QString TBesideNames::Make(const QString &Stem, const QString &Suffix)
{
    const QString Base = Stem.isEmpty() ? BaseName : BaseName + QLatin1Char('_') + PlainFileName(Stem);
    QString Name = Base + QLatin1Char('.') + Suffix;
    for (int N = 2; Used.contains(Name.toLower()); ++N)
        Name = QStringLiteral("%1_%2.%3").arg(Base).arg(N).arg(Suffix);
    Used.insert(Name.toLower());
    return Name;
}
