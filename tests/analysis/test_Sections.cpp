// Reading the sections after the joints: real files to known values, and made-up byte
// runs to the state of each section (never a guess past what the bytes say).

#include "analysis/unit_MS3D_Sections.h"
#include "tests/support/fixture_files.h"
#include "analysis_testing.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using enum TMS3D_SectionState;

QString Fixture(const char *Name)
{
    return FixtureFolder().filePath(QLatin1String(Name));
}

#define LOAD_FIXTURE_OR_SKIP(Model, Name)                                                                           \
    if (!QFileInfo::exists(Fixture(Name)))                                                                           \
        GTEST_SKIP() << "no real model files in " << TESSARIN_FIXTURES_DIR;                                         \
    Model.LoadFromFile(Fixture(Name))

std::vector<TMS3D_SectionState> States(const TMS3D_Sections &S)
{
    return {S.Comments.State, S.VertexExtra.State, S.JointExtra.State, S.ModelExtra.State};
}

} // namespace

TEST(Sections, WomanCarriesCommentsWeightsColoursAndModelExtras)
{
    TMS3D_Model Model;
    LOAD_FIXTURE_OR_SKIP(Model, "glscene_Woman4.ms3d");
    const TMS3D_Sections S = ParseSections(Model);

    EXPECT_EQ(States(S), (std::vector{Present, Present, Present, Present}));
    EXPECT_TRUE(S.Consistent()) << S.Inconsistency().toStdString();
    EXPECT_EQ(S.Comments.SubVersion, 1);
    ASSERT_EQ(S.GroupComments.size(), 10u);
    EXPECT_EQ(S.GroupComments[2].Index, 2);
    EXPECT_EQ(S.GroupComments[2].Text.size(), 915);
    EXPECT_TRUE(S.GroupComments[0].Text.startsWith("1\r\nBB::POLAR_ANGLE=0.000000\r\n"));
    ASSERT_EQ(S.MaterialComments.size(), 1u);
    EXPECT_TRUE(S.MaterialComments[0].Text.startsWith("2\r\ndetailScale=1.000000\r\n"));
    EXPECT_EQ(S.MaterialComment(0), &S.MaterialComments[0]);
    EXPECT_EQ(S.MaterialComment(1), nullptr);
    EXPECT_TRUE(S.JointComments.empty());
    ASSERT_TRUE(S.ModelComment.has_value());
    EXPECT_EQ(S.ModelComment->size(), 66);
    EXPECT_TRUE(S.ModelComment->startsWith("scale=0.5\r\nconfig=0\r\n"));

    EXPECT_EQ(S.VertexExtra.SubVersion, 3);
    ASSERT_EQ(S.VertexExtras.size(), size_t(Model.NumVertices));
    const TMS3D_VertexExtra &V = S.VertexExtras[112];
    EXPECT_EQ(std::vector<int>(V.BoneIds, V.BoneIds + 3), (std::vector{13, -1, -1}));
    EXPECT_EQ(std::vector<int>(V.Weights, V.Weights + 3), (std::vector{60, 40, 0}));

    ASSERT_EQ(S.JointColors.size(), 31u);
    EXPECT_EQ(std::vector<float>(S.JointColors[0].Rgb, S.JointColors[0].Rgb + 3), (std::vector{1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(S.ModelExtra.SubVersion, 1);
    EXPECT_FLOAT_EQ(S.JointSize, 0.01f);
    EXPECT_EQ(S.TransparencyMode, 2);
    EXPECT_EQ(S.AlphaRef, 0.0f);
}

TEST(Sections, OtherRealFilesToKnownValues)
{
    TMS3D_Model Dwarf, Bone, Wuson;
    LOAD_FIXTURE_OR_SKIP(Dwarf, "terra_dwarf.ms3d");
    LOAD_FIXTURE_OR_SKIP(Bone, "hg3_TBone.ms3d");
    LOAD_FIXTURE_OR_SKIP(Wuson, "assimp_Wuson.ms3d");

    const TMS3D_Sections D = ParseSections(Dwarf);
    EXPECT_TRUE(D.Consistent());
    ASSERT_TRUE(D.ModelComment.has_value());
    EXPECT_EQ(D.ModelComment->size(), 148);
    EXPECT_TRUE(D.ModelComment->startsWith("Name=Walk, Start=2, End=14, Loop=True\r\n"));
    EXPECT_EQ(D.JointColors.size(), 35u);

    const TMS3D_Sections B = ParseSections(Bone);
    EXPECT_EQ(States(B), (std::vector{Present, Present, Present, Present}));
    ASSERT_EQ(B.JointColors.size(), 4u);
    EXPECT_EQ(std::vector<float>(B.JointColors[1].Rgb, B.JointColors[1].Rgb + 3), (std::vector{1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(B.VertexExtras[0].Weights[0], 100);

    // No joints, yet the joint extras are there with their sub-version and no colours.
    const TMS3D_Sections W = ParseSections(Wuson);
    EXPECT_EQ(States(W), (std::vector{Present, Present, Present, Present}));
    EXPECT_TRUE(W.JointColors.empty());
    EXPECT_EQ(W.VertexExtras.size(), 2117u);
    EXPECT_FALSE(W.ModelComment.has_value());
    EXPECT_EQ(W.JointSize, 1.0f);
    EXPECT_EQ(W.AlphaRef, 0.5f);
}

TEST(Sections, FilesWithNothingAfterTheJointsHaveNoSections)
{
    for (const char *Name : {"assimp_jeep1.ms3d", "glscene_Box.ms3d", "hg3_svnbridge_small_box.ms3d"}) {
        SCOPED_TRACE(Name);
        TMS3D_Model Model;
        LOAD_FIXTURE_OR_SKIP(Model, Name);
        const TMS3D_Sections S = ParseSections(Model);
        EXPECT_EQ(States(S), (std::vector{Absent, Absent, Absent, Absent}));
        EXPECT_TRUE(S.Consistent());
    }
}

// Made-up bytes after the joints of the clean model (4 vertices, 3 joints).
TEST(Sections, EachSectionIsReadWholeOrReportedNeverGuessed)
{
    const QByteArray Full = CleanSections(4, 3);
    const QByteArray CommentsOnly = Full.left(4 + 4 + 13 + 4 + 4 + 4 + 8);
    const qsizetype VerticesEnd = CommentsOnly.size() + 4 + 4 * 14;
    const qsizetype JointsEnd = VerticesEnd + 4 + 3 * 12;
    const auto Replace = [](QByteArray Bytes, qsizetype At, const QByteArray &With) {
        return Bytes.replace(At, With.size(), With);
    };
    const auto I32 = [](int32_t V) { return TFileBytes().I32(V).Bytes; };

    struct TCase
    {
        const char *What;
        QByteArray Bytes;
        std::vector<TMS3D_SectionState> Expected;
        qint64 Leftover;
    };
    const std::vector<TCase> Cases = {
        {"nothing", {}, {Absent, Absent, Absent, Absent}, 0},
        {"comments only", CommentsOnly, {Present, Absent, Absent, Absent}, 0},
        {"up to the vertex extras", Full.left(VerticesEnd), {Present, Present, Absent, Absent}, 0},
        {"up to the joint extras", Full.left(JointsEnd), {Present, Present, Present, Absent}, 0},
        {"everything", Full, {Present, Present, Present, Present}, 0},
        {"vertex extras of sub-version 1", CleanSections(4, 3, 1), {Present, Present, Present, Present}, 0},
        {"vertex extras of sub-version 2", CleanSections(4, 3, 2), {Present, Present, Present, Present}, 0},
        {"a byte too many", Full + '\0', {Present, Present, Present, Present}, 1},
        {"comment sub-version 2", Replace(Full, 0, I32(2)), {UnknownSubVersion, NotReached, NotReached, NotReached}, 0},
        {"vertex sub-version 4", Replace(Full, CommentsOnly.size(), I32(4)),
         {Present, UnknownSubVersion, NotReached, NotReached}, 0},
        {"joint sub-version 0", Replace(Full, VerticesEnd, I32(0)), {Present, Present, UnknownSubVersion, NotReached}, 0},
        {"model sub-version 2", Replace(Full, JointsEnd, I32(2)), {Present, Present, Present, UnknownSubVersion}, 0},
        {"16-bit comment counts", TFileBytes().I32(1).U16(0).U16(0).U16(0).I32(0).Bytes,
         {Inconsistent, NotReached, NotReached, NotReached}, 0},
        {"a group comment count past the end", Replace(Full, 4, I32(1000)), {Inconsistent, NotReached, NotReached, NotReached}, 0},
        {"a negative comment length", Replace(Full, 12, I32(-1)), {Inconsistent, NotReached, NotReached, NotReached}, 0},
        {"a comment longer than the bytes", Replace(Full, 12, I32(1 << 30)), {Inconsistent, NotReached, NotReached, NotReached}, 0},
        {"a model comment flag of 2", Replace(Full, 4 + 4 + 13 + 4 + 4, I32(2)), {Inconsistent, NotReached, NotReached, NotReached}, 0},
        {"a sub-version cut to 3 bytes", Full.left(CommentsOnly.size() + 3), {Present, Inconsistent, NotReached, NotReached}, 0},
        {"vertex extras one byte short", Full.left(VerticesEnd - 1), {Present, Inconsistent, NotReached, NotReached}, 0},
        {"joint colours one byte short", Full.left(JointsEnd - 1), {Present, Present, Inconsistent, NotReached}, 0},
        {"model extras one byte short", Full.left(Full.size() - 1), {Present, Present, Present, Inconsistent}, 0},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.What);
        TMS3D_Model Model;
        LoadChangedModel(Model, [&](TMS3D_Model &M) { M.TrailingBytes = Case.Bytes; });
        const TMS3D_Sections S = ParseSections(Model);
        EXPECT_EQ(States(S), Case.Expected);
        EXPECT_EQ(S.LeftoverBytes, Case.Leftover);
        const bool Whole = std::find_if(Case.Expected.begin(), Case.Expected.end(), [](TMS3D_SectionState State) {
                               return State == UnknownSubVersion || State == Inconsistent;
                           }) == Case.Expected.end() && Case.Leftover == 0;
        EXPECT_EQ(S.Consistent(), Whole) << S.Inconsistency().toStdString();
        EXPECT_EQ(S.Inconsistency().isEmpty(), Whole);
        // Data is only ever there for a section read whole.
        EXPECT_EQ(S.VertexExtras.empty(), S.VertexExtra.State != Present);
        EXPECT_EQ(S.JointColors.empty(), S.JointExtra.State != Present);
        EXPECT_EQ(S.ModelComment.has_value(), S.Comments.State == Present);
        EXPECT_EQ(Model.TrailingBytes, Case.Bytes) << "reading changes nothing that is saved";
    }
}

TEST(Sections, VertexExtrasKeepTheirExtraValuesBySubVersion)
{
    for (int SubVersion : {1, 2, 3}) {
        SCOPED_TRACE(SubVersion);
        TMS3D_Model Model;
        LoadChangedModel(Model, [&](TMS3D_Model &M) { M.TrailingBytes = CleanSections(4, 3, SubVersion); });
        const TMS3D_Sections S = ParseSections(Model);
        ASSERT_EQ(S.VertexExtras.size(), 4u);
        EXPECT_EQ(S.VertexExtras[3].Weights[0], 100);
        EXPECT_EQ(S.VertexExtras[3].Extra[0], SubVersion >= 2 ? 1u : 0u);
        EXPECT_EQ(S.VertexExtras[3].Extra[1], SubVersion >= 3 ? 2u : 0u);
        EXPECT_EQ(S.JointColors[2].Rgb[2], 2.0f) << "the sections after it are found where they are";
        EXPECT_EQ(S.TransparencyMode, 2);
    }
}

// Writing the sections gives back, for every real file whose later sections read whole,
// exactly the bytes it keeps after its joints.
TEST(Sections, WritingWhatWasReadGivesTheSameBytes)
{
    if (FixtureNames().isEmpty())
        GTEST_SKIP() << "no real model files in " << TESSARIN_FIXTURES_DIR;
    for (const QString &Name : FixtureNames()) {
        TMS3D_Model Model;
        Model.LoadFromFile(FixtureFolder().filePath(Name));
        if (Model.LastLoad.Status != TMS3D_LoadResult::TStatus::Accepted)
            continue;
        const TMS3D_Sections S = ParseSections(Model);
        if (!S.Consistent())
            continue;
        const QByteArray Written = WriteSections(S, int(Model.Vertices.size()), int(Model.Joints.size()));
        EXPECT_EQ(Written, Model.TrailingBytes) << Name.toStdString();
    }
}

// A later section forces the earlier ones out with defaults, counts are cut or padded,
// and the bytes to keep follow; the reader then finds exactly that.
TEST(Sections, WrittenSectionsReadBack)
{
    TMS3D_Model Model;
    BuildCleanModel(Model);
    TMS3D_Sections S;
    S.ModelExtra.State = Present;
    S.JointSize = 2.5f;
    S.JointColors.resize(5); // more than the 3 joints, and not marked present
    S.JointColors[2].Rgb[1] = 0.5f;
    S.VertexExtras.resize(2); // fewer than the 4 vertices, and not marked present
    S.VertexExtras[1].BoneIds[0] = 2;
    S.VertexExtras[1].Weights[0] = 70;
    Model.TrailingBytes = WriteSections(S, 4, 3, QByteArray("tail"));

    const TMS3D_Sections Back = ParseSections(Model);
    EXPECT_EQ(States(Back), (std::vector{Present, Present, Present, Present}));
    EXPECT_EQ(Back.JointSize, 2.5f);
    EXPECT_EQ(Back.LeftoverBytes, 4);
    EXPECT_TRUE(Back.GroupComments.empty());
    EXPECT_FALSE(Back.ModelComment.has_value());
    EXPECT_EQ(Back.VertexExtra.SubVersion, 2);
    ASSERT_EQ(Back.VertexExtras.size(), 4u);
    EXPECT_EQ(Back.VertexExtras[1].BoneIds[0], 2);
    EXPECT_EQ(Back.VertexExtras[1].Weights[0], 70);
    EXPECT_EQ(Back.VertexExtras[3].BoneIds[0], -1);
    ASSERT_EQ(Back.JointColors.size(), 3u);
    EXPECT_EQ(Back.JointColors[2].Rgb[1], 0.5f);

    TMS3D_Sections Nothing;
    EXPECT_EQ(WriteSections(Nothing, 4, 3, QByteArray("x")), QByteArray("x"));
}
