#pragma once

// File, Import…: a glTF 2.0 model (.glb, .gltf) brought into the window. It asks about
// unsaved changes as File, Open does, and then the model stands in the window as if
// opened, titled with the glTF file's name and marked as unsaved; File, Save proposes
// the same name with .ms3d beside it. What the import lost or substituted is listed once,
// in one warning. Images the glTF file held inside itself are written as PNG files beside
// the model when it is first saved. The import runs off the window's thread with a
// progress dialog (unit_GltfImportRun.h); a cancelled one leaves the window as it was.

#include "import/unit_GltfImport.h"
#include "ui/unit_GltfImportRun.h"

#include <QObject>
#include <QString>

#include <vector>

class QAction;
class TMainForm;

class TGltfImportCommand : public QObject
{
    Q_OBJECT

public:
    // Adds its item to the window's File menu, after Open.
    explicit TGltfImportCommand(TMainForm *AForm);

    QAction *MenuItem_Import = nullptr;

    // Brings in the named file, as the menu item does once its dialog gave the name.
    void ImportFile(const QString &FileName);

    // The thread and dialog of the import under way.
    TGltfImportRun Importer;

protected:
    // A window that closes first stops its import.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TMainForm *Form;
    std::vector<TGltfImage> PendingImages;

    void Run();
    void WriteImagesOnSave(bool Modified);
};

// The name File, Save proposes for a model: an imported glTF file's name with .ms3d in
// place of its own ending, any other name as it is.
QString GltfImportSaveName(const QString &FileName);
