#include "scene/unit_ScenePicker.h"

#include "scene/unit_SceneCamera.h"
#include "scene/unit_SceneMesh.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int LeafSize = 8;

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

// Puts the items whose centre lies below a split value first and returns where the
// others begin. The value is the bin boundary nearest the median, found by counting the
// centres in bins, which is cheaper than finding the median itself; when that boundary
// leaves less than a quarter on one side, the exact median is taken instead. Either way
// each side keeps at least a quarter, so the depth stays below log2(count) * 2.5.
int SplitNearMedian(std::vector<TScenePicker::TItem> &Items, int Begin, int End, int Axis, float Low, float High)
{
    constexpr int Bins = 32;
    const int Count = End - Begin;
    const float Scale = High > Low ? float(Bins) / (High - Low) : 0.0f;
    int InBin[Bins] = {};
    // Written so that a NaN or an infinite product (a box a few ulps wide) still gives a bin.
    const auto BinOf = [&](const TScenePicker::TItem &Item) {
        const float At = (Item.Center[Axis] - Low) * Scale;
        return At >= 1.0f ? int(std::min(At, float(Bins - 1))) : 0;
    };
    for (int I = Begin; I < End; ++I)
        ++InBin[BinOf(Items[std::size_t(I)])];
    int Below = 0, Split = 0;
    while (Split < Bins - 1 && (Below + InBin[Split]) * 2 <= Count)
        Below += InBin[Split++];
    // Below + InBin[Split] passes half: close the split after that bin when that is nearer.
    if (Split < Bins - 1 && (Below + InBin[Split]) * 2 - Count < Count - Below * 2)
        Below += InBin[Split++];
    if (Below >= Count / 4 && Below <= Count - Count / 4) {
        std::partition(Items.begin() + Begin, Items.begin() + End,
                       [&](const TScenePicker::TItem &Item) { return BinOf(Item) < Split; });
        return Begin + Below;
    }
    const int Middle = Begin + Count / 2;
    std::nth_element(Items.begin() + Begin, Items.begin() + Middle, Items.begin() + End,
                     [Axis](const TScenePicker::TItem &L, const TScenePicker::TItem &R) {
                         return L.Center[Axis] < R.Center[Axis];
                     });
    return Middle;
}

} // namespace

void TScenePicker::SetTriangle(TTriangle &T, const TSceneCorner *Corners) const
{
    for (int A = 0; A < 3; ++A) {
        T.V0[A] = Corners[0].Position[A];
        T.E1[A] = Corners[1].Position[A] - T.V0[A];
        T.E2[A] = Corners[2].Position[A] - T.V0[A];
    }
}

void TScenePicker::Build(const TSceneMesh &Mesh)
{
    Clear();
    FBatchCorners.resize(Mesh.Batches.size());
    for (std::size_t B = 0; B < Mesh.Batches.size(); ++B) {
        const std::vector<TSceneCorner> &Corners = Mesh.Batches[B].Corners;
        FBatchCorners[B] = Corners.size();
        for (std::size_t K = 0; K + 2 < Corners.size(); K += 3) {
            if (!FiniteCorner(Corners[K]) || !FiniteCorner(Corners[K + 1]) || !FiniteCorner(Corners[K + 2])) {
                FLeftOut = true;
                continue;
            }
            TTriangle T;
            SetTriangle(T, &Corners[K]);
            T.Triangle = int32_t(Corners[K].Triangle);
            T.Batch = int32_t(B);
            T.Corner = int32_t(K);
            FTriangles.push_back(T);
        }
    }
    if (FTriangles.empty())
        return;
    std::vector<TItem> Items(FTriangles.size());
    for (std::size_t I = 0; I < FTriangles.size(); ++I) {
        const TTriangle &T = FTriangles[I];
        for (int A = 0; A < 3; ++A)
            Items[I].Center[A] = T.V0[A] + (T.E1[A] + T.E2[A]) / 3.0f;
        Items[I].Triangle = int32_t(I);
    }
    FNodes.reserve(2 * FTriangles.size() / LeafSize + 1);
    BuildNode(Items, 0, int(Items.size()));
    // The leaves refer to triangles by their place in Items; store them in that order.
    std::vector<TTriangle> Ordered(FTriangles.size());
    for (std::size_t I = 0; I < Items.size(); ++I)
        Ordered[I] = FTriangles[std::size_t(Items[I].Triangle)];
    FTriangles.swap(Ordered);
    FitBoxes();
}

