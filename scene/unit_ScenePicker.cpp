#include "scene/unit_ScenePicker.h"

#include "scene/unit_SceneCamera.h"
#include "scene/unit_SceneMesh.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int LeafSize = 4;

bool FiniteCorner(const TSceneCorner &Corner)
{
    return std::isfinite(Corner.Position[0]) && std::isfinite(Corner.Position[1]) &&
           std::isfinite(Corner.Position[2]);
}

// The distance along the ray to where it enters the box, or infinity when it misses.
float EnterBox(const float (&Min)[3], const float (&Max)[3], const float (&Origin)[3], const float (&Inverse)[3],
               float Limit)
{
    float Near = 0.0f;
    float Far = Limit;
    for (int A = 0; A < 3; ++A) {
        float T0 = (Min[A] - Origin[A]) * Inverse[A];
        float T1 = (Max[A] - Origin[A]) * Inverse[A];
        if (T0 > T1)
            std::swap(T0, T1);
        // NaN appears only when the ray runs inside a slab's plane; such a slab limits nothing.
        if (!std::isnan(T0))
            Near = std::max(Near, T0);
        if (!std::isnan(T1))
            Far = std::min(Far, T1);
        if (Near > Far)
            return INFINITY;
    }
    return Near;
}

} // namespace

void TScenePicker::Build(const TSceneMesh &Mesh)
{
    Clear();
    for (std::size_t B = 0; B < Mesh.Batches.size(); ++B) {
        const std::vector<TSceneCorner> &Corners = Mesh.Batches[B].Corners;
        for (std::size_t K = 0; K + 2 < Corners.size(); K += 3) {
            if (!FiniteCorner(Corners[K]) || !FiniteCorner(Corners[K + 1]) || !FiniteCorner(Corners[K + 2]))
                continue;
            TTriangle T;
            for (int A = 0; A < 3; ++A) {
                T.V0[A] = Corners[K].Position[A];
                T.E1[A] = Corners[K + 1].Position[A] - T.V0[A];
                T.E2[A] = Corners[K + 2].Position[A] - T.V0[A];
            }
            T.Triangle = int32_t(Corners[K].Triangle);
            T.Batch = int32_t(B);
            FTriangles.push_back(T);
        }
    }
    if (FTriangles.empty())
        return;
    std::vector<float> Centers(FTriangles.size() * 3);
    for (std::size_t I = 0; I < FTriangles.size(); ++I) {
        const TTriangle &T = FTriangles[I];
        for (int A = 0; A < 3; ++A)
            Centers[I * 3 + std::size_t(A)] = T.V0[A] + (T.E1[A] + T.E2[A]) / 3.0f;
    }
    std::vector<int> Items(FTriangles.size());
    for (std::size_t I = 0; I < Items.size(); ++I)
        Items[I] = int(I);
    FNodes.reserve(2 * FTriangles.size() / LeafSize + 1);
    BuildNode(Items, 0, int(Items.size()), Centers);
    // The leaves refer to triangles by their place in Items; store them in that order.
    std::vector<TTriangle> Ordered(FTriangles.size());
    for (std::size_t I = 0; I < Items.size(); ++I)
        Ordered[I] = FTriangles[std::size_t(Items[I])];
    FTriangles.swap(Ordered);
}

void TScenePicker::Clear()
{
    FNodes.clear();
    FTriangles.clear();
}

// Splits at the median of the longest side of the centres' box. The split halves the
// count every time, so the depth stays near log2 of the triangle count whatever the shape.
int TScenePicker::BuildNode(std::vector<int> &Items, int Begin, int End, const std::vector<float> &Centers)
{
    const int Index = int(FNodes.size());
    FNodes.push_back({});
    TNode Node{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}, Begin, End - Begin};
    float CenterMin[3] = {INFINITY, INFINITY, INFINITY};
    float CenterMax[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int I = Begin; I < End; ++I) {
        const TTriangle &T = FTriangles[std::size_t(Items[std::size_t(I)])];
        for (int A = 0; A < 3; ++A) {
            const float V[3] = {T.V0[A], T.V0[A] + T.E1[A], T.V0[A] + T.E2[A]};
            Node.Min[A] = std::min({Node.Min[A], V[0], V[1], V[2]});
            Node.Max[A] = std::max({Node.Max[A], V[0], V[1], V[2]});
            const float C = Centers[std::size_t(Items[std::size_t(I)]) * 3 + std::size_t(A)];
            CenterMin[A] = std::min(CenterMin[A], C);
            CenterMax[A] = std::max(CenterMax[A], C);
        }
    }
    if (End - Begin > LeafSize) {
        int Axis = 0;
        for (int A = 1; A < 3; ++A) {
            if (CenterMax[A] - CenterMin[A] > CenterMax[Axis] - CenterMin[Axis])
                Axis = A;
        }
        const int Middle = Begin + (End - Begin) / 2;
        std::nth_element(Items.begin() + Begin, Items.begin() + Middle, Items.begin() + End, [&](int L, int R) {
            return Centers[std::size_t(L) * 3 + std::size_t(Axis)] < Centers[std::size_t(R) * 3 + std::size_t(Axis)];
        });
        BuildNode(Items, Begin, Middle, Centers);
        Node.First = BuildNode(Items, Middle, End, Centers);
        Node.Count = 0;
    }
    FNodes[std::size_t(Index)] = Node;
    return Index;
}

