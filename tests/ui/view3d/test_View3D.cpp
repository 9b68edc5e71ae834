// The 3D view in the window without OpenGL (the offscreen platform): the pane, its ties to
// the tree and the animation controls work; only the drawing is missing.

#include "tests/ui/support_WindowTest.h"
#include "tests/model/model_io.h"

#include "ui/form_Main.h"
#include "ui/unit_ViewLink.h"
#include "ui/view3d/frame_View3D.h"

#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class View3D : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        Pane = Form->View3D->Pane;
    }

    void Open(const std::function<void(TMS3D_Model &)> &Build)
    {
        Dialogs.FileAnswers.push_back(WriteModel(QStringLiteral("model.ms3d"), Build));
        Form->MenuItem_OpenMS3DFile->trigger();
        ASSERT_TRUE(Dialogs.Errors.empty());
    }

    QByteArray ModelBytes() const { return SaveBytes(*Form->Model()); }

    TView3DPane *Pane = nullptr;
};

// Two joints with keyframes, a vertex bound to each, two triangles in two groups.
void BuildAnimatedModel(TMS3D_Model &Model)
{
    TModelBuilder Build{Model};
    Build.AddVertex(0, 0, 0).BoneId = 0;
    Build.AddVertex(1, 0, 0).BoneId = 1;
    Build.AddVertex(0, 1, 0).BoneId = 1;
    Build.AddTriangle(0, 1, 2);
    Build.AddTriangle(2, 1, 0);
    Build.AddGroup("front", {0}).MaterialIndex = 0;
    Build.AddGroup("back", {1}).MaterialIndex = 0;
    Build.AddMaterial("paint");
    Build.AddJoint("root", 2, 2);
    TMS3D_Joint &Arm = Build.AddJoint("arm", 3, 0);
    SetName(Arm.ParentName, "root");
    Arm.Position[0] = 1;
    Model.AnimationFPS = 10;
    Model.TotalFrames = 30;
}

TEST_F(View3D, IsTheFrontTabShownAtStartAndSaysWhenThereIsNoOpenGL)
{
    auto *Dock = qobject_cast<QDockWidget *>(Pane->parentWidget());
    ASSERT_NE(Dock, nullptr);
    EXPECT_EQ(Dock->windowTitle(), QStringLiteral("3D View"));
    EXPECT_TRUE(Dock->isVisible());
    ASSERT_FALSE(Form->MenuItem_View->actions().isEmpty());
    EXPECT_EQ(Form->MenuItem_View->actions().front(), Dock->toggleViewAction());
    for (QDockWidget *Other : Form->tabifiedDockWidgets(Dock))
        EXPECT_FALSE(Other->isVisible() && !Other->visibleRegion().isEmpty()) << "another tab is in front";

    EXPECT_EQ(Pane->View, nullptr);
    EXPECT_TRUE(Pane->Label_NoOpenGL->isVisible());
    EXPECT_TRUE(Pane->Label_NoOpenGL->text().contains(QStringLiteral("OpenGL")));

    // Everything else goes on: a file opens and the view knows its model.
    Open(BuildAnimatedModel);
    EXPECT_EQ(Pane->Scene.Model, Form->Model());
    EXPECT_EQ(Pane->Slider_Frame->maximum(), 30);
    EXPECT_TRUE(Dialogs.Warnings.empty());
}

