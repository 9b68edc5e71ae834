#include "scene/unit_SceneMesh.h"

#include "model/unit_MS3D.h"
#include "scene/unit_ScenePose.h"

void TSceneBatch::MarkDirty(std::size_t) {}

void TSceneMesh::Build(const TMS3D_Model &Model)
{
    Batches.clear();
    Batches.resize(Model.Groups.size());
    for (std::size_t G = 0; G < Batches.size(); ++G)
        Batches[G].Group = int(G);
}

bool TSceneMesh::ApplyPose(const TScenePose &) { return false; }
void TSceneMesh::ApplyRest() {}
void TSceneMesh::ClearDirty() {}

std::size_t TSceneMesh::CornerCount() const
{
    std::size_t Count = 0;
    for (const TSceneBatch &Batch : Batches)
        Count += Batch.Corners.size();
    return Count;
}
