#include "scene/unit_SceneMesh.h"

#include "model/unit_MS3D.h"
#include "scene/unit_SceneBounds.h"
#include "scene/unit_ScenePose.h"

#include <algorithm>
#include <cmath>

namespace {

// NaN fails every comparison, so one test per coordinate keeps out NaN, infinities and
// absurd values alike.
bool UsablePosition(const float (&P)[3])
{
    constexpr float Limit = TSceneBounds::Limit;
    return std::fabs(P[0]) <= Limit && std::fabs(P[1]) <= Limit && std::fabs(P[2]) <= Limit;
}

// Unit length in double, so that tiny and huge stored normals both come out right;
// false when the vector has no direction.
bool Normalize(const float (&In)[3], float (&Out)[3])
{
    const double Squared = double(In[0]) * In[0] + double(In[1]) * In[1] + double(In[2]) * In[2];
    // NaN fails the first test, infinity the second.
    if (!(Squared >= 1.0e-60) || !std::isfinite(Squared))
        return false;
    const double Inverse = 1.0 / std::sqrt(Squared);
    for (int I = 0; I < 3; ++I)
        Out[I] = float(In[I] * Inverse);
    return true;
}

void FaceNormal(const TMS3D_Model &Model, const TMS3D_Triangle &Triangle, float (&Out)[3])
{
    const float *P[3];
    for (int C = 0; C < 3; ++C)
        P[C] = Model.Vertices[Triangle.VertexIndices[C]].Position;
    double A[3], B[3];
    for (int I = 0; I < 3; ++I) {
        A[I] = double(P[1][I]) - P[0][I];
        B[I] = double(P[2][I]) - P[0][I];
    }
    const float Cross[3] = {float(A[1] * B[2] - A[2] * B[1]), float(A[2] * B[0] - A[0] * B[2]),
                            float(A[0] * B[1] - A[1] * B[0])};
    if (!Normalize(Cross, Out)) {
        Out[0] = Out[1] = 0.0f;
        Out[2] = 1.0f;
    }
}

bool UsableTriangle(const TMS3D_Model &Model, const TMS3D_Triangle &Triangle)
{
    for (uint16_t Index : Triangle.VertexIndices) {
        if (Index >= Model.Vertices.size() || !UsablePosition(Model.Vertices[Index].Position))
            return false;
    }
    return true;
}

float UsableCoord(float Value)
{
    return std::isfinite(Value) ? Value : 0.0f;
}

TSceneMesh::TRigid RigidOf(const QMatrix4x4 &M)
{
    TSceneMesh::TRigid R;
    for (int Row = 0; Row < 3; ++Row) {
        for (int Col = 0; Col < 4; ++Col)
            R[std::size_t(Row * 4 + Col)] = M(Row, Col);
    }
    return R;
}

// The influences as far as they name joints of the model: a joint past them ends the
// run, as a missing joint ends it in the weighting rule.
TSkinInfluences Kept(TSkinInfluences Influences, int JointCount)
{
    int Count = 0;
    while (Count < std::clamp(Influences.Count, 0, 4) && Influences.Joint[Count] >= 0 &&
           Influences.Joint[Count] < JointCount && std::isfinite(Influences.Weight[Count]))
        ++Count;
    Influences.Count = Count;
    return Influences;
}

} // namespace

// How a vertex follows the joints, as the format author's sample viewer poses it: each of
// its influences (up to four joints, see SkinInfluences) moves the stored vertex by the
// joint's skinning matrix S = Global(at frame) * inverse(Global(at rest)), and the vertex
// is the sum of those places by the weights, not renormalised: posed = sum(w * S * v).
// Its normals blend the same way with the matrices' rotations only, and are then made
// unit length again. A vertex without influences stays where it is stored, and so does
// every vertex in the rest pose.

void TSceneBatch::MarkDirty(std::size_t Corner)
{
    if (!Dirty()) {
        DirtyBegin = Corner;
        DirtyEnd = Corner + 1;
        return;
    }
    DirtyBegin = std::min(DirtyBegin, Corner);
    DirtyEnd = std::max(DirtyEnd, Corner + 1);
}

