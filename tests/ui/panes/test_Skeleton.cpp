// The Skeleton pane: the joints' hierarchy by parent name with its marks, the selection
// shared with the tree, and a joint dropped onto another as one undo step.

#include "tests/ui/support_WindowTest.h"

#include "analysis/unit_ModelCheck.h"
#include "document/unit_Document.h"
#include "document/unit_EditHistory.h"
#include "ui/editors/frame_Joint.h"
#include "ui/form_Main.h"
#include "ui/panes/pane_Skeleton.h"
#include "ui/panes/unit_SkeletonHierarchy.h"
#include "ui/panes/unit_SkeletonLink.h"
#include "ui/unit_StructureCommands.h"

#include <QDockWidget>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QUndoStack>

#include <memory>
#include <set>
#include <string>

namespace {

struct TJointSpec
{
    const char *Name;
    const char *Parent;
};

void BuildJoints(TMS3D_Model &Model, std::initializer_list<TJointSpec> Joints)
{
    TModelBuilder Build{Model};
    for (const TJointSpec &Joint : Joints)
        SetName(Build.AddJoint(Joint.Name, 0, 0).ParentName, Joint.Parent);
}

// The pane's rows as text: a joint's number, "!" when it is marked, its children in
// brackets; roots apart by spaces.
QString Shape(const QTreeWidgetItem *Item)
{
    QString Text = QString::number(TPaneSkeleton::JointOf(Item));
    if (!Item->icon(0).isNull())
        Text += QLatin1Char('!');
    QStringList Children;
    for (int Row = 0; Row < Item->childCount(); ++Row)
        Children << Shape(Item->child(Row));
    return Children.isEmpty() ? Text : Text + QLatin1Char('(') + Children.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString Shape(const TPaneSkeleton &Pane)
{
    QStringList Roots;
    for (int Row = 0; Row < Pane.topLevelItemCount(); ++Row)
        Roots << Shape(Pane.topLevelItem(Row));
    return Roots.join(QLatin1Char(' '));
}

QByteArray SavedBytes(TMS3D_Model &Model, const QString &Path)
{
    Model.SaveToFile(Path);
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

} // namespace

TEST(PaneSkeleton, ShowsJointsUnderTheFirstJointOfTheirParentNameAndMarksTheRest)
{
    struct TCase
    {
        const char *Title;
        std::initializer_list<TJointSpec> Joints;
        const char *Shape;
        std::vector<std::pair<int, const char *>> ToolTips;
    };
    const TCase Cases[] = {
        {"chain", {{"hand", "arm"}, {"root", ""}, {"arm", "root"}}, "1(2(0))", {}},
        {"missing parent", {{"root", ""}, {"arm", "<img src=x>"}}, "0 1!", {{1, "Parent &quot;&lt;img src=x&gt;&quot; not found"}}},
        {"own parent", {{"root", "root"}, {"arm", "root"}}, "0!(1)", {{0, "Its own parent"}}},
        {"two-joint cycle", {{"a", "b"}, {"b", "a"}, {"c", "a"}}, "0!(2) 1!",
         {{0, "Part of a parent cycle"}, {1, "Part of a parent cycle"}}},
        {"duplicate names", {{"x", ""}, {"x", ""}, {"y", "x"}}, "0(2) 1", {}},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Title);
        TMS3D_Model Model;
        BuildJoints(Model, Case.Joints);
        TPaneSkeleton Pane;
        Pane.ShowJoints(&Model);
        EXPECT_EQ(Shape(Pane), QString::fromUtf8(Case.Shape));
        for (const auto &[Joint, ToolTip] : Case.ToolTips)
            EXPECT_TRUE(Pane.ItemOf(Joint)->toolTip(0).contains(QString::fromUtf8(ToolTip)))
                << Pane.ItemOf(Joint)->toolTip(0).toStdString();
        // The same joints as the model check names.
        std::set<int> Checked;
        for (const TMS3D_Problem &Problem : CheckModel(Model))
            if (Problem.Code == TMS3D_ProblemCode::JointParentMissing
                || Problem.Code == TMS3D_ProblemCode::JointParentCycle)
                Checked.insert(Problem.Entity->Index);
        std::set<int> Marked;
        for (int Joint = 0; Pane.ItemOf(Joint); ++Joint)
            if (!Pane.ItemOf(Joint)->icon(0).isNull())
                Marked.insert(Joint);
        EXPECT_EQ(Marked, Checked);
    }
    TMS3D_Model Model;
    BuildJoints(Model, {{"root", ""}, {"arm", "root"}});
    TPaneSkeleton Pane;
    Pane.ShowJoints(&Model);
    EXPECT_EQ(Pane.ItemOf(1)->text(0), QStringLiteral("Joint# 1 (\"arm\")")) << "captioned as the tree captions it";
    Pane.ShowJoints(nullptr);
    EXPECT_EQ(Pane.topLevelItemCount(), 0);
}

// A file may chain as many joints as it holds, each the parent of the next; the pane
// nests them only so deep, and starts again with a root below that.
TEST(PaneSkeleton, StartsAgainAtARootBelowTheDeepestLevel)
{
    TMS3D_Model Model;
    TModelBuilder Build{Model};
    constexpr int Count = 65535;
    for (int J = 0; J < Count; ++J) {
        TMS3D_Joint &Joint = Build.AddJoint(std::to_string(J).c_str(), 0, 0);
        if (J > 0)
            SetName(Joint.ParentName, std::to_string(J - 1).c_str());
    }
    TPaneSkeleton Pane;
    Pane.ShowJoints(&Model);
    EXPECT_EQ(Pane.topLevelItemCount(), (Count + SkeletonLevels - 1) / SkeletonLevels);
    EXPECT_EQ(Pane.ItemOf(SkeletonLevels - 1)->parent(), Pane.ItemOf(SkeletonLevels - 2));
    EXPECT_EQ(Pane.ItemOf(SkeletonLevels)->parent(), nullptr);
    EXPECT_TRUE(Pane.ItemOf(SkeletonLevels)->toolTip(0).contains(QStringLiteral("256 levels deep")));
}

namespace {

class Skeleton : public TWindowTest
{
protected:
    void Open(std::initializer_list<TJointSpec> Joints)
    {
        Dialogs.FileAnswers.push_back(WriteModel(QStringLiteral("model.ms3d"), [&](TMS3D_Model &Model) {
            BuildJoints(Model, Joints);
            Model.Joints[1].KeyFramesRot.push_back({0, {0, 0, 0}});
            Model.Joints[1].NumKeyFramesRot = 1;
        }));
        Form->MenuItem_OpenMS3DFile->trigger();
        Form->Skeleton->Dock->raise();
        QCoreApplication::processEvents();
    }

