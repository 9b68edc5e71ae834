// The questions the window asks: about unsaved changes, and about files it cannot take as they are.

#include "tests/ui/support_MainForm.h"

namespace {

TEST_F(MainForm, ClosingUnmodifiedAsksNothing)
{
    EXPECT_TRUE(Form->close());
    EXPECT_EQ(Dialogs.Prompts, 0);
}

TEST_F(MainForm, ClosePromptAnswers)
{
    Open(WriteSample());
    // Update without typing changes nothing; a typed rate does.
    Select({0});
    Form->FrameModel->Button_Update->click();
    ASSERT_FALSE(Form->Modified());
    Form->FrameModel->Edit_FPS->setText(QStringLiteral("25"));
    Form->FrameModel->Button_Update->click();
    ASSERT_TRUE(Form->Modified());

    Dialogs.PromptAnswers.push_back(TSaveAnswer::Cancel);
    Form->MenuItem_Exit->trigger();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Dialogs.Prompts, 1);

    // Yes, then a cancelled dialog: still open, still modified; the dialog is the save one.
    Dialogs.PromptAnswers.push_back(TSaveAnswer::Yes);
    Dialogs.FileAnswers.push_back(std::nullopt);
    EXPECT_FALSE(Form->close());
    EXPECT_TRUE(Form->Modified());
    EXPECT_EQ(Dialogs.FileRequests.back().Kind, TFileDialogRequest::TKind::Save);
    EXPECT_EQ(Dialogs.FileRequests.back().FileName, QStringLiteral("sample.ms3d"));

    // Yes, and the save fails: the message shows and the window stays.
    const QString Target = PathOf(QStringLiteral("target.ms3d"));
    {
        THeldFile Lock(Target);
        Dialogs.PromptAnswers.push_back(TSaveAnswer::Yes);
        Dialogs.FileAnswers.push_back(Target);
        EXPECT_FALSE(Form->close());
    }
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_TRUE(Dialogs.Errors[0].Text.startsWith(QStringLiteral("Cannot create file ")));
    EXPECT_TRUE(Form->Modified());

    // Yes, and the save succeeds: the window closes; name, title and flag stay.
    const QString Before = ShownTitle();
    Dialogs.PromptAnswers.push_back(TSaveAnswer::Yes);
    Dialogs.FileAnswers.push_back(Target);
    EXPECT_TRUE(Form->close());
    EXPECT_GT(QFileInfo(Target).size(), 36);
    EXPECT_EQ(ShownTitle(), Before);
    EXPECT_TRUE(Form->Modified());
    EXPECT_EQ(Dialogs.Prompts, 4);
}

TEST_F(MainForm, ClosePromptNoClosesWithoutWriting)
{
    const QString Path = WriteSample();
    Open(Path);
    const QDateTime Written = QFileInfo(Path).lastModified();
    Form->SetModified(nullptr);
    Dialogs.PromptAnswers.push_back(TSaveAnswer::No);
    EXPECT_TRUE(Form->close());
    EXPECT_EQ(QFileInfo(Path).lastModified(), Written);
    EXPECT_EQ(Dialogs.FileRequests.size(), 1u);
}

TEST_F(MainForm, OpeningWithUnsavedChangesAsksFirst)
{
    const QString First = WriteSample(QStringLiteral("first.ms3d"));
    const QString Second = WriteModel(QStringLiteral("second.ms3d"), [](TMS3D_Model &Model) {
        TModelBuilder{Model}.AddMaterial("second");
    });
    Open(First);
    Form->SetModified(nullptr);

    // Cancel: no dialog, nothing changes.
    Dialogs.PromptAnswers.push_back(TSaveAnswer::Cancel);
    Form->MenuItem_OpenMS3DFile->trigger();
    EXPECT_EQ(Dialogs.FileRequests.size(), 1u);
    EXPECT_TRUE(Form->Modified());

    // Yes with a cancelled save ends the command before the open dialog.
    Dialogs.PromptAnswers.push_back(TSaveAnswer::Yes);
    Dialogs.FileAnswers.push_back(std::nullopt);
    Form->MenuItem_OpenMS3DFile->trigger();
    EXPECT_EQ(Dialogs.FileRequests.size(), 2u);
    EXPECT_TRUE(Form->Modified());

    // Yes with a failed save ends it too, with the message.
    {
        THeldFile Lock(First);
        Dialogs.PromptAnswers.push_back(TSaveAnswer::Yes);
        Dialogs.FileAnswers.push_back(First);
        Form->MenuItem_OpenMS3DFile->trigger();
    }
    EXPECT_EQ(Dialogs.FileRequests.size(), 3u);
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0].Text,
              QStringLiteral("Cannot create file ") + First + QStringLiteral(": another program is using it."));
    EXPECT_TRUE(Form->Modified());

    // Yes: save under a new name, then open.
    const QString Kept = PathOf(QStringLiteral("kept.ms3d"));
    Dialogs.PromptAnswers.push_back(TSaveAnswer::Yes);
    Dialogs.FileAnswers.push_back(Kept);
    Open(Second);
    ASSERT_EQ(Dialogs.FileRequests.size(), 5u);
    EXPECT_EQ(Dialogs.FileRequests[3].Kind, TFileDialogRequest::TKind::Save);
    EXPECT_EQ(Dialogs.FileRequests[4].Kind, TFileDialogRequest::TKind::Open);
    EXPECT_TRUE(QFileInfo::exists(Kept));
    EXPECT_EQ(Form->CurrentFileName(), Second);
    EXPECT_FALSE(Form->Modified());

    // No: the changes go and the open goes ahead.
    Form->SetModified(nullptr);
    Dialogs.PromptAnswers.push_back(TSaveAnswer::No);
    Open(First);
    EXPECT_EQ(Form->CurrentFileName(), First);
    EXPECT_FALSE(Form->Modified());
    EXPECT_EQ(Form->Model()->NumJoints, 2);
}

