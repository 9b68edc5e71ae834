// Deleting each kind of entity renumbers everything that refers to it, in the model and in
// the sections after the joints; the snapshot puts the exact bytes back; sorting and
// renaming keep the joints' order and their children's parents.

#include "edit/unit_KeyFrameEdits.h"
#include "edit/unit_ModelSnapshot.h"
#include "edit/unit_StructureEdits.h"
#include "tests/analysis/analysis_testing.h"

#include "analysis/unit_ModelCheck.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

void LoadClean(TMS3D_Model &Model)
{
    LoadChangedModel(Model, nullptr);
}

std::vector<uint16_t> Corners(const TMS3D_Model &Model)
{
    std::vector<uint16_t> All;
    for (const TMS3D_Triangle &Triangle : Model.Triangles)
        All.insert(All.end(), std::begin(Triangle.VertexIndices), std::end(Triangle.VertexIndices));
    return All;
}

std::vector<int> Bones(const TMS3D_Model &Model)
{
    std::vector<int> All;
    for (const TMS3D_Vertex &Vertex : Model.Vertices)
        All.push_back(Vertex.BoneId);
    return All;
}

struct TDeleteCase
{
    const char *What;
    TEntityAddress Address;
    std::function<void(const TMS3D_Model &, const TMS3D_Sections &)> Expect;
    TModelChange Before = nullptr; // makes the entity deletable
};

} // namespace

TEST(StructureEdits, DeletingRenumbersEveryReferenceAndTheSnapshotGivesBackTheBytes)
{
    const std::vector<TDeleteCase> Cases = {
        {"triangle", TEntityAddress::Triangle(0),
         [](const TMS3D_Model &M, const TMS3D_Sections &) {
             EXPECT_EQ(M.Groups[0].TriangleIndices, (std::vector<uint16_t>{0}));
             EXPECT_EQ(M.Groups[1].TriangleIndices, (std::vector<uint16_t>{1}));
             EXPECT_EQ(M.Groups[0].NumTriangles, 1);
         }},
        {"unused vertex", TEntityAddress::Vertex(0),
         [](const TMS3D_Model &M, const TMS3D_Sections &S) {
             EXPECT_EQ(Corners(M), (std::vector<uint16_t>{0, 1, 2, 1, 2, 2}));
             EXPECT_EQ(S.VertexExtras.size(), 3u);
         },
         [](TMS3D_Model &M) { DeleteEntity(M, TEntityAddress::Triangle(0), nullptr); }},
        {"group", TEntityAddress::Group(0),
         [](const TMS3D_Model &M, const TMS3D_Sections &S) {
             ASSERT_EQ(M.Triangles.size(), 1u);
             EXPECT_EQ(M.Triangles[0].GroupIndex, 0);
             EXPECT_EQ(M.Groups[0].TriangleIndices, (std::vector<uint16_t>{0}));
             EXPECT_TRUE(S.GroupComments.empty());
         }},
        {"material in use", TEntityAddress::Material(1),
         [](const TMS3D_Model &M, const TMS3D_Sections &) { EXPECT_EQ(M.Groups[0].MaterialIndex, -1); }},
        {"material before one in use", TEntityAddress::Material(0),
         [](const TMS3D_Model &M, const TMS3D_Sections &) { EXPECT_EQ(M.Groups[0].MaterialIndex, 0); }},
        {"joint with a parent", TEntityAddress::Joint(1),
         [](const TMS3D_Model &M, const TMS3D_Sections &S) {
             EXPECT_EQ(TMS3D_FieldText(M.Joints[1].ParentName), "Root");
             EXPECT_EQ(Bones(M), (std::vector<int>{-1, 0, 0, 1}));
             ASSERT_EQ(S.JointColors.size(), 2u);
             EXPECT_EQ(S.JointColors[1].Rgb[2], 2.0f);
             EXPECT_TRUE(S.JointComments.empty());
         }},
        {"root joint", TEntityAddress::Joint(0),
         [](const TMS3D_Model &M, const TMS3D_Sections &) {
             EXPECT_EQ(TMS3D_FieldText(M.Joints[0].ParentName), "");
             EXPECT_EQ(Bones(M), (std::vector<int>{-1, -1, 0, 1}));
         }},
        {"rotation keyframe", TEntityAddress::KeyFrameRot(1, 0),
         [](const TMS3D_Model &M, const TMS3D_Sections &) {
             ASSERT_EQ(M.Joints[1].KeyFramesRot.size(), 1u);
             EXPECT_EQ(M.Joints[1].NumKeyFramesRot, 1);
             EXPECT_EQ(M.Joints[1].KeyFramesRot[0].Time, 1.0f);
         }},
        {"position keyframe", TEntityAddress::KeyFramePos(2, 2),
         [](const TMS3D_Model &M, const TMS3D_Sections &) { EXPECT_EQ(M.Joints[2].NumKeyFramesTrans, 2); }},
    };
    for (const TDeleteCase &Case : Cases) {
        SCOPED_TRACE(Case.What);
        TMS3D_Model Model;
        LoadClean(Model);
        if (Case.Before)
            Case.Before(Model);
        const QByteArray Bytes = SaveBytes(Model);
        const TModelSnapshot Snapshot(Model);
        // The window's undo step copies only the lists the delete may change.
        const TModelSnapshot Changed(Model, ListsChangedByDelete(Case.Address.Kind));
        QString Why;
        ASSERT_TRUE(DeleteEntity(Model, Case.Address, &Why)) << Why.toStdString();
        const TMS3D_Sections Sections = ParseSections(Model);
        EXPECT_TRUE(Sections.Consistent()) << Sections.Inconsistency().toStdString();
        Case.Expect(Model, Sections);
        EXPECT_TRUE(CheckModel(Model).empty());
        Changed.RestoreInto(Model);
        EXPECT_EQ(SaveBytes(Model), Bytes);
        ASSERT_TRUE(DeleteEntity(Model, Case.Address, &Why));
        Snapshot.RestoreInto(Model);
        EXPECT_EQ(SaveBytes(Model), Bytes);
    }
}