    TPaneSkeleton *Pane() const { return Form->Skeleton->Pane; }
    QModelIndex NodeOf(const TEntityAddress &Address) const { return Form->TreeModel_Entities->IndexOf(Address); }
    int Steps() const { return Form->EditHistory->Stack->count(); }

    // Drags the joint from the pane to Point of its viewport and drops it there, as a drag
    // of the pane's own ends; the answer is whether the pane took the drop.
    bool DropAt(int Joint, const QPoint &Point)
    {
        const std::unique_ptr<QMimeData> Data(Pane()->JointMime(Joint));
        QDragEnterEvent Enter(Point, Qt::MoveAction, Data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Pane()->viewport(), &Enter);
        QDragMoveEvent Move(Point, Qt::MoveAction, Data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Pane()->viewport(), &Move);
        QDropEvent Drop(Point, Qt::MoveAction, Data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Pane()->viewport(), &Drop);
        EXPECT_EQ(Move.isAccepted(), Drop.isAccepted()) << "the drag shows what the drop does";
        return Drop.isAccepted();
    }
};

} // namespace

TEST_F(Skeleton, SelectsTheSameJointAsTheTree)
{
    Open({{"root", ""}, {"arm", "root"}, {"hand", "arm"}});
    EXPECT_FALSE(Form->Skeleton->Dock->isHidden());
    EXPECT_EQ(Shape(*Pane()), QStringLiteral("0(1(2))"));

    Pane()->setCurrentItem(Pane()->ItemOf(2));
    EXPECT_EQ(Form->TreeView_Entities->SelectedNode(), NodeOf(TEntityAddress::Joint(2)));
    EXPECT_TRUE(Form->TreeView_Entities->isExpanded(NodeOf(TEntityAddress::Joint(2)).parent()));
    EXPECT_TRUE(Form->FrameJoint->isVisible());

    // Leaving typing in the panel asks first; staying keeps both selections where they were.
    Form->FrameJoint->Edit_Name->setText(QStringLiteral("wrist"));
    Dialogs.ApplyAnswers = {TApplyAnswer::Cancel};
    Pane()->setCurrentItem(Pane()->ItemOf(0));
    EXPECT_EQ(Dialogs.ApplyQuestions.size(), 1u);
    EXPECT_EQ(Form->TreeView_Entities->SelectedNode(), NodeOf(TEntityAddress::Joint(2)));
    EXPECT_EQ(Pane()->SelectedJoint(), 2);
    EXPECT_EQ(Form->FrameJoint->Edit_Name->text(), QStringLiteral("wrist"));
    Form->FrameJoint->Edit_Name->setText(QStringLiteral("hand"));

    // A keyframe selects its joint; a node that is no joint's leaves none selected.
    Form->TreeView_Entities->SelectNode(NodeOf(TEntityAddress::KeyFrameRot(1, 0)));
    EXPECT_EQ(Pane()->SelectedJoint(), 1);
    EXPECT_EQ(Form->TreeView_Entities->SelectedNode(), NodeOf(TEntityAddress::KeyFrameRot(1, 0)));
    Form->TreeView_Entities->SelectNode(Form->NodeJoints);
    EXPECT_EQ(Pane()->SelectedJoint(), -1);

    // A deleted joint's child takes its parent, in the pane too, which selects the joint
    // the tree selects after it.
    Pane()->setCurrentItem(Pane()->ItemOf(1));
    Form->StructureCommands->MenuItem_Delete->trigger();
    EXPECT_EQ(Shape(*Pane()), QStringLiteral("0(1)"));
    ASSERT_GE(Pane()->SelectedJoint(), 0);
    EXPECT_EQ(NodeOf(TEntityAddress::Joint(Pane()->SelectedJoint())), Form->TreeView_Entities->SelectedNode());
}

TEST_F(Skeleton, ADropSetsTheParentAsOneUndoStep)
{
    Open({{"root", ""}, {"arm", "root"}, {"hand", "arm"}, {"leg", ""}, {"twin", ""}, {"twin", ""}});
    const QByteArray Original = SavedBytes(*Form->Model(), Dir.filePath(QStringLiteral("before.ms3d")));
    Form->TreeView_Entities->SelectNode(NodeOf(TEntityAddress::Joint(2)));

    EXPECT_TRUE(Form->Skeleton->DropJoint(2, 3));
    EXPECT_EQ(Shape(*Pane()), QStringLiteral("0(1) 3(2) 4 5"));
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Form->FrameJoint->Edit_ParentName->text(), QStringLiteral("leg")) << "the open panel follows";
    EXPECT_EQ(Pane()->SelectedJoint(), 2);
    EXPECT_TRUE(Form->Modified());

