#pragma once

// Undo and redo of the panels' updates. A step remembers where its entity sits in the
// model (kind and indices) and the entity's edited bytes before and after, never a
// pointer: opening a file empties the history, and a step that no longer finds its entity
// does nothing rather than write into memory that belongs to something else.

#include "ui/unit_EntityTree.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QUndoStack;
class TMS3D_Model;

struct TEntityPlace
{
    TNodeKind Kind = TNodeKind::None;
    int Index = -1;    // the entity's, or the keyframe's joint's, place in its list
    int SubIndex = -1; // the keyframe's place in its joint's list
};

class TEditHistory : public QObject
{
    Q_OBJECT

public:
    // Model must outlive every undo and redo; the window clears the history before it
    // lets the model go.
    TEditHistory(TMS3D_Model &AModel, QObject *Parent);

    QUndoStack *Stack = nullptr;

    // Called after an undo or a redo put an entity's bytes back, so that a panel showing
    // that entity can show them.
    std::function<void(const TEntityRef &Entity)> OnRestored;

    static TEntityPlace PlaceOf(const QModelIndex &Node);
    // The step's name, in the tree's words: "MS3D Model", "Joint# 3",
    // "Joint# 3 keyFramesRot# 0".
    static QString Label(const TEntityPlace &Place);

    // "&Edit" with Undo and Redo, their texts naming the step; placed before the menu of
    // Before, or last when that is null.
    QMenu *AddMenu(QMenuBar *Bar, QAction *Before);
    QAction *UndoAction = nullptr;
    QAction *RedoAction = nullptr;

    // An update that has already changed the entity from Before to After.
    void RecordUpdate(const TEntityPlace &Place, const QByteArray &Before, const QByteArray &After);
    // Writes Bytes into the entity at Place, if the model still holds one there.
    void Restore(const TEntityPlace &Place, const QByteArray &Bytes);

    void Clear();
    void SetClean();

private:
    TMS3D_Model &Model;
};
