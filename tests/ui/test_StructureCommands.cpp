// The window's structure edits and fixes: deleting each kind of entity and undoing it
// gives back the exact file; a joint's rename takes its children along in one step; the
// Problems pane mends every planted problem until the check finds none.

#include "support_WindowTest.h"
#include "tests/edit/planted_problems.h"

#include "document/unit_Document.h"
#include "document/unit_EditHistory.h"
#include "ui/editors/frame_Joint.h"
#include "ui/editors/frame_Material.h"
#include "ui/panes/pane_Problems.h"
#include "ui/panes/unit_ModelInspector.h"
#include "ui/panes/unit_ProblemFixes.h"
#include "ui/unit_StructureCommands.h"
#include "ui/unit_ViewLink.h"
#include "ui/view3d/frame_AnimationBar.h"
#include "ui/view3d/frame_View3D.h"
#include "scene/unit_ScenePose.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QUndoStack>

namespace {

QByteArray FileBytes(const QString &Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

class StructureCommands : public TWindowTest
{
protected:
    QString Write(const TModelChange &Change)
    {
        TMS3D_Model Model;
        LoadChangedModel(Model, Change);
        Model.SaveToFile(Dir.filePath(QStringLiteral("model.ms3d")));
        return Dir.filePath(QStringLiteral("model.ms3d"));
    }

    void Open(const QString &Path)
    {
        Dialogs.FileAnswers.push_back(Path);
        Form->MenuItem_OpenMS3DFile->trigger();
        // The check of a new model runs once the window is idle.
        QCoreApplication::processEvents();
    }

    QByteArray SaveAs(const QString &Name)
    {
        Dialogs.FileAnswers.push_back(Dir.filePath(Name));
        Form->MenuItem_SaveMS3DFile->trigger();
        return FileBytes(Dir.filePath(Name));
    }

    void Select(const TEntityAddress &Address)
    {
        const QModelIndex Node = Form->TreeModel_Entities->IndexOf(Address);
        ASSERT_TRUE(Node.isValid());
        Form->TreeView_Entities->SelectNode(Node);
    }

    QString Caption(const TEntityAddress &Address) const
    {
        return Form->TreeModel_Entities->IndexOf(Address).data().toString();
    }

    int Listed(TEntityKind Kind) const
    {
        return Form->TreeModel_Entities->rowCount(Form->TreeModel_Entities->CategoryIndex(Kind));
    }

    const std::vector<TMS3D_Problem> &Problems() const { return Form->Document->Problems(); }
};

// The clean model with a fifth vertex that no triangle uses, so that every kind can go.
void WithUnusedVertex(TMS3D_Model &M)
{
    M.Vertices.emplace_back(&M).BoneId = 0;
    M.NumVertices = 5;
    M.TrailingBytes = CleanSections(5, 3);
}

} // namespace

TEST_F(StructureCommands, DeletingThenUndoingEachKindGivesBackTheExactFile)
{
    const QString Path = Write(WithUnusedVertex);
    const QByteArray Original = FileBytes(Path);
    const TEntityAddress Cases[] = {
        TEntityAddress::Vertex(4),         TEntityAddress::Triangle(1),       TEntityAddress::Group(0),
        TEntityAddress::Material(0),       TEntityAddress::Joint(1),          TEntityAddress::KeyFrameRot(0, 1),
        TEntityAddress::KeyFramePos(2, 0),
    };
    for (const TEntityAddress &Address : Cases) {
        SCOPED_TRACE(EntityCaption(Address).toStdString());
        Open(Path);
        const TEntityKind Kind = Address.Owner().Kind;
        const int Before = Listed(Kind);
        Select(Address);
        ASSERT_TRUE(Form->StructureCommands->MenuItem_Delete->isEnabled());
        Form->StructureCommands->MenuItem_Delete->trigger();
        EXPECT_TRUE(Form->Modified());
        EXPECT_EQ(Form->MenuItem_Undo->text(), QStringLiteral("Undo Delete ") + TEditHistory::Label(Address));
        if (!Address.IsKeyFrame()) {
            EXPECT_EQ(Listed(Kind), Before - 1);
        }
        EXPECT_TRUE(Problems().empty());
        const QByteArray Deleted = SaveAs(QStringLiteral("deleted.ms3d"));
        Form->MenuItem_Undo->trigger();
        EXPECT_EQ(Listed(Kind), Before);
        EXPECT_EQ(SaveAs(QStringLiteral("undone.ms3d")), Original);
        Form->MenuItem_Redo->trigger();
        EXPECT_EQ(SaveAs(QStringLiteral("redone.ms3d")), Deleted);
        Form->MenuItem_Undo->trigger();
        EXPECT_EQ(SaveAs(QStringLiteral("undone.ms3d")), Original);
    }
}

// A keyframe added at the animation bar's frame holds the pose the joint has there, so
// nothing moves; it is one undo step, and a frame that has one, or the rest pose, is refused.
TEST_F(StructureCommands, AKeyframeAddedAtTheCurrentFrameKeepsThePose)
{
    const QString Path = Write([](TMS3D_Model &M) {
        M.AnimationFPS = 24;
        M.TotalFrames = 10;
        TMS3D_Joint &J = M.Joints[1];
        J.KeyFramesRot = {{1 / 24.0f, {0.1f, 0.2f, 0.3f}}, {5 / 24.0f, {1.5f, -0.4f, 2.9f}}};
        J.KeyFramesTrans = {{1 / 24.0f, {1, 2, 3}}, {5 / 24.0f, {-3, 0, 5}}};
        J.NumKeyFramesRot = J.NumKeyFramesTrans = 2;
    });
    Open(Path);
    const QByteArray Original = FileBytes(Path);
    const TMS3D_Joint &Joint = Form->Model()->Joints[1];
    const float Time = 3 / 24.0f;
    const QQuaternion Rotation = SceneKeyRotationAt(Joint, Time);
    const QVector3D Position = SceneKeyPositionAt(Joint, Time);
    Select(TEntityAddress::Joint(1));

    Form->StructureCommands->MenuItem_AddKeyFrameRot->trigger();
    EXPECT_EQ(Dialogs.Errors.size(), 1u) << "the rest pose has no time";
    Form->View3D->Pane->AnimationBar->Slider_Frame->setValue(3);
    Form->StructureCommands->MenuItem_AddKeyFrameRot->trigger();
    Form->StructureCommands->MenuItem_AddKeyFramePos->trigger();
    ASSERT_EQ(Joint.KeyFramesRot.size(), 3u);
    ASSERT_EQ(Joint.KeyFramesTrans.size(), 3u);
    EXPECT_EQ(Joint.KeyFramesRot[1].Time, Time);
    EXPECT_NEAR(std::abs(QQuaternion::dotProduct(SceneKeyRotationAt(Joint, Time), Rotation)), 1.0f, 1e-6f);
    EXPECT_NEAR((SceneKeyPositionAt(Joint, Time) - Position).length(), 0.0f, 1e-6f);
    EXPECT_EQ(Form->TreeView_Entities->SelectedNode(),
              Form->TreeModel_Entities->IndexOf(TEntityAddress::KeyFramePos(1, 1)));

    Select(TEntityAddress::Joint(1));
    Form->StructureCommands->MenuItem_AddKeyFramePos->trigger();
    EXPECT_EQ(Dialogs.Errors.size(), 2u) << "that frame has a keyframe";
    Form->EditHistory->Stack->undo();
    Form->EditHistory->Stack->undo();
    EXPECT_EQ(SaveAs(QStringLiteral("undone.ms3d")), Original);
}

TEST_F(StructureCommands, AVertexInUseStaysAndSaysWhy)
{
    Open(Write(nullptr));
    Select(TEntityAddress::Vertex(1));
    Form->StructureCommands->MenuItem_Delete->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0].Text, QStringLiteral("Cannot delete Vertex# 1: Triangle# 0 uses it."));
    EXPECT_FALSE(Form->MenuItem_Undo->isEnabled());
    EXPECT_FALSE(Form->Modified());
}

