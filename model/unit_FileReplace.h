#pragma once

// One rule for every file the program writes. The content goes to a new temporary file
// beside the target (see unit_TemporaryFiles), readable by its owner only and locked while
// it is written; only once it is whole and on disk does it take the target's place. An
// existing file's owner and mode are kept; a new file is never more readable than the file
// its content came from. Only regular files are replaced: a folder, a pipe, a socket or a
// device is refused. Every step works in the target's folder through a descriptor of it.
//
// The name the user gives follows its links, once, at the start: a link stays a link and
// the file it leads to is replaced. A name the program makes beside it never follows one:
// a link standing there is replaced by the new file, never written through, so whoever may
// write in the folder cannot lead the write elsewhere.
//
// Failures raise EMS3D_FileError: "Cannot create file …: why" before anything was written,
// "Cannot write file …: why" after. A temporary file is removed whenever its write fails.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <vector>

class QIODevice;
class TDescriptor;
class TFileReplace;

void ReplaceAll(const std::vector<TFileReplace *> &Files);

// Where a file is written: its folder, held open, and its name there.
class TFilePlace
{
public:
    // Where the name the user gave leads.
    static TFilePlace Named(const QString &FileName);
    // A file the program names itself in the same folder; PlainName is a name without '/'.
    TFilePlace Beside(const QString &PlainName) const;

private:
    friend class TFileReplace;
    friend void ReplaceAll(const std::vector<TFileReplace *> &Files);

    std::shared_ptr<const TDescriptor> Folder;
    QByteArray FolderPath; // as resolved, up to and with its last '/'; empty for the current folder
    QByteArray Name;
    QString Shown;         // the name in messages
    bool FollowsLinks = true;
};

class TFileReplace
{
public:
    // Refuses what is not a regular file, locks an existing file for as long as this
    // lasts, removes the temporaries earlier writes to the same target left, and creates
    // this one's. SourceMode: the permission bits of the file the content comes from, for
    // a new file (less the umask); none gives 0666 less the umask.
    TFileReplace(TFilePlace Place, std::optional<mode_t> SourceMode);
    // Removes the temporary file unless it took the target's place.
    ~TFileReplace();
    TFileReplace(const TFileReplace &) = delete;
    TFileReplace &operator=(const TFileReplace &) = delete;

    // Fills the temporary file and puts it on disk with its final owner and mode. Writer
    // returns false when the device refused some bytes. Once only.
    void Write(const std::function<bool(QIODevice &)> &Writer);
    void Write(const QByteArray &Bytes);

private:
    friend void ReplaceAll(const std::vector<TFileReplace *> &Files);

    enum class TOld { None, Link, File };

    void Inspect();
    bool CopiesInPlace() const;
    void CheckPlace() const;
    void Replace();
    void Placed();
    void CopyIntoOld();

    TFilePlace Place;
    std::optional<mode_t> SourceMode;
    TOld Old = TOld::None;
    struct stat OldInfo = {};
    std::unique_ptr<TDescriptor> Existing;
    std::unique_ptr<TDescriptor> Temporary;
    QByteArray TemporaryName;
    bool Written = false;
    bool Done = false; // the temporary file is in place, or kept on purpose
};

// Puts written files in their targets' places in the order given (files beside first,
// the main one last), once every target is still what it was. Raises on the first one
// that cannot be.
void ReplaceAll(const std::vector<TFileReplace *> &Files);

// A whole file written by the rule above.
void ReplaceFile(const TFilePlace &Place, std::optional<mode_t> SourceMode,
                 const std::function<bool(QIODevice &)> &Writer);
