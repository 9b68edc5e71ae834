// Saves raced by another user on the same machine. Only root can save where a second
// user watches and still keep that user out, so these run as root and skip otherwise.

#include "model/unit_FileReplace.h"
#include "model_io.h"
#include "ms3d_bytes.h"
#include "tests/support/racing_user.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SaveRaces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root, to race a second user (uid 65534)";
        ASSERT_EQ(::chmod(Folder(), 0755), 0);
        LoadBytes(Model, SampleModelBytes());
    }

    QByteArray Folder(const char *Name = nullptr) const
    {
        return QFile::encodeName(Name ? Dir.filePath(QString::fromLatin1(Name)) : Dir.path());
    }

    QTemporaryDir Dir;
    TMS3D_Model Model;
};

void WriteBytes(const QByteArray &Path, const QByteArray &Bytes, mode_t Mode)
{
    QFile File(QFile::decodeName(Path));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
    File.close();
    ASSERT_EQ(::chmod(Path.constData(), Mode), 0);
}

} // namespace

// Another user who opens every entry of the folder while root saves over a private file
// never gets to read the model, not even from the file it is first written to.
TEST_F(SaveRaces, NoOtherUserReadsAPrivateModelBeingSaved)
{
    const QByteArray Target = Folder("private.ms3d");
    WriteBytes(Target, BlankFile(), 0600);
    const mode_t Mask = ::umask(022);
    const QByteArray Watched = Folder();
    // Told of each new entry at once, the reader tries it before anything else.
    const int Events = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(Events, 0);
    ASSERT_GE(::inotify_add_watch(Events, Watched.constData(), IN_CREATE), 0);
    const int Folder = ::open(Watched.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    TRacingUser Reader([Events, Folder] {
        alignas(inotify_event) char Buffer[4096];
        const ssize_t Size = ::read(Events, Buffer, sizeof Buffer);
        for (ssize_t At = 0; At < Size;) {
            const auto *Event = reinterpret_cast<const inotify_event *>(Buffer + At);
            At += ssize_t(sizeof(inotify_event) + Event->len);
            if (Event->len == 0)
                continue;
            const int Fd = ::openat(Folder, Event->name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
            if (Fd >= 0)
                return true;
        }
        return false;
    });
    for (int Save = 0; Save < 200; ++Save)
        Model.SaveToFile(QFile::decodeName(Target));
    ::umask(Mask);
    EXPECT_FALSE(Reader.GotIn());
    ::close(Folder);
    ::close(Events);
    struct stat After;
    ASSERT_EQ(::stat(Target.constData(), &After), 0);
    EXPECT_EQ(After.st_mode & 07777, 0600u);
}

// Root saves through a link that another user keeps pointing now at a read-only file in a
// folder only root may enter, now at a file of that user's own. Whatever the timing, the
// root-only file keeps its owner and mode: nothing read from the user's file is ever
// applied to it.
TEST_F(SaveRaces, ALinkRepointedDuringSavesNeverHandsOverAnotherFile)
{
    ASSERT_EQ(::mkdir(Folder("root"), 0700), 0);
    ASSERT_EQ(::mkdir(Folder("user"), 0755), 0);
    ASSERT_EQ(::chown(Folder("user"), Nobody, Nobody), 0);
    const QByteArray Secret = Folder("root/secret.ms3d");
    const QByteArray Mine = Folder("user/mine.ms3d");
    const QByteArray Link = Folder("user/link.ms3d");
    WriteBytes(Secret, BlankFile(), 0444);
    WriteBytes(Mine, BlankFile(), 0666);
    ASSERT_EQ(::chown(Mine.constData(), Nobody, Nobody), 0);
    ASSERT_EQ(::symlink(Secret.constData(), Link.constData()), 0);
    ASSERT_EQ(::lchown(Link.constData(), Nobody, Nobody), 0);

    const QByteArray Next = Folder("user/next.ms3d");
    TRacingUser Repointer([&, Turn = false]() mutable {
        Turn = !Turn;
        // A save may have replaced the user's file with one of root's: the user makes it
        // theirs again, as an attacker would.
        struct stat Own;
        if (::stat(Mine.constData(), &Own) != 0 || Own.st_uid != Nobody) {
            ::unlink(Mine.constData());
            const int Fd = ::open(Mine.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (Fd >= 0) {
                (void)::fchmod(Fd, 0666);
                ::close(Fd);
            }
        }
        ::unlink(Next.constData());
        if (::symlink((Turn ? Mine : Secret).constData(), Next.constData()) == 0)
            (void)::rename(Next.constData(), Link.constData());
        return false;
    });
    for (int Save = 0; Save < 800; ++Save) {
        try {
            Model.SaveToFile(QFile::decodeName(Link));
        } catch (const EMS3D_FileError &) {
            // A save may be refused when the link changes under it; what matters is below.
        }
    }
    EXPECT_FALSE(Repointer.GotIn());
    struct stat After;
    ASSERT_EQ(::stat(Secret.constData(), &After), 0);
    EXPECT_EQ(After.st_uid, 0u);
    EXPECT_EQ(After.st_gid, 0u);
    EXPECT_EQ(After.st_mode & 07777, 0444u);
    DIR *Entries = ::opendir(Folder("root").constData());
    ASSERT_NE(Entries, nullptr);
    int Count = 0;
    while (const dirent *Entry = ::readdir(Entries))
        Count += std::strcmp(Entry->d_name, ".") != 0 && std::strcmp(Entry->d_name, "..") != 0;
    ::closedir(Entries);
    EXPECT_EQ(Count, 1) << "a file was left beside the root-only file";
}

// Root writes a file under a name the program makes itself while another user keeps
// putting at that name now a link to a file of root's, now a file of their own. Whatever
// the timing, the write never goes through the link: root's file keeps its content.
TEST_F(SaveRaces, ALinkRacedInAtTheProgramsOwnNameIsNeverWrittenThrough)
{
    ASSERT_EQ(::mkdir(Folder("user"), 0755), 0);
    ASSERT_EQ(::chown(Folder("user"), Nobody, Nobody), 0);
    const QByteArray Secret = Folder("secret");
    WriteBytes(Secret, BlankFile(), 0644);
    const QByteArray Side = Folder("user/side.bin");
    const QByteArray Next = Folder("user/next");
    TRacingUser Planter([&, Turn = false]() mutable {
        Turn = !Turn;
        ::unlink(Next.constData());
        if (Turn)
            (void)::symlink(Secret.constData(), Next.constData());
        else
            ::close(::open(Next.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666));
        (void)::rename(Next.constData(), Side.constData());
        return false;
    });
    const TFilePlace Main = TFilePlace::Named(QFile::decodeName(Folder("user/main.gltf")));
    for (int Write = 0; Write < 800; ++Write) {
        try {
            TFileReplace File(Main.Beside(QStringLiteral("side.bin")), std::nullopt);
            File.Write(QByteArray("written"));
            ReplaceAll({&File});
        } catch (const EMS3D_FileError &) {
            // The name may change under a write; what matters is below.
        }
    }
    EXPECT_FALSE(Planter.GotIn());
    QFile Kept(QFile::decodeName(Secret));
    ASSERT_TRUE(Kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(Kept.readAll(), BlankFile());
}
