#pragma once

// The model as Wavefront OBJ, posed at one frame: one `v` line per model vertex in the
// model's order (vertex N of the model is `v` N+1), `vt` and `vn` per corner as stored
// (shared where equal), `g` and `usemtl` per group, and an .mtl with the materials and
// their textures copied beside it.

#include "export/unit_Export.h"

#include <QString>

#include <optional>

class TMS3D_Model;
class TExportRig;
class TExportTextures;
class TExportWarnings;

struct TObjExportInput
{
    const TMS3D_Model &Model;
    const TExportRig &Rig;
    TExportTextures &Textures;
    std::optional<float> Frame; // none: the rest pose, the vertices as stored
    QString BaseName;           // a plain name the files beside the main one start with
};

// Fills Result's files: the .obj first, then the .mtl and the textures.
void ExportObj(const TObjExportInput &Input, TExportResult &Result, TExportWarnings &Warnings);

// The whole export as OBJ, posed at Options.Frame.
TExportResult ExportModelAsObj(const TMS3D_Model &Model, const QString &OutFileName, const TExportOptions &Options);
