#include "ui/unit_UnappliedTyping.h"

#include "document/unit_Document.h"
#include "document/unit_EditHistory.h"
#include "document/unit_Selection.h"
#include "ui/editors/unit_EditorFrame.h"
#include "ui/unit_Dialogs.h"

#include <utility>

TUnappliedTyping::TUnappliedTyping(QWidget *AWindow, TSelection *ASelection, TDocument *ADocument,
                                   TDialogs *ADialogs)
    : QObject(AWindow), Window(AWindow), Dialogs(ADialogs)
{
    ASelection->MayMovePrimary = [this](const std::optional<TEntityAddress> &To) { return MayMoveTo(To); };
    connect(ADocument, &TDocument::Changed, this, [this](const TDocumentChange &Change) {
        if (Change.Restructured())
            Forget();
    });
    connect(ADocument, &TDocument::ModelReplaced, this, &TUnappliedTyping::Forget);
}

void TUnappliedTyping::Forget()
{
    Panel = nullptr;
}

void TUnappliedTyping::Showing(TEditorFrame *APanel, const TEntityAddress &AAddress)
{
    Panel = APanel;
    Address = AAddress;
}

bool TUnappliedTyping::MayRefill()
{
    return !std::exchange(KeepAfterCancel, false);
}

bool TUnappliedTyping::MayMoveTo(const std::optional<TEntityAddress> &To)
{
    KeepAfterCancel = false;
    if (!Panel || Panel->isHidden() || To == Address || !Panel->HasUnappliedTyping())
        return true;
    const QString Question = QStringLiteral("Apply the changes to %1?").arg(TEditHistory::Label(Address));
    switch (Dialogs->AskApplyChanges(Window, Question)) {
    case TApplyAnswer::Discard: return true;
    case TApplyAnswer::Cancel: KeepAfterCancel = true; return false;
    case TApplyAnswer::Apply: break;
    }
    try {
        Panel->Button_UpdateClick(Panel);
    } catch (...) {
        // The typing that failed stays in its box, with the panel, for the user to mend.
        KeepAfterCancel = true;
        throw;
    }
    return true;
}
