#include "model/unit_FileReplace.h"

#include "model/unit_FileDescriptor.h"
#include "model/unit_FileName.h"
#include "model/unit_MS3D.h"
#include "model/unit_TemporaryFiles.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <unistd.h>

namespace {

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
// move the write elsewhere. A dangling link leads to the missing file it names. Returns 0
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

bool IsFolderName(const QByteArray &Name)
{
    return Name.isEmpty() || Name == "." || Name == "..";
}

// The mode any program's new file gets from its source's bits (0666 without one): less
// the umask, read without changing it (umask() would, for a moment, for every thread).
mode_t NewFileMode(std::optional<mode_t> SourceMode)
{
    const mode_t Bits = SourceMode ? (*SourceMode & 0666) : 0666;
    QFile Status(QStringLiteral("/proc/self/status"));
    if (Status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &Line : Status.readAll().split('\n'))
            if (Line.startsWith("Umask:"))
                return Bits & ~mode_t(Line.mid(6).trimmed().toUInt(nullptr, 8));
    }
    const mode_t Mask = ::umask(022);
    ::umask(Mask);
    return Bits & ~Mask;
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

TFilePlace TFilePlace::Named(const QString &FileName)
{
    const auto Refuse = [&](const QString &Why) { return FileError("Cannot create file %1", FileName, Why); };
    const QByteArray Path = FileName8::ToBytes(FileName);
    if (Path.isEmpty())
        throw Refuse(QStringLiteral("no file name was given"));
    QByteArray Target;
    if (const int Error = ResolveLinks(Path, Target))
        throw Refuse(SystemReason(Error));
    const qsizetype Slash = Target.lastIndexOf('/');
    const QByteArray Folder = Slash < 0 ? QByteArray(".") : Slash == 0 ? QByteArray("/") : Target.left(Slash);
    TFilePlace Place;
    Place.FolderPath = Target.left(Slash + 1);
    Place.Name = Target.mid(Slash + 1);
    Place.Shown = FileName;
    const int Fd = ::open(Folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0)
        throw Refuse(SystemReason(errno));
    Place.Folder = std::make_shared<const TDescriptor>(Fd);
    if (IsFolderName(Place.Name))
        throw Refuse(NotARegularFile(S_IFDIR));
    return Place;
}

TFilePlace TFilePlace::Beside(const QString &PlainName) const
{
    TFilePlace Place = *this;
    Place.Name = FileName8::ToBytes(PlainName);
    Place.Shown = FileName8::FromBytes(FolderPath + Place.Name);
    Place.FollowsLinks = false;
    if (IsFolderName(Place.Name) || Place.Name.contains('/'))
        throw FileError("Cannot create file %1", Place.Shown, QStringLiteral("it is no plain file name"));
    return Place;
}

TFileReplace::TFileReplace(TFilePlace APlace, std::optional<mode_t> ASourceMode)
    : Place(std::move(APlace)), SourceMode(ASourceMode)
{
    Inspect();
    // After the target's lock, so that another save of this program to an existing target
    // cannot be cleaning at the same time, and before this write's own temporary exists.
    RemoveStaleTemporaries(Place.Folder->Fd, Place.Name);
    Temporary = std::make_unique<TDescriptor>(CreateLockedTemporary(Place.Folder->Fd, Place.Name, TemporaryName));
    if (Temporary->Fd < 0)
        throw FileError("Cannot create file %1", Place.Shown, SystemReason(errno));
}

// What stands at the target's name now: nothing, a link the program's own name replaces,
// or a regular file, which is opened and locked.
void TFileReplace::Inspect()
{
    const auto Refuse = [&](const QString &Why) { return FileError("Cannot create file %1", Place.Shown, Why); };
    const int Folder = Place.Folder->Fd;
    if (::fstatat(Folder, Place.Name.constData(), &OldInfo, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            throw Refuse(SystemReason(errno));
        return;
    }
    if (S_ISLNK(OldInfo.st_mode)) {
        if (Place.FollowsLinks)
            throw Refuse(QStringLiteral("it was changed into a link while saving"));
        Old = TOld::Link;
        return;
    }
    if (!S_ISREG(OldInfo.st_mode))
        throw Refuse(NotARegularFile(OldInfo.st_mode));
    // The existing file is opened for writing, without emptying it: that works on a file
    // the user may write but not read, refuses a read-only one, and gives the descriptor
    // the lock is taken on. The lock is held until the new content is in place, so no
    // other program that locks the file reads it half written or writes it meanwhile. Its
    // owner and mode are read from this descriptor, never from the name again: the name
    // may have been given to another file by then.
    Existing = std::make_unique<TDescriptor>(
        ::openat(Folder, Place.Name.constData(), O_WRONLY | O_NOFOLLOW | ExistingFileFlags));
    if (Existing->Fd < 0)
        throw Refuse(SystemReason(errno));
    if (::fstat(Existing->Fd, &OldInfo) != 0 || !S_ISREG(OldInfo.st_mode))
        throw Refuse(NotARegularFile(OldInfo.st_mode));
    if (::flock(Existing->Fd, LOCK_EX | LOCK_NB) != 0)
        throw Refuse(errno == EWOULDBLOCK ? QStringLiteral("another program is using it") : SystemReason(errno));
    Old = TOld::File;
}

TFileReplace::~TFileReplace()
{
    if (Temporary && Temporary->Fd >= 0 && !Done)
        ::unlinkat(Place.Folder->Fd, TemporaryName.constData(), 0);
}

void TFileReplace::Write(const std::function<bool(QIODevice &)> &Writer)
{
    const auto Fail = [&](const QString &Why) { return FileError("Cannot write file %1", Place.Shown, Why); };
    {
        // Unbuffered: the writers buffer already, and a failed write must be seen here.
        QFile File;
        if (!File.open(Temporary->Fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
            throw Fail(File.errorString());
        if (!Writer(File))
            throw Fail(File.errorString());
    }
    if (::fsync(Temporary->Fd) != 0)
        throw Fail(SystemReason(errno));
    // Only now, with the whole content in it, may the file be as open as the one it replaces.
    if (Old == TOld::File)
        KeepOwnerAndMode(Temporary->Fd, OldInfo);
    else
        (void)::fchmod(Temporary->Fd, NewFileMode(SourceMode));
    Written = true;
}

void TFileReplace::Write(const QByteArray &Bytes)
{
    Write([&Bytes](QIODevice &Device) { return Device.write(Bytes) == Bytes.size(); });
}

// The target's name must still lead to the file that was locked (or the link that was
// seen), and for a new file still to none.
void TFileReplace::CheckPlace() const
{
    const auto Fail = [&](const QString &Why) { return FileError("Cannot write file %1", Place.Shown, Why); };
    struct stat Now;
    const bool There = ::fstatat(Place.Folder->Fd, Place.Name.constData(), &Now, AT_SYMLINK_NOFOLLOW) == 0;
    if (!There && (Old != TOld::None || errno != ENOENT))
        throw Fail(SystemReason(errno));
    if (There && Old == TOld::None)
        throw Fail(QStringLiteral("another file of that name was made while saving"));
    if (There && (Now.st_dev != OldInfo.st_dev || Now.st_ino != OldInfo.st_ino))
        throw Fail(QStringLiteral("another file took its place while saving"));
}

// A file the user named that has more than one name: replacing the entry would leave the
// other names with the old content. A name the program made is always replaced, since a
// hard link there may lead to a file that is no one's output.
bool TFileReplace::CopiesInPlace() const
{
    return Old == TOld::File && Place.FollowsLinks && OldInfo.st_nlink > 1;
}

void TFileReplace::Replace()
{
    const auto Fail = [&](const QString &Why) { return FileError("Cannot write file %1", Place.Shown, Why); };
    if (CopiesInPlace()) {
        CopyIntoOld();
        return;
    }
    CheckPlace();
    const int Folder = Place.Folder->Fd;
    const char *From = TemporaryName.constData(), *To = Place.Name.constData();
    if (Old == TOld::None) {
        if (::renameat2(Folder, From, Folder, To, RENAME_NOREPLACE) == 0)
            return Placed();
        if (errno == EEXIST)
            throw Fail(QStringLiteral("another file of that name was made while saving"));
        // File systems without the no-replace rename fall back to the plain one.
        if (errno != EINVAL && errno != ENOSYS)
            throw Fail(SystemReason(errno));
    }
    if (::renameat(Folder, From, Folder, To) != 0)
        throw Fail(SystemReason(errno));
    Placed();
}

// The file is the target now: its writer's lock goes, so that readers may open it at once.
void TFileReplace::Placed()
{
    Done = true;
    (void)::flock(Temporary->Fd, LOCK_UN);
}

void TFileReplace::CopyIntoOld()
{
    if (!CopyInPlace(Temporary->Fd, Existing->Fd)) {
        const int Error = errno;
        // The temporary file holds the whole content: it is kept for the user to take.
        Done = true;
        throw FileError("Cannot write file %1", Place.Shown,
                        SystemReason(Error) + QStringLiteral(". The whole model was saved in ")
                            + FileName8::ForDisplay(FileName8::FromBytes(Place.FolderPath + TemporaryName)));
    }
    ::unlinkat(Place.Folder->Fd, TemporaryName.constData(), 0);
    Done = true;
}

void ReplaceAll(const std::vector<TFileReplace *> &Files)
{
    for (const TFileReplace *File : Files) {
        if (!File->Written)
            throw FileError("Cannot write file %1", File->Place.Shown, QStringLiteral("its content was not written"));
        if (!File->CopiesInPlace())
            File->CheckPlace();
    }
    std::set<const TDescriptor *> Folders;
    for (TFileReplace *File : Files) {
        File->Replace();
        Folders.insert(File->Place.Folder.get());
    }
    // A new entry itself is on disk only once its folder is.
    for (const TDescriptor *Folder : Folders)
        (void)::fsync(Folder->Fd);
}

void ReplaceFile(const TFilePlace &Place, std::optional<mode_t> SourceMode, const std::function<bool(QIODevice &)> &Writer)
{
    TFileReplace File(Place, SourceMode);
    File.Write(Writer);
    ReplaceAll({&File});
}
