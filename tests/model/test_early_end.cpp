#include "model_io.h"
#include "ms3d_bytes.h"

#include <gtest/gtest.h>

using TStatus = TMS3D_LoadResult::TStatus;

// Wherever the data ends, the fields reached hold the file's bytes and everything after
// holds its default. Saving then writes the same bytes up to the cut, and the saved file
// loads into the same model again.
TEST(EarlyEnd, EveryPrefixLoadsAsFarAsItGoes)
{
    const QByteArray File = SampleModelBytes();
    for (qsizetype Length = 0; Length < File.size(); ++Length) {
        const QByteArray Prefix = File.left(Length);
        TMS3D_Model Model;
        LoadBytes(Model, Prefix);
        ASSERT_EQ(Model.LastLoad.Status, TStatus::CutShort) << Length;
        EXPECT_EQ(Model.LastLoad.EndOffset, Length);
        EXPECT_TRUE(Model.TrailingBytes.isEmpty());
        const QByteArray Saved = SaveBytes(Model);
        EXPECT_TRUE(Saved.startsWith(Prefix)) << Length;

        TMS3D_Model Again;
        LoadBytes(Again, Saved);
        EXPECT_EQ(SaveBytes(Again), Saved) << Length;
    }
}

// Where the data ends decides the counts and the section reported.
TEST(EarlyEnd, WhereTheDataEnds)
{
    struct TCase
    {
        const char *Where;
        qsizetype Length;
        TMS3D_Section Section;
        int Vertices, Triangles, Groups, Materials, Joints;
        float Fps;
    };
    const TCase Cases[] = {
        {"empty file", 0, TMS3D_Section::Header, 0, 0, 0, 0, 0, 24.0f},
        {"inside the header", 9, TMS3D_Section::Header, 0, 0, 0, 0, 0, 24.0f},
        {"before the vertex count", 14, TMS3D_Section::Vertices, 0, 0, 0, 0, 0, 24.0f},
        {"inside the vertex records", 20, TMS3D_Section::Vertices, 2, 0, 0, 0, 0, 24.0f},
        {"inside a triangle", 100, TMS3D_Section::Triangles, 2, 1, 0, 0, 0, 24.0f},
        {"inside a group's indices", 118 + 2 + 35 + 3, TMS3D_Section::Groups, 2, 1, 2, 0, 0, 24.0f},
        {"inside a material", 300, TMS3D_Section::Materials, 2, 1, 2, 1, 0, 24.0f},
        {"before the animation values", 559, TMS3D_Section::Animation, 2, 1, 2, 1, 0, 24.0f},
        {"before the joint count", 571, TMS3D_Section::Joints, 2, 1, 2, 1, 0, 30.0f},
        {"inside a keyframe block", 571 + 2 + 93 + 20, TMS3D_Section::Joints, 2, 1, 2, 1, 2, 30.0f},
    };
    for (const TCase &Case : Cases) {
        TMS3D_Model Model;
        LoadBytes(Model, SampleModelBytes().left(Case.Length));
        SCOPED_TRACE(Case.Where);
        EXPECT_EQ(Model.LastLoad.Status, TStatus::CutShort);
        EXPECT_EQ(Model.LastLoad.Section, Case.Section);
        EXPECT_EQ(Model.LastLoad.EndOffset, Case.Length);
        EXPECT_EQ(Model.NumVertices, Case.Vertices);
        EXPECT_EQ(Model.Vertices.size(), static_cast<std::size_t>(Case.Vertices));
        EXPECT_EQ(Model.NumTriangles, Case.Triangles);
        EXPECT_EQ(Model.NumGroups, Case.Groups);
        EXPECT_EQ(Model.NumMaterials, Case.Materials);
        EXPECT_EQ(Model.NumJoints, Case.Joints);
        EXPECT_EQ(Model.AnimationFPS, Case.Fps);
    }
}

TEST(EarlyEnd, CutInsideRecordsKeepsDefaults)
{
    // Three vertices announced, one whole record and the first five bytes of a second.
    TFileBytes F;
    F.Header().U16(3).Vertex(7, 1, 2, 3, 4, 5).U8(9).F32(-1.5f);
    TMS3D_Model Model;
    LoadBytes(Model, F.Bytes);
    ASSERT_EQ(Model.NumVertices, 3);
    EXPECT_EQ(Model.Vertices[0].Flags, 7);
    EXPECT_EQ(Model.Vertices[0].BoneId, 4);
    EXPECT_EQ(Model.Vertices[1].Flags, 9);
    EXPECT_EQ(Model.Vertices[1].Position[0], -1.5f);
    EXPECT_EQ(Model.Vertices[1].Position[1], 0.0f);
    EXPECT_EQ(Model.Vertices[1].BoneId, -1);
    EXPECT_EQ(Model.Vertices[2].BoneId, -1);
    EXPECT_EQ(Model.NumTriangles + Model.NumGroups + Model.NumMaterials + Model.NumJoints, 0);
    EXPECT_EQ(Model.AnimationFPS, 24.0f);

    // A count cut after its first byte is that byte alone.
    TFileBytes Count;
    Count.Header().U8(0xFF);
    LoadBytes(Model, Count.Bytes);
    EXPECT_EQ(Model.NumVertices, 255);
    EXPECT_EQ(Model.Vertices.size(), 255u);

    // The rest of an index block, and of a keyframe record, is zero.
    const QByteArray File = SampleModelBytes();
    LoadBytes(Model, File.left(118 + 2 + 35 + 1));
    EXPECT_EQ(Model.Groups[0].TriangleIndices, (std::vector<uint16_t>{3, 0}));
    EXPECT_EQ(Model.Groups[0].MaterialIndex, -1);
    LoadBytes(Model, File.left(571 + 2 + 93 + 16 + 6));
    EXPECT_EQ(Model.Joints[0].KeyFramesTrans[0].Time, 1.5f);
    EXPECT_EQ(Model.Joints[0].KeyFramesTrans[0].Position[0], 0.0f);
    EXPECT_EQ(Model.Joints[0].KeyFramesTrans[1].Time, 0.0f);
    EXPECT_EQ(TMS3D_FieldText(Model.Joints[1].Name), "");
}

TEST(EarlyEnd, ShortHeaderKeepsThePreviousHeaderBytes)
{
    TMS3D_Model Model;
    QByteArray Version3 = BlankFile();
    Version3[10] = 3;
    LoadBytes(Model, Version3);
    // Only "MS3" arrives: the rest of the id and the version stay as last read.
    LoadBytes(Model, "MS3");
    EXPECT_EQ(Model.GetId(), "MS3D000000");
    EXPECT_EQ(Model.GetVersion(), 3);
    EXPECT_EQ(Model.LastLoad.Status, TStatus::CutShort);
    EXPECT_EQ(Model.LastLoad.Section, TMS3D_Section::Header);

    LoadBytes(Model, "ab");
    EXPECT_EQ(Model.GetId(), "ab3D000000");
    EXPECT_EQ(Model.NumVertices, 0);
}

// A count can announce at most 65,535 default entities in the section where data ends.
TEST(EarlyEnd, HugeCountsStayBounded)
{
    TFileBytes F;
    F.Header().U16(0).U16(0xFFFF);
    TMS3D_Model Model;
    LoadBytes(Model, F.Bytes);
    EXPECT_EQ(Model.NumTriangles, 0xFFFF);
    EXPECT_EQ(Model.Triangles.size(), 0xFFFFu);
    EXPECT_EQ(Model.NumGroups, 0);
    EXPECT_TRUE(Model.Joints.empty());
}