TScenePickHit TScenePicker::Pick(const TSceneRay &Ray) const
{
    TScenePickHit Best;
    if (FNodes.empty())
        return Best;
    const float Origin[3] = {Ray.Origin.x(), Ray.Origin.y(), Ray.Origin.z()};
    const float Dir[3] = {Ray.Direction.x(), Ray.Direction.y(), Ray.Direction.z()};
    for (float V : Origin) {
        if (!std::isfinite(V))
            return Best;
    }
    for (float V : Dir) {
        if (!std::isfinite(V))
            return Best;
    }
    const float Inverse[3] = {1.0f / Dir[0], 1.0f / Dir[1], 1.0f / Dir[2]};
    int Stack[64];
    int Top = 0;
    Stack[Top++] = 0;
    while (Top > 0) {
        const int NodeIndex = Stack[--Top];
        const TNode &Node = FNodes[std::size_t(NodeIndex)];
        if (EnterBox(Node.Min, Node.Max, Origin, Inverse, Best.Distance) == INFINITY)
            continue;
        if (Node.Count == 0) {
            // The left child follows its parent; the right one is named. The median split
            // keeps the depth near log2 of the count, far below the stack's size.
            Stack[Top++] = Node.First;
            Stack[Top++] = NodeIndex + 1;
            continue;
        }
        for (int I = Node.First; I < Node.First + Node.Count; ++I) {
            const TTriangle &T = FTriangles[std::size_t(I)];
            // Moeller-Trumbore, both faces.
            const float P[3] = {Dir[1] * T.E2[2] - Dir[2] * T.E2[1], Dir[2] * T.E2[0] - Dir[0] * T.E2[2],
                                Dir[0] * T.E2[1] - Dir[1] * T.E2[0]};
            const float Det = T.E1[0] * P[0] + T.E1[1] * P[1] + T.E1[2] * P[2];
            if (Det == 0.0f || !std::isfinite(Det))
                continue;
            const float InvDet = 1.0f / Det;
            const float S[3] = {Origin[0] - T.V0[0], Origin[1] - T.V0[1], Origin[2] - T.V0[2]};
            const float U = (S[0] * P[0] + S[1] * P[1] + S[2] * P[2]) * InvDet;
            if (!(U >= 0.0f && U <= 1.0f))
                continue;
            const float Q[3] = {S[1] * T.E1[2] - S[2] * T.E1[1], S[2] * T.E1[0] - S[0] * T.E1[2],
                                S[0] * T.E1[1] - S[1] * T.E1[0]};
            const float V = (Dir[0] * Q[0] + Dir[1] * Q[1] + Dir[2] * Q[2]) * InvDet;
            if (!(V >= 0.0f && U + V <= 1.0f))
                continue;
            const float Distance = (T.E2[0] * Q[0] + T.E2[1] * Q[1] + T.E2[2] * Q[2]) * InvDet;
            if (Distance > 0.0f && Distance < Best.Distance) {
                Best.Distance = Distance;
                Best.Triangle = T.Triangle;
                Best.Batch = T.Batch;
            }
        }
    }
    return Best;
}

int ScenePickJoint(const TSceneCamera &Camera, const std::vector<QVector3D> &JointPositions, const QPointF &Pixel,
                   float MaxPixels)
{
    int Best = -1;
    double BestScreen = double(MaxPixels) * MaxPixels;
    float BestDepth = INFINITY;
    const QVector3D Eye = Camera.Eye();
    for (int J = 0; J < int(JointPositions.size()); ++J) {
        QPointF Seen;
        if (!Camera.Project(JointPositions[std::size_t(J)], Seen))
            continue;
        const double Dx = Seen.x() - Pixel.x();
        const double Dy = Seen.y() - Pixel.y();
        const double Screen = Dx * Dx + Dy * Dy;
        const float Depth = (JointPositions[std::size_t(J)] - Eye).length();
        if (Screen < BestScreen || (Screen == BestScreen && Depth < BestDepth)) {
            Best = J;
            BestScreen = Screen;
            BestDepth = Depth;
        }
    }
    return Best;
}
