#pragma once

// Small models built in memory for the view's math.

#include "model/unit_MS3D.h"

#include <QVector3D>

#include <gtest/gtest.h>

#include <initializer_list>

inline TMS3D_Vertex &AddVertex(TMS3D_Model &Model, QVector3D Position, int BoneId = -1)
{
    TMS3D_Vertex &Vertex = Model.Vertices.emplace_back(&Model);
    for (int I = 0; I < 3; ++I)
        Vertex.Position[I] = Position[I];
    Vertex.BoneId = int8_t(BoneId);
    Model.NumVertices = uint16_t(Model.Vertices.size());
    return Vertex;
}

inline TMS3D_Triangle &AddTriangle(TMS3D_Model &Model, uint16_t A, uint16_t B, uint16_t C,
                                   QVector3D Normal = QVector3D(0, 0, 1))
{
    TMS3D_Triangle &Triangle = Model.Triangles.emplace_back(&Model);
    const uint16_t Corners[3] = {A, B, C};
    for (int K = 0; K < 3; ++K) {
        Triangle.VertexIndices[K] = Corners[K];
        for (int I = 0; I < 3; ++I)
            Triangle.VertexNormals[K][I] = Normal[I];
        Triangle.S[K] = 0.25f * float(K);
        Triangle.T[K] = 1.0f - 0.25f * float(K);
    }
    Model.NumTriangles = uint16_t(Model.Triangles.size());
    return Triangle;
}

inline TMS3D_Group &AddGroup(TMS3D_Model &Model, std::initializer_list<uint16_t> Triangles, int Material = -1)
{
    TMS3D_Group &Group = Model.Groups.emplace_back(&Model);
    Group.TriangleIndices = Triangles;
    Group.NumTriangles = uint16_t(Triangles.size());
    Group.MaterialIndex = int8_t(Material);
    Model.NumGroups = uint16_t(Model.Groups.size());
    return Group;
}

inline TMS3D_Joint &AddJoint(TMS3D_Model &Model, const QByteArray &Name, const QByteArray &Parent,
                             QVector3D Position = QVector3D(), QVector3D Rotation = QVector3D())
{
    TMS3D_Joint &Joint = Model.Joints.emplace_back(&Model);
    Joint.SetName(Name);
    Joint.SetParentName(Parent);
    for (int I = 0; I < 3; ++I) {
        Joint.Position[I] = Position[I];
        Joint.Rotation[I] = Rotation[I];
    }
    Model.NumJoints = uint16_t(Model.Joints.size());
    return Joint;
}

inline void AddRotKey(TMS3D_Joint &Joint, float Time, QVector3D Angles)
{
    Joint.KeyFramesRot.push_back({Time, {Angles.x(), Angles.y(), Angles.z()}});
    Joint.NumKeyFramesRot = uint16_t(Joint.KeyFramesRot.size());
}

inline void AddPosKey(TMS3D_Joint &Joint, float Time, QVector3D Position)
{
    Joint.KeyFramesTrans.push_back({Time, {Position.x(), Position.y(), Position.z()}});
    Joint.NumKeyFramesTrans = uint16_t(Joint.KeyFramesTrans.size());
}

inline void ExpectNear(const QVector3D &Actual, const QVector3D &Expected, float Tolerance = 1.0e-4f)
{
    EXPECT_NEAR(Actual.x(), Expected.x(), Tolerance) << "x of " << Actual.x() << ", " << Actual.y() << ", " << Actual.z();
    EXPECT_NEAR(Actual.y(), Expected.y(), Tolerance) << "y of " << Actual.x() << ", " << Actual.y() << ", " << Actual.z();
    EXPECT_NEAR(Actual.z(), Expected.z(), Tolerance) << "z of " << Actual.x() << ", " << Actual.y() << ", " << Actual.z();
}

inline QVector3D CornerPosition(const float (&Position)[3])
{
    return QVector3D(Position[0], Position[1], Position[2]);
}
