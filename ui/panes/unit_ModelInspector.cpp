#include "ui/panes/unit_ModelInspector.h"

#include "ui/panes/pane_Problems.h"
#include "ui/panes/pane_Properties.h"
#include "ui/unit_EntityTree.h"
#include "ui/unit_SidePanes.h"

#include <QAction>
#include <QDockWidget>
#include <QTimer>

namespace {

using TKind = TPropertySubject::TKind;

TNodeKind CategoryNode(TEntityKind Kind)
{
    switch (Kind) {
    case TEntityKind::Vertex: return TNodeKind::Vertices;
    case TEntityKind::Triangle: return TNodeKind::Triangles;
    case TEntityKind::Group: return TNodeKind::Groups;
    case TEntityKind::Material: return TNodeKind::Materials;
    case TEntityKind::Joint: return TNodeKind::Joints;
    default: return TNodeKind::Model;
    }
}

} // namespace

TModelInspector::TModelInspector(TSidePanes *Panes, TEntityTreeView *ATree, TEntityTreeModel *ATreeModel,
                                 std::function<const TMS3D_Model *()> AModel, QObject *Parent)
    : QObject(Parent), Tree(ATree), TreeModel(ATreeModel), Model(std::move(AModel))
{
    Properties = new TPaneProperties;
    Problems = new TPaneProblems;
    PropertiesPane = Panes->AddPane(QStringLiteral("Properties"), Properties, true);
    ProblemsPane = Panes->AddPane(Problems->Title(), Problems, true);
    connect(Tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ShowSelected(); });
    connect(Problems, &TPaneProblems::ProblemActivated, this,
            [this](const TMS3D_Problem &Problem) { SelectEntityOf(Problem); });
}

void TModelInspector::ModelReloaded()
{
    const TMS3D_Model *Current = Model();
    ModelSections = Current ? ParseSections(*Current) : TMS3D_Sections();
    // The last model's problems are not this one's.
    Problems->SetProblems({});
    ProblemsPane->setWindowTitle(Problems->Title());
    // Whatever was shown belonged to the model before.
    Shown = {};
    ShowSelected();
    CheckWhenIdle();
}

void TModelInspector::CheckWhenIdle()
{
    if (CheckPending)
        return;
    CheckPending = true;
    QTimer::singleShot(0, this, [this] {
        if (!CheckPending)
            return;
        CheckPending = false;
        RunCheck();
        ShowSelected();
    });
}

void TModelInspector::CheckModel()
{
    RunCheck();
    Refresh();
    if (!ProblemsPane->toggleViewAction()->isChecked())
        ProblemsPane->toggleViewAction()->trigger();
    ProblemsPane->raise();
}

void TModelInspector::RunCheck()
{
    // A check on demand answers for a pending one too.
    CheckPending = false;
    const TMS3D_Model *Current = Model();
    Problems->SetProblems(Current ? ::CheckModel(*Current, ModelSections) : std::vector<TMS3D_Problem>());
    ProblemsPane->setWindowTitle(Problems->Title());
}

void TModelInspector::Refresh()
{
    ShowSelected();
}

void TModelInspector::ShowSelected()
{
    const TMS3D_Model *Current = Model();
    const TPropertySubject Subject = Current ? SubjectOf(Tree->SelectedNode()) : TPropertySubject();
    const QString Text = Current ? PropertiesText(*Current, ModelSections, Problems->Problems(), Subject) : QString();
    Properties->ShowText(Text, Subject == Shown);
    Shown = Subject;
}

TPropertySubject TModelInspector::SubjectOf(const QModelIndex &Node) const
{
    const int Index = TEntityTreeModel::EntityIndexOf(Node);
    const int Sub = TEntityTreeModel::SubIndexOf(Node);
    const auto Category = [](TEntityKind Kind) { return TPropertySubject{TKind::Category, Kind, -1, -1}; };
    switch (TEntityTreeModel::KindOf(Node)) {
    case TNodeKind::None: return {};
    case TNodeKind::Model: return {TKind::Model};
    case TNodeKind::Vertices: return Category(TEntityKind::Vertex);
    case TNodeKind::Triangles: return Category(TEntityKind::Triangle);
    case TNodeKind::Groups: return Category(TEntityKind::Group);
    case TNodeKind::Materials: return Category(TEntityKind::Material);
    case TNodeKind::Joints: return Category(TEntityKind::Joint);
    case TNodeKind::Vertex: return {TKind::Vertex, {}, Index};
    case TNodeKind::Triangle: return {TKind::Triangle, {}, Index};
    // A triangle index belongs to its group.
    case TNodeKind::Group:
    case TNodeKind::TriangleIndex: return {TKind::Group, {}, Index};
    case TNodeKind::Material: return {TKind::Material, {}, Index};
    case TNodeKind::Joint:
    case TNodeKind::KeyFramesRot:
    case TNodeKind::KeyFramesTrans: return {TKind::Joint, {}, Index};
    case TNodeKind::KeyFrameRot: return {TKind::KeyFrameRot, {}, Index, Sub};
    case TNodeKind::KeyFramePos: return {TKind::KeyFramePos, {}, Index, Sub};
    }
    return {};
}

QModelIndex TModelInspector::NodeOf(const TMS3D_Problem &Problem) const
{
    const TNodeKind Category = CategoryNode(Problem.Entity);
    if (Category == TNodeKind::Model || !Problem.Index)
        return TreeModel->RootIndex();
    const QModelIndex List = TreeModel->CategoryIndex(Category);
    const QModelIndex Node = TreeModel->index(*Problem.Index, 0, List);
    // An entity past what the tree lists (it cannot be, as both come from one load) falls
    // to its list rather than to nothing.
    return Node.isValid() ? Node : List;
}

void TModelInspector::SelectEntityOf(const TMS3D_Problem &Problem)
{
    const QModelIndex Node = NodeOf(Problem);
    if (!Node.isValid())
        return;
    for (QModelIndex Parent = Node.parent(); Parent.isValid(); Parent = Parent.parent())
        Tree->expand(Parent);
    Tree->SelectNode(Node);
    Tree->scrollTo(Node);
    // The tree shows its selection only while it has the focus.
    Tree->setFocus(Qt::OtherFocusReason);
}
