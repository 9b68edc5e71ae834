#include "ui/unit_TextureBrowse.h"

#include "model/unit_FileName.h"
#include "ui/editors/unit_EditBox.h"
#include "text/unit_Text8.h"
#include "ui/unit_Dialogs.h"

#include <QDir>

namespace {

// The folder part of a model's name, with its last "/"; empty for a model never saved.
QString FolderOf(const QString &ModelFileName)
{
    if (!QDir::isAbsolutePath(ModelFileName))
        return {};
    return ModelFileName.left(ModelFileName.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QString TextureBoxText(const QString &ModelFileName, const QString &Chosen)
{
    const QString Folder = FolderOf(ModelFileName);
    const QString Name = Folder.isEmpty() ? Chosen : QDir(Folder).relativeFilePath(Chosen);
    if (TEditBox::CharactersWithoutByte(Name).isEmpty())
        return Name;
    return Text8ToString(FileName8::ToBytes(Name));
}

std::optional<QString> BrowseTextureFile(TDialogs &Dialogs, QWidget *Parent, const QString &ModelFileName)
{
    TFileDialogRequest Request;
    Request.Kind = TFileDialogRequest::TKind::Open;
    Request.Title = QStringLiteral("Select Texture File");
    Request.Filter = QStringLiteral("Images (*.bmp *.BMP *.dds *.DDS *.gif *.GIF *.jpeg *.JPEG *.jpg *.JPG "
                                    "*.png *.PNG *.tga *.TGA);;All Files (*)");
    Request.Folder = FolderOf(ModelFileName);
    const std::optional<QString> Chosen = Dialogs.ExecFileDialog(Parent, Request);
    if (!Chosen)
        return std::nullopt;
    return TextureBoxText(ModelFileName, *Chosen);
}
