#include "textures/unit_TextureFiles.h"

#include "model/unit_FileName.h"
#include "model/unit_RegularFile.h"
#include "textures/unit_TgaImage.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>


namespace {

bool WithinLimits(const QSize &Size)
{
    return Size.width() > 0 && Size.height() > 0 && Size.width() <= TextureSideLimit &&
           Size.height() <= TextureSideLimit && qint64(Size.width()) * Size.height() <= TexturePixelLimit;
}

} // namespace

QByteArray ReadTextureFile(const QString &Path)
{
    return ReadRegularFile(FileName8::ToBytes(Path), TextureFileLimit).Bytes;
}

QImage LoadTextureImage(const QString &Path)
{
    return DecodeTextureImage(ReadTextureFile(Path), QFileInfo(Path).suffix());
}

QImage DecodeTextureImage(QByteArray Data, const QString &AnySuffix)
{
    if (Data.isEmpty())
        return {};
    const QString Suffix = AnySuffix.toLower();
    // Qt reads only TGA files with the version 2 footer; most are older and decoded here.
    if (Suffix == QLatin1String("tga")) {
        const QImage Tga = DecodeTga(Data, TexturePixelLimit);
        if (!Tga.isNull())
            return Tga;
    }
    QBuffer Buffer(&Data);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, Suffix.toLatin1());
    // Every image Qt decodes here stays far below this; a forged header asking for more
    // fails. Set once, as textures are read on a thread of their own.
    static const bool LimitSet = [] {
        QImageReader::setAllocationLimit(int(TexturePixelLimit * 4 / (1024 * 1024)));
        return true;
    }();
    Q_UNUSED(LimitSet);
    if (Reader.canRead() && Reader.size().isValid() && !WithinLimits(Reader.size()))
        return {};
    QImage Image;
    if (!Reader.read(&Image) || !WithinLimits(Image.size())) {
        // The name's extension may lie; let the contents decide.
        Buffer.seek(0);
        QImageReader ByContent(&Buffer);
        if (ByContent.size().isValid() && !WithinLimits(ByContent.size()))
            return {};
        if (!ByContent.read(&Image) || !WithinLimits(Image.size()))
            return {};
    }
    return Image.convertToFormat(QImage::Format_RGBA8888);
}
