/*
 * Feeds hand-built MS3D byte arrays to the loader and compares what the model then holds, and what
 * it saves, with the bytes that went in. LoadBytes fills a TMS3D_Model and leaves the outcome in
 * its LastLoad, while SaveBytes turns the model back into bytes, so a test can check both
 * directions at once. A saved file equals its input except in three cases: a refused header,
 * material alphas, and trailing bytes past the limit. Some tests load twice into one model, which
 * shows that nothing of the earlier load survives.
 */
#include "model_io.h"
#include "ms3d_bytes.h"

#include <gtest/gtest.h>

using TStatus = TMS3D_LoadResult::TStatus;

// The 36 bytes are 14 for id and version, 8 for four zero counts (vertices, triangles, groups,
// materials), 12 for the three animation values and 2 for the joint count. A model that was never
// loaded must already hold the defaults that produce them.
TEST(FileFormat, BlankModelIsThe36ByteFile)
{
    TMS3D_Model Model;
    EXPECT_EQ(SaveBytes(Model), BlankFile());

    TMS3D_Model Loaded;
    LoadBytes(Loaded, BlankFile());
    EXPECT_EQ(Loaded.LastLoad.Status, TStatus::Accepted);
    EXPECT_EQ(Loaded.GetId(), "MS3D000000");
    EXPECT_EQ(Loaded.GetVersion(), 4);
    EXPECT_EQ(Loaded.NumVertices + Loaded.NumJoints, 0);
    EXPECT_EQ(SaveBytes(Loaded), BlankFile());
}

TEST(FileFormat, EveryFieldRoundTrips)
{
    const QByteArray File = SampleModelBytes();
    // The length pins the sample's layout: 36 fixed bytes, 2 vertices of 15, a triangle of 70,
    // groups of 40 and 36, a material of 361, and joints of 141 and 93 make 807.
    ASSERT_EQ(File.size(), 807);
    TMS3D_Model Model;
    LoadBytes(Model, File);
    ASSERT_EQ(Model.LastLoad.Status, TStatus::Accepted);

    // The count checks are ASSERTs because the lines after them dereference the records; a short
    // list has to end the test there.
    ASSERT_EQ(Model.NumVertices, 2);
    const TMS3D_Vertex &V = *Model.GetVertex(0);
    EXPECT_EQ(V.Flags, 1);
    EXPECT_EQ(V.Position[0], 1.5f);
    EXPECT_EQ(V.Position[1], -2.0f);
    EXPECT_EQ(V.Position[2], 3.25f);
    EXPECT_EQ(V.BoneId, 0);
    EXPECT_EQ(V.ReferenceCount, 2);
    // The bone index is signed: the same stored byte read as unsigned would give 255 instead of
    // -1.
    EXPECT_EQ(Model.GetVertex(1)->BoneId, -1);

    ASSERT_EQ(Model.NumTriangles, 1);
    const TMS3D_Triangle &T = *Model.GetTriangle(0);
    EXPECT_EQ(T.Flags, 8);
    EXPECT_EQ(T.VertexIndices[2], 5000); // never validated against the vertex count
    EXPECT_EQ(T.VertexNormals[0][0], 0.5f);
    EXPECT_EQ(T.VertexNormals[2][2], 8.5f);
    EXPECT_EQ(T.S[0], 9.5f);
    EXPECT_EQ(T.T[2], 14.5f);
    EXPECT_EQ(T.SmoothingGroup, 3);
    EXPECT_EQ(T.GroupIndex, 1);

    ASSERT_EQ(Model.NumGroups, 2);
    EXPECT_EQ(TMS3D_FieldText(Model.GetGroup(0)->Name), "Body");
    EXPECT_EQ(Model.GetGroup(0)->TriangleIndices, (std::vector<uint16_t>{3, 7}));
    EXPECT_EQ(Model.GetGroup(0)->MaterialIndex, 0);
    // A group may own no triangles; its record then goes straight from the zero count to the
    // material index.
    EXPECT_EQ(Model.GetGroup(1)->NumTriangles, 0);
    EXPECT_EQ(Model.GetGroup(1)->MaterialIndex, -1);
    EXPECT_EQ(Model.GetGroup(1)->Flags, 2);

    ASSERT_EQ(Model.NumMaterials, 1);
    const TMS3D_Material &M = *Model.GetMaterial(0);
    EXPECT_EQ(TMS3D_FieldText(M.Name), "Skin");
    EXPECT_EQ(M.Diffuse[0], 0.2f);
    EXPECT_EQ(M.Shininess, 12.0f);
    EXPECT_EQ(M.Mode, 1);
    EXPECT_EQ(TMS3D_FieldText(M.Texture), "skin.bmp");

    EXPECT_EQ(Model.AnimationFPS, 30.0f);
    EXPECT_EQ(Model.CurrentTime, 2.0f);
    EXPECT_EQ(Model.TotalFrames, 120);

    ASSERT_EQ(Model.NumJoints, 2);
    const TMS3D_Joint &J = *Model.GetJoint(0);
    EXPECT_EQ(TMS3D_FieldText(J.Name), "Root");
    // Angles stay in radians as stored, here a quarter turn. Exact float comparison works because
    // values are copied and never computed.
    EXPECT_EQ(J.Rotation[1], 1.5707964f);
    EXPECT_EQ(J.Position[2], -3.0f);
    ASSERT_EQ(J.NumKeyFramesRot, 1);
    ASSERT_EQ(J.NumKeyFramesTrans, 2);
    EXPECT_EQ(J.KeyFramesRot[0].Time, 0.5f);
    EXPECT_EQ(J.KeyFramesRot[0].Rotation[2], 3.1415927f);
    EXPECT_EQ(J.KeyFramesTrans[0].Position[1], -2.25f);
    EXPECT_EQ(J.KeyFramesTrans[1].Time, 2.0f);
    EXPECT_EQ(TMS3D_FieldText(Model.GetJoint(1)->ParentName), "Root"); // a name, never resolved

    // Comparing the whole file also covers the fields not checked one by one above.
    EXPECT_EQ(SaveBytes(Model), File);
}