TEST(StructureEdits, RefusedDeletesLeaveTheModelAlone)
{
    TMS3D_Model Model;
    LoadChangedModel(Model, [](TMS3D_Model &M) { M.TrailingBytes.truncate(60); }); // the vertex weights cut
    const QByteArray Bytes = SaveBytes(Model);
    QString Why;
    EXPECT_FALSE(DeleteEntity(Model, TEntityAddress::Vertex(1), &Why));
    EXPECT_EQ(Why, "Triangle# 0 uses it");
    EXPECT_FALSE(DeleteEntity(Model, TEntityAddress::Joint(0), &Why));
    EXPECT_TRUE(Why.contains("vertex weights")) << Why.toStdString();
    EXPECT_FALSE(DeleteEntity(Model, TEntityAddress::Model(), &Why));
    EXPECT_FALSE(DeleteEntity(Model, TEntityAddress::Material(2), &Why));
    EXPECT_EQ(SaveBytes(Model), Bytes);
    // Triangles have nothing after the joints, so they still go.
    EXPECT_TRUE(DeleteEntity(Model, TEntityAddress::Triangle(2), &Why));
}

TEST(StructureEdits, SortingOrdersByTimeAndCanDropEqualTimes)
{
    TMS3D_Model Model;
    LoadClean(Model);
    TMS3D_Joint &Joint = Model.Joints[1];
    Joint.KeyFramesTrans = {{1.0f, {1, 0, 0}}, {0.0f, {2, 0, 0}}, {1.0f, {3, 0, 0}}, {0.5f, {4, 0, 0}}};
    Joint.NumKeyFramesTrans = 4;
    EXPECT_FALSE(SortKeyFrames(Model, 0));
    ASSERT_TRUE(SortKeyFrames(Model, 1));
    std::vector<float> Order;
    for (const TMS3D_KeyFramePos &Key : Joint.KeyFramesTrans)
        Order.push_back(Key.Position[0]);
    EXPECT_EQ(Order, (std::vector<float>{2, 4, 1, 3}));
    ASSERT_TRUE(SortKeyFrames(Model, 1, true));
    EXPECT_EQ(Joint.NumKeyFramesTrans, 3);
    EXPECT_EQ(Joint.KeyFramesTrans[2].Position[0], 1.0f);
}

