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
#include <cstdio>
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

// Follows symbolic links to the entry that holds the data, so a link stays a link and the
// file it points to is replaced. The chain is followed once, here: every later step works
// in the resulting folder through a descriptor, so re-pointing a link meanwhile cannot
// move the save elsewhere. A dangling link leads to the missing file it names. Returns 0
// or the errno that stopped it.
int ResolveLinks(const QByteArray &Path, QByteArray &Resolved)
{
    Resolved = Path;
    for (int Hop = 0; Hop < 40; ++Hop) {
        char Target[PATH_MAX];
        const ssize_t Size = ::readlink(Resolved.constData(), Target, sizeof Target);
        if (Size < 0)
            return errno == EINVAL || errno == ENOENT ? 0 : errno;
        if (std::size_t(Size) == sizeof Target)
            return ENAMETOOLONG;
        QByteArray Next(Target, Size);
        if (!Next.startsWith('/'))
            Next.prepend(Resolved.left(Resolved.lastIndexOf('/') + 1));
        Resolved = Next;
    }
    return ELOOP;
}

// A folder descriptor and the name of the entry in it.
struct TPlace
{
    TDescriptor Folder;
    QByteArray Name;
};

int OpenPlace(const QByteArray &Path, TPlace &Place)
{
    const qsizetype Slash = Path.lastIndexOf('/');
    const QByteArray Folder = Slash < 0 ? QByteArray(".") : Slash == 0 ? QByteArray("/") : Path.left(Slash);
    Place.Name = Path.mid(Slash + 1);
    Place.Folder.Fd = ::open(Folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return Place.Folder.Fd < 0 ? errno : 0;
}

// A new file beside the target, readable by its owner only until the model is in it.
// Its name fits the system's limit whatever the target's length: the target's name is
// cut to make room for the suffix. -1 and errno when the folder takes none.
int CreateTemporary(const TPlace &Place, QByteArray &Name)
{
    static constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    constexpr qsizetype SuffixSize = 10; // '.' and the random part
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        Name = '.' + Place.Name.left(NAME_MAX - 1 - SuffixSize) + '.';
        for (int I = 1; I < SuffixSize; ++I)
            Name += Digits[QRandomGenerator::global()->bounded(36)];
        const int Fd = ::openat(Place.Folder.Fd, Name.constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (Fd >= 0 || errno != EEXIST)
            return Fd;
    }
    return -1;
}

// The mode any program's new file gets: 0666 less the umask, read without changing it.
mode_t NewFileMode()
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (Status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &Line : Status.readAll().split('\n'))
            if (Line.startsWith("Umask:"))
                return 0666 & ~mode_t(Line.mid(6).trimmed().toUInt(nullptr, 8));
    }
    const mode_t Mask = ::umask(022);
    ::umask(Mask);
    return 0666 & ~Mask;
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

