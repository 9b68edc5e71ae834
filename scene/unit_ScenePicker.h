#pragma once

// Finding what lies under the cursor without the GPU: triangles through a bounding
// volume hierarchy over the mesh as it is currently posed, joints by their distance on
// the screen.

#include <QPointF>
#include <QVector3D>

#include <cstdint>
#include <limits>
#include <vector>

class TSceneCamera;
class TSceneMesh;
struct TSceneCorner;
struct TSceneRay;

struct TScenePickHit
{
    int Triangle = -1; // the model's triangle index, -1 when nothing was hit
    int Batch = -1;    // the batch (group) the hit corner came from
    float Distance = std::numeric_limits<float>::infinity(); // along the ray
    bool Hit() const { return Triangle >= 0; }
};

class TScenePicker
{
public:
    // Takes the triangles from the batches' corners as they stand; build again after the
    // mesh was rebuilt or posed. Triangles with a non-finite corner are left out.
    void Build(const TSceneMesh &Mesh);
    // After the same mesh was posed anew: moves the triangles to where the corners now
    // stand and fits every box around them again, keeping the hierarchy, which is much
    // cheaper than building it. Picks stay exact; only their speed depends on how far the
    // pose moved things. False, changing nothing, when the mesh is not the one this was
    // built from or the build left triangles out: then build again.
    bool Refit(const TSceneMesh &Mesh);
    void Clear();
    bool Empty() const { return FNodes.empty(); }

    // The nearest triangle the ray crosses in front of its origin, from either side.
    TScenePickHit Pick(const TSceneRay &Ray) const;

    // A triangle's centre while the hierarchy is built.
    struct TItem
    {
        float Center[3];
        int32_t Triangle; // place in FTriangles
    };

private:
    struct TNode
    {
        float Min[3];
        float Max[3];
        int32_t First; // leaf: first triangle in FTriangles; inner: index of the right child
        int32_t Count; // leaf: triangle count; inner: 0 (the left child follows the node)
    };
    struct TTriangle
    {
        float V0[3];
        float E1[3];
        float E2[3];
        int32_t Triangle;
        int32_t Batch;
        int32_t Corner; // the first of its three corners in the batch
    };

    std::vector<TNode> FNodes;
    std::vector<TTriangle> FTriangles;
    std::vector<std::size_t> FBatchCorners; // per batch of the mesh built from: its corners
    bool FLeftOut = false;                  // some triangle of that mesh was not usable

    void SetTriangle(TTriangle &T, const TSceneCorner *Corners) const;
    void FitBoxes();
    int BuildNode(std::vector<TItem> &Items, int Begin, int End);
};

// The joint whose position lands within MaxPixels of Pixel on the screen, the nearest one
// on the screen first and the one nearer the eye on a tie; -1 when none does.
int ScenePickJoint(const TSceneCamera &Camera, const std::vector<QVector3D> &JointPositions,
                   const QPointF &Pixel, float MaxPixels);