TEST_F(View3D, ATreeSelectionLightsUpItsEntity)
{
    Open(BuildAnimatedModel);
    // Categories: 0 vertices, 1 triangles, 2 groups, 3 materials, 4 joints.
    const struct
    {
        QModelIndex Node;
        std::optional<TEntityAddress> Expected;
    } Cases[] = {
        {Node({0}), {}},
        {Node({0, 0, 2}), TEntityAddress::Vertex(2)},
        {Node({0, 1, 1}), TEntityAddress::Triangle(1)},
        {Node({0, 2, 1}), TEntityAddress::Group(1)},
        {Node({0, 2, 1, 0}), TEntityAddress::Triangle(1)}, // a group's triangle index: that triangle
        {Node({0, 3, 0}), TEntityAddress::Material(0)},
        {Node({0, 4, 1}), TEntityAddress::Joint(1)},
        {Node({0, 4, 1, 0}), TEntityAddress::Joint(1)},    // the joint's keyframe list
        {Node({0, 4}), {}},
    };
    for (const auto &Case : Cases) {
        ASSERT_TRUE(Case.Node.isValid());
        Form->TreeView_Entities->SelectNode(Case.Node);
        EXPECT_EQ(Pane->Scene.Selected, Case.Expected) << Form->TreeModel_Entities->Caption(Case.Node).toStdString();
    }

    // A group lights up its batch, a material every group that uses it.
    Form->TreeView_Entities->SelectNode(Node({0, 3, 0}));
    EXPECT_EQ(Pane->Scene.HighlightRanges.size(), 2u);

    // A keyframe also moves the view to its frame: keyframe 2 of "arm" is at 2 s, 10 frames a second.
    Form->TreeView_Entities->SelectNode(Node({0, 4, 1, 0, 2}));
    EXPECT_EQ(Pane->Scene.Selected, (TEntityAddress::Joint(1)));
    EXPECT_FLOAT_EQ(Pane->Scene.Frame, SceneFrameOfTime(*Form->Model(), 2.0f));
    EXPECT_EQ(Pane->Slider_Frame->value(), int(Pane->Scene.Frame));
}

TEST_F(View3D, PlayingMovesTheFrameButNeverTheModel)
{
    Open(BuildAnimatedModel);
    const QByteArray Before = ModelBytes();
    EXPECT_EQ(Pane->Label_Frame->text(), QStringLiteral("Frame Rest / 30"));
    Pane->Button_Play->click();
    ASSERT_TRUE(Pane->Playing());
    QTest::qWait(250);
    Pane->Button_Play->click();
    EXPECT_FALSE(Pane->Playing());
    EXPECT_GE(Pane->Scene.Frame, 1.0f);
    EXPECT_LE(Pane->Scene.Frame, 30.0f);
    EXPECT_EQ(ModelBytes(), Before);
    EXPECT_FALSE(Form->Modified());

    // Dragging the slider pauses and shows that frame.
    Pane->Button_Play->click();
    Pane->Slider_Frame->setValue(7);
    EXPECT_FALSE(Pane->Playing());
    EXPECT_EQ(Pane->Label_Frame->text(), QStringLiteral("Frame 7 / 30"));

    // A model without frames cannot play.
    Open([](TMS3D_Model &Model) { BuildSampleModel(Model); });
    EXPECT_FALSE(Pane->Button_Play->isEnabled());
    EXPECT_FALSE(Pane->Slider_Frame->isEnabled());
}

TEST_F(View3D, BrokenIndicesNamesAndNumbersAreSkippedNotFollowed)
{
    Open([](TMS3D_Model &Model) {
        BuildSampleModel(Model); // triangle and group indices past their lists
        TModelBuilder Build{Model};
        Build.AddVertex(std::nanf(""), INFINITY, 0).BoneId = 100;
        Build.AddGroup("empty", {});
        Model.Groups[0].MaterialIndex = 99;
        // A cycle of parents.
        SetName(Model.Joints[0].ParentName, "keyFramesRot# 2");
        SetName(Model.Joints[1].ParentName, "Material#1");
        Model.Joints[0].KeyFramesRot[1].Time = NAN;
        Model.TotalFrames = 5;
    });
    EXPECT_EQ(Pane->Scene.Model, Form->Model());
    for (int Frame = 0; Frame <= 5; ++Frame)
        Pane->SetFrame(float(Frame));
    for (const QModelIndex &Node : {Node({0, 0, 2}), Node({0, 1, 0}), Node({0, 2, 0, 1}), Node({0, 3, 0}),
                                    Node({0, 4, 0, 0, 1})})
        Form->TreeView_Entities->SelectNode(Node);
    Pane->Scene.PickAt(QPointF(0, 0));
    EXPECT_TRUE(Dialogs.Errors.empty());
}

} // namespace
