// Opening, locking and replacing model files. Names go to the system as their exact bytes
// (FileName8), every open of an existing path is non-blocking, and only regular files are
// read or replaced: a pipe, a device, a socket or a folder is refused at once.

#include "model/unit_FileName.h"
#include "model/unit_MS3D.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int OpenFlags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

class TDescriptor
{
public:
    explicit TDescriptor(int AFd = -1) : Fd(AFd) {}
    ~TDescriptor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    TDescriptor(const TDescriptor &) = delete;
    TDescriptor &operator=(const TDescriptor &) = delete;

    int Fd;
};

QString Reason(int Error)
{
    return QString::fromLocal8Bit(::strerror(Error));
}

// Why a path that exists cannot hold a model, or empty when it is a regular file.
QString NotARegularFile(mode_t Mode)
{
    if (S_ISREG(Mode))
        return QString();
    if (S_ISDIR(Mode))
        return QStringLiteral("it is a folder, not a regular file");
    if (S_ISFIFO(Mode))
        return QStringLiteral("it is a pipe (FIFO), not a regular file");
    if (S_ISSOCK(Mode))
        return QStringLiteral("it is a socket, not a regular file");
    if (S_ISCHR(Mode) || S_ISBLK(Mode))
        return QStringLiteral("it is a device, not a regular file");
    return QStringLiteral("it is not a regular file");
}

EMS3D_FileError FileError(const char *Format, const QString &Name, const QString &Why = QString())
{
    QString Message = QString::fromLatin1(Format).arg(FileName8::ForDisplay(Name));
    if (!Why.isEmpty())
        Message += QStringLiteral(": ") + Why;
    return EMS3D_FileError(Message);
}

// The path whose entry the save replaces: a link's target, so the link stays a link.
QByteArray RealPath(const QByteArray &Path)
{
    char Resolved[PATH_MAX];
    return ::realpath(Path.constData(), Resolved) ? QByteArray(Resolved) : Path;
}

// A new file beside Target, with a name nothing else uses; -1 and errno when the folder
// takes none.
int CreateTemporary(const QByteArray &Target, QByteArray &Name)
{
    const qsizetype Slash = Target.lastIndexOf('/');
    const QByteArray Folder = Target.left(Slash + 1);
    const QByteArray Base = Target.mid(Slash + 1);
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        Name = Folder + '.' + Base + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // 0666 less the umask: the mode a new file gets from any program.
        const int Fd = ::open(Name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Fd >= 0 || errno != EEXIST)
            return Fd;
    }
    return -1;
}

bool WriteAll(int Fd, const char *Data, qint64 Size, qint64 Offset)
{
    while (Size > 0) {
        const ssize_t Done = ::pwrite(Fd, Data, std::size_t(Size), Offset);
        if (Done < 0 && errno == EINTR)
            continue;
        if (Done <= 0)
            return false;
        Data += Done;
        Size -= Done;
        Offset += Done;
    }
    return true;
}

// Copies the checked temporary file into the target's own inode, so that every hard link
// sees the new content. Space is reserved first, so a full disk is found before the
// first byte of the target changes; errno tells why when it fails.
bool CopyInPlace(int From, int To)
{
    struct stat Info;
    if (::fstat(From, &Info) != 0)
        return false;
    if (const int Error = ::posix_fallocate(To, 0, Info.st_size); Error != 0 && Error != EOPNOTSUPP
        && Error != EINVAL) {
        errno = Error;
        return false;
    }
    char Chunk[64 * 1024];
    for (qint64 Offset = 0; Offset < Info.st_size;) {
        const ssize_t Got = ::pread(From, Chunk, sizeof Chunk, Offset);
        if (Got <= 0) {
            if (Got < 0 && errno == EINTR)
                continue;
            if (Got == 0)
                errno = EIO;
            return false;
        }
        if (!WriteAll(To, Chunk, Got, Offset))
            return false;
        Offset += Got;
    }
    return ::ftruncate(To, Info.st_size) == 0 && ::fsync(To) == 0;
}

