#pragma once

// The window's changes of structure and what follows any change. Edit, Delete removes the
// selected entity, Edit, Sort Keyframes orders the selected joint's keyframes, and the two
// Add Keyframe items add a keyframe to the selected joint at the selection's frame, holding
// the pose the joint has there, each as one undo step (the renumbering is edit/unit_StructureEdits). After every change, undo
// and redo, the tree's captions, the status bar and the panels show the model as it is
// now; after a change of structure the tree is filled again and the selection keeps what
// is still there, with the entity the change was about as its primary, or the one before
// it when it is gone (the tree then shows its list).

#include "model/unit_EntityAddress.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QWidget;
class TDialogs;
class TDocument;
class TEntityTreeModel;
class TEntityTreeView;
class TModelInspector;
class TProblemFixes;
class TSelection;
class TTreeSelection;

// What the commands act on and through, as the window made it.
struct TStructureCommandsParts
{
    QWidget *Window = nullptr; // the commands' parent and the parent of their questions
    TDocument *Document = nullptr;
    TDialogs *Dialogs = nullptr;
    QMenu *EditMenu = nullptr;
    TEntityTreeView *Tree = nullptr;
    TEntityTreeModel *TreeModel = nullptr;
    QLabel *RateStatus = nullptr;
    QLabel *FramesStatus = nullptr;
    TSelection *Selection = nullptr; // what the commands act on, and the current frame
    TTreeSelection *TreeSelection = nullptr;
    TModelInspector *Inspector = nullptr; // whose Problems pane gets the fixes
    // Fills the tree from the model again; shows the panel of the selection's primary.
    std::function<void()> RebuildTree;
    std::function<void()> ShowSelected;
};

class TStructureCommands : public QObject
{
    Q_OBJECT

public:
    explicit TStructureCommands(TStructureCommandsParts AParts);

    QAction *MenuItem_Delete = nullptr;
    QAction *MenuItem_SortKeyFrames = nullptr;
    QAction *MenuItem_AddKeyFrameRot = nullptr;
    QAction *MenuItem_AddKeyFramePos = nullptr;
    // The Problems pane's fixes.
    TProblemFixes *Fixes = nullptr;

    void DeleteSelected();
    void SortSelectedKeyFrames();
    // Kind is KeyFrameRot or KeyFramePos.
    void AddKeyFrameAtCurrentFrame(TEntityKind Kind);

private:
    std::optional<TEntityAddress> Selected() const;
    void SelectionChanged();
    void Restructured(const TEntityAddress &Focus);
    void EntitiesChanged(const std::vector<TEntityAddress> &Entities);

    TStructureCommandsParts Parts;
};

class TMS3D_Model;

// The status bar's two panels: frame rate and total frames.
void ShowModelStatus(QLabel *Rate, QLabel *Frames, const TMS3D_Model &Model);
