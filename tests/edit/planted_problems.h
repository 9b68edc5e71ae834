#pragma once

// Models with planted problems, one table for every code that has a fix, shared by the
// tests of the fixes, of --fix and of the Problems pane: each case is the clean model of
// the analysis tests changed in one way, and a last case plants them all at once.

#include "analysis/unit_ProblemCodes.h"
#include "tests/analysis/analysis_testing.h"
#include "tests/analysis/problem_code_printing.h"

#include <limits>
#include <vector>

struct TPlantedProblem
{
    TMS3D_ProblemCode Code; // the code the change plants
    TModelChange Change;
    int Cut = 0; // bytes cut off the end of the saved file
};

// The clean model with its sections, changed and saved as the case says, loaded back.
inline void LoadPlanted(TMS3D_Model &Loaded, const TPlantedProblem &Case)
{
    TMS3D_Model Model;
    BuildCleanModel(Model);
    Model.TrailingBytes = Case.Cut > 0 ? QByteArray() : CleanSections(4, 3);
    if (Case.Change)
        Case.Change(Model);
    const QByteArray Bytes = SaveBytes(Model);
    LoadBytes(Loaded, Bytes.left(Bytes.size() - Case.Cut));
}

inline void PlantNotFinite(TMS3D_Model &M)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    M.Vertices[0].Position[1] = NaN;
    M.Triangles[1].S[2] = std::numeric_limits<float>::infinity();
    M.Materials[0].Shininess = NaN;
    M.Materials[1].Diffuse[3] = NaN; // as stored: the load puts the transparency there
    M.Joints[1].KeyFramesRot[1].Rotation[0] = NaN;
    M.Joints[1].KeyFramesTrans[0].Time = NaN;
    M.AnimationFPS = NaN;
    // Joint 2's green in the joint colours of CleanSections(4, 3).
    M.TrailingBytes.replace(41 + 4 + 4 * 14 + 4 + 12 * 2 + 4, 4, TFileBytes().F32(NaN).Bytes);
}

inline const std::vector<TPlantedProblem> &PlantedProblems()
{
    using C = TMS3D_ProblemCode;
    static const std::vector<TPlantedProblem> Cases = {
        // Inside the last keyframe: its time was read, its last value was not.
        {C::FileCutShort, nullptr, 3},
        {C::SectionInconsistent, [](TMS3D_Model &M) { M.TrailingBytes += "junk"; }},
        {C::TriangleVertexIndex, [](TMS3D_Model &M) { M.Triangles[0].VertexIndices[1] = 99; }},
        {C::TriangleGroupIndex, [](TMS3D_Model &M) { M.Triangles[2].GroupIndex = 7; }},
        {C::TriangleGroupMismatch, [](TMS3D_Model &M) { M.Triangles[1].GroupIndex = 1; }},
        {C::GroupTriangleIndex,
         [](TMS3D_Model &M) {
             M.Groups[1].TriangleIndices.push_back(50);
             M.Groups[1].NumTriangles = 2;
         }},
        {C::GroupMaterialIndex, [](TMS3D_Model &M) { M.Groups[0].MaterialIndex = 5; }},
        {C::VertexBoneId,
         [](TMS3D_Model &M) {
             M.Vertices[2].BoneId = 9;
             M.TrailingBytes[41 + 4 + 14 * 3 + 1] = char(40); // vertex 3's second extra bone
         }},
        {C::JointParentMissing, [](TMS3D_Model &M) { M.Joints[2].SetParentName("Nobody"); }},
        {C::JointParentCycle, [](TMS3D_Model &M) { M.Joints[0].SetParentName("Hand"); }},
        {C::JointNameDuplicate, [](TMS3D_Model &M) { M.Joints[2].SetName("Arm"); }},
        {C::KeyframeTimeOrder,
         [](TMS3D_Model &M) {
             M.Joints[1].KeyFramesTrans[2].Time = 0.25f;
             M.Joints[2].KeyFramesRot[1].Time = 0.0f;
         }},
        {C::KeyframeAfterEnd, [](TMS3D_Model &M) { M.TotalFrames = 10; M.AnimationFPS = 24; }},
        {C::FrameRate, [](TMS3D_Model &M) { M.AnimationFPS = 0; }},
        {C::CommentIndex, [](TMS3D_Model &M) { M.TrailingBytes[8] = 9; }}, // the group comment's index
        {C::ValueNotFinite, PlantNotFinite},
    };
    return Cases;
}

// Every planted change at once, in one model (the vertex index last, as it deletes); the
// file is not cut.
inline void PlantEverything(TMS3D_Model &M)
{
    for (const TPlantedProblem &Planted : PlantedProblems())
        if (Planted.Change)
            Planted.Change(M);
}
