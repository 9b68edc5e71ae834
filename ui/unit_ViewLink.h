#pragma once

// Ties the 3D view to the window: the pane is the first tab of the side area; a node
// selected in the tree lights up its entity in the view (a keyframe also moves the view
// to its frame); a click in the view selects the entity's node in the tree, which opens
// its panel as any tree selection does, and the node shows as selected in the middle of the
// tree even while the tree lacks the focus. While the pane is hidden the view does no work: it
// catches up with the model when it shows again.

#include <QModelIndex>
#include <QObject>
#include <QPalette>

#include <optional>

class QDockWidget;
class TDocument;
class TEntityTreeModel;
class TEntityTreeView;
class TSidePanes;
class TView3DPane;
struct TEntityAddress;
struct TDocumentChange;

class TViewLink : public QObject
{
    Q_OBJECT

public:
    // The pane goes first into Panes; it follows ADocument's model and ATree's selection.
    TViewLink(TSidePanes *Panes, TEntityTreeView *ATree, TEntityTreeModel *ATreeModel, TDocument *ADocument,
              QObject *Parent);

    TView3DPane *Pane = nullptr;
    QDockWidget *Dock = nullptr;

    // The document's model was loaded or cleared in place.
    void ModelOpened();
    // A value of the document's model was changed.
    void ModelEdited();
    // The bytes of vertices, triangles or groups named by Change were changed.
    void MeshEdited(const TDocumentChange &Change);
    // The model is about to be destroyed.
    void ModelGone();

private:
    TEntityTreeView *Tree;
    TEntityTreeModel *TreeModel;
    TDocument *Document;
    // The model changed while the pane was hidden.
    bool Behind = false;
    // The tree's palette before a click in the view made its selection show without the
    // focus; set back at the next selection made elsewhere.
    std::optional<QPalette> TreePalette;
    bool Clicking = false;

    bool Shown() const;
    void PaneVisibilityChanged(bool Visible);
    void TreeSelectionChanged();
    void ViewClicked(const TEntityAddress &Entity);
};
