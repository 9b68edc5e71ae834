#pragma once

// Undo and redo of every change of the model. A step is one command (document/
// unit_EditCommands): the edited bytes of one or many entities before and after, named by
// their addresses, or a change of structure with its copy of the lists it may touch. A
// command that the next one merges with stands for both: a drag recorded as many small
// changes of the same entities is one step. Opening a file empties the history.
//
// The history holds at most Limit bytes of steps: as a step is recorded, the oldest steps
// go until the rest fit, though the newest always stays. A saved state whose step went
// can no longer be reached, so no undo makes the model look saved again.

#include "document/unit_DocumentChange.h"
#include "model/unit_EntityAddress.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>


class QUndoStack;
class TMS3D_Model;
class TEditCommand;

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

    // A change that Command describes and that has already been made: one step, or part
    // of the step before when that one merges with it.
    void Record(std::shared_ptr<TEditCommand> Command);

    void Clear();
    void SetClean();

    // 512 MiB, or a quarter of the machine's memory when that is less.
    static qint64 DefaultLimit();
    qint64 Limit() const { return MemoryLimit; }
    // Takes effect as the next step is recorded, or at once when none is undone.
    void SetLimit(qint64 Bytes);
    // What the steps hold, roughly, counting each step's copy of the model after its
    // change though it is made only when the step is first undone, and a merged step once.
    qint64 Held() const { return HeldBytes; }

signals:
    // An undo or a redo changed the model as Change says.
    void Applied(const TDocumentChange &Change);

private:
    friend class TStepCommand;

    void DropOldest();

    TMS3D_Model &Model;
    qint64 MemoryLimit = DefaultLimit();
    qint64 HeldBytes = 0;
    // While the kept steps go into the stack anew, none merges with the one before it.
    bool Refilling = false;
};
