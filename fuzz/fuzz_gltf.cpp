// Reads any bytes as a glTF file (a .glb container or .gltf JSON, told apart by the
// container's magic), with no folder to read other files from. A file brought in must
// give a model the check finds sound, in memory and once saved and read back, whose
// sections read back whole; a refusal must leave the model empty. The sanitizers and
// libFuzzer's limits catch reads out of range, hangs and allocations out of proportion
// to the input.

#include "analysis/unit_ModelCheck.h"
#include "import/unit_GltfImport.h"
#include "model/unit_MS3D.h"
#include "tests/model/model_io.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray Bytes(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
    TMS3D_Model Model;
    const TGltfImportResult Result = ImportGltfBytes(Bytes, QString(), Model);
    if (!Result.Ok) {
        if (Result.Error.isEmpty() || !Model.Vertices.empty() || !Model.Joints.empty() || !Model.Materials.empty())
            std::abort();
        return 0;
    }
    if (!ParseSections(Model).Consistent() || !CheckModel(Model).empty())
        std::abort();
    // What --check would find in the saved file: the names and the sections as read back.
    TMS3D_Model Saved;
    LoadBytes(Saved, SaveBytes(Model));
    if (Saved.LastLoad.TrailingCut || !ParseSections(Saved).Consistent() || !CheckModel(Saved).empty())
        std::abort();
    return 0;
}
