#include "ui/unit_GltfImportCommand.h"

#include "formats/unit_FormatRegistry.h"
#include "model/unit_FileName.h"
#include "model/unit_MS3D.h"
#include "ui/editors/unit_UserAction.h"
#include "ui/form_Main.h"
#include "document/unit_Document.h"

#include <QAction>
#include <QBuffer>
#include <QEvent>
#include <QMenu>

namespace {

const QString ImportCaption = QStringLiteral("Import glTF");

bool IsGltfName(const QString &Name)
{
    return Name.endsWith(QLatin1String(".glb"), Qt::CaseInsensitive)
        || Name.endsWith(QLatin1String(".gltf"), Qt::CaseInsensitive);
}

} // namespace

QString GltfImportSaveName(const QString &FileName)
{
    if (!IsGltfName(FileName))
        return FileName;
    return FileName.left(FileName.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".ms3d");
}

TGltfImportCommand::TGltfImportCommand(TMainForm *AForm)
    : QObject(AForm), Importer(AForm, AForm->Dialogs), Form(AForm)
{
    Form->installEventFilter(this);
    MenuItem_Import = new QAction(QStringLiteral("&Import glTF File…"), this);
    Form->MenuItem_File->insertAction(Form->MenuItem_SaveMS3DFile, MenuItem_Import);
    connect(MenuItem_Import, &QAction::triggered, this, [this] { RunUserAction([this] { Run(); }); });
    // Images wait for the model they belong to; another model replaces them.
    connect(Form->Document, &TDocument::ModelReplaced, this, [this] { PendingImages.clear(); });
    connect(Form->Document, &TDocument::ModifiedChanged, this, [this](bool Modified) {
        RunUserAction([&] { WriteImagesOnSave(Modified); });
    });
}

void TGltfImportCommand::Run()
{
    if (!Form->AskToKeepChanges())
        return;
    TFileDialogRequest Request;
    Request.Kind = TFileDialogRequest::TKind::Open;
    Request.Title = QStringLiteral("Select a glTF 2.0 model to import");
    Request.Filter = ImportFilter();
    const std::optional<QString> Name = Form->Dialogs->ExecFileDialog(Form, Request);
    if (Name)
        ImportFile(*Name);
}

void TGltfImportCommand::ImportFile(const QString &FileName)
{
    TMS3D_Model Imported;
    const std::optional<TGltfImportResult> Outcome = Importer.Import(FileName, Imported);
    // Cancelled: the window keeps its model, its name and its unsaved changes.
    if (!Outcome)
        return;
    const TGltfImportResult &Result = *Outcome;
    if (!Result.Ok)
        throw EMS3D_FileError(QStringLiteral("Cannot import file %1: %2").arg(FileName8::ForDisplay(FileName), Result.Error));
    // The imported model goes into the window's model the way an opened file does, so the
    // tree, the panels, the view and the check see an open like any other.
    QByteArray Bytes;
    QBuffer Out(&Bytes);
    Out.open(QIODevice::WriteOnly);
    Imported.SaveToStream(Out);
    const auto Load = Form->LoadModelFile;
    Form->LoadModelFile = [&Bytes, Source = Imported.SourceMode](TMS3D_Model &Model, const QString &Name) {
        QBuffer In(&Bytes);
        In.open(QIODevice::ReadOnly);
        Model.LoadFromStream(In);
        // Textures beside the glTF file are looked up in its folder, and what is saved is
        // no more readable than it.
        Model.FileName = Name;
        Model.SourceMode = Source;
    };
    try {
        Form->OpenMS3DFile(FileName8::Absolute(FileName));
    } catch (...) {
        Form->LoadModelFile = Load;
        throw;
    }
    Form->LoadModelFile = Load;
    // Nothing of it is saved as a model yet.
    Form->Document->SetModified(true);
    PendingImages = Result.Images;
    if (!Result.Warnings.empty()) {
        QStringList Lines;
        for (const TGltfWarning &Warning : Result.Warnings)
            Lines << Warning.Code + QStringLiteral(": ") + Warning.Message;
        Form->Dialogs->ShowWarning(Form, ImportCaption,
                                   QStringLiteral("%1 was imported with these changes:\n\n%2")
                                       .arg(FileName8::ForDisplay(FileName), Lines.join(QLatin1Char('\n'))));
    }
}

bool TGltfImportCommand::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == Form && Event->type() == QEvent::Close)
        Importer.Stop();
    return QObject::eventFilter(Watched, Event);
}

// A save marks the document unmodified; the images then go beside the saved file.
void TGltfImportCommand::WriteImagesOnSave(bool Modified)
{
    if (Modified || PendingImages.empty() || IsGltfName(Form->Document->FileName()))
        return;
    const std::vector<TGltfImage> Images = std::move(PendingImages);
    PendingImages.clear();
    QString Error;
    if (!WriteGltfImages(Images, Form->Document->FileName(), Form->Model()->SourceMode, &Error))
        Form->Dialogs->ShowWarning(Form, ImportCaption, Error);
}
