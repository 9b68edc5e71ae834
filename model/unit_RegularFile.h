#pragma once

// Reading a whole file whose name came from outside (a texture named inside a model, a
// glTF buffer or image): opened without blocking, so that a FIFO or a device cannot stall
// the program, read only when it is a regular file, and only up to a size cap, so that a
// huge file cannot take the memory.
//
// A name inside a folder that someone else may own is opened once, part by part through
// descriptors, never through a link: what is checked and what is read are then the same
// file, however the folder's owner swaps its entries meanwhile.

#include <QByteArray>

#include <sys/types.h>
#include <cstdint>

struct TRegularFileRead
{
    enum class TFailure { None, CannotOpen, NotRegular, TooLarge, Link, Outside };

    QByteArray Bytes;           // what was read; empty on any failure
    TFailure Failure = TFailure::None;
    int Error = 0;              // errno of a failed open
    qint64 Size = 0;            // the file's size, also when it was too large
    mode_t Mode = 0;            // its permission bits, from the descriptor it was read through
    QByteArray Link;            // for Link: the name up to and including the link
};

// An open file, checked to be regular, that can be told apart from others before it is
// read (its device and inode). Move only; the descriptor closes with it.
class TRegularFile
{
public:
    // Path holds the name's bytes as the system has them (FileName8::ToBytes); links on
    // it are followed, as the user gave it.
    static TRegularFile Open(const QByteArray &Path);
    // RelativeName inside the open folder FolderFd, walked a part at a time: no absolute
    // name, no "..", no link anywhere (Link), folders all the way and a regular file at the
    // end. "." and empty parts are skipped.
    static TRegularFile OpenInside(int FolderFd, const QByteArray &RelativeName);

    TRegularFile(TRegularFile &&Other) noexcept;
    TRegularFile &operator=(TRegularFile &&Other) noexcept;
    TRegularFile(const TRegularFile &) = delete;
    TRegularFile &operator=(const TRegularFile &) = delete;
    ~TRegularFile();

    bool IsOpen() const { return Fd >= 0; }
    // Why it is not open; Bytes stay empty.
    const TRegularFileRead &Failure() const { return Why; }
    uint64_t Device() const { return Dev; }
    uint64_t Inode() const { return Ino; }

    // The whole file, at most Cap bytes (else TooLarge), from the descriptor.
    TRegularFileRead Read(qint64 Cap) const;

private:
    TRegularFile() = default;
    void Take(int AFd);

    int Fd = -1;
    TRegularFileRead Why;
    uint64_t Dev = 0, Ino = 0;
};

// A folder opened to read names inside it; -1 with errno set when it cannot be. Links on
// Path are followed: the folder is the one the user named.
int OpenFolder(const QByteArray &Path);

// Path holds the name's bytes as the system has them (FileName8::ToBytes).
TRegularFileRead ReadRegularFile(const QByteArray &Path, qint64 Cap);
// RelativeName inside Folder, opened as TRegularFile::OpenInside does.
TRegularFileRead ReadRegularFileInside(const QByteArray &Folder, const QByteArray &RelativeName, qint64 Cap);