void TSceneMesh::Build(const TMS3D_Model &Model, const std::vector<TSkinInfluences> &Influences)
{
    FApplied.clear();
    FVertexRest.clear();
    FInfluences.clear();
    // Sized once up front: the largest models hold hundreds of thousands of corners, and
    // growing the arrays step by step would copy them over and over.
    FVertexRest.reserve(Model.Vertices.size() * 3);
    FInfluences.reserve(Model.Vertices.size());
    const int JointCount = int(Model.Joints.size());
    const bool Given = Influences.size() == Model.Vertices.size();
    for (std::size_t V = 0; V < Model.Vertices.size(); ++V) {
        const TMS3D_Vertex &Vertex = Model.Vertices[V];
        FVertexRest.insert(FVertexRest.end(), Vertex.Position, Vertex.Position + 3);
        FInfluences.push_back(
            Kept(Given ? Influences[V] : SkinInfluences(Vertex, nullptr, JointCount), JointCount));
    }
    FVertexPosed.clear(); // made by the first pose: drawing alone never needs it
    Batches.assign(Model.Groups.size(), TSceneBatch());
    for (std::size_t G = 0; G < Model.Groups.size(); ++G)
        BuildBatch(Model, G);
}

void TSceneMesh::BuildBatch(const TMS3D_Model &Model, std::size_t G)
{
    const TMS3D_Group &Group = Model.Groups[G];
    TSceneBatch &Batch = Batches[G];
    Batch = TSceneBatch();
    Batch.Group = int(G);
    Batch.Material = Group.MaterialIndex >= 0 && std::size_t(Group.MaterialIndex) < Model.Materials.size()
                         ? Group.MaterialIndex
                         : -1;
    const std::size_t MostCorners = Group.TriangleIndices.size() * 3;
    Batch.Corners.reserve(MostCorners);
    Batch.CornerVertex.reserve(MostCorners);
    Batch.FRestNormal.reserve(MostCorners * 3);
    for (uint16_t TriangleIndex : Group.TriangleIndices) {
        if (TriangleIndex >= Model.Triangles.size())
            continue;
        const TMS3D_Triangle &Triangle = Model.Triangles[TriangleIndex];
        if (!UsableTriangle(Model, Triangle))
            continue;
        float Face[3];
        bool HaveFace = false;
        for (int C = 0; C < 3; ++C) {
            const TMS3D_Vertex &Vertex = Model.Vertices[Triangle.VertexIndices[C]];
            TSceneCorner Corner;
            std::copy_n(Vertex.Position, 3, Corner.Position);
            if (!Normalize(Triangle.VertexNormals[C], Corner.Normal)) {
                if (!HaveFace)
                    FaceNormal(Model, Triangle, Face);
                HaveFace = true;
                std::copy_n(Face, 3, Corner.Normal);
            }
            Corner.TexCoord[0] = UsableCoord(Triangle.S[C]);
            Corner.TexCoord[1] = UsableCoord(Triangle.T[C]);
            Corner.Triangle = TriangleIndex;
            Batch.Corners.push_back(Corner);
            Batch.CornerVertex.push_back(Triangle.VertexIndices[C]);
            Batch.FRestNormal.insert(Batch.FRestNormal.end(), Corner.Normal, Corner.Normal + 3);
        }
    }
    Batch.DirtyBegin = 0;
    Batch.DirtyEnd = Batch.Corners.size();
}

void TSceneMesh::RebuildBatch(const TMS3D_Model &Model, int Group)
{
    if (Group >= 0 && std::size_t(Group) < Batches.size() && std::size_t(Group) < Model.Groups.size())
        BuildBatch(Model, std::size_t(Group));
}

bool TSceneMesh::MoveVertices(const TMS3D_Model &Model, const std::vector<int> &Vertices,
                              const std::vector<TSkinInfluences> &Influences)
{
    if (Influences.size() != Vertices.size() || FVertexRest.size() != Model.Vertices.size() * 3)
        return false;
    for (const int V : Vertices) {
        if (V < 0 || std::size_t(V) >= Model.Vertices.size())
            return false;
        const float *Stored = &FVertexRest[std::size_t(V) * 3];
        const float Was[3] = {Stored[0], Stored[1], Stored[2]};
        if (UsablePosition(Was) != UsablePosition(Model.Vertices[std::size_t(V)].Position))
            return false;
    }
    const int JointCount = int(Model.Joints.size());
    for (std::size_t I = 0; I < Vertices.size(); ++I) {
        const std::size_t V = std::size_t(Vertices[I]);
        std::copy_n(Model.Vertices[V].Position, 3, &FVertexRest[V * 3]);
        if (FVertexPosed.size() == FVertexRest.size())
            std::copy_n(Model.Vertices[V].Position, 3, &FVertexPosed[V * 3]);
        FInfluences[V] = Kept(Influences[I], JointCount);
    }
    return true;
}

