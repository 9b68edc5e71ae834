#include "model_io.h"
#include "ms3d_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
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
                  ("Cannot create file " + Path("held.ms3d")).toStdString());
        EXPECT_EQ(ReadFile(Path("held.ms3d")), BlankFile());
    }
    Model.LoadFromFile(Path("held.ms3d"));
    EXPECT_EQ(Model.NumJoints, 0);
}

TEST_F(Files, NoPlaceToCreateTheFile)
{
    TMS3D_Model Model;
    ASSERT_TRUE(QDir(Dir.path()).mkdir("folder"));
    for (const QString &Target : {Path("folder"), Path("no/such/folder.ms3d"), QString()}) {
        EXPECT_EQ(ErrorOf([&] { Model.SaveToFile(Target); }), ("Cannot create file " + Target).toStdString());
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
    const std::string Expected = ("Cannot create file " + Target).toStdString();

    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        ::_exit(ErrorOf([&] { Model.SaveToFile(Target); }) == Expected ? 0 : 1);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    EXPECT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0) << "1: another outcome than " << Expected << "; 2: could not drop privileges";
    EXPECT_EQ(ReadFile(Target), BlankFile());
    EXPECT_EQ(QDir(Path("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"a.ms3d"});
}
