// How an export's files reach the disk: by the rule every written file follows. The names
// the export makes are never written through a link, nothing is replaced before every file
// is whole, a target that is no regular file is refused, and modes and owners are kept.

#include "export/unit_Export.h"
#include "model/unit_MS3D.h"
#include "tests/export/export_models.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadFile(const QString &Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void WriteFile(const QString &Path, const QByteArray &Bytes, mode_t Mode = 0644)
{
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
    File.close();
    ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), Mode), 0);
}

struct stat StatOf(const QString &Path)
{
    struct stat Info = {};
    EXPECT_EQ(::lstat(QFile::encodeName(Path).constData(), &Info), 0) << Path.toStdString();
    return Info;
}

struct TFormatCase
{
    TExportAs Format;
    const char *Main;
    QStringList Beside; // the files the export names itself
};

const TFormatCase FormatCases[] = {
    {TExportAs::Gltf, "out.gltf", {"out.bin", "out_skin.png"}},
    {TExportAs::Obj, "out.obj", {"out.mtl", "out_skin.tga"}},
};

// The animated strip with a TGA texture beside its file, read back from that file.
class ExportFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("out")));
        WriteFile(Path("skin.tga"), QByteArray::fromHex("000002000000000000000000020002002008") + QByteArray(16, '\x7f'));
        BuildAnimatedStrip(Model);
        TMS3D_Material &Material = Model.Materials.emplace_back(&Model);
        Material.SetTexture("skin.tga");
        Model.NumMaterials = 1;
        Model.Groups[0].MaterialIndex = 0;
        Model.SaveToFile(Path("model.ms3d"));
        Model.LoadFromFile(Path("model.ms3d"));
    }

    QString Path(const QString &Name) const { return Dir.filePath(Name); }
    QString Out(const QString &Name) const { return Dir.filePath(QStringLiteral("out/") + Name); }

    QString Export(const TFormatCase &Case)
    {
        return WriteExport(ExportAs(Case.Format, Model, Out(Case.Main)), Out(Case.Main));
    }

    void Load(mode_t Mode)
    {
        ASSERT_EQ(::chmod(QFile::encodeName(Path("model.ms3d")).constData(), Mode), 0);
        Model.LoadFromFile(Path("model.ms3d"));
    }

    QTemporaryDir Dir;
    TMS3D_Model Model;
};

} // namespace

// Someone who may write in the output folder plants links at the names the export will
// give its files, leading to a file of someone else's. The export replaces each link by
// its own file; the file the link led to keeps its content.
TEST_F(ExportFiles, LinksAtTheExportsOwnNamesAreReplacedNotWrittenThrough)
{
    WriteFile(Path("secret"), "root's own", 0600);
    for (const TFormatCase &Case : FormatCases) {
        SCOPED_TRACE(Case.Main);
        for (const QString &Name : Case.Beside)
            ASSERT_EQ(::symlink(QFile::encodeName(Path("secret")).constData(), QFile::encodeName(Out(Name)).constData()), 0);
        EXPECT_EQ(Export(Case), QString());
        EXPECT_EQ(ReadFile(Path("secret")), QByteArray("root's own"));
        for (const QString &Name : Case.Beside) {
            EXPECT_TRUE(S_ISREG(StatOf(Out(Name)).st_mode)) << Name.toStdString();
            EXPECT_FALSE(ReadFile(Out(Name)).isEmpty()) << Name.toStdString();
        }
    }
}

// The name the user gives keeps the save's rule: a link stays a link, the file it leads to
// gets the export, and the files the export names go beside that file, where it finds them.
TEST_F(ExportFiles, TheMainFileKeepsItsLinkAndItsFilesGoBesideWhatItLeadsTo)
{
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("real")));
    ASSERT_EQ(::symlink("../real/kept.gltf", QFile::encodeName(Out("out.gltf")).constData()), 0);
    EXPECT_EQ(Export(FormatCases[0]), QString());
    EXPECT_EQ(QFileInfo(Out("out.gltf")).symLinkTarget(), Path("real/kept.gltf"));
    EXPECT_TRUE(ReadFile(Path("real/kept.gltf")).contains("\"out.bin\""));
    EXPECT_EQ(QDir(Path("real")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"kept.gltf", "out.bin", "out_skin.png"}));
}