TEST_F(StructureCommands, CaptionsFollowEveryUpdateAndARenameTakesTheChildrenInOneStep)
{
    Open(Write(nullptr));
    Select(TEntityAddress::Material(0));
    Form->FrameMaterial->Edit_Name->setText(QStringLiteral("Leather"));
    Form->FrameMaterial->Button_Update->click();
    EXPECT_EQ(Caption(TEntityAddress::Material(0)), QStringLiteral("Material# 0 (\"Leather\")"));

    Select(TEntityAddress::Joint(1));
    Form->FrameJoint->Edit_Name->setText(QStringLiteral("Elbow"));
    Form->FrameJoint->Button_Update->click();
    EXPECT_EQ(TMS3D_FieldText(Form->Model()->Joints[2].ParentName), "Elbow");
    EXPECT_EQ(Caption(TEntityAddress::Joint(1)), QStringLiteral("Joint# 1 (\"Elbow\")"));
    EXPECT_TRUE(Form->FrameJoint->isVisible());
    EXPECT_EQ(Form->FrameJoint->Edit_Name->text(), QStringLiteral("Elbow"));
    EXPECT_EQ(Form->EditHistory->Stack->count(), 2);

    Form->MenuItem_Undo->trigger();
    EXPECT_EQ(TMS3D_FieldText(Form->Model()->Joints[2].ParentName), "Arm");
    EXPECT_EQ(Caption(TEntityAddress::Joint(1)), QStringLiteral("Joint# 1 (\"Arm\")"));
    EXPECT_EQ(Form->FrameJoint->Edit_Name->text(), QStringLiteral("Arm"));
    Form->MenuItem_Undo->trigger();
    EXPECT_EQ(Caption(TEntityAddress::Material(0)), QStringLiteral("Material# 0 (\"Skin\")"));
    EXPECT_TRUE(Problems().empty());
}

