#pragma once

// Taking a model out of the program: glTF 2.0 (one binary .glb, or a .gltf with its .bin
// and images beside it) and Wavefront OBJ with its .mtl. Everything is made in memory
// first; writing is a separate step, into the folder of the main file only, under names
// the export makes itself (names inside a model never become file names).

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>
#include <vector>

#include "analysis/unit_AnimationClips.h"
#include "export/unit_ExportWarnings.h"

class TMS3D_Model;

enum class TExportFormat { Glb, Gltf, Obj };

struct TExportOptions
{
    TExportFormat Format = TExportFormat::Glb;
    // OBJ: the frame the model is posed at (fractions allowed); none for the rest pose.
    std::optional<float> Frame;
    // glTF: one animation per clip. Without clips given, those the model comment names,
    // else one animation over the whole timeline.
    std::optional<std::vector<TAnimationClip>> Clips;
};

struct TExportFile
{
    QString Name; // a plain name beside the main file; empty for the main file itself
    QByteArray Bytes;
};

struct TExportResult
{
    QString Error;                   // why nothing could be made; empty when it worked
    std::vector<TExportFile> Files;  // the main file first
    std::vector<TExportWarning> Warnings;
    // The permission bits of the model's file: no new file of the export is more readable.
    std::optional<mode_t> SourceMode;
};

// The format a file name's extension asks for (".glb", ".gltf", ".obj" in any case).
std::optional<TExportFormat> ExportFormatOfName(const QString &FileName);
// "glb", "gltf" or "obj".
QString ExportSuffix(TExportFormat Format);
std::optional<TExportFormat> ExportFormatOfSuffix(const QString &Suffix);

// Makes the files for OutFileName (whose base name names the files beside it). The
// model's FileName gives the folder its textures are looked up in.
TExportResult ExportModel(const TMS3D_Model &Model, const QString &OutFileName, const TExportOptions &Options);

// Writes Result's files by the rule every written file follows (model/unit_FileReplace):
// the main one to OutFileName, which keeps a link a link, the others beside the file it
// leads to, under their own names, never through a link. Nothing is replaced until every
// file is written whole; on a failure no target has changed. Returns why it failed, or
// empty.
QString WriteExport(const TExportResult &Result, const QString &OutFileName);
