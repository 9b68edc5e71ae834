// Typing left in a panel when the selection moves on: the window asks to apply it, and
// each answer does what it says, whichever way the selection moved.

#include "tests/ui/support_MainForm.h"

#include "document/unit_EditHistory.h"
#include "ui/editors/frame_Joint.h"
#include "ui/editors/frame_Model.h"

#include <QUndoStack>

namespace {

TEST_F(MainForm, LeavingTypingAsksAndEachAnswerDoesWhatItSays)
{
    Open(WriteSample());
    const QModelIndex Joint = Node({0, 4, 0});
    const QModelIndex Vertex = Node({0, 0, 0});
    ClickOn(Joint);
    Form->FrameJoint->Edit_Name->setText(QStringLiteral("Hip"));

    Dialogs.ApplyAnswers = {TApplyAnswer::Cancel};
    ClickOn(Vertex);
    ASSERT_EQ(Dialogs.ApplyQuestions, std::vector<QString>{QStringLiteral("Apply the changes to Joint# 0?")});
    EXPECT_EQ(Form->TreeView_Entities->SelectedNode(), Joint);
    EXPECT_EQ(VisiblePanel(), TPanel::Joint);
    EXPECT_EQ(Form->FrameJoint->Edit_Name->text(), QStringLiteral("Hip"));

    Dialogs.ApplyAnswers = {TApplyAnswer::Discard};
    Form->TreeView_Entities->SelectNode(Vertex); // as a pick in the 3D view selects
    EXPECT_EQ(VisiblePanel(), TPanel::Vertex);
    EXPECT_EQ(Form->EditHistory->Stack->count(), 0);
    EXPECT_FALSE(Form->Modified());

    ClickOn(Joint);
    EXPECT_EQ(Form->FrameJoint->Edit_Name->text(), QStringLiteral("Material#1"));
    Form->FrameJoint->Edit_Name->setText(QStringLiteral("Hip"));
    Dialogs.ApplyAnswers = {TApplyAnswer::Apply};
    ClickOn(Vertex);
    EXPECT_EQ(VisiblePanel(), TPanel::Vertex);
    EXPECT_STREQ(Form->Model()->Joints[0].Name, "Hip");
    EXPECT_EQ(Form->EditHistory->Stack->count(), 1);
    EXPECT_TRUE(Form->Modified());

    // Without typing, or back on the same node, nothing is asked.
    ClickOn(Joint);
    ClickOn(Vertex);
    EXPECT_EQ(Dialogs.ApplyQuestions.size(), 3u);
    EXPECT_TRUE(Dialogs.AllAnswersUsed());
}

TEST_F(MainForm, TypingThatCannotBeAppliedStaysWithItsPanel)
{
    Open(WriteSample());
    ClickOn(Node({0}));
    Form->FrameModel->Edit_FPS->setText(QStringLiteral("fast"));
    Dialogs.ApplyAnswers = {TApplyAnswer::Apply};
    ClickOn(Node({0, 4, 0}));
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Form->TreeView_Entities->SelectedNode(), Node({0}));
    EXPECT_EQ(VisiblePanel(), TPanel::Model);
    EXPECT_EQ(Form->FrameModel->Edit_FPS->text(), QStringLiteral("fast"));
    EXPECT_FALSE(Form->Modified());
}

TEST_F(MainForm, ApplyingARenameThatRenamesChildrenStillReachesTheChosenNode)
{
    Open(WriteSample());
    ClickOn(Node({0, 4, 1}));
    Form->FrameJoint->Edit_ParentName->setText(QStringLiteral("Material#1"));
    Form->FrameJoint->Button_Update->click();
    ClickOn(Node({0, 4, 0}));
    Form->FrameJoint->Edit_Name->setText(QStringLiteral("Hip"));

    Dialogs.ApplyAnswers = {TApplyAnswer::Apply};
    ClickOn(Node({0, 3, 0}));
    EXPECT_EQ(Form->TreeView_Entities->SelectedNode(), Node({0, 3, 0}));
    EXPECT_EQ(VisiblePanel(), TPanel::Material);
    EXPECT_STREQ(Form->Model()->Joints[1].ParentName, "Hip");
    EXPECT_EQ(Form->EditHistory->Stack->count(), 2);
}

} // namespace
