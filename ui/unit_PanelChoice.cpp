#include "ui/unit_PanelChoice.h"

#include "document/unit_Document.h"
#include "document/unit_Selection.h"
#include "ui/editors/unit_UserAction.h"
#include "ui/unit_UnappliedTyping.h"

#include <type_traits>

TPanelChoice::TPanelChoice(const TEntityPanels &APanels, TSelection *ASelection, TDocument *ADocument,
                           TUnappliedTyping *ATyping, QObject *Parent)
    : QObject(Parent), Panels(APanels), Selection(ASelection), Document(ADocument), Typing(ATyping)
{
    // Entities joining or leaving beside the primary leave its boxes, and their typing, alone.
    connect(Selection, &TSelection::Changed, this, [this](const TSelectionState &Before) {
        if (Before.Primary != Selection->Primary())
            RunUserAction([this] { ShowPrimary(); });
    });
}

std::array<TEditorFrame *, 7> TPanelChoice::EntityPanels() const
{
    return {Panels.Vertex, Panels.Triangle, Panels.Group, Panels.Material, Panels.Joint, Panels.KeyFramePos,
            Panels.KeyFrameRot};
}

void TPanelChoice::HideEntityPanels()
{
    for (TEditorFrame *Panel : EntityPanels())
        Panel->hide();
}

void TPanelChoice::ShowPrimary()
{
    HideEntityPanels();
    const std::optional<TEntityAddress> Address = Selection->Primary();
    TMS3D_Model *Model = Document->GetModel();
    if (!Address || !Model)
        return;
    // The entity's kind, not the node's caption, picks the panel: a name may contain any
    // label. The model panel shows the model itself, which outlives every clear.
    const auto Show = [&](auto *Panel, auto *Entity) {
        constexpr bool ShowsTheModel = std::is_same_v<decltype(Panel), TFrameModel *>;
        // The panel hands its change to the document, which keeps the undo step and tells
        // everyone who shows the entity.
        const auto OnModified = [this, Place = *Address, Panel](QObject *) {
            Document->RecordEdit(Place, Panel->LastChange.Before, Panel->LastChange.After, Panel);
            Document->SetModified(true);
        };
        Panel->ShowEntity(Entity, OnModified, ShowsTheModel ? nullptr : Model);
        Panel->show();
        Typing->Showing(Panel, *Address);
    };
    WithPanelOf(Panels, ResolveEntity(*Model, *Address), Show);
}
