#include "model/unit_FileName.h"
#include "model/unit_FileReplace.h"
#include "model_io.h"
#include "ms3d_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void WriteFile(const QString &Path, const QByteArray &Bytes)
{
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
}

QByteArray ReadFile(const QString &Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// Another program holding the file: an exclusive advisory lock on its own descriptor.
class THeldFile
{
public:
    explicit THeldFile(const QString &Path) : Fd(::open(QFile::encodeName(Path).constData(), O_RDONLY))
    {
        EXPECT_GE(Fd, 0);
        EXPECT_EQ(::flock(Fd, LOCK_EX), 0);
    }
    ~THeldFile() { ::close(Fd); }

private:
    int Fd;
};

// Another program holding the file, for real: a child process with an exclusive lock,
// until the holder goes out of scope.
class TLockingChild
{
public:
    explicit TLockingChild(const QString &Path)
    {
        int Ready[2];
        EXPECT_EQ(::pipe(Ready), 0);
        Child = ::fork();
        if (Child == 0) {
            const int Fd = ::open(QFile::encodeName(Path).constData(), O_WRONLY);
            const char Byte = Fd >= 0 && ::flock(Fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)::write(Ready[1], &Byte, 1);
            ::pause();
            ::_exit(0);
        }
        char Byte = 0;
        EXPECT_EQ(::read(Ready[0], &Byte, 1), 1);
        EXPECT_EQ(Byte, 'y');
        ::close(Ready[0]);
        ::close(Ready[1]);
    }
    ~TLockingChild()
    {
        ::kill(Child, SIGKILL);
        ::waitpid(Child, nullptr, 0);
    }

private:
    pid_t Child = -1;
};

// Runs Check in a child process as an unprivileged user (root reads and writes anything)
// and expects it to return true.
void ExpectAsUnprivilegedUser(const std::function<bool()> &Check)
{
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        ::_exit(Check() ? 0 : 1);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    EXPECT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0) << "1: the check failed; 2: could not drop privileges";
}

template <typename TAction>
std::string ErrorOf(TAction Action)
{
    try {
        Action();
    } catch (const EMS3D_FileError &Error) {
        return Error.what();
    }
    return "no error";
}

} // namespace

class Files : public ::testing::Test
{
protected:
    QTemporaryDir Dir;
    QString Path(const char *Name) const { return Dir.filePath(QString::fromLatin1(Name)); }
};

TEST_F(Files, LoadAndSaveByName)
{
    WriteFile(Path("a.ms3d"), SampleModelBytes());
    TMS3D_Model Model;
    Model.LoadFromFile(Path("a.ms3d"));
    EXPECT_EQ(Model.FileName, Path("a.ms3d"));
    EXPECT_EQ(Model.NumJoints, 2);

    // No extension is added to the name given.
    Model.SaveToFile(Path("copy"));
    EXPECT_EQ(ReadFile(Path("copy")), SampleModelBytes());
    EXPECT_EQ(Model.FileName, Path("a.ms3d"));

    WriteFile(Path("empty.ms3d"), QByteArray());
    Model.LoadFromFile(Path("empty.ms3d"));
    EXPECT_EQ(Model.NumJoints, 0);
    EXPECT_EQ(Model.GetId(), "MS3D000000");
}

TEST_F(Files, LoadingWhatIsNotAFileChangesNothing)
{
    TMS3D_Model Model;
    LoadBytes(Model, SampleModelBytes());
    Model.FileName = "before";
    ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.ms3d"));
    for (const char *Name : {"missing.ms3d", "folder.ms3d"}) {
        Model.LoadFromFile(Path(Name));
        EXPECT_EQ(Model.FileName, "before");
        EXPECT_EQ(Model.NumJoints, 2);
    }
}

TEST_F(Files, FileHeldByAnotherProgramCannotBeOpened)
{
    WriteFile(Path("held.ms3d"), BlankFile());
    TMS3D_Model Model;
    LoadBytes(Model, SampleModelBytes());
    {
        THeldFile Held(Path("held.ms3d"));
        EXPECT_EQ(ErrorOf([&] { Model.LoadFromFile(Path("held.ms3d")); }),
                  ("Cannot open file " + Path("held.ms3d")).toStdString());
        EXPECT_EQ(Model.FileName, Path("held.ms3d"));
        EXPECT_EQ(Model.NumJoints, 2);
        EXPECT_EQ(ErrorOf([&] { Model.SaveToFile(Path("held.ms3d")); }),
                  ("Cannot create file " + Path("held.ms3d") + ": another program is using it").toStdString());
        EXPECT_EQ(ReadFile(Path("held.ms3d")), BlankFile());
    }
    Model.LoadFromFile(Path("held.ms3d"));
    EXPECT_EQ(Model.NumJoints, 0);
}

