#pragma once

// The model's triangles as flat per-corner arrays, one batch per group, ready for a
// vertex buffer. Only what the file gets right is kept: a group's triangle index past
// the triangle list, a triangle with a corner index past the vertex list, or a corner
// whose position is not a usable number drop that triangle from the batch; a material
// index of -1 or past the material list leaves the batch without a material.

#include "analysis/unit_SkinWeights.h"

#include <QVector3D>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class TMS3D_Model;
class TScenePose;

// One corner of one triangle, laid out for glVertexAttribPointer (36 bytes, no padding).
struct TSceneCorner
{
    float Position[3];
    float Normal[3];   // unit length, or the triangle's face normal when the stored one is unusable
    float TexCoord[2]; // S and T as stored: T = 0 is the image's top row, as QImage holds it
    uint32_t Triangle; // the triangle's index in the model, for picking and highlighting
};
static_assert(sizeof(TSceneCorner) == 36, "TSceneCorner is uploaded as is");

class TSceneBatch
{
public:
    int Group = -1;    // the group's index in the model
    int Material = -1; // the material's index, -1 for none (drawn neutral grey)

    std::vector<TSceneCorner> Corners; // three per kept triangle, in the group's order
    std::vector<uint16_t> CornerVertex; // per corner: the model vertex it came from

    // Corners moved since the last ClearDirty: [DirtyBegin, DirtyEnd), empty when equal.
    // A freshly built batch is dirty as a whole.
    std::size_t DirtyBegin = 0;
    std::size_t DirtyEnd = 0;
    bool Dirty() const { return DirtyBegin < DirtyEnd; }

private:
    friend class TSceneMesh;
    std::vector<float> FRestNormal; // per corner: the stored normal, three floats

    void MarkDirty(std::size_t Corner);
};

// What skinning on the GPU needs of one corner: up to four joints and their weights, as
// the vertex's influences give them (24 bytes, no padding). Unused places hold joint -1
// and weight 0; a corner whose first joint is -1 stays as stored.
struct TSceneCornerSkin
{
    int16_t Joint[4];
    float Weight[4];
};
static_assert(sizeof(TSceneCornerSkin) == 24, "TSceneCornerSkin is uploaded as is");

class TSceneMesh
{
public:
    std::vector<TSceneBatch> Batches; // one per group, in group order (empty groups too)

    // Rebuilds every batch from the model at rest; call after a load. Influences holds
    // one entry per vertex (SkinInfluencesOf); when it does not, each vertex follows its
    // BoneId alone.
    void Build(const TMS3D_Model &Model, const std::vector<TSkinInfluences> &Influences = {});
    // After the vertices named changed in the model: their stored places and influences
    // (one per vertex named) are taken, and the batches that use them must be built again.
    // False, changing nothing, when a vertex named is past the list or its place became
    // usable or unusable, which keeps or drops triangles: then build it all again.
    bool MoveVertices(const TMS3D_Model &Model, const std::vector<int> &Vertices,
                      const std::vector<TSkinInfluences> &Influences);
    // The batches with a corner of one of the vertices, in batch order.
    std::vector<int> BatchesUsing(const std::vector<int> &Vertices) const;
    // Builds the group's batch again from the model at rest, its corners as Build makes
    // them; the other batches stay as they are, so the mesh must be at rest (not Posed).
    void RebuildBatch(const TMS3D_Model &Model, int Group);
    // Moves the corners whose vertex follows a joint whose skinning differs from the one
    // this mesh last applied, blending its joints by their weights; a vertex without
    // influences stays put, and the rest pose puts every corner back where it is stored.
    // Returns whether any corner moved; the moved ranges are marked dirty.
    bool ApplyPose(const TScenePose &Pose);
    // Puts every corner back at its stored position and normal.
    void ApplyRest();
    void ClearDirty();
    // Whether a pose was applied since the last Build or ApplyRest, so that the corners
    // may stand away from their stored places.
    bool Posed() const { return !FApplied.empty(); }

    // Per model vertex: the joints it follows and their weights; joints past the model's
    // are left out.
    const std::vector<TSkinInfluences> &VertexInfluences() const { return FInfluences; }
    // Per corner of the batch: its vertex's influences, for the GPU.
    void CornerSkin(const TSceneBatch &Batch, std::vector<TSceneCornerSkin> &Out) const;

    std::size_t CornerCount() const;

    // One skinning matrix's rotation and translation, row by row.
    using TRigid = std::array<float, 12>;

private:
    std::vector<TRigid> FApplied; // per joint: the skinning the corners show; empty = rest
    // Per model vertex, three floats each: positions are skinned once per vertex, not
    // once per corner that shares it.
    std::vector<float> FVertexRest;
    std::vector<float> FVertexPosed;
    std::vector<TSkinInfluences> FInfluences;
    // Per model vertex, for the pose being applied: whether it moves (0 no, 1 following one
    // joint fully, 2 blending), and the blend of its joints' matrices (rotation and
    // translation, row by row, 12 floats).
    std::vector<uint8_t> FVertexMoved;
    std::vector<float> FVertexBlend;

    void BuildBatch(const TMS3D_Model &Model, std::size_t Group);
};

// Where the pose puts a stored point that has these influences: the sum of each joint's
// skinning matrix times the point, by its weight. The rest pose, a vertex without
// influences and a pose that overflows leave the point as stored.
QVector3D SceneSkinnedPosition(const TScenePose &Pose, const TSkinInfluences &Influences, const QVector3D &Stored);
