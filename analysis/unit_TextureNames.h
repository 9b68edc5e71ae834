#pragma once

// Finding a material's texture file the way the 3D view looks for it, so that the model
// check can say which names find nothing. The names come from the model file, so they are
// outside input: written on Windows (backslashes, any letter case), possibly absolute or
// climbing out of the folder. Qt Core only.

#include "analysis/unit_FolderListings.h"

#include <QByteArray>
#include <QString>

// The file that Name (the material's texture field) names, looked up in ModelFolder and
// its subfolders only; empty when there is none. Backslashes are separators; a path
// component that is not there exactly is matched ignoring letter case. The bytes are read
// through the panels' code page, and failing that taken as they are. An absolute name, or
// one whose ".." would climb out of ModelFolder, is not followed. A name that does not
// resolve as written is tried once more as its bare file name in ModelFolder, which finds
// textures that were stored with the modeller's absolute path. The path is in the form of
// FileName8, so a file name that is not UTF-8 survives.
QString ResolveTextureFile(const QString &ModelFolder, const QByteArray &Name);
// The same, with the folders' listings taken from Listings and kept there, for a run that
// looks up many names.
QString ResolveTextureFile(const QString &ModelFolder, const QByteArray &Name, TFolderListings &Listings);
