// The window's undo and redo of panel updates, what counts as a change, and how a
// failing box's message reads, driven through the real window with scripted dialogs.

#include "support_WindowTest.h"
#include "tests/support/fixture_files.h"

#include "document/unit_EditHistory.h"
#include "edit/unit_EditedBytes.h"
#include "ui/editors/frame_Joint.h"
#include "ui/editors/frame_KeyframePos.h"
#include "ui/editors/frame_KeyframeRot.h"
#include "ui/editors/frame_Material.h"
#include "ui/editors/frame_Model.h"
#include "ui/editors/unit_EditorFrame.h"
#include "ui/form_Main.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>

namespace {

QByteArray FileBytes(const QString &Path)
{
    QFile File(Path);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Path.toStdString();
    return File.readAll();
}

// A joint whose bytes no four-digit text gives back.
void BuildOddJoint(TMS3D_Model &Model)
{
    BuildSampleModel(Model);
    TMS3D_Joint &Joint = Model.Joints[0];
    std::memcpy(Joint.Name, "Hip\0old", 7);
    Joint.Rotation[0] = std::bit_cast<float>(0x80000000u);
    Joint.Position[1] = std::bit_cast<float>(0x7FC12345u);
    Joint.Position[2] = std::bit_cast<float>(0x00000001u);
}

class EditHistory : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        QApplication::setActiveWindow(Form.get());
    }

    QString PathOf(const QString &Name) const { return Dir.filePath(Name); }

    QString WriteOddModel()
    {
        TMS3D_Model Model;
        BuildOddJoint(Model);
        Model.SaveToFile(PathOf(QStringLiteral("odd.ms3d")));
        return PathOf(QStringLiteral("odd.ms3d"));
    }

    void Open(const QString &Path)
    {
        Dialogs.FileAnswers.push_back(Path);
        Form->MenuItem_OpenMS3DFile->trigger();
    }

    QByteArray SaveAs(const QString &Name)
    {
        Dialogs.FileAnswers.push_back(PathOf(Name));
        Form->MenuItem_SaveMS3DFile->trigger();
        return FileBytes(PathOf(Name));
    }

    void Select(std::initializer_list<int> Rows)
    {
        QModelIndex Index;
        for (int Row : Rows)
            Index = Form->TreeModel_Entities->index(Row, 0, Index);
        ASSERT_TRUE(Index.isValid());
        Form->TreeView_Entities->SelectNode(Index);
    }

    // The keys go to the tree, as when the user works in it.
    void Press(QKeyCombination Keys)
    {
        Form->TreeView_Entities->setFocus();
        QTest::keyClick(Form->TreeView_Entities, Keys.key(), Keys.keyboardModifiers());
    }

};

