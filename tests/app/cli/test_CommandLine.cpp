// The program's command line, run as the real executable with no display at all.

#include "model/unit_MS3D.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdio>

namespace {

struct TRun
{
    int Status = -1;
    QString Out;
    QString Err;
};

class CommandLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        {
            TMS3D_Model Model;
            Model.SaveToFile(Clean);
        }
        ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0600), 0);
        {
            // The header of a 2x2 true-colour TGA image: a file, but no model.
            QFile Image(Foreign);
            ASSERT_TRUE(Image.open(QIODevice::WriteOnly));
            Image.write(QByteArray::fromHex("000002000000000000000000020002001820") + QByteArray(12, '\x7f'));
        }
        // One planted problem: a corner past the last vertex. The triangle is its group's,
        // and the group names no material, so nothing else is wrong.
        TMS3D_Model Model;
        for (int I = 0; I < 3; ++I)
            Model.Vertices.emplace_back(&Model);
        Model.NumVertices = 3;
        TMS3D_Triangle &Triangle = Model.Triangles.emplace_back(&Model);
        Triangle.VertexIndices[0] = 1;
        Triangle.VertexIndices[1] = 2;
        Triangle.VertexIndices[2] = 3;
        Model.NumTriangles = 1;
        TMS3D_Group &Group = Model.Groups.emplace_back(&Model);
        Group.TriangleIndices = {0};
        Group.NumTriangles = 1;
        Model.NumGroups = 1;
        Model.SaveToFile(Broken);
    }

    TRun Run(const QStringList &Arguments)
    {
        QProcess Process;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        for (const char *Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            Environment.remove(QLatin1String(Name));
        Process.setProcessEnvironment(Environment);
        Process.start(QStringLiteral(TESSARIN_EXECUTABLE), Arguments);
        EXPECT_TRUE(Process.waitForFinished(60000));
        return {Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1,
                QString::fromLocal8Bit(Process.readAllStandardOutput()),
                QString::fromLocal8Bit(Process.readAllStandardError())};
    }

    QTemporaryDir Dir;
    const QString Clean = Dir.filePath(QStringLiteral("clean.ms3d"));
    const QString Broken = Dir.filePath(QStringLiteral("broken.ms3d"));
    const QString Missing = Dir.filePath(QStringLiteral("missing.ms3d"));
    const QString Pipe = Dir.filePath(QStringLiteral("pipe.ms3d"));
    const QString Foreign = Dir.filePath(QStringLiteral("image.tga"));
};

TEST_F(CommandLine, CheckPrintsOneLinePerProblemAndExitsByTheWorstFile)
{
    const QString Line = Broken + QStringLiteral(": triangle 0: triangle-vertex-index: ");
    const struct
    {
        QStringList Files;
        int Status;
        QString Out; // the start of stdout, or empty when nothing is printed
        QString ErrNames;
    } Cases[] = {
        {{Clean}, 0, {}, {}},
        {{Broken}, 1, Line, {}},
        {{Clean, Broken}, 1, Line, {}},
        {{Missing}, 2, {}, Missing},
        {{Broken, Missing, Clean}, 2, Line, Missing},
        {{Dir.path()}, 2, {}, Dir.path()},
        // Opening a pipe for reading would wait for a writer forever.
        {{Pipe}, 2, {}, QStringLiteral("not a regular file")},
        // A file that is no model cannot be checked at all.
        {{Foreign}, 2, {}, Foreign + QStringLiteral(": not a MilkShape 3D model")},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Files.join(QLatin1Char(' ')).toStdString());
        const TRun R = Run(QStringList{QStringLiteral("--check")} + Case.Files);
        EXPECT_EQ(R.Status, Case.Status);
        if (Case.Out.isEmpty()) {
            EXPECT_EQ(R.Out, QString());
        } else {
            EXPECT_TRUE(R.Out.startsWith(Case.Out)) << R.Out.toStdString();
            EXPECT_EQ(R.Out.count(QLatin1Char('\n')), 1) << R.Out.toStdString();
        }
        if (Case.ErrNames.isEmpty()) {
            EXPECT_EQ(R.Err, QString());
        } else {
            EXPECT_TRUE(R.Err.contains(Case.ErrNames)) << R.Err.toStdString();
        }
    }
}

