#pragma once

// Ties the 3D view to the window: the pane is the first tab of the side area; a node
// selected in the tree lights up its entity in the view (a keyframe also moves the view
// to its frame); a click in the view selects the entity's node in the tree, which opens
// its panel as any tree selection does.

#include <QModelIndex>
#include <QObject>

class TMainForm;
class TView3DPane;
struct TViewEntity;

class TViewLink : public QObject
{
    Q_OBJECT

public:
    explicit TViewLink(TMainForm *AForm);

    TView3DPane *Pane = nullptr;

    // After the model was loaded or cleared in place.
    void ModelOpened();
    // After a value of the model was changed.
    void ModelEdited();
    // The model is about to be destroyed.
    void ModelGone();

private:
    TMainForm *Form;

    void TreeSelectionChanged();
    void ViewClicked(const TViewEntity &Entity);
};
