#include "ui/unit_ViewLink.h"

#include "ui/form_Main.h"
#include "ui/view3d/frame_View3D.h"

#include <QDockWidget>
#include <QItemSelectionModel>

#include <cmath>

TViewLink::TViewLink(TMainForm *AForm) : QObject(AForm), Form(AForm)
{
    Pane = new TView3DPane(true);
    // Added before any other pane, so it is the tab in front.
    Dock = Form->SidePanes->AddPane(QStringLiteral("3D View"), Pane, true);
    connect(Dock, &QDockWidget::visibilityChanged, this, &TViewLink::PaneVisibilityChanged);
    connect(Form->TreeView_Entities->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TViewLink::TreeSelectionChanged);
    connect(Pane, &TView3DPane::EntityClicked, this, &TViewLink::ViewClicked);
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
    Pane->ShowModel(Form->Model.get(), Form->CurrentFileName);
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

void TViewLink::ModelGone()
{
    Pane->ShowModel(nullptr, {});
}

void TViewLink::TreeSelectionChanged()
{
    const TMS3D_Model *Model = Form->Model.get();
    const QModelIndex Node = Form->TreeView_Entities->SelectedNode();
    if (!Model || !Pane->Scene.Model || Behind)
        return;
    using TKind = TViewEntity::TKind;
    const int Index = TEntityTreeModel::EntityIndexOf(Node);
    const int Sub = TEntityTreeModel::SubIndexOf(Node);
    const auto InRange = [](int I, const auto &List) { return I >= 0 && std::size_t(I) < List.size(); };
    switch (TEntityTreeModel::KindOf(Node)) {
    case TNodeKind::Vertex: Pane->ShowEntity({TKind::Vertex, Index}); return;
    case TNodeKind::Triangle: Pane->ShowEntity({TKind::Triangle, Index}); return;
    case TNodeKind::Group: Pane->ShowEntity({TKind::Group, Index}); return;
    case TNodeKind::TriangleIndex:
        if (InRange(Index, Model->Groups) && InRange(Sub, Model->Groups[std::size_t(Index)].TriangleIndices))
            Pane->ShowEntity({TKind::Triangle, Model->Groups[std::size_t(Index)].TriangleIndices[std::size_t(Sub)]});
        else
            Pane->ShowEntity({});
        return;
    case TNodeKind::Material: Pane->ShowEntity({TKind::Material, Index}); return;
    case TNodeKind::Joint:
    case TNodeKind::KeyFramesRot:
    case TNodeKind::KeyFramesTrans: Pane->ShowEntity({TKind::Joint, Index}); return;
    case TNodeKind::KeyFrameRot:
    case TNodeKind::KeyFramePos: {
        float Time = -1;
        if (InRange(Index, Model->Joints)) {
            const TMS3D_Joint &Joint = Model->Joints[std::size_t(Index)];
            if (TEntityTreeModel::KindOf(Node) == TNodeKind::KeyFrameRot && InRange(Sub, Joint.KeyFramesRot))
                Time = Joint.KeyFramesRot[std::size_t(Sub)].Time;
            if (TEntityTreeModel::KindOf(Node) == TNodeKind::KeyFramePos && InRange(Sub, Joint.KeyFramesTrans))
                Time = Joint.KeyFramesTrans[std::size_t(Sub)].Time;
        }
        const float Frame = std::isfinite(Time) && Time >= 0 ? SceneFrameOfTime(*Model, Time) : -1.0f;
        Pane->ShowEntity({TKind::Joint, Index}, std::isfinite(Frame) ? Frame : -1.0f);
        return;
    }
    default: Pane->ShowEntity({}); return;
    }
}

void TViewLink::ViewClicked(const TViewEntity &Entity)
{
    TNodeKind Category = TNodeKind::None;
    if (Entity.Kind == TViewEntity::TKind::Triangle)
        Category = TNodeKind::Triangles;
    else if (Entity.Kind == TViewEntity::TKind::Joint)
        Category = TNodeKind::Joints;
    else
        return;
    TEntityTreeModel *Tree = Form->TreeModel_Entities;
    const QModelIndex Parent = Tree->CategoryIndex(Category);
    if (Entity.Index < 0 || Entity.Index >= Tree->rowCount(Parent))
        return;
    const QModelIndex Node = Tree->index(Entity.Index, 0, Parent);
    for (QModelIndex Up = Parent; Up.isValid(); Up = Up.parent())
        Form->TreeView_Entities->expand(Up);
    Form->TreeView_Entities->SelectNode(Node);
    Form->TreeView_Entities->scrollTo(Node);
}