TEST_F(CommandLine, CheckAsJsonParsesBackToTheProblems)
{
    const TRun R = Run({QStringLiteral("--check"), QStringLiteral("--json"), Clean, Broken});
    EXPECT_EQ(R.Status, 1);
    QJsonParseError Error;
    const QJsonDocument Document = QJsonDocument::fromJson(R.Out.toUtf8(), &Error);
    ASSERT_EQ(Error.error, QJsonParseError::NoError) << R.Out.toStdString();
    ASSERT_TRUE(Document.isArray());
    ASSERT_EQ(Document.array().size(), 1);
    const QJsonObject Problem = Document.array().at(0).toObject();
    EXPECT_EQ(Problem.value(QStringLiteral("file")).toString(), Broken);
    EXPECT_EQ(Problem.value(QStringLiteral("entity")).toString(), QStringLiteral("triangle"));
    EXPECT_EQ(Problem.value(QStringLiteral("index")).toInt(-1), 0);
    EXPECT_EQ(Problem.value(QStringLiteral("code")).toString(), QStringLiteral("triangle-vertex-index"));
    EXPECT_FALSE(Problem.value(QStringLiteral("message")).toString().isEmpty());

    const TRun None = Run({QStringLiteral("--check"), QStringLiteral("--json"), Clean});
    EXPECT_EQ(None.Status, 0);
    EXPECT_EQ(QJsonDocument::fromJson(None.Out.toUtf8()).array().size(), 0) << None.Out.toStdString();
}

TEST_F(CommandLine, InfoSummarisesEachFile)
{
    const TRun R = Run({QStringLiteral("--info"), Clean, Broken});
    EXPECT_EQ(R.Status, 1);
    EXPECT_TRUE(R.Out.contains(Clean + QLatin1Char(':'))) << R.Out.toStdString();
    EXPECT_TRUE(R.Out.contains(Broken + QLatin1Char(':'))) << R.Out.toStdString();
    EXPECT_TRUE(R.Out.contains(QStringLiteral("vertices 3, triangles 1, groups 1"))) << R.Out.toStdString();
    EXPECT_TRUE(R.Out.contains(QStringLiteral("problems: 1"))) << R.Out.toStdString();
    EXPECT_EQ(Run({QStringLiteral("--info"), Missing}).Status, 2);
}

TEST_F(CommandLine, HelpVersionAndWrongLinesNeedNoDisplayEither)
{
    const struct
    {
        QStringList Arguments;
        int Status;
        QString Out;
        QString Err;
    } Cases[] = {
        {{QStringLiteral("--help")}, 0, QStringLiteral("--check"), {}},
        {{QStringLiteral("--version")}, 0, QStringLiteral("tessarin "), {}},
        {{QStringLiteral("--check")}, 2, {}, QStringLiteral("No FILE given")},
        {{QStringLiteral("--info"), QStringLiteral("--check"), Clean}, 2, {}, QStringLiteral("--help")},
        {{QStringLiteral("--check"), QStringLiteral("--bogus"), Clean}, 2, {}, QStringLiteral("bogus")},
        {{QStringLiteral("--help-all")}, 0, QStringLiteral("--check"), {}},
        // A wrong line for the window is told without one, so without a display too.
        {{QStringLiteral("--bogus")}, 2, {}, QStringLiteral("bogus")},
        {{Clean, Broken}, 2, {}, QStringLiteral("one FILE")},
        // Qt's own options are Qt's, wherever they stand.
        {{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--check"), Clean}, 0, {}, {}},
        {{QStringLiteral("--check"), QStringLiteral("-platform=offscreen"), Clean}, 0, {}, {}},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Arguments.join(QLatin1Char(' ')).toStdString());
        const TRun R = Run(Case.Arguments);
        EXPECT_EQ(R.Status, Case.Status);
        if (!Case.Out.isEmpty()) {
            EXPECT_TRUE(R.Out.contains(Case.Out)) << R.Out.toStdString();
        }
        if (!Case.Err.isEmpty()) {
            EXPECT_TRUE(R.Err.contains(Case.Err)) << R.Err.toStdString();
        }
    }
}

TEST_F(CommandLine, AFileNameThatIsNotTextIsCheckedAndPrintedByItsBytes)
{
    // A Linux name is bytes; \xff is no UTF-8. The shell passes it on untouched, which a
    // QProcess argument (a QString) cannot.
    const QByteArray Name = QFile::encodeName(Dir.path()) + "/x\xff.ms3d";
    ASSERT_TRUE(QFile::copy(Broken, QStringLiteral("%1/copy.ms3d").arg(Dir.path())));
    ASSERT_EQ(::rename(QFile::encodeName(Dir.filePath(QStringLiteral("copy.ms3d"))).constData(), Name.constData()), 0);
    QProcess Process;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.remove(QStringLiteral("DISPLAY"));
    Process.setProcessEnvironment(Environment);
    Process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --check \"$1/x$(printf '\\377').ms3d\""),
                   QStringLiteral(TESSARIN_EXECUTABLE), Dir.path()});
    ASSERT_TRUE(Process.waitForFinished(60000));
    EXPECT_EQ(Process.exitCode(), 1) << Process.readAllStandardError().toStdString();
    EXPECT_TRUE(Process.readAllStandardOutput().startsWith(Name + ": triangle 0: triangle-vertex-index: "));
}

} // namespace