TEST_F(StructureCommands, TheProblemsPaneMendsEveryPlantedProblem)
{
    Open(Write(PlantEverything));
    TProblemFixes *Fixes = Form->StructureCommands->Fixes;
    TPaneProblems *List = Form->Inspector->Problems;
    ASSERT_FALSE(Problems().empty());
    ASSERT_EQ(Problems().front().Code, TMS3D_ProblemCode::SectionInconsistent);
    List->setCurrentIndex(List->model()->index(0, 0));
    ASSERT_TRUE(Fixes->Button_Fix->isEnabled());
    // Dropping the bytes after the joints asks first; no keeps them.
    Dialogs.YesNoAnswers = {false, true};
    Fixes->Button_Fix->click();
    EXPECT_FALSE(Form->Model()->TrailingBytes.isEmpty());
    Fixes->Button_Fix->click();
    EXPECT_TRUE(Form->Model()->TrailingBytes.isEmpty());
    EXPECT_TRUE(Dialogs.Questions.back().Text.contains(QStringLiteral("Drop all 161 bytes")))
        << Dialogs.Questions.back().Text.toStdString();
    EXPECT_NE(Problems().front().Code, TMS3D_ProblemCode::SectionInconsistent);
    Form->MenuItem_Undo->trigger();
    EXPECT_EQ(Problems().front().Code, TMS3D_ProblemCode::SectionInconsistent);
    Form->MenuItem_Redo->trigger();

    for (int Round = 0; Round < 20 && !Problems().empty(); ++Round) {
        List->setCurrentIndex(List->model()->index(0, 0));
        ASSERT_TRUE(Fixes->Button_FixAll->isEnabled()) << ProblemCodeText(Problems().front().Code).toStdString();
        Fixes->Button_FixAll->click();
    }
    EXPECT_TRUE(Problems().empty());
    SaveAs(QStringLiteral("mended.ms3d"));
    TMS3D_Model Again;
    Again.LoadFromFile(Dir.filePath(QStringLiteral("mended.ms3d")));
    EXPECT_TRUE(CheckModel(Again).empty());
}

