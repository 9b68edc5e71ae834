#pragma once

// The model as a glTF 2.0 document: one mesh node with one primitive per group, a node per
// joint under one skeleton node, a skin, and an animation per clip. What glTF has no place
// for goes into extras under the names of unit_GltfExtras.h.

#include "analysis/unit_AnimationClips.h"
#include "export/unit_Export.h"

#include <QString>

#include <vector>

class TMS3D_Model;
struct TMS3D_Sections;
class TExportRig;
class TExportTextures;
class TExportWarnings;

struct TGltfExportInput
{
    const TMS3D_Model &Model;
    const TMS3D_Sections &Sections;
    const TExportRig &Rig;
    TExportTextures &Textures;
    std::vector<TAnimationClip> Clips; // none: one animation over the whole timeline
    bool Binary = true;                // .glb; else .gltf with files beside it
    QString BaseName;                  // a plain name the files beside the main one start with
};

// Fills Result's files (the main file first).
void ExportGltf(const TGltfExportInput &Input, TExportResult &Result, TExportWarnings &Warnings);

// The whole export as glTF: .glb when Binary, else .gltf with its files beside it.
TExportResult ExportModelAsGltf(const TMS3D_Model &Model, const QString &OutFileName, const TExportOptions &Options,
                                bool Binary);
