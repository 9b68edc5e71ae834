#include "ui/unit_TreeSelection.h"

#include "document/unit_Selection.h"
#include "ui/editors/unit_UserAction.h"
#include "ui/unit_EntityTree.h"

#include <QItemSelectionModel>
#include <QScopedValueRollback>

TTreeSelection::TTreeSelection(TEntityTreeView *ATree, TSelection *ASelection, QObject *Parent)
    : QObject(Parent), Tree(ATree), Selection(ASelection)
{
    connect(Tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { RunUserAction([this] { TreeSelectionChanged(); }); });
    connect(Selection, &TSelection::Changed, this, &TTreeSelection::ShowSelection);
}

void TTreeSelection::WhileFilling(const std::function<void()> &Fill)
{
    const QScopedValueRollback Hold(Following, true);
    Fill();
}

void TTreeSelection::ShowSelection()
{
    const QScopedValueRollback Hold(Following, true);
    const std::optional<TEntityAddress> &Primary = Selection->Primary();
    if (Selection->Entities().size() > 1) {
        Tree->ShowAddresses(Selection->Entities(), *Primary);
        return;
    }
    if (Primary) {
        if (TEntityTreeModel::AddressOf(Tree->SelectedNode()) != Primary ||
            Tree->selectionModel()->selectedIndexes().size() > 1)
            Tree->ShowAddress(*Primary);
        return;
    }
    // A node that is no entity stands for an empty selection; an entity's falls to its
    // list, as when the lists are filled again. The model's node has no list and stays.
    const std::optional<TEntityAddress> Shown = TEntityTreeModel::AddressOf(Tree->SelectedNode());
    const auto *Entities = qobject_cast<const TEntityTreeModel *>(Tree->model());
    if (Shown && Entities) {
        const QModelIndex List = Entities->CategoryIndex(Shown->Owner().Kind);
        if (List.isValid())
            Tree->SelectNode(List);
    }
}

void TTreeSelection::TreeSelectionChanged()
{
    if (Following)
        return;
    const std::optional<TEntityAddress> Chosen = TEntityTreeModel::AddressOf(Tree->SelectedNode());
    bool Taken = false;
    try {
        Taken = Chosen ? Selection->Select(*Chosen) : Selection->SelectNone();
    } catch (...) {
        ShowSelection();
        throw;
    }
    if (!Taken)
        ShowSelection();
}
