// --convert, run as the real executable with no display.

#include "model/unit_MS3D.h"
#include "tests/app/cli/cli_process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using TConvertRun = TCliRun;

class Convert : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("out")));
        // A triangle, and one with a corner past the last vertex, in one group.
        TMS3D_Model Model;
        for (int V = 0; V < 3; ++V)
            Model.Vertices.emplace_back(&Model).Position[V % 2] = float(V);
        for (const uint16_t Last : {2, 7}) {
            TMS3D_Triangle &Triangle = Model.Triangles.emplace_back(&Model);
            Triangle.VertexIndices[1] = 1;
            Triangle.VertexIndices[2] = Last;
            for (float(&Normal)[3] : Triangle.VertexNormals)
                Normal[2] = 1;
        }
        Model.Groups.emplace_back(&Model).TriangleIndices = {0, 1};
        Model.Groups.front().NumTriangles = 2;
        Model.NumVertices = 3;
        Model.NumTriangles = 2;
        Model.NumGroups = 1;
        Model.SaveToFile(Model3);
        QFile Text(Foreign);
        ASSERT_TRUE(Text.open(QIODevice::WriteOnly));
        Text.write("not a model at all\n");
    }

    QTemporaryDir Dir;
    const QString Model3 = Dir.filePath(QStringLiteral("three.ms3d"));
    const QString Foreign = Dir.filePath(QStringLiteral("notes.ms3d"));
    const QString Missing = Dir.filePath(QStringLiteral("missing.ms3d"));
};

} // namespace

TEST_F(Convert, OneFileToTheFormatOfItsName)
{
    const QString Out = Dir.filePath(QStringLiteral("three.glb"));
    const TConvertRun R = RunTessarin({QStringLiteral("--convert"), Model3, Out});
    EXPECT_EQ(R.Status, 0);
    EXPECT_EQ(R.Out, Model3 + QStringLiteral(" -> ") + Out + QLatin1Char('\n'));
    EXPECT_EQ(R.Err, Model3 + QStringLiteral(": warning: triangle-vertex-index: triangle 1 names a vertex past the last one; left out\n"));
    QFile Glb(Out);
    ASSERT_TRUE(Glb.open(QIODevice::ReadOnly));
    EXPECT_EQ(Glb.read(4), QByteArray("glTF"));
}

TEST_F(Convert, ABatchPrintsALinePerFileInOrderAndExitsTwoWhenOneFails)
{
    const QString OutDir = Dir.filePath(QStringLiteral("out"));
    const TConvertRun R = RunTessarin({QStringLiteral("--convert"), QStringLiteral("--to"), QStringLiteral("obj"), QStringLiteral("--out-dir"),
                                       OutDir, QStringLiteral("--frame"), QStringLiteral("2"), Foreign, Model3, Missing});
    EXPECT_EQ(R.Status, 2);
    EXPECT_EQ(R.Out, Model3 + QStringLiteral(" -> ") + OutDir + QStringLiteral("/three.obj\n"));
    EXPECT_TRUE(R.Err.contains(Foreign + QStringLiteral(": not a MilkShape 3D model\n"))) << R.Err.toStdString();
    EXPECT_TRUE(R.Err.contains(Missing + QStringLiteral(": no such file\n"))) << R.Err.toStdString();
    EXPECT_EQ(QDir(OutDir).entryList(QDir::Files), QStringList{QStringLiteral("three.obj")});
}

TEST_F(Convert, WrongLinesAreToldWithoutConverting)
{
    const QString Glb = Dir.filePath(QStringLiteral("x.glb"));
    const QList<QStringList> Lines = {
        {QStringLiteral("--convert"), Model3, Dir.filePath(QStringLiteral("x.fbx"))},
        {QStringLiteral("--convert"), Model3},
        {QStringLiteral("--convert"), QStringLiteral("--to"), QStringLiteral("fbx"), Model3},
        {QStringLiteral("--convert"), QStringLiteral("--frame"), QStringLiteral("2"), Model3, Glb},
        {QStringLiteral("--convert"), QStringLiteral("--clips"), QStringLiteral("Walk=9"), Model3, Glb},
        {QStringLiteral("--to"), QStringLiteral("glb"), Model3},
        {QStringLiteral("--convert"), QStringLiteral("--check"), Model3, Glb},
    };
    for (const QStringList &Line : Lines) {
        SCOPED_TRACE(Line.join(QLatin1Char(' ')).toStdString());
        const TConvertRun R = RunTessarin(Line);
        EXPECT_EQ(R.Status, 2);
        EXPECT_EQ(R.Out, QString());
        EXPECT_TRUE(R.Err.contains(QStringLiteral("Try 'tessarin --help'"))) << R.Err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(Glb));
}
