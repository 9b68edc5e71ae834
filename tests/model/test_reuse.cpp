// A model loads file after file into the room the earlier ones left. Whatever was loaded
// before, the result must be exactly what a fresh model makes of the same bytes.

#include "model_io.h"
#include "ms3d_bytes.h"

#include <gtest/gtest.h>

namespace {

// More groups, indices, joints and keyframes than the sample, so that every array the
// sample's entities get back from an earlier load holds other values.
QByteArray LargerModelBytes()
{
    TFileBytes F;
    F.Header();
    F.U16(3);
    for (int I = 0; I < 3; ++I)
        F.Vertex(7, 9, 9, 9, 2, 9);
    F.U16(2).Triangle(1, 2, 2, 2, 9).Triangle(1, 2, 2, 2, 9);
    F.U16(3);
    for (int G = 0; G < 3; ++G)
        F.U8(9).Text("Stale", 32).U16(4).U16(9).U16(9).U16(9).U16(9).U8(5);
    F.U16(0);
    F.Animation(60, 5, 500);
    F.U16(3);
    for (int J = 0; J < 3; ++J) {
        F.U8(9).Text("Stale", 32).Text("Stale", 32);
        for (int I = 0; I < 6; ++I)
            F.F32(9);
        F.U16(4).U16(4);
        for (int K = 0; K < 8 * 4; ++K)
            F.F32(99);
    }
    return F.Bytes;
}

void ExpectSameModel(const TMS3D_Model &Reused, const TMS3D_Model &Fresh)
{
    EXPECT_EQ(SaveBytes(Reused), SaveBytes(Fresh));
    EXPECT_EQ(Reused.LastLoad.Status, Fresh.LastLoad.Status);
    ASSERT_EQ(Reused.Groups.size(), Fresh.Groups.size());
    for (std::size_t I = 0; I < Fresh.Groups.size(); ++I)
        EXPECT_EQ(Reused.Groups[I].TriangleIndices, Fresh.Groups[I].TriangleIndices) << "group " << I;
    ASSERT_EQ(Reused.Joints.size(), Fresh.Joints.size());
    for (std::size_t I = 0; I < Fresh.Joints.size(); ++I) {
        EXPECT_EQ(Reused.Joints[I].KeyFramesRot.size(), Fresh.Joints[I].KeyFramesRot.size()) << "joint " << I;
        EXPECT_EQ(Reused.Joints[I].KeyFramesTrans.size(), Fresh.Joints[I].KeyFramesTrans.size()) << "joint " << I;
    }
}

TEST(Reuse, EveryLoadAfterALargerOneGivesWhatAFreshModelGives)
{
    const QByteArray Sample = SampleModelBytes();
    QByteArray Refused = Sample;
    Refused[10] = 5; // version 5
    std::vector<QByteArray> Files = {Sample, Refused, BlankFile(), QByteArray()};
    // Every point where the data can end, keyframe and index blocks included.
    for (qsizetype Size = 14; Size < Sample.size(); ++Size)
        Files.push_back(Sample.left(Size));

    TMS3D_Model Reused;
    for (const QByteArray &File : Files) {
        SCOPED_TRACE(File.size());
        LoadBytes(Reused, LargerModelBytes());
        LoadBytes(Reused, File);
        TMS3D_Model Fresh;
        LoadBytes(Fresh, File);
        ExpectSameModel(Reused, Fresh);
    }
}

TEST(Reuse, ALoadOfTheSameSizeFillsTheRoomOfTheLastOne)
{
    TMS3D_Model Model;
    LoadBytes(Model, LargerModelBytes());
    const TMS3D_Vertex *Vertices = Model.Vertices.data();
    const TMS3D_Triangle *Triangles = Model.Triangles.data();
    const TMS3D_KeyFrameRot *KeyFrames = Model.Joints[2].KeyFramesRot.data();
    LoadBytes(Model, LargerModelBytes());
    EXPECT_EQ(Model.Vertices.data(), Vertices);
    EXPECT_EQ(Model.Triangles.data(), Triangles);
    EXPECT_EQ(Model.Joints[2].KeyFramesRot.data(), KeyFrames);
}

} // namespace
