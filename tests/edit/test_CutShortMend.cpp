// A file cut short is mended into a whole model that keeps everything read: a file cut at
// each byte of its last group keeps that group, with what was read of it and defaults for
// the rest, and the check names the group as partly read.

#include "edit/unit_CutShortMend.h"
#include "edit/unit_ModelFixes.h"
#include "planted_problems.h"

#include <gtest/gtest.h>

TEST(CutShortMend, ACutInsideTheLastGroupKeepsItAndItsTriangles)
{
    TMS3D_Model Clean;
    BuildCleanModel(Clean);
    Clean.Groups[1].SetName("Head");
    Clean.Groups[1].MaterialIndex = 0;
    const QByteArray File = SaveBytes(Clean);
    // The header, the vertices, the triangles, the count of groups and group 0.
    const qint64 Start = 14 + 2 + 4 * 15 + 2 + 3 * 70 + 2 + (35 + 2 * 2 + 1);
    const qint64 End = Start + 35 + 2 + 1; // group 1 lists one triangle
    for (qint64 Cut = Start + 1; Cut < End; ++Cut) {
        SCOPED_TRACE(Cut);
        TMS3D_Model Model;
        LoadBytes(Model, File.left(Cut));
        const std::vector<TMS3D_Problem> Problems = CheckModel(Model);
        ASSERT_FALSE(Problems.empty());
        EXPECT_EQ(Problems[0].Code, TMS3D_ProblemCode::FileCutShort);
        EXPECT_TRUE(Problems[0].Message.contains(QStringLiteral("group 1 was partly read")))
            << Problems[0].Message.toStdString();

        const QString Done = KeepWhatWasRead(Model);
        EXPECT_TRUE(Done.contains(QStringLiteral("are not invented"))) << Done.toStdString();
        ASSERT_EQ(Model.Groups.size(), 2u);
        const TMS3D_Group &Head = Model.Groups[1];
        EXPECT_EQ(TMS3D_FieldText(Head.Name), QByteArray("Head").left(int(std::max<qint64>(0, Cut - Start - 1))));
        // The count and the one index are read only when all their bytes are there.
        const std::vector<uint16_t> Listed = Cut >= Start + 35 + 2 ? std::vector<uint16_t>{2} : std::vector<uint16_t>{};
        EXPECT_EQ(Head.TriangleIndices, Listed);
        EXPECT_EQ(Head.NumTriangles, Listed.size());
        EXPECT_EQ(Head.MaterialIndex, -1);
        EXPECT_EQ(Model.Triangles.size(), 3u);

        // What is left to mend once the model is whole leaves the triangles where they were.
        FixModel(Model);
        EXPECT_TRUE(CheckModel(Model).empty());
        ASSERT_EQ(Model.Groups.size(), 2u);
        EXPECT_EQ(Model.Triangles.size(), 3u);
        EXPECT_EQ(Model.Groups[1].TriangleIndices, std::vector<uint16_t>{2});
        TMS3D_Model Again;
        ThroughFile(Model, Again);
        EXPECT_EQ(Again.LastLoad.Status, TMS3D_LoadResult::TStatus::Accepted);
        EXPECT_EQ(Again.Triangles.size(), 3u);
    }
}

TEST(CutShortMend, KeepsWhatWasReadAndInventsNothing)
{
    TMS3D_Model Clean;
    BuildCleanModel(Clean);
    const QByteArray File = SaveBytes(Clean);
    const struct
    {
        const char *What;
        qint64 Size;
        std::size_t Vertices, Triangles, Groups, Materials, Joints, LastRotKeys, LastTransKeys;
        const char *Done;
    } Cases[] = {
        {"inside the header", 9, 0, 0, 0, 0, 0, 0, 0, "0 entities were missing"},
        {"inside vertex 2", 14 + 2 + 2 * 15 + 4, 3, 0, 0, 0, 0, 0, 0, "1 entity was missing"},
        {"between the vertices and the triangles", 14 + 2 + 4 * 15, 4, 0, 0, 0, 0, 0, 0, "0 entities were missing"},
        {"inside the time of the last keyframe", File.size() - 14, 4, 3, 2, 2, 3, 2, 2,
         "0 entities were missing and are not invented, nor 1 keyframes whose time was not read"},
        {"inside the value of the last keyframe", File.size() - 3, 4, 3, 2, 2, 3, 2, 3,
         "0 entities were missing and are not invented"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.What);
        TMS3D_Model Model;
        LoadBytes(Model, File.left(Case.Size));
        ASSERT_EQ(Model.LastLoad.Status, TMS3D_LoadResult::TStatus::CutShort);
        const QString Done = KeepWhatWasRead(Model);
        EXPECT_TRUE(Done.contains(QLatin1String(Case.Done))) << Done.toStdString();
        EXPECT_EQ(Model.LastLoad.Status, TMS3D_LoadResult::TStatus::Accepted);
        EXPECT_EQ(Model.Vertices.size(), Case.Vertices);
        EXPECT_EQ(Model.NumVertices, Case.Vertices);
        EXPECT_EQ(Model.Triangles.size(), Case.Triangles);
        EXPECT_EQ(Model.NumTriangles, Case.Triangles);
        EXPECT_EQ(Model.Groups.size(), Case.Groups);
        EXPECT_EQ(Model.Materials.size(), Case.Materials);
        EXPECT_EQ(Model.Joints.size(), Case.Joints);
        EXPECT_EQ(Model.NumJoints, Case.Joints);
        if (Case.Joints > 0) {
            EXPECT_EQ(Model.Joints.back().KeyFramesRot.size(), Case.LastRotKeys);
            EXPECT_EQ(Model.Joints.back().KeyFramesTrans.size(), Case.LastTransKeys);
            EXPECT_EQ(Model.Joints.back().NumKeyFramesTrans, Case.LastTransKeys);
        }
        EXPECT_EQ(KeepWhatWasRead(Model), QString()); // once whole, nothing more to do
    }

    // Five bytes of text are no model, however short.
    TMS3D_Model Text;
    LoadBytes(Text, QByteArray("hello"));
    ASSERT_EQ(Text.LastLoad.Status, TMS3D_LoadResult::TStatus::CutShort);
    EXPECT_EQ(KeepWhatWasRead(Text), QString());
    EXPECT_EQ(Text.LastLoad.Status, TMS3D_LoadResult::TStatus::CutShort);
}
