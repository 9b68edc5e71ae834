#pragma once

// Typing left in a panel is not dropped silently. Before the selection's primary leaves
// the entity a panel shows while its boxes hold typing that Update would store, the window
// asks "Apply the changes to Joint# 14?": Apply stores the typing as Update does, Discard
// lets it go, Cancel leaves the selection where it was and keeps the typing. Every way the
// primary moves (a click, a key, a pick in the 3D view, a problem activated, the Skeleton
// pane) passes here. A change of the model's structure or a new model drops the typing:
// the entity it was for may be gone.

#include "model/unit_EntityAddress.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;
class TDialogs;
class TDocument;
class TEditorFrame;
class TSelection;

class TUnappliedTyping : public QObject
{
public:
    // Guards ASelection's primary from now on.
    TUnappliedTyping(QWidget *AWindow, TSelection *ASelection, TDocument *ADocument, TDialogs *ADialogs);

    // Asked before the primary moves to To. False when it must stay: the user cancelled,
    // or the typing could not be applied (which raises).
    bool MayMoveTo(const std::optional<TEntityAddress> &To);
    // Asked before a click fills the panel's boxes anew, which is how typing is taken
    // back; false for the click whose move was just cancelled, which keeps the typing.
    bool MayRefill();
    // The panel now shows the entity at AAddress.
    void Showing(TEditorFrame *APanel, const TEntityAddress &AAddress);

private:
    void Forget();

    QWidget *Window;
    TDialogs *Dialogs;
    QPointer<TEditorFrame> Panel;
    TEntityAddress Address;
    bool KeepAfterCancel = false;
};
