/*
 * Turns each vertex's bone ids and stored percentages into a short list of joints with fractional
 * weights. SkinInfluencesOf decides once for the whole model whether the extras can be used, then
 * calls SkinInfluences per vertex with the matching extra or null.
 */
#include "analysis/unit_SkinWeights.h"

#include "analysis/unit_MS3D_Sections.h"
#include "model/unit_MS3D.h"

TSkinInfluences SkinInfluences(const TMS3D_Vertex &Vertex, const TMS3D_VertexExtra *Extra, int JointCount)
{
    int Joints[4] = {Vertex.BoneId, -1, -1, -1};
    int Weights[4] = {100, 0, 0, 0};
    if (Extra) {
        for (int I = 0; I < 3; ++I)
            Joints[I + 1] = Extra->BoneIds[I];
        if (Extra->Weights[0] != 0 || Extra->Weights[1] != 0 || Extra->Weights[2] != 0) {
            for (int I = 0; I < 3; ++I)
                Weights[I] = Extra->Weights[I];
            // Stored weights 50, 30, 0 give 20 here, yet the run below stops at the 0, leaving 0.5
            // and 0.3.
            Weights[3] = 100 - Weights[0] - Weights[1] - Weights[2];
        }
    }
    const auto Exists = [JointCount](int Joint) { return Joint >= 0 && Joint < JointCount; };

    TSkinInfluences Result;
    if (!Exists(Joints[0]))
        return Result;
    while (Result.Count < 4 && Weights[Result.Count] > 0 && Exists(Joints[Result.Count])) {
        Result.Joint[Result.Count] = Joints[Result.Count];
        Result.Weight[Result.Count] = float(Weights[Result.Count]) / 100.0f;
        ++Result.Count;
    }
    // Joints[0] is known to exist here, so the run is empty only when the first weight is not
    // above 0, as with 0, 60, 40.
    if (Result.Count == 0) {
        Result.Count = 1;
        Result.Joint[0] = Joints[0];
        Result.Weight[0] = 1.0f;
    }
    return Result;
}

std::vector<TSkinInfluences> SkinInfluencesOf(const TMS3D_Model &Model, const TMS3D_Sections &Sections)
{
    // Extras are matched to vertices by index, so a differing count drops them for the whole
    // model.
    const bool HaveExtras = Sections.VertexExtra.State == TMS3D_SectionState::Present
        && Sections.VertexExtras.size() == Model.Vertices.size();
    const int JointCount = int(Model.Joints.size());
    std::vector<TSkinInfluences> Result;
    Result.reserve(Model.Vertices.size());
    for (std::size_t V = 0; V < Model.Vertices.size(); ++V)
        Result.push_back(
            SkinInfluences(Model.Vertices[V], HaveExtras ? &Sections.VertexExtras[V] : nullptr, JointCount));
    return Result;
}