TEST_F(EditHistory, UndoAndRedoRestoreExactBytesAndFollowTheSavedState)
{
    const QString Path = WriteOddModel();
    const QByteArray Original = FileBytes(Path);
    Open(Path);
    EXPECT_FALSE(Form->MenuItem_Undo->isEnabled());
    EXPECT_EQ(Form->MenuItem_Edit->title(), QStringLiteral("&Edit"));
    EXPECT_EQ(Form->menuBar()->actions().indexOf(Form->MenuItem_Edit->menuAction()), 1); // after File

    TMS3D_Joint &Joint = Form->Model()->Joints[0];
    const QByteArray JointBefore = EditedBytes(Joint);
    Select({0, 4, 0});
    Form->FrameJoint->Edit_Name->setText(QStringLiteral("Arm"));
    Form->FrameJoint->Edit_Position0->setText(QStringLiteral("7"));
    Form->FrameJoint->Button_Update->click();
    const QByteArray JointAfter = EditedBytes(Joint);
    EXPECT_TRUE(Form->Modified());
    EXPECT_EQ(Form->MenuItem_Undo->text(), QStringLiteral("Undo Update Joint# 0"));
    const QByteArray Saved = SaveAs(QStringLiteral("saved.ms3d"));
    EXPECT_FALSE(Form->Modified());

    Select({0, 4, 0, 0, 1});
    Form->FrameKeyFrameRot->Edit_Time->setText(QStringLiteral("9"));
    Form->FrameKeyFrameRot->Button_Update->click();
    EXPECT_TRUE(Form->Modified());
    EXPECT_EQ(Form->MenuItem_Undo->text(), QStringLiteral("Undo Update Joint# 0 keyFramesRot# 1"));

    // Back to the saved step: nothing left to save, so closing would not ask.
    Press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(Form->Model()->Joints[0].KeyFramesRot[1].Time, 1.0f);
    EXPECT_FALSE(Form->Modified());
    EXPECT_EQ(Form->FrameKeyFrameRot->Edit_Time->text(), QStringLiteral("1.0000")); // the shown panel follows
    EXPECT_EQ(Form->MenuItem_Redo->text(), QStringLiteral("Redo Update Joint# 0 keyFramesRot# 1"));

    // Before the saved step: modified again, and every byte as read.
    Select({0, 4, 0});
    Press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(EditedBytes(Joint).toHex(), JointBefore.toHex());
    EXPECT_TRUE(Form->Modified());
    EXPECT_EQ(Form->FrameJoint->Edit_Name->text(), QStringLiteral("Hip"));
    EXPECT_FALSE(Form->MenuItem_Undo->isEnabled());
    EXPECT_EQ(SaveAs(QStringLiteral("undone.ms3d")), Original);
    EXPECT_FALSE(Form->Modified());

    // Redo both ways; the saved state is now the one before them.
    Press(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    EXPECT_EQ(EditedBytes(Joint).toHex(), JointAfter.toHex());
    EXPECT_EQ(Form->FrameJoint->Edit_Name->text(), QStringLiteral("Arm"));
    EXPECT_TRUE(Form->Modified());
    EXPECT_EQ(SaveAs(QStringLiteral("redone.ms3d")), Saved);
    Press(Qt::CTRL | Qt::Key_Y);
    EXPECT_EQ(Form->Model()->Joints[0].KeyFramesRot[1].Time, 9.0f);
    EXPECT_TRUE(Form->Modified());

    // Opening a file empties the history: no step may reach the earlier model.
    Dialogs.PromptAnswers.push_back(TSaveAnswer::No);
    Open(Path);
    EXPECT_EQ(Form->EditHistory->Stack->count(), 0);
    EXPECT_FALSE(Form->MenuItem_Undo->isEnabled());
    EXPECT_FALSE(Form->MenuItem_Redo->isEnabled());
    EXPECT_FALSE(Form->Modified());
}

// What an update did is one step, whether it ended in an error or not; an update that
// changed nothing is none, and marks nothing.
TEST_F(EditHistory, OnlyUpdatesThatChangedSomethingAreSteps)
{
    Open(WriteOddModel());
    TMS3D_Joint &Joint = Form->Model()->Joints[0];
    const QByteArray Before = EditedBytes(Joint);
    Select({0, 4, 0});
    TFrameJoint *Panel = Form->FrameJoint;

    Panel->Button_Update->click();
    EXPECT_FALSE(Form->Modified());
    EXPECT_EQ(Form->EditHistory->Stack->count(), 0);

    Panel->Edit_Name->setText(QStringLiteral("Arm"));
    Panel->Edit_Rotation1->setText(QStringLiteral("abc"));
    Panel->Button_Update->click();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0].Text, QStringLiteral("'abc' is not a valid floating point value."));
    EXPECT_TRUE(Form->Modified());
    EXPECT_EQ(QByteArray(Joint.Name, 3), "Arm");
    EXPECT_EQ(Form->EditHistory->Stack->count(), 1);

    Form->MenuItem_Undo->trigger();
    EXPECT_EQ(EditedBytes(Joint).toHex(), Before.toHex());
    EXPECT_FALSE(Form->Modified());
    EXPECT_TRUE(Form->close());
    EXPECT_EQ(Dialogs.Prompts, 0);
}

