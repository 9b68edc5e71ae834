#pragma once

// Typing left in a panel is not dropped silently. Before the tree's selection leaves the
// entity a panel shows while its boxes hold typing that Update would store, the window
// asks "Apply the changes to Joint# 14?": Apply stores the typing as Update does, Discard
// lets it go, Cancel puts the selection back and keeps the typing. Every way the
// selection moves (a click, a key, a pick in the 3D view, a problem activated) passes here.
// A change of the model's structure or a new model drops the typing: the entity it was
// for may be gone.

#include "model/unit_EntityAddress.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

class QWidget;
class TDialogs;
class TDocument;
class TEditorFrame;
class TEntityTreeModel;
class TEntityTreeView;

class TUnappliedTyping : public QObject
{
public:
    TUnappliedTyping(QWidget *AWindow, TEntityTreeView *ATree, TEntityTreeModel *ATreeModel, TDocument *ADocument,
                     TDialogs *ADialogs);

    // Asked before the panels change for the tree's selection. True: go on with the node
    // selected now. False when the panels must stay as they are: the user cancelled (the
    // selection is back on the panel's node), or this is that move back, or applying
    // changed the tree and the selection was moved on to the chosen node again.
    bool MayLeave();
    // The panel now shows the entity of Node.
    void Showing(TEditorFrame *APanel, const TEntityAddress &AAddress, const QModelIndex &ANode);

private:
    void Forget();
    void SelectBack();
    bool Apply();

    QWidget *Window;
    TEntityTreeView *Tree;
    TEntityTreeModel *TreeModel;
    TDialogs *Dialogs;
    QPointer<TEditorFrame> Panel;
    TEntityAddress Address;
    QPersistentModelIndex Node;
    bool MovingBack = false;
    bool KeepAfterCancel = false;
};