TEST_F(MainForm, RefusedAndCutShortFilesAreReported)
{
    // A wrong version: the model is left empty and the window says what it found. The
    // names carry placeholders that must stay text.
    const QString Version5 = WriteModel(QStringLiteral("v5 %1.ms3d"), [](TMS3D_Model &Model) {
        BuildSampleModel(Model);
        Model.Header.Version = 5;
    });
    Open(WriteSample());
    Select({0, 4, 0});
    Open(Version5);
    ASSERT_EQ(Dialogs.Warnings.size(), 1u);
    const QString Refused = Dialogs.Warnings[0].Text;
    EXPECT_TRUE(Refused.contains(Version5)) << Refused.toStdString();
    EXPECT_TRUE(Refused.contains(QStringLiteral("\"MS3D000000\""))) << Refused.toStdString();
    EXPECT_TRUE(Refused.contains(QStringLiteral("version 5"))) << Refused.toStdString();
    EXPECT_TRUE(Refused.contains(QStringLiteral("saving will write what the model now holds")));
    EXPECT_EQ(Form->Model()->NumMaterials, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Form->TreeModel_Entities->rowCount(Node({0, i})), 0);
    EXPECT_EQ(StatusText(0), QStringLiteral("FPS: 24.00"));
    EXPECT_EQ(StatusText(1), QStringLiteral("Total frames: 0"));
    EXPECT_EQ(VisiblePanel(), TPanel::Model);
    EXPECT_TRUE(Dialogs.Errors.empty());

    // A file that ends inside the joints keeps what was read, and says where it ended.
    const QString Full = WriteSample(QStringLiteral("full %2.ms3d"));
    QFile File(Full);
    ASSERT_TRUE(File.open(QIODevice::ReadWrite));
    const qint64 Cut = File.size() - 10;
    ASSERT_TRUE(File.resize(Cut));
    File.close();
    Open(Full);
    ASSERT_EQ(Dialogs.Warnings.size(), 2u);
    const QString Short = Dialogs.Warnings[1].Text;
    EXPECT_TRUE(Short.contains(Full)) << Short.toStdString();
    EXPECT_TRUE(Short.contains(QString::number(Cut) + QStringLiteral(" bytes"))) << Short.toStdString();
    EXPECT_TRUE(Short.contains(QStringLiteral("joints"))) << Short.toStdString();
    EXPECT_EQ(Form->TreeModel_Entities->rowCount(Form->NodeMaterials), 2);

    // A file gone by the time it loads repeats no earlier warning.
    Open(PathOf(QStringLiteral("gone.ms3d")));
    EXPECT_EQ(Dialogs.Warnings.size(), 2u);
}

TEST_F(MainForm, ATailCutAtTheLimitIsReportedAndSavingOverItAsksFirst)
{
    Form->Model()->TrailingLimit = 100;
    const QString Path = WriteSample(QStringLiteral("long %1.ms3d"));
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::Append));
    File.write(QByteArray(300, 'c'));
    File.close();
    const QByteArray Original = [&] {
        QFile In(Path);
        return In.open(QIODevice::ReadOnly) ? In.readAll() : QByteArray();
    }();
    Open(Path);
    ASSERT_EQ(Dialogs.Warnings.size(), 1u);
    const QString Warning = Dialogs.Warnings[0].Text;
    EXPECT_TRUE(Warning.contains(Path) && Warning.contains(QStringLiteral("100 bytes"))) << Warning.toStdString();

    Form->SetModified(nullptr);
    Dialogs.YesNoAnswers.push_back(false);
    Save(Path);
    ASSERT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_TRUE(Dialogs.Questions[0].Text.contains(Path)) << Dialogs.Questions[0].Text.toStdString();
    EXPECT_TRUE(Dialogs.Questions[0].Text.contains(QStringLiteral("100 bytes")));
    EXPECT_EQ(QFileInfo(Path).size(), Original.size());
    EXPECT_TRUE(Form->Modified());

    Save(PathOf(QStringLiteral("other.ms3d")));
    EXPECT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_FALSE(Form->Modified());

    // Another name for the same file is the same file.
    ASSERT_TRUE(QFile::link(Path, PathOf(QStringLiteral("alias.ms3d"))));
    Dialogs.YesNoAnswers.push_back(true);
    Save(PathOf(QStringLiteral("alias.ms3d")));
    EXPECT_EQ(Dialogs.Questions.size(), 2u);
    EXPECT_EQ(QFileInfo(Path).size(), Original.size() - 200);
    // Once saved over, nothing more can be lost.
    Save(Path);
    EXPECT_EQ(Dialogs.Questions.size(), 2u);
    EXPECT_TRUE(Dialogs.Errors.empty());
}

// A name whose bytes are not text opens, shows with U+FFFD in the title, is proposed
// again by the save dialog, and saves under its exact bytes.

} // namespace
