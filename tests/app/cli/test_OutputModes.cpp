// What the commands write is never more readable than what they read: every new file
// takes the permission bits of the file it was made from, less the umask.

#include "model/unit_MS3D.h"
#include "tests/app/cli/cli_process.h"
#include "tests/app/cli/textured_strip.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

TEST(OutputModes, APrivateSourceGivesPrivateFiles)
{
    QTemporaryDir Dir;
    const QString Model = Dir.filePath(QStringLiteral("private.ms3d"));
    const QString Gltf = Dir.filePath(QStringLiteral("private.glb"));
    {
        TMS3D_Model Blank;
        Blank.Materials.emplace_back(&Blank).SetName("skin");
        Blank.NumMaterials = 1;
        Blank.SaveToFile(Model);
        QFile File(Gltf);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(TexturedStripGlb());
    }
    for (const QString &Source : {Model, Gltf})
        ASSERT_EQ(::chmod(QFile::encodeName(Source).constData(), 0600), 0);
    const struct
    {
        QStringList Arguments;
        QStringList Written;
    } Cases[] = {
        {{QStringLiteral("--fix"), Model, Dir.filePath(QStringLiteral("fixed.ms3d"))}, {QStringLiteral("fixed.ms3d")}},
        {{QStringLiteral("--convert"), Model, Dir.filePath(QStringLiteral("out.obj"))}, {QStringLiteral("out.obj"), QStringLiteral("out.mtl")}},
        {{QStringLiteral("--convert"), Model, Dir.filePath(QStringLiteral("out.glb"))}, {QStringLiteral("out.glb")}},
        {{QStringLiteral("--convert"), Gltf, Dir.filePath(QStringLiteral("imported.ms3d"))},
         {QStringLiteral("imported.ms3d"), QStringLiteral("red.png")}},
    };
    const mode_t Mask = ::umask(022);
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Arguments.join(QLatin1Char(' ')).toStdString());
        const TCliRun Run = RunTessarin(Case.Arguments);
        EXPECT_EQ(Run.Status, 0) << Run.Err.toStdString();
        for (const QString &Name : Case.Written) {
            struct stat Info = {};
            ASSERT_EQ(::stat(QFile::encodeName(Dir.filePath(Name)).constData(), &Info), 0) << Name.toStdString();
            EXPECT_EQ(Info.st_mode & 07777, 0600u) << Name.toStdString();
        }
    }
    ::umask(Mask);
}
