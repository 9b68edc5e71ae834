#pragma once

// Ties the 3D view to the window: the pane is the first tab of the side area; a node
// selected in the tree lights up its entity in the view (a keyframe also moves the view
// to its frame); a click in the view selects the entity's node in the tree, which opens
// its panel as any tree selection does. While the pane is hidden the view does no work: it
// catches up with the model when it shows again.

#include <QModelIndex>
#include <QObject>

class QDockWidget;
class TMainForm;
class TView3DPane;
struct TEntityAddress;

class TViewLink : public QObject
{
    Q_OBJECT

public:
    explicit TViewLink(TMainForm *AForm);

    TView3DPane *Pane = nullptr;
    QDockWidget *Dock = nullptr;

    // The document's model was loaded or cleared in place.
    void ModelOpened();
    // A value of the document's model was changed.
    void ModelEdited();
    // The model is about to be destroyed.
    void ModelGone();

private:
    TMainForm *Form;
    // The model changed while the pane was hidden.
    bool Behind = false;

    bool Shown() const;
    void PaneVisibilityChanged(bool Visible);
    void TreeSelectionChanged();
    void ViewClicked(const TEntityAddress &Entity);
};