// The new file takes the old one's owner and group where this process may set them
// (root may set both, an owner the group among its own groups), then its mode bits.
void KeepOwnerAndMode(int Fd, const struct stat &Old)
{
    if (::fchown(Fd, Old.st_uid, Old.st_gid) != 0)
        (void)::fchown(Fd, uid_t(-1), Old.st_gid);
    (void)::fchmod(Fd, Old.st_mode & 07777);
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
        throw FileError("Cannot open file %1", AFileName, Reason(errno));
    }
    if (S_ISDIR(Info.st_mode))
        return;
    FileName = AFileName;
    if (!S_ISREG(Info.st_mode))
        throw FileError("Cannot open file %1", AFileName, NotARegularFile(Info.st_mode));

    const TDescriptor Fd(::open(Path.constData(), O_RDONLY | OpenFlags));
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
}

void TMS3D_Model::SaveToFile(const QString &AFileName) const
{
    const QByteArray Path = FileName8::ToBytes(AFileName);
    if (Path.isEmpty())
        throw FileError("Cannot create file %1", AFileName);

    struct stat Old;
    bool Exists = ::stat(Path.constData(), &Old) == 0;
    if (!Exists && errno != ENOENT)
        throw FileError("Cannot create file %1", AFileName, Reason(errno));
    if (Exists && !S_ISREG(Old.st_mode))
        throw FileError("Cannot create file %1", AFileName, NotARegularFile(Old.st_mode));

    // The existing file is opened for writing, without emptying it: that works on a file
    // the user may write but not read, refuses a read-only one, and gives the descriptor
    // the lock is taken on. The lock is held until the new content is in place, so no
    // other program that locks the file reads it half written or writes it meanwhile.
    const TDescriptor Existing(Exists ? ::open(Path.constData(), O_WRONLY | OpenFlags) : -1);
    if (Exists) {
        if (Existing.Fd < 0)
            throw FileError("Cannot create file %1", AFileName);
        if (::fstat(Existing.Fd, &Old) != 0 || !S_ISREG(Old.st_mode))
            throw FileError("Cannot create file %1", AFileName, NotARegularFile(Old.st_mode));
        if (::flock(Existing.Fd, LOCK_EX | LOCK_NB) != 0)
            throw FileError("Cannot create file %1", AFileName);
    }

    const QByteArray Target = Exists ? RealPath(Path) : Path;
    QByteArray TemporaryName;
    const TDescriptor Temporary(CreateTemporary(Target, TemporaryName));
    if (Temporary.Fd < 0)
        throw FileError("Cannot create file %1", AFileName);
    if (Exists)
        KeepOwnerAndMode(Temporary.Fd, Old);

    const auto Fail = [&](const QString &Why) {
        ::unlink(TemporaryName.constData());
        return FileError("Cannot write file %1", AFileName, Why);
    };
    {
        // Unbuffered: our writer buffers already, and a failed write must be seen here.
        QFile File;
        if (!File.open(Temporary.Fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
            throw Fail(File.errorString());
        if (!SaveToStream(File))
            throw Fail(File.errorString());
    }
    if (::fsync(Temporary.Fd) != 0)
        throw Fail(Reason(errno));

    if (Exists && Old.st_nlink > 1) {
        // Replacing the entry would leave the other names with the old content.
        if (!CopyInPlace(Temporary.Fd, Existing.Fd)) {
            const int Error = errno;
            throw FileError("Cannot write file %1", AFileName,
                            Reason(Error) + QStringLiteral(". The whole model was saved in ")
                                + FileName8::ForDisplay(FileName8::FromBytes(TemporaryName)));
        }
        ::unlink(TemporaryName.constData());
        return;
    }
    if (::rename(TemporaryName.constData(), Target.constData()) != 0)
        throw Fail(Reason(errno));
}
