#include "model/unit_RegularFile.h"

#include "model/unit_FileDescriptor.h"

#include <QByteArrayList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ReadFlags = O_RDONLY | ExistingFileFlags;

template <typename F>
int Retry(F Call)
{
    int Result;
    do
        Result = Call();
    while (Result < 0 && errno == EINTR);
    return Result;
}

void CloseIfOwned(int Fd, int FolderFd)
{
    if (Fd >= 0 && Fd != FolderFd)
        ::close(Fd);
}

// The parts of a name inside a folder, or false when it cannot stay inside.
bool PartsInside(const QByteArray &Name, QByteArrayList &Parts)
{
    if (Name.startsWith('/') || Name.contains('\0'))
        return false;
    for (const QByteArray &Part : Name.split('/')) {
        if (Part == "..")
            return false;
        if (!Part.isEmpty() && Part != ".")
            Parts.append(Part);
    }
    return !Parts.isEmpty();
}

} // namespace

TRegularFile::TRegularFile(TRegularFile &&Other) noexcept
    : Fd(Other.Fd), Why(std::move(Other.Why)), Dev(Other.Dev), Ino(Other.Ino)
{
    Other.Fd = -1;
}

TRegularFile &TRegularFile::operator=(TRegularFile &&Other) noexcept
{
    if (this != &Other) {
        if (Fd >= 0)
            ::close(Fd);
        Fd = Other.Fd;
        Why = std::move(Other.Why);
        Dev = Other.Dev;
        Ino = Other.Ino;
        Other.Fd = -1;
    }
    return *this;
}

TRegularFile::~TRegularFile()
{
    if (Fd >= 0)
        ::close(Fd);
}

void TRegularFile::Take(int AFd)
{
    struct stat Info = {};
    if (::fstat(AFd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
        ::close(AFd);
        Why.Failure = TRegularFileRead::TFailure::NotRegular;
        return;
    }
    Fd = AFd;
    Why.Size = qint64(Info.st_size);
    Why.Mode = Info.st_mode & 07777;
    Dev = uint64_t(Info.st_dev);
    Ino = uint64_t(Info.st_ino);
}

TRegularFile TRegularFile::Open(const QByteArray &Path)
{
    TRegularFile File;
    const int Opened = ::open(Path.constData(), ReadFlags);
    if (Opened < 0) {
        File.Why.Failure = TRegularFileRead::TFailure::CannotOpen;
        File.Why.Error = errno;
        return File;
    }
    File.Take(Opened);
    return File;
}

TRegularFile TRegularFile::OpenInside(int FolderFd, const QByteArray &RelativeName)
{
    TRegularFile File;
    QByteArrayList Parts;
    if (!PartsInside(RelativeName, Parts)) {
        File.Why.Failure = TRegularFileRead::TFailure::Outside;
        return File;
    }
    int At = FolderFd;
    QByteArray Walked;
    for (qsizetype I = 0; I < Parts.size(); ++I) {
        const QByteArray &Part = Parts[I];
        Walked += (I > 0 ? "/" : "") + Part;
        // Each part is the last of its own lookup, so O_NOFOLLOW holds for every one of them.
        const int Flags = ReadFlags | O_NOFOLLOW | (I + 1 < Parts.size() ? O_DIRECTORY : 0);
        const int Next = Retry([&] { return ::openat(At, Part.constData(), Flags); });
        if (Next < 0) {
            const int Error = errno;
            // Only to say why: the open above already refused whatever is there now.
            struct stat Info = {};
            const bool IsLink = ::fstatat(At, Part.constData(), &Info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(Info.st_mode);
            File.Why.Failure = IsLink ? TRegularFileRead::TFailure::Link : TRegularFileRead::TFailure::CannotOpen;
            File.Why.Error = Error;
            if (IsLink)
                File.Why.Link = Walked;
            CloseIfOwned(At, FolderFd);
            return File;
        }
        CloseIfOwned(At, FolderFd);
        At = Next;
    }
    File.Take(At);
    return File;
}

TRegularFileRead TRegularFile::Read(qint64 Cap) const
{
    TRegularFileRead Read = Why;
    if (Fd < 0)
        return Read;
    if (Read.Size > Cap) {
        Read.Failure = TRegularFileRead::TFailure::TooLarge;
        return Read;
    }
    Read.Bytes.resize(qsizetype(Read.Size));
    qint64 Done = 0;
    while (Done < Read.Bytes.size()) {
        const ssize_t N = ::pread(Fd, Read.Bytes.data() + Done, std::size_t(Read.Bytes.size() - Done), off_t(Done));
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            break;
        Done += N;
    }
    Read.Bytes.truncate(qsizetype(Done));
    return Read;
}

int OpenFolder(const QByteArray &Path)
{
    return Retry([&] { return ::open(Path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
}

TRegularFileRead ReadRegularFile(const QByteArray &Path, qint64 Cap)
{
    return TRegularFile::Open(Path).Read(Cap);
}

TRegularFileRead ReadRegularFileInside(const QByteArray &Folder, const QByteArray &RelativeName, qint64 Cap)
{
    const int FolderFd = OpenFolder(Folder);
    if (FolderFd < 0) {
        TRegularFileRead Read;
        Read.Failure = TRegularFileRead::TFailure::CannotOpen;
        Read.Error = errno;
        return Read;
    }
    TRegularFileRead Read = TRegularFile::OpenInside(FolderFd, RelativeName).Read(Cap);
    ::close(FolderFd);
    return Read;
}