// Puts the temporary file in the target's place, but only while the target is still the
// file that was locked (Locked), or, for a new file, while no file of that name has come.
// Empty when it was done, else why not.
QString Replace(const TPlace &Place, const QByteArray &TemporaryName, const struct stat *Locked)
{
    const int Folder = Place.Folder.Fd;
    if (Locked) {
        struct stat Now;
        if (::fstatat(Folder, Place.Name.constData(), &Now, AT_SYMLINK_NOFOLLOW) != 0)
            return Reason(errno);
        if (Now.st_dev != Locked->st_dev || Now.st_ino != Locked->st_ino)
            return QStringLiteral("another file took its place while saving");
        return ::renameat(Folder, TemporaryName.constData(), Folder, Place.Name.constData()) == 0 ? QString()
                                                                                                : Reason(errno);
    }
    if (::renameat2(Folder, TemporaryName.constData(), Folder, Place.Name.constData(), RENAME_NOREPLACE) == 0)
        return QString();
    if (errno == EEXIST)
        return QStringLiteral("another file of that name was made while saving");
    // File systems without the no-replace rename.
    if (errno != EINVAL && errno != ENOSYS)
        return Reason(errno);
    return ::renameat(Folder, TemporaryName.constData(), Folder, Place.Name.constData()) == 0 ? QString()
                                                                                            : Reason(errno);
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

bool TMS3D_Model::HoldsOtherContent(const QString &AFileName)
{
    const TDescriptor Fd(::open(FileName8::ToBytes(AFileName).constData(), O_RDONLY | OpenFlags));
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
    const auto Refuse = [&](const QString &Why) { return FileError("Cannot create file %1", AFileName, Why); };
    const QByteArray Path = FileName8::ToBytes(AFileName);
    if (Path.isEmpty())
        throw Refuse(QStringLiteral("no file name was given"));

    QByteArray Target;
    if (const int Error = ResolveLinks(Path, Target))
        throw Refuse(Reason(Error));
    TPlace Place;
    if (const int Error = OpenPlace(Target, Place))
        throw Refuse(Reason(Error));
    if (Place.Name.isEmpty() || Place.Name == "." || Place.Name == "..")
        throw Refuse(NotARegularFile(S_IFDIR));

    struct stat Old;
    const bool Exists = ::fstatat(Place.Folder.Fd, Place.Name.constData(), &Old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!Exists && errno != ENOENT)
        throw Refuse(Reason(errno));
    if (Exists && S_ISLNK(Old.st_mode))
        throw Refuse(QStringLiteral("it was changed into a link while saving"));
    if (Exists && !S_ISREG(Old.st_mode))
        throw Refuse(NotARegularFile(Old.st_mode));

    // The existing file is opened for writing, without emptying it: that works on a file
    // the user may write but not read, refuses a read-only one, and gives the descriptor
    // the lock is taken on. The lock is held until the new content is in place, so no
    // other program that locks the file reads it half written or writes it meanwhile. Its
    // owner and mode are read from this descriptor, never from the name again: the name
    // may have been given to another file by then.
    const TDescriptor Existing(
        Exists ? ::openat(Place.Folder.Fd, Place.Name.constData(), O_WRONLY | O_NOFOLLOW | OpenFlags) : -1);
    if (Exists) {
        if (Existing.Fd < 0)
            throw Refuse(Reason(errno));
        if (::fstat(Existing.Fd, &Old) != 0 || !S_ISREG(Old.st_mode))
            throw Refuse(NotARegularFile(Old.st_mode));
        if (::flock(Existing.Fd, LOCK_EX | LOCK_NB) != 0)
            throw Refuse(errno == EWOULDBLOCK ? QStringLiteral("another program is using it") : Reason(errno));
    }

    QByteArray TemporaryName;
    const TDescriptor Temporary(CreateTemporary(Place, TemporaryName));
    if (Temporary.Fd < 0)
        throw Refuse(Reason(errno));

    const auto Fail = [&](const QString &Why) {
        ::unlinkat(Place.Folder.Fd, TemporaryName.constData(), 0);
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
    // Only now, with the whole model in it, may the file be as open as the one it replaces.
    if (Exists)
        KeepOwnerAndMode(Temporary.Fd, Old);
    else
        (void)::fchmod(Temporary.Fd, NewFileMode());

    if (Exists && Old.st_nlink > 1) {
        // Replacing the entry would leave the other names with the old content.
        if (!CopyInPlace(Temporary.Fd, Existing.Fd)) {
            const int Error = errno;
            const QByteArray Kept = Target.left(Target.lastIndexOf('/') + 1) + TemporaryName;
            throw FileError("Cannot write file %1", AFileName,
                            Reason(Error) + QStringLiteral(". The whole model was saved in ")
                                + FileName8::ForDisplay(FileName8::FromBytes(Kept)));
        }
        ::unlinkat(Place.Folder.Fd, TemporaryName.constData(), 0);
        return;
    }
    if (const QString Why = Replace(Place, TemporaryName, Exists ? &Old : nullptr); !Why.isEmpty())
        throw Fail(Why);
    // The new entry itself is on disk only once its folder is.
    (void)::fsync(Place.Folder.Fd);
}
