#include "ui/panes/unit_SkeletonLink.h"

#include "document/unit_Document.h"
#include "document/unit_Selection.h"
#include "edit/unit_EditedBytes.h"
#include "model/unit_EntityAddress.h"
#include "ui/editors/unit_UserAction.h"
#include "ui/panes/pane_Skeleton.h"
#include "ui/panes/unit_SkeletonHierarchy.h"
#include "ui/unit_EntityTree.h"
#include "ui/unit_SidePanes.h"

#include <QItemSelectionModel>

TSkeletonLink::TSkeletonLink(TSidePanes *Panes, TEntityTreeView *ATree, TDocument *ADocument,
                             TSelection *ASelection, QObject *Parent)
    : QObject(Parent), Tree(ATree), Document(ADocument), Selection(ASelection)
{
    Pane = new TPaneSkeleton;
    Dock = Panes->AddPane(QStringLiteral("Skeleton"), Pane, true);
    Pane->CanDropJoint = [this](int Joint, int NewParent) {
        return Document->GetModel() && CanReparentJoint(*Document->GetModel(), Joint, NewParent);
    };
    Pane->DropJoint = [this](int Joint, int NewParent) { DropJoint(Joint, NewParent); };
    connect(Pane, &TPaneSkeleton::JointSelected, this,
            [this](int Joint) { RunUserAction([&] { PaneJointSelected(Joint); }); });
    connect(Selection, &TSelection::Changed, this, [this] { Pane->SelectJoint(PrimaryJoint()); });
    connect(Tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Pane->SelectJoint(PrimaryJoint()); });
    connect(Document, &TDocument::ModelReplaced, this, &TSkeletonLink::ShowJoints);
    // A joint's update may have renamed it or given it another parent.
    connect(Document, &TDocument::Changed, this, [this](const TDocumentChange &Change) {
        if (Change.Restructured() || Change.TouchesKind(TEntityKind::Joint))
            ShowJoints();
    });
    ShowJoints();
}

void TSkeletonLink::ShowJoints()
{
    Pane->ShowJoints(Document->GetModel());
    // The numbers may name other joints now; the selection says which joint is meant.
    Pane->SelectJoint(PrimaryJoint());
}

int TSkeletonLink::PrimaryJoint() const
{
    if (const std::optional<TEntityAddress> &Primary = Selection->Primary())
        return Primary->Owner().Kind == TEntityKind::Joint ? Primary->Owner().Index : -1;
    // A joint's keyframe lists, which the tree shows with nothing selected, belong to it.
    const QModelIndex Node = Tree->SelectedNode();
    const std::optional<TEntityKind> Listed = TEntityTreeModel::ListKindOf(Node);
    if (Listed == TEntityKind::KeyFrameRot || Listed == TEntityKind::KeyFramePos)
        if (const std::optional<TEntityAddress> Address = TEntityTreeModel::AddressOf(Node.parent()))
            return Address->Index;
    return -1;
}

void TSkeletonLink::PaneJointSelected(int Joint)
{
    const TEntityAddress Chosen = TEntityAddress::Joint(Joint);
    const TMS3D_Model *Model = Document->GetModel();
    if (Selection->Primary() == Chosen || !Model || !HoldsEntity(*Model, Chosen))
        return;
    // Refused, the pane goes back to the joint that stays selected.
    bool Taken = false;
    try {
        Taken = Selection->Select(Chosen);
    } catch (...) {
        Pane->SelectJoint(PrimaryJoint());
        throw;
    }
    if (!Taken)
        Pane->SelectJoint(PrimaryJoint());
}

bool TSkeletonLink::DropJoint(int Joint, int NewParent)
{
    TMS3D_Model *Model = Document->GetModel();
    if (!Model || !CanReparentJoint(*Model, Joint, NewParent))
        return false;
    TMS3D_Joint &Moved = Model->Joints[std::size_t(Joint)];
    const QByteArray Before = EditedBytes(Moved);
    Moved.SetParentName(NewParent < 0 ? QByteArray() : TMS3D_FieldText(Model->Joints[std::size_t(NewParent)].Name));
    // The panel that shows the joint shows its new parent, as after an undo.
    Document->RecordEdit(TEntityAddress::Joint(Joint), Before, EditedBytes(Moved), this);
    return true;
}
