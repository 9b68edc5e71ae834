#pragma once

// A small, clean model for the analysis tests: every kind of entity, every later section,
// and nothing the check could report. Tests change one thing and look at what is found.

#include "tests/model/model_io.h"
#include "tests/model/ms3d_bytes.h"

#include <functional>

// 4 vertices on joints 0..2 (one unattached), 3 triangles in 2 groups, 2 materials,
// 3 joints "Root" <- "Arm" <- "Hand" with increasing keyframe times.
inline void BuildCleanModel(TMS3D_Model &Model)
{
    for (int I = 0; I < 4; ++I) {
        TMS3D_Vertex &Vertex = Model.Vertices.emplace_back(&Model);
        Vertex.Position[0] = float(I);
        Vertex.BoneId = int8_t(I - 1);
    }
    for (int I = 0; I < 3; ++I) {
        TMS3D_Triangle &Triangle = Model.Triangles.emplace_back(&Model);
        Triangle.VertexIndices[0] = uint16_t(I);
        Triangle.VertexIndices[1] = uint16_t(I + 1);
        Triangle.VertexIndices[2] = 3;
        Triangle.GroupIndex = I < 2 ? 0 : 1;
    }
    TMS3D_Group &Body = Model.Groups.emplace_back(&Model);
    Body.TriangleIndices = {0, 1};
    Body.MaterialIndex = 1;
    TMS3D_Group &Head = Model.Groups.emplace_back(&Model);
    Head.TriangleIndices = {2};
    Head.MaterialIndex = -1;
    for (TMS3D_Group &Group : Model.Groups)
        Group.NumTriangles = uint16_t(Group.TriangleIndices.size());
    Model.Materials.emplace_back(&Model).SetName("Skin");
    Model.Materials.emplace_back(&Model).SetName("Cloth");
    const char *Names[3][2] = {{"Root", ""}, {"Arm", "Root"}, {"Hand", "Arm"}};
    for (const auto &[Name, Parent] : Names) {
        TMS3D_Joint &Joint = Model.Joints.emplace_back(&Model);
        Joint.SetName(Name);
        Joint.SetParentName(Parent);
        Joint.KeyFramesRot = {{0.0f, {0, 0, 0}}, {1.0f, {0.5f, 0, 0}}};
        Joint.KeyFramesTrans = {{0.0f, {0, 0, 0}}, {0.5f, {0, 1, 0}}, {1.0f, {0, 2, 0}}};
        Joint.NumKeyFramesRot = 2;
        Joint.NumKeyFramesTrans = 3;
    }
    Model.NumVertices = 4;
    Model.NumTriangles = 3;
    Model.NumGroups = 2;
    Model.NumMaterials = 2;
    Model.NumJoints = 3;
    Model.TotalFrames = 24; // the last keyframe, at 1 s, is at frame 24 of the default 24 a second
    Model.Joints.reserve(8); // room for a test to add joints without moving the others
}

// Everything later revisions write after the joints, for NumVertices vertices and
// NumJoints joints: one group comment, a model comment, vertex extras of the given
// sub-version (bone ids -1, weights 100/0/0), joint colours and model extras.
inline QByteArray CleanSections(int NumVertices, int NumJoints, int VertexSubVersion = 3)
{
    TFileBytes F;
    F.I32(1);
    F.I32(1).I32(0).I32(5).Raw("head!");
    F.I32(0).I32(0);
    F.I32(1).I32(4).Raw("note");
    F.I32(VertexSubVersion);
    for (int V = 0; V < NumVertices; ++V) {
        F.U8(0xFF).U8(0xFF).U8(0xFF).U8(100).U8(0).U8(0);
        for (int W = 1; W < VertexSubVersion; ++W)
            F.I32(W);
    }
    F.I32(1);
    for (int J = 0; J < NumJoints; ++J)
        F.F32(1).F32(0.5f).F32(float(J));
    F.I32(1).F32(0.25f).I32(2).F32(0.5f);
    return F.Bytes;
}

// Saves the model and loads the bytes into Into, so that the check sees a real file.
inline void ThroughFile(const TMS3D_Model &Model, TMS3D_Model &Into)
{
    LoadBytes(Into, SaveBytes(Model));
}

using TModelChange = std::function<void(TMS3D_Model &)>;

// A clean model with its sections, changed by Change, as loaded from its saved bytes.
inline void LoadChangedModel(TMS3D_Model &Loaded, const TModelChange &Change)
{
    TMS3D_Model Model;
    BuildCleanModel(Model);
    Model.TrailingBytes = CleanSections(4, 3);
    if (Change)
        Change(Model);
    ThroughFile(Model, Loaded);
}
