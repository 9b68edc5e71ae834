#include "ui/view3d/unit_TextureFiles.h"

#include "model/unit_FileName.h"
#include "ui/view3d/unit_TgaImage.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole file at Path when it is a regular file within the size limit; opened without
// blocking, so a FIFO or a device named as a texture cannot stall the window.
QByteArray ReadRegularFile(const QString &Path)
{
    const int Fd = ::open(FileName8::ToBytes(Path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0)
        return {};
    QByteArray Data;
    struct stat Info = {};
    if (::fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_size > 0 && Info.st_size <= TextureFileLimit) {
        Data.resize(qsizetype(Info.st_size));
        qsizetype Done = 0;
        while (Done < Data.size()) {
            const ssize_t Got = ::read(Fd, Data.data() + Done, std::size_t(Data.size() - Done));
            if (Got <= 0)
                break;
            Done += Got;
        }
        Data.truncate(Done);
    }
    ::close(Fd);
    return Data;
}

bool WithinLimits(const QSize &Size)
{
    return Size.width() > 0 && Size.height() > 0 && Size.width() <= TextureSideLimit &&
           Size.height() <= TextureSideLimit && qint64(Size.width()) * Size.height() <= TexturePixelLimit;
}

} // namespace

QImage LoadTextureImage(const QString &Path)
{
    QByteArray Data = ReadRegularFile(Path);
    if (Data.isEmpty())
        return {};
    const QString Suffix = QFileInfo(Path).suffix().toLower();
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