TEST(FileFormat, Version3IsAcceptedAndKept)
{
    QByteArray File = BlankFile();
    // The version is a little-endian 32-bit number right after the ten id bytes, so changing byte
    // 10 alone turns 4 into 3.
    File[10] = 3;
    TMS3D_Model Model;
    LoadBytes(Model, File);
    EXPECT_EQ(Model.LastLoad.Status, TStatus::Accepted);
    EXPECT_EQ(SaveBytes(Model), File);
}

// A refused header leaves an empty model that saves as the header read and a blank body.
TEST(FileFormat, RefusedHeaders)
{
    struct TCase
    {
        QByteArray Id;
        int32_t Version;
    };
    // The id must match in all ten bytes, case included, and only versions 3 and 4 pass. Ids
    // containing zero bytes are given an explicit length, since a plain literal would end at the
    // first zero.
    const TCase Cases[] = {
        {"MS3D000000", 5},
        {"MS3D000000", 2},
        {"MS3D000000", -1},
        {"ms3d000000", 4},
        {QByteArray("MS3D00000\0", 10), 4},
        {"MS3D000001", 4},
        {QByteArray(10, '\0'), 4},
    };
    for (const TCase &Case : Cases) {
        TFileBytes Header;
        Header.Raw(Case.Id).I32(Case.Version);
        // Only the 14 header bytes are replaced. The body stays a full valid sample, so an empty
        // model proves that the loader stopped at the header.
        QByteArray File = Header.Bytes + SampleModelBytes().mid(14);
        TMS3D_Model Model;
        // The first load fills the model, so the zero counts below show that a refusal clears
        // earlier content.
        LoadBytes(Model, SampleModelBytes());
        LoadBytes(Model, File);
        EXPECT_EQ(Model.LastLoad.Status, TStatus::Refused) << Case.Id.toHex().constData();
        EXPECT_EQ(Model.LastLoad.Id, Case.Id);
        EXPECT_EQ(Model.LastLoad.Version, Case.Version);
        EXPECT_EQ(Model.GetVersion(), Case.Version);
        EXPECT_EQ(Model.NumVertices + Model.NumTriangles + Model.NumGroups + Model.NumMaterials + Model.NumJoints, 0);
        EXPECT_EQ(Model.AnimationFPS, 24.0f);
        EXPECT_TRUE(Model.TrailingBytes.isEmpty());
        EXPECT_EQ(SaveBytes(Model), Header.Bytes + BlankFile().mid(14));
    }
}

// Each colour is stored with alpha 0.5 while the transparency is 0.25, so the test can tell which
// of the two ends up in the fourth component.
TEST(FileFormat, AlphaComponentsTakeTheTransparency)
{
    TFileBytes F;
    F.Header().U16(0).U16(0).U16(0).U16(1).Text("Glass", 32);
    for (int Colour = 0; Colour < 4; ++Colour)
        F.F32(0.1f).F32(0.2f).F32(0.3f).F32(0.5f);
    F.F32(0).F32(0.25f).U8(0).Text("", 128).Text("", 128).Animation(24, 1, 0).U16(0);
    TMS3D_Model Model;
    LoadBytes(Model, F.Bytes);
    const TMS3D_Material &M = *Model.GetMaterial(0);
    for (const float *Colour : {M.Ambient, M.Diffuse, M.Specular, M.Emissive})
        EXPECT_EQ(Colour[3], 0.25f);

    QByteArray Expected = F.Bytes;
    // The material starts at 14 + 4 * 2 = 22 and its colours follow the 32-byte name, 16 bytes
    // apiece. The alphas therefore lie at 66, 82, 98 and 114.
    for (int Colour = 0; Colour < 4; ++Colour)
        Expected.replace(14 + 2 + 2 + 2 + 2 + 32 + 16 * Colour + 12, 4, TFileBytes().F32(0.25f).Bytes);
    EXPECT_EQ(SaveBytes(Model), Expected);
}

