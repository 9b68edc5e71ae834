/*
 * Checks how a scene mesh turns a model's groups into batches of drawable corners, and how those
 * corners then follow a pose. Hand-built models go through Build, which must drop unusable
 * triangles and replace unusable numbers; skeleton and pose are then computed and handed to
 * ApplyPose. The mesh carries state between calls: the corners' current places and a dirty range
 * per batch, so the order of Compute, ApplyPose, ApplyRest and ClearDirty matters to each
 * expectation.
 */
#include "scene/unit_SceneMesh.h"
#include "scene/unit_ScenePose.h"
#include "scene_models.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A kept triangle shows up as three equal entries, so one comparison checks which triangles
// survived, their order and that none lost a corner.
std::vector<uint32_t> TrianglesOf(const TSceneBatch &Batch)
{
    std::vector<uint32_t> Triangles;
    for (const TSceneCorner &Corner : Batch.Corners)
        Triangles.push_back(Corner.Triangle);
    return Triangles;
}

} // namespace

TEST(SceneMesh, BatchesKeepOnlyWhatTheFileGetsRight)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    TMS3D_Model Model;
    AddVertex(Model, QVector3D(0, 0, 0));
    AddVertex(Model, QVector3D(1, 0, 0));
    AddVertex(Model, QVector3D(0, 1, 0));
    AddVertex(Model, QVector3D(NaN, 0, 0));
    AddVertex(Model, QVector3D(0, 0, 2.0e30f));
    AddTriangle(Model, 0, 1, 2, QVector3D(0, 0, 2)); // 0: fine, normal not unit length
    AddTriangle(Model, 0, 9, 2);                     // 1: a corner past the vertices
    AddTriangle(Model, 0, 1, 3);                     // 2: a NaN corner
    AddTriangle(Model, 2, 1, 0, QVector3D(0, 0, 0)); // 3: fine, normals unusable
    AddTriangle(Model, 0, 1, 4);                     // 4: an absurd corner
    // With one normal NaN and the others zero, no corner of triangle 3 has a usable normal, which
    // forces the fallback to the face normal.
    Model.Triangles[3].VertexNormals[1][0] = NaN;
    Model.Triangles[3].S[2] = NaN;
    Model.Materials.emplace_back(&Model);
    Model.NumMaterials = 1;
    // Index 50 has no triangle behind it, and 1, 2 and 4 have bad corners, so only 0 and 3 remain.
    AddGroup(Model, {0, 1, 2, 3, 50, 4}, 0);
    AddGroup(Model, {}, 5);
    AddGroup(Model, {3, 0}, -1);
    AddGroup(Model, {0}, 1);

    TSceneMesh Mesh;
    Mesh.Build(Model);
    ASSERT_EQ(Mesh.Batches.size(), 4u);
    EXPECT_EQ(TrianglesOf(Mesh.Batches[0]), (std::vector<uint32_t>{0, 0, 0, 3, 3, 3}));
    EXPECT_EQ(Mesh.Batches[0].CornerVertex, (std::vector<uint16_t>{0, 1, 2, 2, 1, 0}));
    EXPECT_TRUE(Mesh.Batches[1].Corners.empty());
    EXPECT_EQ(TrianglesOf(Mesh.Batches[2]), (std::vector<uint32_t>{3, 3, 3, 0, 0, 0}));
    // Only material 0 exists, so 5 and 1 are out of range and become -1, just like a group without
    // one.
    const int Materials[] = {0, -1, -1, -1};
    for (int G = 0; G < 4; ++G) {
        EXPECT_EQ(Mesh.Batches[std::size_t(G)].Group, G);
        EXPECT_EQ(Mesh.Batches[std::size_t(G)].Material, Materials[G]) << G;
    }
    // Batches of 6, 0, 6 and 3 corners.
    EXPECT_EQ(Mesh.CornerCount(), 15u);

    const std::vector<TSceneCorner> &Corners = Mesh.Batches[0].Corners;
    ExpectNear(CornerPosition(Corners[1].Position), QVector3D(1, 0, 0));
    ExpectNear(CornerPosition(Corners[0].Normal), QVector3D(0, 0, 1));
    // Triangle 3 winds the other way, so its face normal points down.
    for (int K = 3; K < 6; ++K)
        ExpectNear(CornerPosition(Corners[std::size_t(K)].Normal), QVector3D(0, 0, -1));
    EXPECT_FLOAT_EQ(Corners[1].TexCoord[0], 0.25f);
    EXPECT_FLOAT_EQ(Corners[1].TexCoord[1], 0.75f);
    // Corner 5 is the last of triangle 3, whose S was NaN: it reads as 0.
    EXPECT_FLOAT_EQ(Corners[5].TexCoord[0], 0.0f);
    for (const TSceneBatch &Batch : Mesh.Batches)
        EXPECT_EQ(Batch.Dirty(), !Batch.Corners.empty());
}

