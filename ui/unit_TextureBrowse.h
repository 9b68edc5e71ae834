#pragma once

// The material panel's browse buttons: a file dialog that starts in the model's folder,
// and the chosen file's name as the texture field would hold it, relative to that folder.
// The field's bytes are read through the panels' code page, or failing that taken as they
// are (analysis/unit_TextureNames): a name the code page can hold is given as text, any
// other keeps the file name's own bytes, so the 3D view finds the file either way.

#include <QString>

#include <optional>

class QWidget;
class TDialogs;

// The box text for the file Chosen, relative to the folder of ModelFileName; as it is
// when the model has no file yet. Both are names as FileName8 keeps them.
QString TextureBoxText(const QString &ModelFileName, const QString &Chosen);

// Asks for the file; nothing when cancelled.
std::optional<QString> BrowseTextureFile(TDialogs &Dialogs, QWidget *Parent, const QString &ModelFileName);
