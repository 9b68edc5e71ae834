#include "ui/unit_Document.h"

#include "ui/unit_EditHistory.h"

#include <QUndoStack>

TDocument::TDocument(QObject *Parent) : QObject(Parent), Model(std::make_unique<TMS3D_Model>())
{
    History = new TEditHistory(*Model, this);
    connect(History->Stack, &QUndoStack::cleanChanged, this, [this](bool Clean) { SetModified(!Clean); });
    connect(History, &TEditHistory::Restored, this,
            [this](const TEntityAddress &Entity) { emit EntityChanged(Entity, nullptr); });
}

TDocument::~TDocument()
{
    // The steps write into the model; none may outlive it.
    History->Clear();
}

void TDocument::SetModified(bool AModified)
{
    if (IsModified == AModified)
        return;
    IsModified = AModified;
    emit ModifiedChanged(IsModified);
}

void TDocument::RecordEdit(const TEntityAddress &Entity, const QByteArray &Before, const QByteArray &After,
                           QObject *By)
{
    History->RecordUpdate(Entity, Before, After);
    emit EntityChanged(Entity, By);
}

void TDocument::ReplaceModel()
{
    emit ModelReplaced();
}

void TDocument::ClearHistory(bool KeepModified)
{
    const bool WasModified = IsModified;
    History->Clear();
    SetModified(KeepModified && WasModified);
}

void TDocument::MarkSaved()
{
    History->SetClean();
    SetModified(false);
}

void TDocument::SetProblems(std::vector<TMS3D_Problem> Problems)
{
    CurrentProblems = std::move(Problems);
    emit ProblemsChanged();
}