TEST(SceneMesh, APoseMovesOnlyTheCornersOfJointsThatMoved)
{
    TMS3D_Model Model;
    Model.AnimationFPS = 1;
    AddJoint(Model, "still", "");
    TMS3D_Joint &Moving = AddJoint(Model, "moving", "still");
    AddPosKey(Moving, 1, QVector3D(0, 0, 0));
    AddPosKey(Moving, 2, QVector3D(0, 0, 4));
    for (int I = 0; I < 3; ++I)
        AddVertex(Model, QVector3D(float(I), 1, 0), 0);
    // Vertex 4 alone follows the moving joint.
    for (int I = 0; I < 3; ++I)
        AddVertex(Model, QVector3D(float(I), 2, 0), I == 1 ? 1 : 0);
    AddTriangle(Model, 0, 1, 2);
    AddTriangle(Model, 3, 4, 5);
    AddGroup(Model, {0, 0});
    AddGroup(Model, {0, 1, 0});

    TSceneSkeleton Skeleton;
    Skeleton.Build(Model);
    TSceneMesh Mesh;
    Mesh.Build(Model);
    // Build leaves filled batches dirty; without this the checks below could not tell what the
    // pose touched.
    Mesh.ClearDirty();
    TScenePose Pose;

    Pose.Compute(Model, Skeleton, 1); // the keyframe at frame 1 is the rest pose
    EXPECT_FALSE(Mesh.ApplyPose(Pose));
    // Halfway between the keys at 1 and 2, so the joint is lifted by 2 of its 4.
    Pose.Compute(Model, Skeleton, 1.5f);
    EXPECT_EQ(Pose.Changed, (std::vector<uint8_t>{0, 1}));
    EXPECT_TRUE(Mesh.ApplyPose(Pose));
    EXPECT_FALSE(Mesh.Batches[0].Dirty());
    // Triangle 1 fills corners 3 to 5 and vertex 4 is its middle one; the end is exclusive.
    EXPECT_EQ(Mesh.Batches[1].DirtyBegin, 4u);
    EXPECT_EQ(Mesh.Batches[1].DirtyEnd, 5u);
    ExpectNear(CornerPosition(Mesh.Batches[1].Corners[4].Position), QVector3D(1, 2, 2));
    ExpectNear(CornerPosition(Mesh.Batches[1].Corners[3].Position), QVector3D(0, 2, 0));
    EXPECT_FALSE(Mesh.ApplyPose(Pose));

    // Poses that were computed but never applied are caught up by the next one.
    Mesh.ClearDirty();
    Pose.Compute(Model, Skeleton, 2);
    // The second call changes nothing against the first, so relying on the latest Changed flags
    // alone would miss the move from 2 to 4.
    Pose.Compute(Model, Skeleton, 2);
    EXPECT_TRUE(Mesh.ApplyPose(Pose));
    ExpectNear(CornerPosition(Mesh.Batches[1].Corners[4].Position), QVector3D(1, 2, 4));

    Mesh.ApplyRest();
    ExpectNear(CornerPosition(Mesh.Batches[1].Corners[4].Position), QVector3D(1, 2, 0));
    EXPECT_TRUE(Mesh.Batches[0].Dirty());
    // The pose is the same as before, but the corners went back to rest, so it must be applied
    // again.
    Pose.Compute(Model, Skeleton, 2);
    EXPECT_TRUE(Mesh.ApplyPose(Pose));
    ExpectNear(CornerPosition(Mesh.Batches[1].Corners[4].Position), QVector3D(1, 2, 4));
}

TEST(SceneMesh, AnEmptyModelHasNothingToDraw)
{
    TMS3D_Model Model;
    TSceneMesh Mesh;
    Mesh.Build(Model);
    TSceneSkeleton Skeleton;
    Skeleton.Build(Model);
    TScenePose Pose;
    Pose.Compute(Model, Skeleton, 1);
    EXPECT_FALSE(Mesh.ApplyPose(Pose));
    EXPECT_EQ(Mesh.CornerCount(), 0u);
    EXPECT_EQ(Pose.Count(), 0);
}