    Form->MenuItem_Undo->trigger();
    EXPECT_EQ(SavedBytes(*Form->Model(), Dir.filePath(QStringLiteral("after.ms3d"))), Original);
    EXPECT_EQ(Shape(*Pane()), QStringLiteral("0(1(2)) 3 4 5"));

    // Refused: a cycle, the joint itself, a name another joint shares, the parent it has.
    for (const auto &[Joint, NewParent] : {std::pair{0, 2}, {1, 1}, {3, 4}, {1, 0}})
        EXPECT_FALSE(Form->Skeleton->DropJoint(Joint, NewParent)) << Joint << " onto " << NewParent;
    EXPECT_EQ(Steps(), 1);

    // The real drop: onto a row, then onto the empty area below the rows.
    const auto RowOf = [this](int Joint) { return Pane()->visualItemRect(Pane()->ItemOf(Joint)).center(); };
    EXPECT_FALSE(DropAt(0, RowOf(2)));
    EXPECT_TRUE(DropAt(1, RowOf(3)));
    EXPECT_EQ(Shape(*Pane()), QStringLiteral("0 3(1(2)) 4 5"));
    EXPECT_TRUE(DropAt(1, QPoint(5, Pane()->viewport()->height() - 2)));
    EXPECT_EQ(Shape(*Pane()), QStringLiteral("0 1(2) 3 4 5"));
    EXPECT_TRUE(TMS3D_FieldText(Form->Model()->Joints[1].ParentName).isEmpty());
    // On the line above a row: beside it, under the same parent.
    const QRect Hand = Pane()->visualItemRect(Pane()->ItemOf(2));
    EXPECT_TRUE(DropAt(4, QPoint(Hand.center().x(), Hand.top() + 1)));
    EXPECT_EQ(Shape(*Pane()), QStringLiteral("0 1(2 4) 3 5"));
    EXPECT_EQ(Steps(), 3) << "the undone step gave way to the drops";
    EXPECT_TRUE(Dialogs.Errors.empty());
}
