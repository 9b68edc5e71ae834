#include "ui/unit_UnappliedTyping.h"

#include "document/unit_Document.h"
#include "document/unit_EditHistory.h"
#include "ui/editors/unit_EditorFrame.h"
#include "ui/unit_Dialogs.h"
#include "ui/unit_EntityTree.h"

#include <utility>

TUnappliedTyping::TUnappliedTyping(QWidget *AWindow, TEntityTreeView *ATree, TEntityTreeModel *ATreeModel,
                                   TDocument *ADocument, TDialogs *ADialogs)
    : QObject(AWindow), Window(AWindow), Tree(ATree), TreeModel(ATreeModel), Dialogs(ADialogs)
{
    connect(ADocument, &TDocument::Changed, this, [this](const TDocumentChange &Change) {
        if (Change.Restructured())
            Forget();
    });
    connect(ADocument, &TDocument::ModelReplaced, this, &TUnappliedTyping::Forget);
}

void TUnappliedTyping::Forget()
{
    Panel = nullptr;
    Node = QPersistentModelIndex();
}

void TUnappliedTyping::Showing(TEditorFrame *APanel, const TEntityAddress &AAddress, const QModelIndex &ANode)
{
    Panel = APanel;
    Address = AAddress;
    Node = ANode;
}

bool TUnappliedTyping::MayLeave()
{
    if (MovingBack)
        return false;
    // The click whose press was cancelled ends on the panel's node, and a click there would
    // fill the boxes anew: the typing the user chose to keep stays for that one.
    if (std::exchange(KeepAfterCancel, false) && Tree->SelectedNode() == Node)
        return false;
    // A click on the node the panel shows fills its boxes anew, which is how typing is
    // taken back; only leaving the node asks.
    if (!Panel || Panel->isHidden() || !Node.isValid() || Tree->SelectedNode() == Node ||
        !Panel->HasUnappliedTyping())
        return true;
    const QString Question = QStringLiteral("Apply the changes to %1?").arg(TEditHistory::Label(Address));
    switch (Dialogs->AskApplyChanges(Window, Question)) {
    case TApplyAnswer::Discard: return true;
    case TApplyAnswer::Cancel: SelectBack(); return false;
    case TApplyAnswer::Apply: break;
    }
    return Apply();
}

bool TUnappliedTyping::Apply()
{
    const QPersistentModelIndex Chosen = Tree->SelectedNode();
    const std::optional<TEntityAddress> ChosenAddress = TEntityTreeModel::AddressOf(Chosen);
    try {
        Panel->Button_UpdateClick(Panel);
    } catch (...) {
        // The typing that failed stays in its box, with the panel, for the user to mend.
        SelectBack();
        throw;
    }
    // A rename that renamed children too rebuilt the tree and selected the joint.
    QModelIndex Now = Chosen;
    if (!Now.isValid() && ChosenAddress)
        Now = TreeModel->IndexOf(*ChosenAddress);
    if (!Now.isValid() || Now == Tree->SelectedNode())
        return true;
    Tree->SelectNode(Now);
    Tree->scrollTo(Now);
    return false;
}

void TUnappliedTyping::SelectBack()
{
    MovingBack = true;
    Tree->SelectNode(Node);
    Tree->scrollTo(Node);
    MovingBack = false;
    KeepAfterCancel = true;
}
