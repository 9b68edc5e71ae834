#pragma once

// The window's Edit menu over the document's undo history: Undo and Redo, their texts
// naming the step.

class QAction;
class QMenu;
class QMenuBar;
class QUndoStack;

struct TEditMenu
{
    QMenu *Menu = nullptr;
    QAction *Undo = nullptr;
    QAction *Redo = nullptr;
};

// "&Edit", placed before the menu of Before, or last when that is null.
TEditMenu AddEditMenu(QUndoStack &Stack, QMenuBar *Bar, QAction *Before);
