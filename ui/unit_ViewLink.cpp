#include "ui/unit_ViewLink.h"

#include "document/unit_Document.h"
#include "model/unit_EntityAddress.h"
#include "ui/unit_EntityTree.h"
#include "ui/unit_SidePanes.h"
#include "ui/view3d/frame_View3D.h"

#include <QDockWidget>
#include <QItemSelectionModel>

#include <algorithm>
#include <cmath>
#include <utility>

TViewLink::TViewLink(TSidePanes *Panes, TEntityTreeView *ATree, TEntityTreeModel *ATreeModel, TDocument *ADocument,
                     QObject *Parent)
    : QObject(Parent), Tree(ATree), TreeModel(ATreeModel), Document(ADocument)
{
    Pane = new TView3DPane(true);
    // Added before any other pane, so it is the tab in front.
    Dock = Panes->AddPane(QStringLiteral("3D View"), Pane, true);
    connect(Dock, &QDockWidget::visibilityChanged, this, &TViewLink::PaneVisibilityChanged);
    connect(Tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TViewLink::TreeSelectionChanged);
    connect(Pane, &TView3DPane::EntityClicked, this, &TViewLink::ViewClicked);
    connect(Document, &TDocument::ModelReplaced, this, &TViewLink::ModelOpened);
    connect(Document, &TDocument::Changed, this, [this](const TDocumentChange &Change) {
        // Entities that went or moved are read again, as after an open.
        if (Change.Restructured())
            return ModelOpened();
        // The mesh goes to the card at rest: a change of its vertices, corners or groups
        // builds and uploads again the batches that use them.
        const auto OfMesh = [](const TEntityAddress &Entity) {
            return Entity.Kind == TEntityKind::Vertex || Entity.Kind == TEntityKind::Triangle
                || Entity.Kind == TEntityKind::Group;
        };
        const std::vector<TEntityAddress> &Named = Change.Entities;
        if (std::any_of(Named.begin(), Named.end(), OfMesh))
            MeshEdited(Change);
        if (!std::all_of(Named.begin(), Named.end(), OfMesh))
            ModelEdited();
    });
}

bool TViewLink::Shown() const
{
    return Dock->isVisible() && !Dock->visibleRegion().isEmpty();
}

void TViewLink::PaneVisibilityChanged(bool Visible)
{
    if (!Visible || !Behind)
        return;
    Behind = false;
    Pane->ShowModel(Document->GetModel(), Document->FileName());
    TreeSelectionChanged();
}

void TViewLink::ModelOpened()
{
    // The old model's entities are gone either way; the new one is read when it is seen.
    Pane->ShowModel(nullptr, {});
    Behind = true;
    if (Shown())
        PaneVisibilityChanged(true);
}

void TViewLink::ModelEdited()
{
    if (Behind)
        return;
    if (Shown())
        Pane->ModelEdited();
    else
        Behind = true;
}

void TViewLink::MeshEdited(const TDocumentChange &Change)
{
    // Hidden or behind already, the mesh is read again when it is seen.
    if (Behind || !Shown()
        || !Pane->MeshEdited(Change.IndicesOf(TEntityKind::Vertex), Change.IndicesOf(TEntityKind::Triangle),
                             Change.IndicesOf(TEntityKind::Group)))
        ModelOpened();
}

void TViewLink::ModelGone()
{
    Pane->ShowModel(nullptr, {});
}

void TViewLink::TreeSelectionChanged()
{
    if (!Clicking && TreePalette)
        Tree->setPalette(*std::exchange(TreePalette, std::nullopt));
    const TMS3D_Model *Model = Document->GetModel();
    const QModelIndex Node = Tree->SelectedNode();
    if (!Model || !Pane->Scene.Model || Behind)
        return;
    const auto InRange = [](int I, const auto &List) { return I >= 0 && std::size_t(I) < List.size(); };
    // A group's triangle index lights up the triangle it lists.
    if (const std::optional<std::pair<int, int>> Listed = TEntityTreeModel::TriangleIndexOf(Node)) {
        const auto [Group, Row] = *Listed;
        if (InRange(Group, Model->Groups) && InRange(Row, Model->Groups[std::size_t(Group)].TriangleIndices))
            Pane->ShowEntity(TEntityAddress::Triangle(Model->Groups[std::size_t(Group)].TriangleIndices[std::size_t(Row)]));
        else
            Pane->ShowEntity({});
        return;
    }
    // A joint's keyframe lists light up the joint.
    if (const std::optional<TEntityKind> Listed = TEntityTreeModel::ListKindOf(Node);
        Listed == TEntityKind::KeyFrameRot || Listed == TEntityKind::KeyFramePos) {
        Pane->ShowEntity(TEntityTreeModel::AddressOf(Node.parent()));
        return;
    }
    const std::optional<TEntityAddress> Address = TEntityTreeModel::AddressOf(Node);
    if (!Address || Address->Kind == TEntityKind::Model) {
        Pane->ShowEntity({});
        return;
    }
    if (!Address->IsKeyFrame()) {
        Pane->ShowEntity(Address);
        return;
    }
    // A keyframe lights up its joint and moves the view to its frame.
    float Time = -1;
    if (InRange(Address->Index, Model->Joints)) {
        const TMS3D_Joint &Joint = Model->Joints[std::size_t(Address->Index)];
        if (Address->Kind == TEntityKind::KeyFrameRot && InRange(Address->Sub, Joint.KeyFramesRot))
            Time = Joint.KeyFramesRot[std::size_t(Address->Sub)].Time;
        if (Address->Kind == TEntityKind::KeyFramePos && InRange(Address->Sub, Joint.KeyFramesTrans))
            Time = Joint.KeyFramesTrans[std::size_t(Address->Sub)].Time;
    }
    const float Frame = std::isfinite(Time) && Time >= 0 ? SceneFrameOfTime(*Model, Time) : -1.0f;
    Pane->ShowEntity(Address->Owner(), std::isfinite(Frame) ? Frame : -1.0f);
}

void TViewLink::ViewClicked(const TEntityAddress &Entity)
{
    const QModelIndex Node = TreeModel->IndexOf(Entity);
    if (!Node.isValid())
        return;
    for (QModelIndex Up = Node.parent(); Up.isValid(); Up = Up.parent())
        Tree->expand(Up);
    // The tree highlights its selection only while it has the focus, which stays in the
    // view; the row picked there shows in the focused colours all the same.
    if (!TreePalette) {
        TreePalette = Tree->palette();
        QPalette Shown = *TreePalette;
        for (QPalette::ColorRole Role : {QPalette::Highlight, QPalette::HighlightedText})
            Shown.setColor(QPalette::Inactive, Role, Shown.color(QPalette::Active, Role));
        Tree->setPalette(Shown);
    }
    Clicking = true;
    Tree->SelectNode(Node);
    Clicking = false;
    Tree->scrollTo(Node, QAbstractItemView::PositionAtCenter);
}
