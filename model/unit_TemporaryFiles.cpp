#include "model/unit_TemporaryFiles.h"

#include "model/unit_FileDescriptor.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr qsizetype RandomSize = 9;

// '.', the target's name cut to leave room for the rest, and '.'.
QByteArray TemporaryStem(const QByteArray &Target)
{
    return '.' + Target.left(NAME_MAX - 2 - RandomSize) + '.';
}

// Removes Name when it is a regular file of this user's that no writer holds.
void RemoveIfStale(int Folder, const char *Name)
{
    struct stat Seen;
    // Looked at before it is opened: opening a device may itself do something.
    if (::fstatat(Folder, Name, &Seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(Seen.st_mode))
        return;
    const TDescriptor File(::openat(Folder, Name, O_RDONLY | O_NOFOLLOW | ExistingFileFlags));
    struct stat Held;
    if (File.Fd < 0 || ::fstat(File.Fd, &Held) != 0 || !S_ISREG(Held.st_mode) || Held.st_uid != ::geteuid()
        || Held.st_nlink != 1)
        return;
    if (::flock(File.Fd, LOCK_EX | LOCK_NB) != 0)
        return;
    // The name must still be the file that was locked.
    struct stat Now;
    if (::fstatat(Folder, Name, &Now, AT_SYMLINK_NOFOLLOW) != 0 || Now.st_dev != Held.st_dev || Now.st_ino != Held.st_ino)
        return;
    ::unlinkat(Folder, Name, 0);
}

} // namespace

int CreateLockedTemporary(int Folder, const QByteArray &Target, QByteArray &Name)
{
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        Name = TemporaryStem(Target);
        for (int I = 0; I < RandomSize; ++I)
            Name += Digits[QRandomGenerator::global()->bounded(36)];
        const int Fd = ::openat(Folder, Name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (Fd < 0 && errno == EEXIST)
            continue;
        if (Fd < 0)
            return -1;
        if (::flock(Fd, LOCK_EX) != 0) {
            const int Error = errno;
            ::unlinkat(Folder, Name.constData(), 0);
            ::close(Fd);
            errno = Error;
            return -1;
        }
        // Another write's clean-up may have locked and removed it in the moment before
        // the lock was taken; then it is no one's file any more, and another is made.
        struct stat Info;
        if (::fstat(Fd, &Info) == 0 && Info.st_nlink > 0)
            return Fd;
        ::close(Fd);
    }
    errno = EEXIST;
    return -1;
}

bool IsTemporaryNameOf(const QByteArray &Entry, const QByteArray &Target)
{
    const QByteArray Stem = TemporaryStem(Target);
    if (Entry.size() != Stem.size() + RandomSize || !Entry.startsWith(Stem))
        return false;
    for (qsizetype I = Stem.size(); I < Entry.size(); ++I) {
        const char C = Entry[I];
        if (!((C >= '0' && C <= '9') || (C >= 'a' && C <= 'z')))
            return false;
    }
    return true;
}

void RemoveStaleTemporaries(int Folder, const QByteArray &Target)
{
    const int Listing = ::openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Listing < 0)
        return;
    DIR *Entries = ::fdopendir(Listing);
    if (!Entries) {
        ::close(Listing);
        return;
    }
    while (const dirent *Entry = ::readdir(Entries)) {
        if (IsTemporaryNameOf(QByteArray(Entry->d_name), Target))
            RemoveIfStale(Folder, Entry->d_name);
    }
    ::closedir(Entries);
}
