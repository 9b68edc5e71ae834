// The program's command line, run as the real executable with no display at all.

#include "model/unit_MS3D.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Starts the built executable with no display settings in its environment and compares what it
// prints and returns with tables of expected results. The fixture writes a model without problems
// and one with a single error, and Run gathers status, stdout and stderr of one process into this
// struct. The tests cover the listing as text and as JSON, the summary of --info, and lines that
// are answered without checking a file.
struct TRun
{
    // Stays outside the statuses the tests expect, which are 0, 1 and 2, so a run that never ended
    // properly cannot match one.
    int Status = -1;
    QString Out;
    QString Err;
};

// The files are made again for each test in a folder of its own, which goes away with the fixture.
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
        // One planted problem: a corner past the last vertex. The triangle is its group's,
        // and the group names no material, so nothing else is wrong.
        TMS3D_Model Model;
        for (int I = 0; I < 3; ++I)
            Model.Vertices.emplace_back(&Model);
        // The counts do not follow the vectors by themselves; each is set to match before saving.
        Model.NumVertices = 3;
        TMS3D_Triangle &Triangle = Model.Triangles.emplace_back(&Model);
        Triangle.VertexIndices[0] = 1;
        Triangle.VertexIndices[1] = 2;
        // Three vertices have the indices 0 to 2, so 3 is just past the end.
        Triangle.VertexIndices[2] = 3;
        Model.NumTriangles = 1;
        TMS3D_Group &Group = Model.Groups.emplace_back(&Model);
        Group.TriangleIndices = {0};
        Group.NumTriangles = 1;
        Model.NumGroups = 1;
        Model.SaveToFile(Broken);
    }

    // Blocks until the program ends. A run that takes longer than 60 s is recorded as a failure,
    // but the test goes on with whatever was gathered.
    TRun Run(const QStringList &Arguments)
    {
        QProcess Process;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        // Taken out so that a desktop session or a platform chosen for the test run cannot hide
        // that the program needs a display.
        for (const char *Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            Environment.remove(QLatin1String(Name));
        Process.setProcessEnvironment(Environment);
        Process.start(QStringLiteral(TESSARIN_EXECUTABLE), Arguments);
        EXPECT_TRUE(Process.waitForFinished(60000));
        // exitCode means nothing after a crash, so -1 is given instead.
        return {Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1,
                QString::fromLocal8Bit(Process.readAllStandardOutput()),
                QString::fromLocal8Bit(Process.readAllStandardError())};
    }

    // Has to be declared before the paths, which are made from it during construction.
    QTemporaryDir Dir;
    const QString Clean = Dir.filePath(QStringLiteral("clean.ms3d"));
    const QString Broken = Dir.filePath(QStringLiteral("broken.ms3d"));
    const QString Missing = Dir.filePath(QStringLiteral("missing.ms3d"));
};

// The worst file sets the status: Clean with Broken gives 1, and adding Missing gives 2 while the
// problem of Broken is still printed.
TEST_F(CommandLine, CheckPrintsOneLinePerProblemAndExitsByTheWorstFile)
{
    const QString Line = Broken + QStringLiteral(": triangle 0: triangle-vertex-index: ");
    const struct
    {
        QStringList Files;
        int Status;
        QString Out; // the start of stdout, or empty when nothing is printed
        // A part of stderr to find; when empty, stderr must be empty too.
        QString ErrNames;
    } Cases[] = {
        {{Clean}, 0, {}, {}},
        {{Broken}, 1, Line, {}},
        {{Clean, Broken}, 1, Line, {}},
        {{Missing}, 2, {}, Missing},
        {{Broken, Missing, Clean}, 2, Line, Missing},
        {{Dir.path()}, 2, {}, Dir.path()},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Files.join(QLatin1Char(' ')).toStdString());
        const TRun R = Run(QStringList{QStringLiteral("--check")} + Case.Files);
        EXPECT_EQ(R.Status, Case.Status);
        if (Case.Out.isEmpty()) {
            EXPECT_EQ(R.Out, QString());
        } else {
            EXPECT_TRUE(R.Out.startsWith(Case.Out)) << R.Out.toStdString();
            // The only file with a problem has just one, so one newline is expected however many
            // files are given.
            EXPECT_EQ(R.Out.count(QLatin1Char('\n')), 1) << R.Out.toStdString();
        }
        if (Case.ErrNames.isEmpty()) {
            EXPECT_EQ(R.Err, QString());
        } else {
            EXPECT_TRUE(R.Err.contains(Case.ErrNames)) << R.Err.toStdString();
        }
    }
}

// The output is one flat array of problems, each naming its file, so a file without problems
// leaves no trace in it.
TEST_F(CommandLine, CheckAsJsonParsesBackToTheProblems)
{
    const TRun R = Run({QStringLiteral("--check"), QStringLiteral("--json"), Clean, Broken});
    EXPECT_EQ(R.Status, 1);
    QJsonParseError Error;
    const QJsonDocument Document = QJsonDocument::fromJson(R.Out.toUtf8(), &Error);
    ASSERT_EQ(Error.error, QJsonParseError::NoError) << R.Out.toStdString();
    ASSERT_TRUE(Document.isArray());
    // Clean adds nothing, so the one entry must be that of Broken. The lines below read entry 0
    // and depend on this.
    ASSERT_EQ(Document.array().size(), 1);
    const QJsonObject Problem = Document.array().at(0).toObject();
    EXPECT_EQ(Problem.value(QStringLiteral("file")).toString(), Broken);
    EXPECT_EQ(Problem.value(QStringLiteral("entity")).toString(), QStringLiteral("triangle"));
    // With -1 as the default a missing "index" fails and is not taken for the expected 0.
    EXPECT_EQ(Problem.value(QStringLiteral("index")).toInt(-1), 0);
    EXPECT_EQ(Problem.value(QStringLiteral("code")).toString(), QStringLiteral("triangle-vertex-index"));
    EXPECT_FALSE(Problem.value(QStringLiteral("message")).toString().isEmpty());

    const TRun None = Run({QStringLiteral("--check"), QStringLiteral("--json"), Clean});
    EXPECT_EQ(None.Status, 0);
    // A size of 0 would also come from output that does not parse; the text is printed on failure
    // to tell what was there.
    EXPECT_EQ(QJsonDocument::fromJson(None.Out.toUtf8()).array().size(), 0) << None.Out.toStdString();
}

// --info reports the number of problems and takes its status from them, so Broken makes it 1
// although both files were read.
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

// Help and version give 0 and are looked for on stdout; wrong lines give 2 and are explained on
// stderr.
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
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Arguments.join(QLatin1Char(' ')).toStdString());
        const TRun R = Run(Case.Arguments);
        EXPECT_EQ(R.Status, Case.Status);
        // An empty expectation leaves that stream unchecked, so a row states just the part it is
        // about.
        if (!Case.Out.isEmpty()) {
            EXPECT_TRUE(R.Out.contains(Case.Out)) << R.Out.toStdString();
        }
        if (!Case.Err.isEmpty()) {
            EXPECT_TRUE(R.Err.contains(Case.Err)) << R.Err.toStdString();
        }
    }
}

} // namespace
