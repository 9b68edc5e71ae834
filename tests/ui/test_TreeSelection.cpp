// A selection of several entities made without the tree: the tree shows them all as
// selected nodes, the 3D view lights them all, and the panel is the primary's; a click
// in the tree still selects one. The selection's frame is the one the animation bar shows.

#include "tests/ui/support_MainForm.h"

#include "document/unit_Selection.h"
#include "ui/unit_ViewLink.h"
#include "ui/view3d/frame_AnimationBar.h"
#include "ui/view3d/frame_View3D.h"

#include <QToolButton>

#include <algorithm>

namespace {

void BuildRiggedStrip(TMS3D_Model &Model)
{
    TModelBuilder Build{Model};
    Build.AddVertex(0, 0, 0).BoneId = 0;
    Build.AddVertex(1, 0, 0).BoneId = 1;
    Build.AddVertex(0, 1, 0);
    Build.AddVertex(1, 1, 0);
    Build.AddTriangle(0, 1, 2);
    Build.AddTriangle(2, 1, 3);
    Build.AddGroup("strip", {0, 1});
    Build.AddJoint("root", 0, 0);
    Build.AddJoint("arm", 0, 0);
    Model.TotalFrames = 10;
}

TEST_F(MainForm, SeveralSelectedEntitiesShowAsSeveralNodesAndAllLightUp)
{
    Open(WriteModel(QStringLiteral("strip.ms3d"), BuildRiggedStrip));
    const std::vector<TEntityAddress> Chosen = {TEntityAddress::Triangle(1), TEntityAddress::Vertex(3),
                                                TEntityAddress::Joint(1)};
    ASSERT_TRUE(Form->Selection->Replace(Chosen, TEntityAddress::Joint(1)));

    const auto NodeOf = [&](const TEntityAddress &Entity) { return Form->TreeModel_Entities->IndexOf(Entity); };
    QModelIndexList Rows = Form->TreeView_Entities->selectionModel()->selectedIndexes();
    ASSERT_EQ(Rows.size(), 3);
    for (const TEntityAddress &Entity : Chosen)
        EXPECT_TRUE(Rows.contains(NodeOf(Entity))) << EntityCaption(Entity).toStdString();
    EXPECT_EQ(Form->TreeView_Entities->SelectedNode(), NodeOf(TEntityAddress::Joint(1)));
    EXPECT_EQ(VisiblePanel(), TPanel::Joint);
    EXPECT_EQ(Form->FrameJoint->Edit_Name->text(), QStringLiteral("arm"));

    const TViewScene &Scene = Form->View3D->Pane->Scene;
    EXPECT_EQ(Scene.Selected, Chosen);
    ASSERT_EQ(Scene.HighlightRanges.size(), 1u); // the triangle's corners
    EXPECT_EQ(Scene.HighlightRanges[0].Count, 3);
    // Vertex 3 itself and vertex 1, which the joint moves.
    std::vector<QVector3D> Points = Scene.HighlightPoints();
    std::sort(Points.begin(), Points.end(), [](const QVector3D &L, const QVector3D &R) { return L.y() < R.y(); });
    EXPECT_EQ(Points, (std::vector<QVector3D>{{1, 0, 0}, {1, 1, 0}}));

    // The primary alone again: the tree lets the others go.
    ASSERT_TRUE(Form->Selection->Select(TEntityAddress::Joint(1)));
    EXPECT_EQ(Form->TreeView_Entities->selectionModel()->selectedIndexes(),
              QModelIndexList{NodeOf(TEntityAddress::Joint(1))});

    ClickOn(NodeOf(TEntityAddress::Vertex(2)));
    EXPECT_EQ(Form->Selection->Entities(), std::vector{TEntityAddress::Vertex(2)});
    Rows = Form->TreeView_Entities->selectionModel()->selectedIndexes();
    EXPECT_EQ(Rows, QModelIndexList{NodeOf(TEntityAddress::Vertex(2))});
    EXPECT_EQ(Form->View3D->Pane->Scene.Selected, std::vector{TEntityAddress::Vertex(2)});
    EXPECT_EQ(VisiblePanel(), TPanel::Vertex);
}

TEST_F(MainForm, TheAnimationBarShowsTheSelectionsFrameAndSetsIt)
{
    Open(WriteModel(QStringLiteral("strip.ms3d"), BuildRiggedStrip));
    TView3DPane *Pane = Form->View3D->Pane;
    Form->Selection->SetFrame(4);
    EXPECT_EQ(Pane->AnimationBar->Frame(), 4);
    EXPECT_EQ(Pane->Scene.Frame, 4);
    Pane->AnimationBar->Button_Forward->click();
    EXPECT_EQ(Form->Selection->Frame(), 5);
    EXPECT_EQ(Pane->Scene.Frame, 5);
}

} // namespace

// What lights up comes in the selection's order, whatever kinds are mixed in it.
TEST_F(MainForm, SeveralSelectedEntitiesLightUpInTheSelectionsOrder)
{
    Open(WriteModel(QStringLiteral("strip.ms3d"), BuildRiggedStrip));
    const std::vector<TEntityAddress> Chosen = {TEntityAddress::Triangle(1), TEntityAddress::Joint(1),
                                                TEntityAddress::Group(0), TEntityAddress::Triangle(0),
                                                TEntityAddress::Joint(0)};
    ASSERT_TRUE(Form->Selection->Replace(Chosen, TEntityAddress::Group(0)));

    const TViewScene &Scene = Form->View3D->Pane->Scene;
    ASSERT_EQ(Scene.HighlightRanges.size(), 3u);
    EXPECT_EQ(Scene.HighlightRanges[0].First, 3);
    EXPECT_EQ(Scene.HighlightRanges[0].Count, 3);
    EXPECT_EQ(Scene.HighlightRanges[1].First, 0);
    EXPECT_EQ(Scene.HighlightRanges[1].Count, 6);
    EXPECT_EQ(Scene.HighlightRanges[2].First, 0);
    EXPECT_EQ(Scene.HighlightRanges[2].Count, 3);
    // Vertex 1 for the arm, then vertex 0 for the root.
    EXPECT_EQ(Scene.HighlightPoints(), (std::vector<QVector3D>{{1, 0, 0}, {0, 0, 0}}));
}