TEST(FileFormat, BytesAfterTheLastJointAreKept)
{
    static const char Raw[] = "\x01\x00\x00\x00comment\r\nline\xFF";
    // The length comes from sizeof, less the terminator, because the literal holds zero bytes that
    // would end a C string early.
    const QByteArray Trailer(Raw, sizeof Raw - 1);
    TMS3D_Model Model;
    LoadBytes(Model, SampleModelBytes() + Trailer);
    EXPECT_EQ(Model.LastLoad.Status, TStatus::Accepted);
    EXPECT_EQ(Model.TrailingBytes, Trailer);
    EXPECT_EQ(SaveBytes(Model), SampleModelBytes() + Trailer);

    // The next load starts afresh: a file without trailing bytes leaves none behind.
    LoadBytes(Model, BlankFile());
    EXPECT_EQ(SaveBytes(Model), BlankFile());
}

// Past the limit nothing more is read, only the first bytes are kept, and the outcome
// says so; up to the limit everything is kept as before.
TEST(FileFormat, BytesAfterTheLastJointStopAtTheLimit)
{
    struct TCase
    {
        qsizetype TailSize;
        bool Cut;
    };
    // The sizes straddle the limit of 100: a tail of exactly 100 is whole, and 101 is the first to
    // be cut.
    for (const TCase Case : {TCase{99, false}, TCase{100, false}, TCase{101, true}, TCase{5000, true}}) {
        SCOPED_TRACE(Case.TailSize);
        QByteArray Tail(Case.TailSize, '\0');
        // A varying pattern, unlike a constant fill, would reveal kept bytes that were shifted or
        // taken from the wrong place.
        for (qsizetype I = 0; I < Tail.size(); ++I)
            Tail[I] = char(I * 7);
        TMS3D_Model Model;
        Model.TrailingLimit = 100;
        LoadBytes(Model, SampleModelBytes() + Tail);
        EXPECT_EQ(Model.LastLoad.Status, TStatus::Accepted);
        EXPECT_EQ(Model.LastLoad.TrailingCut, Case.Cut);
        EXPECT_EQ(Model.TrailingBytes, Tail.left(100));
        EXPECT_EQ(SaveBytes(Model), SampleModelBytes() + Tail.left(100));
    }
}

// A device that gives a few bytes per read, as a pipe may, gives the same model and the
// same outcome as one read of the whole: for whole, cut-short and over-long files.
TEST(FileFormat, FewBytesPerReadGiveTheSameModel)
{
    const QByteArray Whole = SampleModelBytes() + QByteArray(300, 'x');
    // The three inputs end differently: 1107 bytes exceed the trailing limit, 200 stop two bytes
    // into the material, and 7 stop inside the id.
    for (const QByteArray &Input : {Whole, Whole.left(200), Whole.left(7)}) {
        for (const qint64 Step : {1, 3, 7}) {
            SCOPED_TRACE(testing::Message() << Input.size() << " bytes, " << Step << " a read");
            TMS3D_Model Expected;
            Expected.TrailingLimit = 100;
            LoadBytes(Expected, Input);
            TMS3D_Model Model;
            Model.TrailingLimit = 100;
            TTrickleDevice Device(Input, Step);
            // Unbuffered keeps QIODevice's own read buffer from standing between the loader and
            // the small reads.
            ASSERT_TRUE(Device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
            Model.LoadFromStream(Device);
            EXPECT_EQ(SaveBytes(Model), SaveBytes(Expected));
            EXPECT_EQ(Model.LastLoad.Status, Expected.LastLoad.Status);
            // EndOffset must count bytes consumed, not reads made, to agree for every step size.
            EXPECT_EQ(Model.LastLoad.EndOffset, Expected.LastLoad.EndOffset);
            EXPECT_EQ(Model.LastLoad.TrailingCut, Expected.LastLoad.TrailingCut);
        }
    }
}

// Sizes are measured by lowering a count and saving again, which relies on the writer following
// the Num fields and not the lengths of the lists. The changes add up: each call starts from the
// model the previous one left.
TEST(FileFormat, RecordSizes)
{
    TMS3D_Model Model;
    LoadBytes(Model, SampleModelBytes());
    const auto SizeWithout = [&](auto Change) {
        const qsizetype Before = SaveBytes(Model).size();
        Change();
        return Before - SaveBytes(Model).size();
    };
    // Dropping a joint from the count shortens the file by exactly its record.
    EXPECT_EQ(SizeWithout([&] { Model.NumJoints = 1; }), 93);
    // The first joint has three keyframes of 16 bytes on top of the fixed 93, giving 141.
    EXPECT_EQ(SizeWithout([&] { Model.NumJoints = 0; }), 141);
    EXPECT_EQ(SizeWithout([&] { Model.NumGroups = 1; }), 36);
    // Two triangle indices of 2 bytes each make this group 4 bytes longer than the empty one.
    EXPECT_EQ(SizeWithout([&] { Model.NumGroups = 0; }), 40);
}