std::vector<int> TSceneMesh::BatchesUsing(const std::vector<int> &Vertices) const
{
    std::vector<uint8_t> Named(FInfluences.size(), 0);
    for (const int V : Vertices)
        if (V >= 0 && std::size_t(V) < Named.size())
            Named[std::size_t(V)] = 1;
    std::vector<int> Using;
    for (std::size_t B = 0; B < Batches.size(); ++B) {
        const std::vector<uint16_t> &Corners = Batches[B].CornerVertex;
        if (std::any_of(Corners.begin(), Corners.end(), [&](uint16_t V) { return V < Named.size() && Named[V]; }))
            Using.push_back(int(B));
    }
    return Using;
}

bool TSceneMesh::ApplyPose(const TScenePose &Pose)
{
    if (Pose.AtRest) {
        if (!Posed())
            return false;
        ApplyRest();
        return true;
    }
    const int Joints = int(Pose.Skin.size());
    if (!FApplied.empty() && FApplied.size() != Pose.Skin.size())
        ApplyRest();
    const bool FromRest = FApplied.empty();
    if (FromRest)
        FApplied.assign(Pose.Skin.size(), RigidOf(QMatrix4x4()));
    std::vector<uint8_t> Changed(std::size_t(Joints), 0);
    bool AnyChanged = false;
    for (std::size_t J = 0; J < Pose.Skin.size(); ++J) {
        const TSceneMesh::TRigid Skin = RigidOf(Pose.Skin[J]);
        if (Skin != FApplied[J]) {
            FApplied[J] = Skin;
            Changed[J] = 1;
            AnyChanged = true;
        }
    }
    if (!AnyChanged && !FromRest)
        return false;
    if (FVertexPosed.size() != FVertexRest.size())
        FVertexPosed = FVertexRest;
    // Coming from rest, a vertex whose weights do not add up to one moves even where its
    // joints' matrices are the identity.
    const auto Moves = [&](const TSkinInfluences &In) {
        float Sum = 0;
        for (int I = 0; I < In.Count; ++I) {
            if (Changed[std::size_t(In.Joint[I])])
                return true;
            Sum += In.Weight[I];
        }
        return FromRest && std::fabs(Sum - 1.0f) > 1.0e-6f;
    };
    // Influences naming joints this pose lacks leave the vertex as stored.
    const auto Usable = [&](const TSkinInfluences &In) {
        for (int I = 0; I < In.Count; ++I) {
            if (In.Joint[I] >= Joints)
                return false;
        }
        return In.Count > 0;
    };
    // Each vertex that moves blends its joints' matrices once, by its weights; its corners
    // then turn their normals by that blend's rotation part.
    FVertexBlend.resize(FInfluences.size() * 12);
    FVertexMoved.assign(FInfluences.size(), 0);
    for (std::size_t V = 0; V < FInfluences.size(); ++V) {
        const TSkinInfluences &In = FInfluences[V];
        if (!Usable(In) || !Moves(In))
            continue;
        // A vertex that follows one joint fully turns its normals rigidly: they keep
        // their length and need no square root.
        FVertexMoved[V] = In.Count == 1 && In.Weight[0] == 1.0f ? 1 : 2;
        // Summed in a local array, which the compiler keeps in registers.
        std::array<float, 12> Sum = FApplied[std::size_t(In.Joint[0])];
        for (float &E : Sum)
            E *= In.Weight[0];
        for (int I = 1; I < In.Count; ++I) {
            const TRigid &M = FApplied[std::size_t(In.Joint[I])];
            const float W = In.Weight[I];
            for (std::size_t E = 0; E < 12; ++E)
                Sum[E] += W * M[E];
        }
        float *B = &FVertexBlend[V * 12];
        std::copy(Sum.begin(), Sum.end(), B);
        const float *Rest = &FVertexRest[V * 3];
        const float Position[3] = {Sum[0] * Rest[0] + Sum[1] * Rest[1] + Sum[2] * Rest[2] + Sum[3],
                                   Sum[4] * Rest[0] + Sum[5] * Rest[1] + Sum[6] * Rest[2] + Sum[7],
                                   Sum[8] * Rest[0] + Sum[9] * Rest[1] + Sum[10] * Rest[2] + Sum[11]};
        // A pose that overflows leaves the vertex at rest rather than at infinity.
        const float *Shown = UsablePosition(Position) ? Position : Rest;
        float *Posed = &FVertexPosed[V * 3];
        Posed[0] = Shown[0], Posed[1] = Shown[1], Posed[2] = Shown[2];
    }
    bool Moved = false;
    for (TSceneBatch &Batch : Batches) {
        std::size_t First = Batch.Corners.size(), Last = 0;
        for (std::size_t K = 0; K < Batch.Corners.size(); ++K) {
            const std::size_t V = Batch.CornerVertex[K];
            const uint8_t Moves = FVertexMoved[V];
            if (!Moves)
                continue;
            const float *Rest = &Batch.FRestNormal[K * 3];
            const float *B = &FVertexBlend[V * 12];
            TSceneCorner &Corner = Batch.Corners[K];
            const float *Posed = &FVertexPosed[V * 3];
            Corner.Position[0] = Posed[0], Corner.Position[1] = Posed[1], Corner.Position[2] = Posed[2];
            // Three named values, not an array written in a loop and read back: the read
            // would wait on the writes.
            const float X = B[0] * Rest[0] + B[1] * Rest[1] + B[2] * Rest[2];
            const float Y = B[4] * Rest[0] + B[5] * Rest[1] + B[6] * Rest[2];
            const float Z = B[8] * Rest[0] + B[9] * Rest[1] + B[10] * Rest[2];
            float Scale = 1.0f;
            if (Moves == 2) {
                // Joints turned against each other can cancel the normal out; it keeps its
                // rest direction then.
                const float Squared = X * X + Y * Y + Z * Z;
                Scale = Squared > 1.0e-30f && std::isfinite(Squared) ? 1.0f / std::sqrt(Squared) : 0.0f;
            }
            if (Scale > 0.0f) {
                Corner.Normal[0] = X * Scale;
                Corner.Normal[1] = Y * Scale;
                Corner.Normal[2] = Z * Scale;
            } else {
                std::copy_n(Rest, 3, Corner.Normal);
            }
            First = std::min(First, K);
            Last = K;
        }
        if (First <= Last) {
            Batch.MarkDirty(First);
            Batch.MarkDirty(Last);
            Moved = true;
        }
    }
    return Moved;
}