// Every refused save says why.
TEST_F(Files, NoPlaceToCreateTheFile)
{
    TMS3D_Model Model;
    ASSERT_TRUE(QDir(Dir.path()).mkdir("deleted"));
    const QString InDeleted = Path("deleted/a.ms3d");
    ASSERT_TRUE(QDir(Dir.path()).rmdir("deleted"));
    const std::pair<QString, QString> Cases[] = {
        {Path("no/such/folder.ms3d"), ": No such file or directory"},
        {InDeleted, ": No such file or directory"},
        {QString(), ": no file name was given"},
    };
    for (const auto &[Target, Why] : Cases) {
        const QString &Name = Target;
        EXPECT_EQ(ErrorOf([&] { Model.SaveToFile(Name); }), ("Cannot create file " + Target + Why).toStdString());
    }
}

TEST_F(Files, SavingKeepsPermissions)
{
    WriteFile(Path("perm.ms3d"), BlankFile());
    const auto Wanted = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(Path("perm.ms3d"), Wanted));
    TMS3D_Model Model;
    LoadBytes(Model, SampleModelBytes());
    Model.SaveToFile(Path("perm.ms3d"));
    EXPECT_EQ(ReadFile(Path("perm.ms3d")), SampleModelBytes());
    const int OwnerGroupOther = 0x7077; // leaves out the "user" bits, which mirror the owner's for us
    EXPECT_EQ(int(QFile::permissions(Path("perm.ms3d"))) & OwnerGroupOther, int(Wanted) & OwnerGroupOther);
}

// A disk that fills up mid-save: the file size limit makes writes fail as a full disk
// does, also for root. The earlier file stays whole and no temporary file is left.
TEST_F(Files, FailedWriteLeavesTheEarlierFile)
{
    WriteFile(Path("full.ms3d"), BlankFile());
    TMS3D_Model Model;
    LoadBytes(Model, SampleModelBytes());

    rlimit Old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Old), 0);
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Small = Old;
    Small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Small), 0);
    const std::string Error = ErrorOf([&] { Model.SaveToFile(Path("full.ms3d")); });
    ::setrlimit(RLIMIT_FSIZE, &Old);
    std::signal(SIGXFSZ, OldHandler);

    EXPECT_EQ(Error.rfind("Cannot write file " + Path("full.ms3d").toStdString() + ": ", 0), 0u) << Error;
    EXPECT_GT(Error.size(), ("Cannot write file " + Path("full.ms3d").toStdString() + ": ").size());
    EXPECT_EQ(ReadFile(Path("full.ms3d")), BlankFile());
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"full.ms3d"});
}