// A keyframe goes before the first later one, so a sorted list stays sorted and a time
// without a number stays last; a time that is taken is refused.
TEST(StructureEdits, AddingAKeyframePlacesItByTimeAndRefusesATakenTime)
{
    TMS3D_Model Model;
    LoadClean(Model);
    TMS3D_Joint &Joint = Model.Joints[1];
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    Joint.KeyFramesTrans = {{0.25f, {2, 0, 0}}, {0.5f, {1, 0, 0}}, {1.0f, {3, 0, 0}}, {NaN, {4, 0, 0}}};
    Joint.NumKeyFramesTrans = 4;
    const struct
    {
        float Time;
        int Place;
    } Cases[] = {{0.0f, 0}, {0.75f, 2}, {2.0f, 3}, {-1.0f, 0}};
    for (const auto &Case : Cases)
        EXPECT_EQ(KeyFramePlace(Joint, TEntityKind::KeyFramePos, Case.Time), Case.Place) << Case.Time;

    const QByteArray Before = SaveBytes(Model);
    QString Why;
    EXPECT_FALSE(AddKeyFrame(Model, 1, TEntityKind::KeyFramePos, 0.25f, {9, 9, 9}, &Why));
    EXPECT_FALSE(Why.isEmpty());
    EXPECT_FALSE(AddKeyFrame(Model, 7, TEntityKind::KeyFrameRot, 0.25f, {9, 9, 9}, &Why));
    EXPECT_EQ(SaveBytes(Model), Before);

    ASSERT_TRUE(AddKeyFrame(Model, 1, TEntityKind::KeyFramePos, 0.75f, {7, 8, 9}, &Why));
    ASSERT_EQ(Joint.NumKeyFramesTrans, 5);
    EXPECT_EQ(Joint.KeyFramesTrans[2].Time, 0.75f);
    EXPECT_EQ(Joint.KeyFramesTrans[2].Position[2], 9.0f);
    EXPECT_EQ(Joint.KeyFramesTrans[4].Position[0], 4.0f);
    const std::size_t Rotations = Joint.KeyFramesRot.size();
    ASSERT_TRUE(AddKeyFrame(Model, 1, TEntityKind::KeyFrameRot, 100.0f, {0.5f, 0, 0}, &Why));
    EXPECT_EQ(Joint.KeyFramesRot.size(), Rotations + 1);
    EXPECT_EQ(Joint.NumKeyFramesRot, Rotations + 1);
    EXPECT_EQ(Joint.KeyFramesRot.back().Rotation[0], 0.5f);
    // The file reads back with the new keyframes.
    TMS3D_Model Read;
    LoadBytes(Read, SaveBytes(Model));
    EXPECT_EQ(Read.Joints[1].KeyFramesTrans.size(), 5u);
}

TEST(StructureEdits, RenamingAJointRenamesItsChildrenOnlyWhenTheyFindIt)
{
    TMS3D_Model Model;
    LoadClean(Model);
    ASSERT_TRUE(RenameJoint(Model, 1, "Elbow"));
    EXPECT_EQ(TMS3D_FieldText(Model.Joints[2].ParentName), "Elbow");
    // A later joint of the same name is not the one its children find.
    Model.Joints[0].SetName("Elbow");
    Model.Joints[1].SetParentName("");
    ASSERT_TRUE(RenameJoint(Model, 1, "Wrist"));
    EXPECT_EQ(TMS3D_FieldText(Model.Joints[2].ParentName), "Elbow");
}