// Pressing Update on every panel of every entity without typing changes nothing: the
// saved file is the one saved without any edit, byte for byte, for files of other tools.
TEST_F(EditHistory, UpdatingEveryEntityUntouchedSavesTheSameBytes)
{
    const QDir Fixtures = FixtureFolder();
    const QStringList Files = FixtureNames();
    if (Files.isEmpty())
        GTEST_SKIP() << "no real model files at " << TESSARIN_FIXTURES_DIR;
    int Updates = 0;
    TEditorFrame *const Panels[] = {Form->FrameModel, Form->FrameMaterial, Form->FrameJoint,
                                    Form->FrameKeyFramePos, Form->FrameKeyFrameRot};
    const auto UpdateShownPanel = [&](const QModelIndex &Node) {
        ++Updates;
        Form->TreeView_Entities->SelectNode(Node);
        for (TEditorFrame *Panel : Panels)
            if (Panel->isVisible() && Panel != Form->FrameModel)
                return Panel->Button_Update->click();
        Form->FrameModel->Button_Update->click();
    };
    // Tens of thousands of keyframes: after the first of a list has come through the tree,
    // the others are handed to the same panel directly, which is what the tree would do.
    const auto UpdateKeyFrame = [&](auto *Panel, auto *KeyFrame) {
        ++Updates;
        Panel->ShowEntity(KeyFrame, Panel->OnModified);
        Panel->Button_Update->click();
    };
    for (const QString &File : Files) {
        SCOPED_TRACE(File.toStdString());
        Open(Fixtures.filePath(File));
        // A file saved from a foreign one is no model either, and saving over it would ask.
        for (const char *Saved : {"plain.ms3d", "updated.ms3d"})
            QFile::remove(Dir.filePath(QLatin1String(Saved)));
        const QByteArray Plain = SaveAs(QStringLiteral("plain.ms3d"));
        auto *Tree = Form->TreeModel_Entities;
        Updates = 0;
        // Every node that opens a panel: the root, the materials, the joints and their keyframes.
        std::function<void(const QModelIndex &)> Walk = [&](const QModelIndex &Node) {
            const std::optional<TEntityAddress> Address = TEntityTreeModel::AddressOf(Node);
            const TEntityKind Kind = Address ? Address->Kind : TEntityKind::Model;
            if (Address && (Kind == TEntityKind::Model || Kind == TEntityKind::Material || Kind == TEntityKind::Joint ||
                            (Address->IsKeyFrame() && Node.row() == 0)))
                UpdateShownPanel(Node);
            else if (Address && Kind == TEntityKind::KeyFrameRot)
                UpdateKeyFrame(Form->FrameKeyFrameRot, std::get<TMS3D_KeyFrameRot *>(Tree->EntityOf(Node)));
            else if (Address && Kind == TEntityKind::KeyFramePos)
                UpdateKeyFrame(Form->FrameKeyFramePos, std::get<TMS3D_KeyFramePos *>(Tree->EntityOf(Node)));
            const std::optional<TEntityKind> Listed = TEntityTreeModel::ListKindOf(Node);
            if (Listed == TEntityKind::Vertex || Listed == TEntityKind::Triangle || Listed == TEntityKind::Group)
                return;
            for (int Row = 0; Row < Tree->rowCount(Node); ++Row)
                Walk(Tree->index(Row, 0, Node));
        };
        Walk(Form->NodeModel);
        EXPECT_GT(Updates, 0);
        EXPECT_TRUE(Dialogs.Errors.empty());
        EXPECT_FALSE(Form->Modified());
        EXPECT_EQ(Form->EditHistory->Stack->count(), 0);
        EXPECT_TRUE(SaveAs(QStringLiteral("updated.ms3d")) == Plain);
    }
}

// A quoted text shows every character it holds, markup as typed, and stays short.
TEST_F(EditHistory, ABadNumberIsQuotedLiterally)
{
    Select({0});
    struct TCase
    {
        QString Typed;
        QString Shown;
    };
    const QString Long = QStringLiteral("1") + QString(1'000'000, u'2') + QStringLiteral("x");
    const TCase Cases[] = {
        {QStringLiteral("<b>12</b>"), QStringLiteral("<b>12</b>")},
        {QStringLiteral("1<br>2"), QStringLiteral("1<br>2")},
        {QString::fromUtf16(u"\x01" "2"), QStringLiteral("\\x012")},
        {QString::fromUtf16(u"1\0002\t3", 5), QStringLiteral("1\\02\\t3")},
        {QStringLiteral("12\u202E34"), QStringLiteral("12\\u202E34")},
        {Long, QStringLiteral("1") + QString(119, u'2') + QStringLiteral("[... 999762 characters left out ...]") +
                   QString(119, u'2') + QStringLiteral("x")},
    };
    for (const TCase &Case : Cases) {
        Dialogs.Errors.clear();
        Form->FrameModel->Edit_FPS->setText(Case.Typed);
        Form->FrameModel->Button_Update->click();
        ASSERT_EQ(Dialogs.Errors.size(), 1u);
        EXPECT_EQ(Dialogs.Errors[0].Text, QLatin1Char('\'') + Case.Shown +
                                              QStringLiteral("' is not a valid floating point value."));
    }
    EXPECT_FALSE(Form->Modified());
}

} // namespace
