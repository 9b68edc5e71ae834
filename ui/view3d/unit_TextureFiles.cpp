#include "ui/view3d/unit_TextureFiles.h"

#include "ui/view3d/unit_TgaImage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Follows Parts from Folder, each component as written or else the first entry whose name
// differs only in letter case; empty when a component is missing.
QString WalkFolder(const QString &Folder, const QStringList &Parts)
{
    QString Path = Folder.isEmpty() ? QStringLiteral(".") : Folder;
    for (const QString &Part : Parts) {
        if (Part == QLatin1String("."))
            continue;
        const QString Exact = Path + QLatin1Char('/') + Part;
        if (Part == QLatin1String("..") || QFileInfo::exists(Exact)) {
            Path = Exact;
            continue;
        }
        const QStringList Entries =
            QDir(Path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const auto Match = std::find_if(Entries.begin(), Entries.end(), [&](const QString &Entry) {
            return Entry.compare(Part, Qt::CaseInsensitive) == 0;
        });
        if (Match == Entries.end())
            return {};
        Path += QLatin1Char('/') + *Match;
    }
    // A folder is never a texture.
    return QFileInfo(Path).isDir() ? QString() : Path;
}

// The whole file at Path when it is a regular file within the size limit; opened without
// blocking, so a FIFO or a device named as a texture cannot stall the window.
QByteArray ReadRegularFile(const QString &Path)
{
    const int Fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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

QString ResolveTextureFile(const QString &ModelFolder, const QByteArray &Name)
{
    QString Text = QString::fromLatin1(Name);
    Text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList Parts = Text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (Parts.isEmpty())
        return {};
    // A path from another machine ("C:/art/skin.bmp", "/home/me/skin.png") is never
    // followed; its file name may still sit beside the model.
    const bool Absolute = Text.startsWith(QLatin1Char('/')) || (Text.size() >= 2 && Text[1] == QLatin1Char(':'));
    if (!Absolute) {
        const QString Found = WalkFolder(ModelFolder, Parts);
        if (!Found.isEmpty())
            return Found;
    }
    if (Parts.last() == QLatin1String("..") || Parts.last() == QLatin1String("."))
        return {};
    return WalkFolder(ModelFolder, {Parts.last()});
}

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
    // Every image Qt decodes here stays far below this; a forged header asking for more fails.
    QImageReader::setAllocationLimit(int(TexturePixelLimit * 4 / (1024 * 1024)));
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
