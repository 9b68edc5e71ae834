/*
 * Fills a caller's model from fixed formulas, so every run measures the same data. Vertices,
 * triangles, groups, materials and joints are appended in turn and tied together by index or, for
 * joints, by parent name. Each list's count field is set by hand after its loop and has to match
 * the list.
 */
#pragma once

// The largest realistic model, built in memory for the benchmarks.

#include "model/unit_MS3D.h"

#include <cstdio>

// 65,535 vertices and triangles, 255 groups sharing 65,535 triangle indices, 128
// materials and 200 joints with 300 rotation and 300 position keyframes each.
inline void BuildLargestModel(TMS3D_Model &Model)
{
    // Elements are appended while the counts are constants, so Model has to come in empty.
    Model.Vertices.reserve(65535);
    for (int I = 0; I < 65535; ++I) {
        TMS3D_Vertex &Vertex = Model.Vertices.emplace_back(&Model);
        Vertex.Position[0] = float(I) * 0.25f;
        Vertex.Position[1] = float(I % 977) - 400.5f;
        Vertex.Position[2] = 1.0f / float(I + 1);
        // At most 99, which fits int8_t; joints 100 to 199 get no vertex directly.
        Vertex.BoneId = int8_t(I % 100);
    }
    Model.NumVertices = 65535;
    Model.Triangles.reserve(65535);
    for (int I = 0; I < 65535; ++I) {
        TMS3D_Triangle &Triangle = Model.Triangles.emplace_back(&Model);
        // Neighbouring triangles share two vertices, and the modulo wraps the end: triangle 65534
        // uses vertices 65534, 0 and 1.
        for (int C = 0; C < 3; ++C)
            Triangle.VertexIndices[C] = uint16_t((I + C) % 65535);
        Triangle.GroupIndex = uint8_t(I % 255);
    }
    Model.NumTriangles = 65535;
    Model.Groups.reserve(255);
    for (int G = 0; G < 255; ++G) {
        TMS3D_Group &Group = Model.Groups.emplace_back(&Model);
        std::snprintf(Group.Name, sizeof Group.Name, "group%d", G);
        // 255 groups of 257 cover each triangle once: the last group ends at 254 * 257 + 256 =
        // 65534.
        for (int I = 0; I < 257; ++I)
            Group.TriangleIndices.push_back(uint16_t(G * 257 + I));
        Group.NumTriangles = 257;
        Group.MaterialIndex = int8_t(G % 128);
    }
    Model.NumGroups = 255;
    Model.Materials.reserve(128);
    for (int M = 0; M < 128; ++M) {
        Model.Materials.emplace_back(&Model).SetName("material" + QByteArray::number(M));
    }
    Model.NumMaterials = 128;
    Model.Joints.reserve(200);
    for (int J = 0; J < 200; ++J) {
        TMS3D_Joint &Joint = Model.Joints.emplace_back(&Model);
        Joint.SetName("joint" + QByteArray::number(J));
        // Each joint hangs from the one before, giving a single chain 200 deep.
        if (J > 0)
            Joint.SetParentName("joint" + QByteArray::number(J - 1));
        Joint.KeyFramesRot.resize(300);
        Joint.KeyFramesTrans.resize(300);
        // Key times are in seconds at 30 a second, so key 299 falls at about 9.97.
        for (int K = 0; K < 300; ++K) {
            Joint.KeyFramesRot[K] = {float(K) / 30, {0.01f * float(K), 0, 0}};
            Joint.KeyFramesTrans[K] = {float(K) / 30, {0, 0.1f * float(K), 0}};
        }
        Joint.NumKeyFramesRot = Joint.NumKeyFramesTrans = 300;
    }
    Model.NumJoints = 200;
    Model.AnimationFPS = 30;
    Model.TotalFrames = 300;
}
