#pragma once

// File, Export…: asks for the format and its options (TFormExport), then for the file
// name, and writes the copy; what was lost on the way is told in one warning.

#include "formats/unit_ModelFormat.h"
#include "ui/unit_Dialogs.h"

#include <QObject>

class QAction;
class QMenu;
class QWidget;
class TDocument;

class TExportCommand : public QObject
{
    Q_OBJECT

public:
    // Adds the menu item to Menu before Before.
    TExportCommand(QWidget *Window, QMenu *Menu, QAction *Before, TDocument *Document, TDialogs *Dialogs);

    QAction *MenuItem_Export = nullptr;

    void Run();
    // The save dialog for a copy of the model in that format, proposed beside the model.
    static TFileDialogRequest FileRequest(const QString &ModelFileName, const TFormatWriter &Format);

private:
    QWidget *Window;
    TDocument *Document;
    TDialogs *Dialogs;
};
