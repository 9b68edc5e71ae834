#pragma once

// Which editor panel shows: the one for the kind of the selection's primary, with that
// entity in its boxes, and none for no primary (the model panel, below the others, then
// shows through). A panel's Update hands its change to the document as one undo step.

#include "ui/unit_PanelOfEntity.h"

#include <QObject>

#include <array>

class TDocument;
class TEditorFrame;
class TSelection;
class TUnappliedTyping;

class TPanelChoice : public QObject
{
public:
    // Follows ASelection from now on; ATyping learns which panel shows what.
    TPanelChoice(const TEntityPanels &APanels, TSelection *ASelection, TDocument *ADocument,
                 TUnappliedTyping *ATyping, QObject *Parent);

    // Shows the primary's panel, its boxes filled anew from the entity.
    void ShowPrimary();
    void HideEntityPanels();
    // Every panel but the model's, which shows the model itself and outlives every clear.
    std::array<TEditorFrame *, 7> EntityPanels() const;

private:
    TEntityPanels Panels;
    TSelection *Selection;
    TDocument *Document;
    TUnappliedTyping *Typing;
};
