#pragma once

// Undo and redo of the panels' updates. A step remembers where its entity sits in the
// model (kind and indices) and the entity's edited bytes before and after, never a
// pointer: opening a file empties the history, and a step that no longer finds its entity
// does nothing rather than write into memory that belongs to something else.
//
// The history holds at most Limit bytes of steps: as a step is recorded, the oldest steps
// go until the rest fit, though the newest always stays. A saved state whose step went
// can no longer be reached, so no undo makes the model look saved again.

#include "model/unit_EntityAddress.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>


class QUndoStack;
class TMS3D_Model;
class TModelSnapshot;
class THistoryStep;

class TEditHistory : public QObject
{
    Q_OBJECT

public:
    // Model must outlive every undo and redo; the window clears the history before it
    // lets the model go.
    TEditHistory(TMS3D_Model &AModel, QObject *Parent);
    ~TEditHistory() override;

    QUndoStack *Stack = nullptr;

    // The step's name, in the tree's words: "MS3D Model", "Joint# 3",
    // "Joint# 3 keyFramesRot# 0".
    static QString Label(const TEntityAddress &Place);

    // An update that has already changed the entity from Before to After.
    void RecordUpdate(const TEntityAddress &Place, const QByteArray &Before, const QByteArray &After);
    // Writes Bytes into the entity at Place, if the model still holds one there.
    void Restore(const TEntityAddress &Place, const QByteArray &Bytes);
    // A change of the model's structure that has already been made, Before being the
    // whole model as it was: undo puts that back, redo the model as it is now. Focus is
    // the entity the change was about.
    void RecordStructure(const QString &Label, std::unique_ptr<TModelSnapshot> Before, const TEntityAddress &Focus);

    void Clear();
    void SetClean();

    // 512 MiB, or a quarter of the machine's memory when that is less.
    static qint64 DefaultLimit();
    qint64 Limit() const { return MemoryLimit; }
    // Takes effect as the next step is recorded, or at once when none is undone.
    void SetLimit(qint64 Bytes);
    // What the steps hold, roughly, counting each step's copy of the model after its
    // change though it is made only when the step is first undone.
    qint64 Held() const { return HeldBytes; }

signals:
    // An undo or a redo put the entity's bytes back.
    void Restored(const TEntityAddress &Entity);
    // An undo or a redo put back the whole model across a change of its structure.
    void Restructured(const TEntityAddress &Focus);

private:
    friend class TStructureStep;
    friend class TStepCommand;

    void Record(std::shared_ptr<THistoryStep> Step);
    void DropOldest();

    TMS3D_Model &Model;
    qint64 MemoryLimit = DefaultLimit();
    qint64 HeldBytes = 0;
};