void TScenePicker::Clear()
{
    FNodes.clear();
    FTriangles.clear();
    FBatchCorners.clear();
    FLeftOut = false;
}

bool TScenePicker::Refit(const TSceneMesh &Mesh)
{
    if (FLeftOut || FBatchCorners.size() != Mesh.Batches.size())
        return false;
    for (std::size_t B = 0; B < Mesh.Batches.size(); ++B) {
        if (Mesh.Batches[B].Corners.size() != FBatchCorners[B])
            return false;
    }
    // A corner that is not a number would make boxes that hold nothing.
    for (const TTriangle &T : FTriangles) {
        const TSceneCorner *Corners = &Mesh.Batches[std::size_t(T.Batch)].Corners[std::size_t(T.Corner)];
        if (!FiniteCorner(Corners[0]) || !FiniteCorner(Corners[1]) || !FiniteCorner(Corners[2]))
            return false;
    }
    for (TTriangle &T : FTriangles)
        SetTriangle(T, &Mesh.Batches[std::size_t(T.Batch)].Corners[std::size_t(T.Corner)]);
    FitBoxes();
    return true;
}

// Splits near the median of the longest side of the centres' box, so the depth stays
// near log2 of the triangle count whatever the shape. A node's box is its children's
// together; only leaves look at triangles.
int TScenePicker::BuildNode(std::vector<TItem> &Items, int Begin, int End)
{
    const int Index = int(FNodes.size());
    FNodes.push_back({{}, {}, Begin, End - Begin});
    if (End - Begin <= LeafSize)
        return Index;
    float CenterMin[3] = {INFINITY, INFINITY, INFINITY};
    float CenterMax[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int I = Begin; I < End; ++I) {
        for (int A = 0; A < 3; ++A) {
            CenterMin[A] = std::min(CenterMin[A], Items[std::size_t(I)].Center[A]);
            CenterMax[A] = std::max(CenterMax[A], Items[std::size_t(I)].Center[A]);
        }
    }
    int Axis = 0;
    for (int A = 1; A < 3; ++A) {
        if (CenterMax[A] - CenterMin[A] > CenterMax[Axis] - CenterMin[Axis])
            Axis = A;
    }
    const int Middle = SplitNearMedian(Items, Begin, End, Axis, CenterMin[Axis], CenterMax[Axis]);
    BuildNode(Items, Begin, Middle);
    const int Right = BuildNode(Items, Middle, End);
    FNodes[std::size_t(Index)].First = Right;
    FNodes[std::size_t(Index)].Count = 0;
    return Index;
}

// A leaf's box holds its triangles, an inner node's its two children's boxes. Children
// come after their parent, so going backwards fits them first.
void TScenePicker::FitBoxes()
{
    for (std::size_t N = FNodes.size(); N-- > 0;) {
        TNode &Node = FNodes[N];
        for (int A = 0; A < 3; ++A) {
            Node.Min[A] = INFINITY;
            Node.Max[A] = -INFINITY;
        }
        if (Node.Count == 0) {
            const TNode &Left = FNodes[N + 1];
            const TNode &Right = FNodes[std::size_t(Node.First)];
            for (int A = 0; A < 3; ++A) {
                Node.Min[A] = std::min(Left.Min[A], Right.Min[A]);
                Node.Max[A] = std::max(Left.Max[A], Right.Max[A]);
            }
            continue;
        }
        for (int I = Node.First; I < Node.First + Node.Count; ++I) {
            const TTriangle &T = FTriangles[std::size_t(I)];
            for (int A = 0; A < 3; ++A) {
                const float V[3] = {T.V0[A], T.V0[A] + T.E1[A], T.V0[A] + T.E2[A]};
                Node.Min[A] = std::min({Node.Min[A], V[0], V[1], V[2]});
                Node.Max[A] = std::max({Node.Max[A], V[0], V[1], V[2]});
            }
        }
    }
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
    int Stack[128]; // the depth bound above, for any count that fits in memory
    int Top = 0;
    Stack[Top++] = 0;
    while (Top > 0) {
        const int NodeIndex = Stack[--Top];
        const TNode &Node = FNodes[std::size_t(NodeIndex)];
        if (EnterBox(Node.Min, Node.Max, Origin, Inverse, Best.Distance) == INFINITY)
            continue;
        if (Node.Count == 0) {
            // The left child follows its parent; the right one is named.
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
