// Opening and locking model files, and saving them by the rule every written file follows
// (unit_FileReplace). Names go to the system as their exact bytes (FileName8), every open
// of an existing path is non-blocking, and only regular files are read or replaced: a
// pipe, a device, a socket or a folder is refused at once.

#include "model/unit_FileDescriptor.h"
#include "model/unit_FileName.h"
#include "model/unit_FileReplace.h"
#include "model/unit_MS3D.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

EMS3D_FileError FileError(const char *Format, const QString &Name, const QString &Why = QString())
{
    QString Message = QString::fromLatin1(Format).arg(FileName8::ForDisplay(Name));
    if (!Why.isEmpty())
        Message += QStringLiteral(": ") + Why;
    return EMS3D_FileError(Message);
}

} // namespace

void TMS3D_Model::LoadFromFile(const QString &AFileName)
{
    const QByteArray Path = FileName8::ToBytes(AFileName);
    struct stat Info;
    if (Path.isEmpty())
        return;
    if (::stat(Path.constData(), &Info) != 0) {
        // No such file: nothing changes. A name that cannot be looked up at all (too long,
        // a folder that may not be searched) is not silently taken for a missing one.
        if (errno == ENOENT || errno == ENOTDIR)
            return;
        FileName = AFileName;
        throw FileError("Cannot open file %1", AFileName, SystemReason(errno));
    }
    if (S_ISDIR(Info.st_mode))
        return;
    FileName = AFileName;
    if (!S_ISREG(Info.st_mode))
        throw FileError("Cannot open file %1", AFileName, NotARegularFile(Info.st_mode));

    const TDescriptor Fd(::open(Path.constData(), O_RDONLY | ExistingFileFlags));
    if (Fd.Fd < 0)
        throw FileError("Cannot open file %1", AFileName);
    // The entry may have changed since it was looked at.
    if (::fstat(Fd.Fd, &Info) != 0 || !S_ISREG(Info.st_mode))
        throw FileError("Cannot open file %1", AFileName, NotARegularFile(Info.st_mode));
    // Advisory locks stand in for share modes: a reader shares, a writer excludes.
    if (::flock(Fd.Fd, LOCK_SH | LOCK_NB) != 0)
        throw FileError("Cannot open file %1", AFileName);
    QFile File;
    if (!File.open(Fd.Fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        throw FileError("Cannot open file %1", AFileName);
    LoadFromStream(File);
    SourceMode = Info.st_mode & 07777;
}

bool TMS3D_Model::HoldsOtherContent(const QString &AFileName)
{
    const TDescriptor Fd(::open(FileName8::ToBytes(AFileName).constData(), O_RDONLY | ExistingFileFlags));
    struct stat Info;
    if (Fd.Fd < 0 || ::fstat(Fd.Fd, &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_size == 0)
        return false;
    unsigned char Head[TMS3D_Header::Size] = {};
    const ssize_t Got = ::pread(Fd.Fd, Head, sizeof Head, 0);
    if (Got < 0)
        return false;
    constexpr std::size_t IdSize = sizeof TMS3D_Header::Id;
    const int32_t Version = int32_t(uint32_t(Head[IdSize]) | uint32_t(Head[IdSize + 1]) << 8
                                    | uint32_t(Head[IdSize + 2]) << 16 | uint32_t(Head[IdSize + 3]) << 24);
    return Got < ssize_t(sizeof Head)
        || !IsReadableHeader(QByteArrayView(reinterpret_cast<const char *>(Head), IdSize), Version);
}

void TMS3D_Model::SaveToFile(const QString &AFileName) const
{
    ReplaceFile(TFilePlace::Named(AFileName), SourceMode, [this](QIODevice &Device) { return SaveToStream(Device); });
}