// Run as an unprivileged user in a child process, since root writes into any folder.
TEST_F(Files, FolderWithoutWritePermissionRefusesTheSave)
{
    ASSERT_TRUE(QDir(Dir.path()).mkdir("locked"));
    const QString Target = Path("locked/a.ms3d");
    WriteFile(Target, BlankFile());
    const auto Everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(Dir.path(), Everyone));
    ASSERT_TRUE(QFile::setPermissions(Path("locked"), Everyone));
    // The file itself may be written; only the folder refuses a new entry.
    ASSERT_TRUE(QFile::setPermissions(Target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                  | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    TMS3D_Model Model;
    LoadBytes(Model, SampleModelBytes());
    const std::string Expected = ("Cannot create file " + Target + ": Permission denied").toStdString();
    ExpectAsUnprivilegedUser([&] { return ErrorOf([&] { Model.SaveToFile(Target); }) == Expected; });
    EXPECT_EQ(ReadFile(Target), BlankFile());
    EXPECT_EQ(QDir(Path("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"a.ms3d"});
}

// Whatever is not a regular file is refused at once, before anything could block on it
// (opening a pipe without a writer waits for ever) or replace it. Loading a folder does
// nothing; every other odd target is refused on loading too.
TEST_F(Files, OddTargetsAreRefusedAtOnce)
{
    struct TCase
    {
        const char *Name;
        const char *Reason;
        std::function<bool(const QByteArray &)> Make; // false: cannot be made here
        mode_t Kind;
    };
    const TCase Cases[] = {
        {"folder", "it is a folder", [](const QByteArray &P) { return ::mkdir(P, 0755) == 0; }, S_IFDIR},
        {"fifo", "it is a pipe (FIFO)", [](const QByteArray &P) { return ::mkfifo(P, 0666) == 0; }, S_IFIFO},
        {"socket", "it is a socket",
         [](const QByteArray &P) {
             sockaddr_un Address{};
             Address.sun_family = AF_UNIX;
             std::strncpy(Address.sun_path, P.constData(), sizeof Address.sun_path - 1);
             const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             const bool Bound = ::bind(Fd, reinterpret_cast<sockaddr *>(&Address), sizeof Address) == 0;
             ::close(Fd);
             return Bound;
         },
         S_IFSOCK},
        // Only root makes device nodes; a container may forbid it even then.
        {"device", "it is a device",
         [](const QByteArray &P) { return ::mknod(P, S_IFCHR | 0666, makedev(1, 3)) == 0; }, S_IFCHR},
    };
    TMS3D_Model Model;
    LoadBytes(Model, SampleModelBytes());
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString Target = Path(Case.Name);
        if (!Case.Make(QFile::encodeName(Target))) {
            std::cout << "[  SKIPPED ] " << Case.Name << ": cannot be made here (" << std::strerror(errno)
                      << "; device nodes need root)\n";
            continue;
        }
        const std::string Expected =
            ("Cannot create file " + Target).toStdString() + ": " + Case.Reason + ", not a regular file";
        EXPECT_EQ(ErrorOf([&] { Model.SaveToFile(Target); }), Expected);
        if (Case.Kind != S_IFDIR) {
            EXPECT_EQ(ErrorOf([&] { Model.LoadFromFile(Target); }),
                      ("Cannot open file " + Target).toStdString() + ": " + Case.Reason + ", not a regular file");
        }
        struct stat Info;
        ASSERT_EQ(::lstat(QFile::encodeName(Target).constData(), &Info), 0);
        EXPECT_EQ(Info.st_mode & S_IFMT, Case.Kind);
        EXPECT_EQ(Model.NumJoints, 2);
    }
}

// A file the user may write but not read is still locked before it is replaced: while
// another program holds it, the save is refused and the file is left alone.
TEST_F(Files, LockIsTriedOnAFileTheUserMayOnlyWrite)
{
    const QString Target = Path("writeonly.ms3d");
    WriteFile(Target, BlankFile());
    ASSERT_TRUE(QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    ASSERT_EQ(::chmod(QFile::encodeName(Target).constData(), 0222), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(Target).constData(), 65534, 65534), 0);
    }
    TMS3D_Model Model;
    LoadBytes(Model, SampleModelBytes());
    {
        TLockingChild Holder(Target);
        const std::string Expected = ("Cannot create file " + Target + ": another program is using it").toStdString();
        ExpectAsUnprivilegedUser([&] { return ErrorOf([&] { Model.SaveToFile(Target); }) == Expected; });
    }
    ::chmod(QFile::encodeName(Target).constData(), 0644);
    EXPECT_EQ(ReadFile(Target), BlankFile());
    // Once the lock is gone the same save goes through.
    ::chmod(QFile::encodeName(Target).constData(), 0222);
    ExpectAsUnprivilegedUser([&] { return ErrorOf([&] { Model.SaveToFile(Target); }) == "no error"; });
    ::chmod(QFile::encodeName(Target).constData(), 0644);
    EXPECT_EQ(ReadFile(Target), SampleModelBytes());
}

// What a replace keeps: the mode bits (even 0444, when root may write over it), owner and
// group where the process may set them, and every hard link's view of the content (such a
// file is written in place, after the whole model was written to a temporary file). A
// symbolic link stays a link to the file that now holds the model.
TEST_F(Files, ReplaceKeepsModeOwnerAndLinks)
{
    const bool Root = ::geteuid() == 0;
    struct TCase
    {
        const char *Name;
        mode_t Mode;
        bool RootOnly; // root alone may write over a read-only file or give it away
        bool Linked;
        uid_t Owner;
    };
    const TCase Cases[] = {
        {"plain", 0640, false, false, uid_t(-1)},
        {"linked", 0604, false, true, uid_t(-1)},
        {"readonly", 0444, true, true, uid_t(-1)},
        {"owned", 0664, true, false, 65534},
    };
    TMS3D_Model Model;
    LoadBytes(Model, SampleModelBytes());
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        if (Case.RootOnly && !Root) {
            std::cout << "[  SKIPPED ] " << Case.Name << ": needs root\n";
            continue;
        }
        const QByteArray Target = QFile::encodeName(Path(Case.Name));
        const QByteArray Other = Target + ".link";
        WriteFile(Path(Case.Name), BlankFile());
        if (Case.Linked) {
            ASSERT_EQ(::link(Target, Other), 0);
        }
        if (Case.Owner != uid_t(-1)) {
            ASSERT_EQ(::chown(Target, Case.Owner, Case.Owner), 0);
        }
        ASSERT_EQ(::chmod(Target, Case.Mode), 0);
        struct stat Before;
        ASSERT_EQ(::stat(Target, &Before), 0);

        Model.SaveToFile(Path(Case.Name));

        struct stat After;
        ASSERT_EQ(::stat(Target, &After), 0);
        EXPECT_EQ(After.st_mode & 07777, Case.Mode);
        EXPECT_EQ(After.st_uid, Before.st_uid);
        EXPECT_EQ(After.st_gid, Before.st_gid);
        EXPECT_EQ(ReadFile(Path(Case.Name)), SampleModelBytes());
        if (Case.Linked) {
            EXPECT_EQ(After.st_ino, Before.st_ino);
            EXPECT_EQ(ReadFile(QFile::decodeName(Other)), SampleModelBytes());
        }
    }

    ASSERT_EQ(::symlink("plain", QFile::encodeName(Path("shortcut.ms3d")).constData()), 0);
    LoadBytes(Model, BlankFile());
    Model.SaveToFile(Path("shortcut.ms3d"));
    EXPECT_EQ(QFileInfo(Path("shortcut.ms3d")).symLinkTarget(), Path("plain"));
    EXPECT_EQ(ReadFile(Path("plain")), BlankFile());
    // A link to a file not there yet stays a link too; the new file gets the usual mode.
    ASSERT_EQ(::symlink("fresh", QFile::encodeName(Path("dangling.ms3d")).constData()), 0);
    const mode_t Mask = ::umask(027);
    Model.SaveToFile(Path("dangling.ms3d"));
    ::umask(Mask);
    EXPECT_EQ(QFileInfo(Path("dangling.ms3d")).symLinkTarget(), Path("fresh"));
    EXPECT_EQ(ReadFile(Path("fresh")), BlankFile());
    struct stat Fresh;
    ASSERT_EQ(::stat(QFile::encodeName(Path("fresh")).constData(), &Fresh), 0);
    EXPECT_EQ(Fresh.st_mode & 07777, 0640u);
    // No temporary file is left behind.
    for (const QString &Left : QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        EXPECT_FALSE(Left.startsWith(QLatin1Char('.'))) << Left.toStdString();
}

// The temporary file's name fits beside any name the system takes.
TEST_F(Files, NamesUpToTheSystemsLimitSave)
{
    TMS3D_Model Model;
    LoadBytes(Model, SampleModelBytes());
    for (const int Length : {246, 247, 255}) {
        const QString Target = Dir.filePath(QString(Length - 5, QLatin1Char('n')) + ".ms3d");
        EXPECT_EQ(ErrorOf([&] { Model.SaveToFile(Target); }), "no error") << Length;
        EXPECT_EQ(ReadFile(Target), SampleModelBytes()) << Length;
    }
    const QString TooLong = Dir.filePath(QString(256 - 5, QLatin1Char('n')) + ".ms3d");
    EXPECT_EQ(ErrorOf([&] { Model.SaveToFile(TooLong); }),
              ("Cannot create file " + TooLong + ": File name too long").toStdString());
}

// A name whose bytes are not valid UTF-8 opens and saves under exactly those bytes, and
// a name as a file dialog shows it (U+FFFD for each such byte) finds the file again.
TEST_F(Files, NamesThatAreNotText)
{
    const QByteArray Folder = QFile::encodeName(Dir.path()) + '/';
    const QByteArray Bytes = Folder + "mod\xE9le\xFF.ms3d"; // Latin-1, as old tools wrote
    {
        const int Fd = ::open(Bytes.constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(Fd, 0);
        ASSERT_EQ(::write(Fd, SampleModelBytes().constData(), SampleModelBytes().size()), SampleModelBytes().size());
        ::close(Fd);
    }
    const QString Name = FileName8::FromBytes(Bytes);
    EXPECT_EQ(FileName8::ToBytes(Name), Bytes);
    const QString Shown = FileName8::ForDisplay(Name);
    EXPECT_EQ(Shown, Dir.path() + QStringLiteral("/mod\uFFFDle\uFFFD.ms3d"));
    EXPECT_EQ(FileName8::FromDialog(Shown), Name);

    TMS3D_Model Model;
    Model.LoadFromFile(Name);
    EXPECT_EQ(Model.NumJoints, 2);
    const QByteArray Copy = Folder + "copie\xE9.ms3d";
    Model.SaveToFile(FileName8::FromBytes(Copy));
    struct stat Info;
    EXPECT_EQ(::stat(Copy.constData(), &Info), 0);
    EXPECT_EQ(Info.st_size, SampleModelBytes().size());

    // Two names that show the same way: which one was meant cannot be known.
    const QByteArray Twin = Folder + "mod\xE8le\xFF.ms3d";
    ::close(::open(Twin.constData(), O_WRONLY | O_CREAT, 0644));
    EXPECT_EQ(ErrorOf([&] { FileName8::FromDialog(Shown); }).rfind("Cannot use the name ", 0), 0u);
    // A name typed with that character, for a new file, is kept as typed.
    const QString Typed = Dir.path() + QStringLiteral("/new\uFFFD.ms3d");
    EXPECT_EQ(FileName8::FromDialog(Typed), Typed);
    // Qt's own removal of the folder cannot name these files.
    for (const QByteArray &Made : {Bytes, Copy, Twin})
        ::unlink(Made.constData());

    // Bytes and text in every mix go to text and back unchanged.
    for (const QByteArray &Raw : {QByteArray("plain"), QByteArray("\xC3\xA9t\xC3\xA9"), QByteArray("\xED\xA0\x80"),
                                  QByteArray("\xF0\x9F\x98\x80\xFF"), QByteArray("\xC0\xAF"), QByteArray("\x80\xC3")}) {
        SCOPED_TRACE(Raw.toHex().toStdString());
        EXPECT_EQ(FileName8::ToBytes(FileName8::FromBytes(Raw)), Raw);
    }
}

// A save that was killed leaves its temporary file behind; the next save to the same target
// removes it. Nothing else goes: a temporary another write still holds locked, a name that
// only looks like one, one of another target, a link, a folder, another user's file.
TEST_F(Files, TheNextSaveRemovesWhatAKilledSaveLeft)
{
    const QString Target = Path("a.ms3d");
    WriteFile(Target, BlankFile());
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        TFileReplace Killed(TFilePlace::Named(Target), std::nullopt);
        Killed.Write(QByteArray(1 << 20, 'x'));
        ::raise(SIGKILL);
    }
    ASSERT_EQ(::waitpid(Child, nullptr, 0), Child);
    const QStringList Left = QDir(Dir.path()).entryList({".a.ms3d.*"}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(Left.size(), 1);

    const auto MakeFile = [this](const QString &Name) { WriteFile(Path(qPrintable(Name)), "old"); };
    const struct
    {
        const char *Name;
        std::function<void(const QString &)> Make;
        bool Stays;
    } Cases[] = {
        {".a.ms3d.0123456zz", MakeFile, false},
        {".a.ms3d.0123456ab", MakeFile, true}, // held below
        {".a.ms3d.0123456a", MakeFile, true},
        {".a.ms3d.0123456AB", MakeFile, true},
        {".a.ms3d.0123456abc", MakeFile, true},
        {".b.ms3d.0123456ab", MakeFile, true},
        {".a.ms3d.0123456li", [this](const QString &N) { (void)::symlink("a.ms3d", QFile::encodeName(Path(qPrintable(N)))); }, true},
        {".a.ms3d.0123456di", [this](const QString &N) { QDir(Dir.path()).mkdir(N); }, true},
    };
    for (const auto &Case : Cases)
        Case.Make(QString::fromLatin1(Case.Name));
    const bool Root = ::geteuid() == 0;
    if (Root) {
        MakeFile(QStringLiteral(".a.ms3d.0123456ow"));
        ASSERT_EQ(::chown(QFile::encodeName(Path(".a.ms3d.0123456ow")).constData(), 65534, 65534), 0);
    }
    const THeldFile Writing(Path(".a.ms3d.0123456ab"));

    TMS3D_Model Model;
    LoadBytes(Model, SampleModelBytes());
    Model.SaveToFile(Target);

    EXPECT_EQ(ReadFile(Target), SampleModelBytes());
    EXPECT_FALSE(QFileInfo::exists(Path(qPrintable(Left.front()))));
    for (const auto &Case : Cases) {
        EXPECT_EQ(QFileInfo(Path(Case.Name)).exists() || QFileInfo(Path(Case.Name)).isSymLink(), Case.Stays) << Case.Name;
    }
    if (Root) {
        EXPECT_TRUE(QFileInfo::exists(Path(".a.ms3d.0123456ow")));
    }
}
