#pragma once

// Ties the entity tree to the selection both ways. A node the user selects (a click, a
// key) becomes the selection: its entity, or nothing for a node that is no entity (the
// five lists, a joint's keyframe lists, a group's triangle indices), which stays selected
// in the tree. When the primary may not move, the tree goes back to it. A selection made
// anywhere else shows in the tree as its nodes, parents opened, scrolled to the primary;
// an empty one moves the tree off an entity's node to its list.

#include <QObject>

#include <functional>

class TEntityTreeView;
class TSelection;

class TTreeSelection : public QObject
{
public:
    TTreeSelection(TEntityTreeView *ATree, TSelection *ASelection, QObject *Parent);

    // Runs Fill, which empties and fills the tree's lists, without taking the moves of
    // the tree's selection that it causes for the user's: the entities are still selected.
    void WhileFilling(const std::function<void()> &Fill);
    // The tree shows the selection again, as after any change of it.
    void ShowSelection();

private:
    void TreeSelectionChanged();

    TEntityTreeView *Tree;
    TSelection *Selection;
    bool Following = false;
};
