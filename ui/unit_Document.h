#pragma once

// The open model and what belongs to it: the model itself, the file it came from, the
// undo history, whether it holds unsaved changes and what the last check found. The
// window, the panes and the view learn of every change through its signals, so that a
// change made in one place reaches all of them the same way: a panel's update, an undo
// or a redo are each one "entity changed", an open is one "model replaced".

#include "analysis/unit_ModelCheck.h"
#include "model/unit_EntityAddress.h"
#include "model/unit_MS3D.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class TEditHistory;

class TDocument : public QObject
{
    Q_OBJECT

public:
    explicit TDocument(QObject *Parent = nullptr);
    ~TDocument() override;

    // The same object for the whole run: opening a file reloads it in place.
    std::unique_ptr<TMS3D_Model> Model;
    QString CurrentFileName = QStringLiteral("Blank MS3D");
    // Each update that changed something is one step; Modified follows its clean state.
    TEditHistory *History = nullptr;

    bool Modified() const { return IsModified; }
    void SetModified(bool AModified);

    // A panel's update changed the entity's bytes from Before to After: one undo step.
    // By is the panel, which already shows the change.
    void RecordEdit(const TEntityAddress &Entity, const QByteArray &Before, const QByteArray &After, QObject *By);
    // The model was loaded or cleared in place: its earlier entities are gone.
    void ReplaceModel();
    // The steps name entities of a model that is gone. The unsaved changes go with them
    // unless KeepModified says they still stand.
    void ClearHistory(bool KeepModified = false);
    // The model was written to CurrentFileName: what it holds now is what is saved.
    void MarkSaved();

    const std::vector<TMS3D_Problem> &Problems() const { return CurrentProblems; }
    void SetProblems(std::vector<TMS3D_Problem> Problems);

signals:
    // The entity's bytes changed in place; By made the change (a panel), or is null when
    // the history put bytes back.
    void EntityChanged(const TEntityAddress &Entity, QObject *By);
    void ModelReplaced();
    void ModifiedChanged(bool Modified);
    void ProblemsChanged();

private:
    bool IsModified = false;
    std::vector<TMS3D_Problem> CurrentProblems;
};