// A new file is never more readable than the model's file: a private model's every file is
// private too. A model read from no file gives what any new file gets.
TEST_F(ExportFiles, NewFilesTakeTheModelFilesModeLessTheUmask)
{
    const mode_t Mask = ::umask(022);
    const struct
    {
        mode_t Model; // 0: the model was read from no file
        mode_t Files;
    } Cases[] = {{0600, 0600}, {0640, 0640}, {0755, 0644}, {0, 0644}};
    for (const auto &Mode : Cases) {
        if (Mode.Model == 0)
            Model.SourceMode.reset();
        else
            Load(Mode.Model);
        for (const TFormatCase &Case : FormatCases) {
            SCOPED_TRACE(std::string(Case.Main) + " from " + std::to_string(Mode.Model));
            EXPECT_EQ(Export(Case), QString());
            const QStringList Written = Case.Beside + QStringList{QString::fromLatin1(Case.Main)};
            for (const QString &Name : Written) {
                EXPECT_EQ(StatOf(Out(Name)).st_mode & 07777, Mode.Files) << Name.toStdString();
                QFile::remove(Out(Name));
            }
        }
    }
    ::umask(Mask);
}

// An export over files it replaces keeps their owner and mode, as a save does; root may
// keep another user's.
TEST_F(ExportFiles, ReplacedFilesKeepTheirOwnerAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to give the files to another user (uid 65534)";
    Load(0600);
    const TFormatCase &Case = FormatCases[0];
    const struct
    {
        QString Name;
        mode_t Mode;
    } Files[] = {{QString::fromLatin1(Case.Main), 0664}, {Case.Beside[0], 0640}};
    for (const auto &File : Files) {
        WriteFile(Out(File.Name), "old", File.Mode);
        ASSERT_EQ(::chown(QFile::encodeName(Out(File.Name)).constData(), 65534, 65534), 0);
    }
    EXPECT_EQ(Export(Case), QString());
    for (const auto &File : Files) {
        SCOPED_TRACE(File.Name.toStdString());
        const struct stat After = StatOf(Out(File.Name));
        EXPECT_EQ(After.st_uid, 65534u);
        EXPECT_EQ(After.st_gid, 65534u);
        EXPECT_EQ(After.st_mode & 07777, File.Mode);
        EXPECT_NE(ReadFile(Out(File.Name)), QByteArray("old"));
    }
}

// What cannot be replaced by a file is refused with the save's reason, stays what it was,
// and nothing else is written: not the files beside, not the main file.
TEST_F(ExportFiles, WhatIsNoRegularFileIsRefusedAndNothingIsWritten)
{
    const struct
    {
        const char *Planted;
        std::function<bool(const QByteArray &)> Make;
        mode_t Kind;
        const char *Reason;
    } Cases[] = {
        {"out.gltf", [](const QByteArray &P) { return ::mkfifo(P, 0666) == 0; }, S_IFIFO, "it is a pipe (FIFO)"},
        {"out.gltf", [](const QByteArray &P) { return ::mkdir(P, 0755) == 0; }, S_IFDIR, "it is a folder"},
        {"out_skin.png", [](const QByteArray &P) { return ::mkdir(P, 0755) == 0; }, S_IFDIR, "it is a folder"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Planted);
        const QString Planted = Out(QString::fromLatin1(Case.Planted));
        ASSERT_TRUE(Case.Make(QFile::encodeName(Planted)));
        EXPECT_EQ(Export(FormatCases[0]).toStdString(),
                  QStringLiteral("Cannot create file %1: %2, not a regular file").arg(Planted, QLatin1String(Case.Reason)).toStdString());
        EXPECT_EQ(StatOf(Planted).st_mode & S_IFMT, Case.Kind);
        EXPECT_EQ(QDir(Out(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QString::fromLatin1(Case.Planted)});
        (void)(Case.Kind == S_IFDIR ? ::rmdir(QFile::encodeName(Planted)) : ::unlink(QFile::encodeName(Planted)));
    }
}
