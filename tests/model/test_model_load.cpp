// The one load that the window's open and the command line share: each refusal decided
// once, told in the window's words and in the command line's, and a refused load leaves
// the model's record of its last load as it was.

#include "model/unit_ModelLoad.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(ModelLoad, EachRefusalIsToldTheWayTheWindowAndTheCommandLineTellIt)
{
    QTemporaryDir Dir;
    const QString Good = Dir.filePath(QStringLiteral("good.ms3d"));
    TMS3D_Model().SaveToFile(Good);
    const QString Pipe = Dir.filePath(QStringLiteral("pipe.ms3d"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0600), 0);
    const QString Missing = Dir.filePath(QStringLiteral("missing.ms3d"));
    const QString PipeReason = QStringLiteral("Cannot open file %1: it is a pipe (FIFO), not a regular file").arg(Pipe);
    using TRefusal = TModelLoadOutcome::TRefusal;
    const struct
    {
        QString Name;
        TRefusal Refusal;
        QString Window;
        QString Line;
    } Cases[] = {
        {Missing, TRefusal::NoFile, QStringLiteral("Cannot open file ") + Missing, Missing + QStringLiteral(": no such file")},
        {Dir.path(), TRefusal::Folder, QStringLiteral("Cannot open file ") + Dir.path(),
         Dir.path() + QStringLiteral(": is a folder, not a file")},
        {Pipe, TRefusal::Unreadable, PipeReason, Pipe + QStringLiteral(": cannot be read: ") + PipeReason},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name.toStdString());
        TMS3D_Model Model;
        ASSERT_TRUE(LoadModelFile(Model, Good).Read());
        const TModelLoadOutcome Outcome = LoadModelFile(Model, Case.Name);
        EXPECT_EQ(Outcome.Refusal, Case.Refusal);
        EXPECT_EQ(OpenRefusalText(Outcome, Case.Name), Case.Window);
        EXPECT_EQ(LoadRefusalLine(Outcome, Case.Name), Case.Line);
        EXPECT_EQ(Model.FileName, Good);
        EXPECT_EQ(Model.LastLoad.Status, TMS3D_LoadResult::TStatus::Accepted);
    }
}

// A load that finds the file gone after it was looked at is told as a missing file.
TEST(ModelLoad, AFileThatGoesAwayBeforeItIsReadIsNoFile)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("here.ms3d"));
    TMS3D_Model().SaveToFile(Name);
    TMS3D_Model Model;
    const TModelLoadOutcome Outcome
        = LoadModelFile(Model, Name, [](TMS3D_Model &, const QString &FileName) { QFile::remove(FileName); });
    EXPECT_EQ(Outcome.Refusal, TModelLoadOutcome::TRefusal::NoFile);
    EXPECT_EQ(LoadRefusalLine(Outcome, Name), Name + QStringLiteral(": no such file"));
}
