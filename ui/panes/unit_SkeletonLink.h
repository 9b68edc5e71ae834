#pragma once

// Ties the Skeleton pane to the window: the pane follows the document's joints (a load,
// an edit of a joint, a change of structure, undo and redo), a joint selected in the pane
// becomes the selection, and the joint of the selection's primary (or of its keyframes,
// or of the keyframe list the tree shows) is selected in the pane. A joint dropped onto another takes it as its parent in one undo
// step, as if its parent name had been typed in its panel.

#include <QObject>

class QDockWidget;
class TDocument;
class TEntityTreeView;
class TPaneSkeleton;
class TSelection;
class TSidePanes;

class TSkeletonLink : public QObject
{
    Q_OBJECT

public:
    TSkeletonLink(TSidePanes *Panes, TEntityTreeView *ATree, TDocument *ADocument, TSelection *ASelection,
                  QObject *Parent);

    TPaneSkeleton *Pane = nullptr;
    QDockWidget *Dock = nullptr;

    // Gives the joint the parent name of NewParent (-1: none) as one undo step. Refused,
    // returning false, when that would close a cycle, when the name would find another
    // joint, when nothing would change or when the model may not be changed.
    bool DropJoint(int Joint, int NewParent);

private:
    void ShowJoints();
    // The joint of the selection's primary, or -1.
    int PrimaryJoint() const;
    void PaneJointSelected(int Joint);

    TEntityTreeView *Tree;
    TDocument *Document;
    TSelection *Selection;
};