// A file cut short is mended in the window too: the other problems' fixes say they wait for
// it, Fix on its problem keeps what was read as a whole model and says how many entities
// were missing, and Fix Everything then mends the rest in one undo step; undoing both
// gives back the model as read, cut short.
TEST_F(StructureCommands, ACutShortFileIsMendedByFixAndFixEverything)
{
    TMS3D_Model Planted;
    LoadChangedModel(Planted, [](TMS3D_Model &M) {
        PlantEverything(M);
        M.TrailingBytes.clear();
    });
    const QByteArray Whole = SaveBytes(Planted);
    const QString Path = Dir.filePath(QStringLiteral("cut.ms3d"));
    {
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Whole.left(Whole.size() - 20)); // inside the last joint's keyframes
    }
    Open(Path);
    ASSERT_FALSE(Dialogs.Warnings.empty());
    EXPECT_TRUE(Dialogs.Warnings.back().Text.contains(QStringLiteral("Fix Everything")))
        << Dialogs.Warnings.back().Text.toStdString();
    TProblemFixes *Fixes = Form->StructureCommands->Fixes;
    TPaneProblems *List = Form->Inspector->Problems;
    ASSERT_FALSE(Problems().empty());
    ASSERT_EQ(Problems().front().Code, TMS3D_ProblemCode::FileCutShort);
    // Another problem's fix cannot run on a model cut short, and its controls say so.
    ASSERT_GT(Problems().size(), 1u);
    List->setCurrentIndex(List->model()->index(1, 0));
    EXPECT_FALSE(Fixes->Button_Fix->isEnabled());
    EXPECT_FALSE(Fixes->Button_FixAll->isEnabled());
    EXPECT_TRUE(Fixes->Button_Fix->toolTip().contains(QStringLiteral("fix file-cut-short first")))
        << Fixes->Button_Fix->toolTip().toStdString();
    EXPECT_TRUE(Fixes->Button_FixEverything->isEnabled());
    const std::size_t Warned = Dialogs.Warnings.size();
    List->setCurrentIndex(List->model()->index(0, 0));
    ASSERT_TRUE(Fixes->Button_Fix->isEnabled());
    Fixes->Button_Fix->click();
    ASSERT_EQ(Dialogs.Warnings.size(), Warned + 1);
    EXPECT_TRUE(Dialogs.Warnings.back().Text.contains(QStringLiteral("0 entities were missing and are not invented")))
        << Dialogs.Warnings.back().Text.toStdString();
    ASSERT_FALSE(Problems().empty());
    EXPECT_NE(Problems().front().Code, TMS3D_ProblemCode::FileCutShort);
    EXPECT_EQ(Form->Model()->LastLoad.Status, TMS3D_LoadResult::TStatus::Accepted);

    ASSERT_TRUE(Fixes->Button_FixEverything->isEnabled());
    Fixes->Button_FixEverything->click();
    EXPECT_TRUE(Problems().empty());
    EXPECT_FALSE(Fixes->Button_FixEverything->isEnabled());
    Form->MenuItem_Undo->trigger();
    EXPECT_FALSE(Problems().empty());
    EXPECT_NE(Problems().front().Code, TMS3D_ProblemCode::FileCutShort);
    Form->MenuItem_Undo->trigger();
    ASSERT_FALSE(Problems().empty());
    EXPECT_EQ(Problems().front().Code, TMS3D_ProblemCode::FileCutShort);
    EXPECT_EQ(Form->Model()->LastLoad.Status, TMS3D_LoadResult::TStatus::CutShort);
    Form->MenuItem_Redo->trigger();
    Form->MenuItem_Redo->trigger();
    EXPECT_TRUE(Problems().empty());
    SaveAs(QStringLiteral("mended.ms3d"));
    TMS3D_Model Again;
    Again.LoadFromFile(Dir.filePath(QStringLiteral("mended.ms3d")));
    EXPECT_EQ(Again.LastLoad.Status, TMS3D_LoadResult::TStatus::Accepted);
    EXPECT_TRUE(CheckModel(Again).empty());
}