void TSceneMesh::ApplyRest()
{
    FApplied.clear();
    FVertexPosed = FVertexRest;
    for (TSceneBatch &Batch : Batches) {
        for (std::size_t K = 0; K < Batch.Corners.size(); ++K) {
            std::copy_n(&FVertexRest[std::size_t(Batch.CornerVertex[K]) * 3], 3, Batch.Corners[K].Position);
            std::copy_n(&Batch.FRestNormal[K * 3], 3, Batch.Corners[K].Normal);
        }
        if (!Batch.Corners.empty()) {
            Batch.MarkDirty(0);
            Batch.MarkDirty(Batch.Corners.size() - 1);
        }
    }
}

void TSceneMesh::ClearDirty()
{
    for (TSceneBatch &Batch : Batches)
        Batch.DirtyBegin = Batch.DirtyEnd = 0;
}

std::size_t TSceneMesh::CornerCount() const
{
    std::size_t Count = 0;
    for (const TSceneBatch &Batch : Batches)
        Count += Batch.Corners.size();
    return Count;
}

void TSceneMesh::CornerSkin(const TSceneBatch &Batch, std::vector<TSceneCornerSkin> &Out) const
{
    Out.resize(Batch.CornerVertex.size());
    for (std::size_t K = 0; K < Out.size(); ++K) {
        const TSkinInfluences &In = FInfluences[Batch.CornerVertex[K]];
        TSceneCornerSkin &Skin = Out[K];
        for (int I = 0; I < 4; ++I) {
            const bool Used = I < In.Count;
            Skin.Joint[I] = int16_t(Used ? In.Joint[I] : -1);
            Skin.Weight[I] = Used ? In.Weight[I] : 0.0f;
        }
    }
}

QVector3D SceneSkinnedPosition(const TScenePose &Pose, const TSkinInfluences &Influences, const QVector3D &Stored)
{
    const TSkinInfluences In = Kept(Influences, Pose.Count());
    if (Pose.AtRest || In.Count == 0 || Pose.Skin.size() != Pose.Global.size())
        return Stored;
    QVector3D Posed;
    for (int I = 0; I < In.Count; ++I)
        Posed += In.Weight[I] * Pose.Skin[std::size_t(In.Joint[I])].map(Stored);
    const float Xyz[3] = {Posed.x(), Posed.y(), Posed.z()};
    return UsablePosition(Xyz) ? Posed : Stored;
}
