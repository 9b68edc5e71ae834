// Every shared fixture exported to .glb and imported back gives the same model: vertices,
// triangles (corners up to the renumbering of vertices), groups, materials, joints and
// keyframes, bit for bit where glTF holds the value as a 32-bit float and through the
// kept extras otherwise. Keyframe values cannot come back bit for bit: glTF holds a
// joint's local rotation and translation at each key (rest and key combined, rounded to
// float), so a rotation key comes back as the same turn within float rounding (its three
// angles may differ, as (x + pi, pi - y, z + pi) equals (x, y, z)) and a position key
// within the rounding of rest plus key.

#include "import/unit_GltfImport.h"

#include "analysis/unit_ModelCheck.h"
#include "export/unit_GltfExport.h"
#include "model/unit_MS3D.h"
#include "scene/unit_ScenePose.h"
#include "tests/export/export_models.h"
#include "tests/support/fixture_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace {

bool Same(float A, float B)
{
    return std::memcmp(&A, &B, sizeof A) == 0 || (A == B);
}

template <std::size_t N>
bool SameArray(const float (&A)[N], const float (&B)[N])
{
    for (std::size_t I = 0; I < N; ++I) {
        if (!Same(A[I], B[I]))
            return false;
    }
    return true;
}

// The differences between two models, one line each, at most a few per kind.
QStringList Differences(const TMS3D_Model &A, const TMS3D_Model &B)
{
    QStringList Out;
    std::map<QString, int> PerKind;
    auto Note = [&](const QString &Line) {
        if (PerKind[Line.section(QLatin1Char(' '), 0, 0)]++ < 4)
            Out << Line;
    };
    if (A.Vertices.size() != B.Vertices.size())
        Note(QStringLiteral("vertex count %1 -> %2").arg(A.Vertices.size()).arg(B.Vertices.size()));
    for (std::size_t V = 0; V < std::min(A.Vertices.size(), B.Vertices.size()); ++V) {
        const TMS3D_Vertex &X = A.Vertices[V], &Y = B.Vertices[V];
        if (!SameArray(X.Position, Y.Position) || X.BoneId != Y.BoneId || X.Flags != Y.Flags)
            Note(QStringLiteral("vertex %1: %2 %3 %4 bone %5 flags %6 -> %7 %8 %9 bone %10 flags %11").arg(V)
                     .arg(X.Position[0], 0, 'g', 9).arg(X.Position[1], 0, 'g', 9).arg(X.Position[2], 0, 'g', 9).arg(X.BoneId).arg(X.Flags)
                     .arg(Y.Position[0], 0, 'g', 9).arg(Y.Position[1], 0, 'g', 9).arg(Y.Position[2], 0, 'g', 9).arg(Y.BoneId).arg(Y.Flags));
    }
    if (A.Triangles.size() != B.Triangles.size())
        Note(QStringLiteral("triangle count %1 -> %2").arg(A.Triangles.size()).arg(B.Triangles.size()));
    for (std::size_t T = 0; T < std::min(A.Triangles.size(), B.Triangles.size()); ++T) {
        const TMS3D_Triangle &X = A.Triangles[T], &Y = B.Triangles[T];
        bool Equal = X.Flags == Y.Flags && X.SmoothingGroup == Y.SmoothingGroup && X.GroupIndex == Y.GroupIndex
            && SameArray(X.S, Y.S) && SameArray(X.T, Y.T);
        for (int C = 0; C < 3; ++C)
            Equal = Equal && SameArray(X.VertexNormals[C], Y.VertexNormals[C]) && X.VertexIndices[C] == Y.VertexIndices[C];
        if (!Equal)
            Note(QStringLiteral("triangle %1: corners %2 %3 %4 -> %5 %6 %7").arg(T).arg(X.VertexIndices[0]).arg(X.VertexIndices[1]).arg(X.VertexIndices[2]).arg(Y.VertexIndices[0]).arg(Y.VertexIndices[1]).arg(Y.VertexIndices[2]));
    }
    if (A.Groups.size() != B.Groups.size())
        Note(QStringLiteral("group count %1 -> %2").arg(A.Groups.size()).arg(B.Groups.size()));
    for (std::size_t G = 0; G < std::min(A.Groups.size(), B.Groups.size()); ++G) {
        const TMS3D_Group &X = A.Groups[G], &Y = B.Groups[G];
        if (std::memcmp(X.Name, Y.Name, 32) || X.Flags != Y.Flags || X.MaterialIndex != Y.MaterialIndex
            || X.TriangleIndices != Y.TriangleIndices)
            Note(QStringLiteral("group %1").arg(G));
    }
    if (A.Materials.size() != B.Materials.size())
        Note(QStringLiteral("material count %1 -> %2").arg(A.Materials.size()).arg(B.Materials.size()));
    for (std::size_t M = 0; M < std::min(A.Materials.size(), B.Materials.size()); ++M) {
        const TMS3D_Material &X = A.Materials[M], &Y = B.Materials[M];
        if (std::memcmp(X.Name, Y.Name, 32) || !SameArray(X.Ambient, Y.Ambient) || !SameArray(X.Diffuse, Y.Diffuse)
            || !SameArray(X.Specular, Y.Specular) || !SameArray(X.Emissive, Y.Emissive) || !Same(X.Shininess, Y.Shininess)
            || !Same(X.Transparency, Y.Transparency) || X.Mode != Y.Mode || std::strncmp(X.Texture, Y.Texture, 128)
            || std::strncmp(X.AlphaMap, Y.AlphaMap, 128))
            Note(QStringLiteral("material %1: texture \"%2\" -> \"%3\", diffuse %4 -> %5, transparency %6 -> %7").arg(M)
                     .arg(QString::fromLatin1(TMS3D_FieldText(X.Texture)), QString::fromLatin1(TMS3D_FieldText(Y.Texture)))
                     .arg(X.Diffuse[0], 0, 'g', 9).arg(Y.Diffuse[0], 0, 'g', 9).arg(X.Transparency, 0, 'g', 9).arg(Y.Transparency, 0, 'g', 9));
    }
    if (A.Joints.size() != B.Joints.size())
        Note(QStringLiteral("joint count %1 -> %2").arg(A.Joints.size()).arg(B.Joints.size()));
    for (std::size_t J = 0; J < std::min(A.Joints.size(), B.Joints.size()); ++J) {
        const TMS3D_Joint &X = A.Joints[J], &Y = B.Joints[J];
        if (std::strncmp(X.Name, Y.Name, 32) || std::strncmp(X.ParentName, Y.ParentName, 32) || X.Flags != Y.Flags
            || !SameArray(X.Position, Y.Position) || !SameArray(X.Rotation, Y.Rotation))
            Note(QStringLiteral("joint %1: \"%2\" parent \"%3\" -> \"%4\" parent \"%5\"").arg(J).arg(QString::fromLatin1(TMS3D_FieldText(X.Name)), QString::fromLatin1(TMS3D_FieldText(X.ParentName)), QString::fromLatin1(TMS3D_FieldText(Y.Name)), QString::fromLatin1(TMS3D_FieldText(Y.ParentName))));
        if (X.KeyFramesRot.size() != Y.KeyFramesRot.size() || X.KeyFramesTrans.size() != Y.KeyFramesTrans.size()) {
            Note(QStringLiteral("joint %1 keyframe counts %2/%3 -> %4/%5").arg(J).arg(X.KeyFramesRot.size()).arg(X.KeyFramesTrans.size())
                     .arg(Y.KeyFramesRot.size()).arg(Y.KeyFramesTrans.size()));
            continue;
        }
        for (std::size_t K = 0; K < X.KeyFramesRot.size(); ++K) {
            const float Turn = std::abs(QQuaternion::dotProduct(SceneEulerRotation(X.KeyFramesRot[K].Rotation),
                                                                SceneEulerRotation(Y.KeyFramesRot[K].Rotation)));
            if (!Same(X.KeyFramesRot[K].Time, Y.KeyFramesRot[K].Time) || !(Turn > 1.0f - 1e-6f))
                Note(QStringLiteral("rotation-key %1/%2: %3 %4 %5 -> %6 %7 %8").arg(J).arg(K)
                         .arg(X.KeyFramesRot[K].Rotation[0], 0, 'g', 9).arg(X.KeyFramesRot[K].Rotation[1], 0, 'g', 9).arg(X.KeyFramesRot[K].Rotation[2], 0, 'g', 9)
                         .arg(Y.KeyFramesRot[K].Rotation[0], 0, 'g', 9).arg(Y.KeyFramesRot[K].Rotation[1], 0, 'g', 9).arg(Y.KeyFramesRot[K].Rotation[2], 0, 'g', 9));
        }
        const float Scale = 1.0f + std::abs(X.Position[0]) + std::abs(X.Position[1]) + std::abs(X.Position[2]);
        for (std::size_t K = 0; K < X.KeyFramesTrans.size(); ++K) {
            bool Near = Same(X.KeyFramesTrans[K].Time, Y.KeyFramesTrans[K].Time);
            for (int I = 0; I < 3; ++I)
                Near = Near && std::abs(X.KeyFramesTrans[K].Position[I] - Y.KeyFramesTrans[K].Position[I]) <= 1e-6f * Scale;
            if (!Near)
                Note(QStringLiteral("position-key %1/%2: %3 %4 %5 -> %6 %7 %8").arg(J).arg(K)
                         .arg(X.KeyFramesTrans[K].Position[0], 0, 'g', 9).arg(X.KeyFramesTrans[K].Position[1], 0, 'g', 9).arg(X.KeyFramesTrans[K].Position[2], 0, 'g', 9)
                         .arg(Y.KeyFramesTrans[K].Position[0], 0, 'g', 9).arg(Y.KeyFramesTrans[K].Position[1], 0, 'g', 9).arg(Y.KeyFramesTrans[K].Position[2], 0, 'g', 9));
        }
    }
    if (!Same(A.AnimationFPS, B.AnimationFPS) || !Same(A.CurrentTime, B.CurrentTime) || A.TotalFrames != B.TotalFrames)
        Note(QStringLiteral("model"));
    return Out;
}

} // namespace

TEST(GltfRoundTrip, EveryFixtureComesBackFromGlb)
{
    if (FixtureNames().isEmpty())
        GTEST_SKIP() << "no shared fixtures";
    for (const QString &Name : FixtureNames()) {
        SCOPED_TRACE(Name.toStdString());
        TMS3D_Model Original;
        Original.LoadFromFile(FixtureFolder().filePath(Name));
        if (Original.LastLoad.Status != TMS3D_LoadResult::TStatus::Accepted)
            continue;
        const TExportResult Exported = ExportModelAsGltf(Original, QStringLiteral("/tmp/round.glb"), {}, true);
        ASSERT_TRUE(Exported.Error.isEmpty()) << Exported.Error.toStdString();
        TMS3D_Model Back;
        const TGltfImportResult Result = ImportGltfBytes(Exported.Files.at(0).Bytes, QString(), Back);
        ASSERT_TRUE(Result.Ok) << Result.Error.toStdString();
        EXPECT_TRUE(CheckModel(Back).empty());
        const QStringList Found = Differences(Original, Back);
        EXPECT_TRUE(Found.isEmpty()) << Found.join(QLatin1String("\n")).toStdString();
    }
}

// Keys the import would put past its last frame are left out by the export, with a warning,
// so that the program's own file comes back; the keys before that limit stay.
TEST(GltfRoundTrip, KeysPastTheLastFrameAreLeftOutSoTheFileComesBack)
{
    const struct
    {
        const char *Name;
        float Time; // seconds, at the strip's 10 frames a second
        bool Kept;
    } Cases[] = {
        {"the largest time a damaged file holds", 2.5e38f, false},
        {"just past the last frame", 1.5e8f, false},
        {"just before it", 9.0e7f, true},
    };
    // The whole timeline as one animation, whose keys come back one for one.
    TExportOptions Options;
    Options.Clips = std::vector<TAnimationClip>();
    const auto RoundTrip = [&](const TMS3D_Model &Original, TMS3D_Model &Back, bool &Warned) {
        const TExportResult Exported = ExportModelAsGltf(Original, QStringLiteral("/tmp/late.glb"), Options, true);
        EXPECT_TRUE(Exported.Error.isEmpty()) << Exported.Error.toStdString();
        Warned = std::any_of(Exported.Warnings.begin(), Exported.Warnings.end(),
                             [](const TExportWarning &W) { return W.Code == QLatin1String("keyframe-left-out"); });
        const TGltfImportResult Result = ImportGltfBytes(Exported.Files.at(0).Bytes, QString(), Back);
        EXPECT_TRUE(Result.Ok) << Result.Error.toStdString();
    };
    TMS3D_Model Plain;
    BuildAnimatedStrip(Plain);
    bool Warned = false;
    TMS3D_Model PlainBack;
    RoundTrip(Plain, PlainBack, Warned);
    ASSERT_FALSE(PlainBack.Joints.empty());
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TMS3D_Model Original;
        BuildAnimatedStrip(Original);
        TMS3D_Joint &Root = Original.Joints[0];
        Root.KeyFramesRot.push_back({Case.Time, {0.3f, 0, 0}});
        Root.KeyFramesTrans.push_back({Case.Time, {0, 0.3f, 0}});
        Root.NumKeyFramesRot = uint16_t(Root.KeyFramesRot.size());
        Root.NumKeyFramesTrans = uint16_t(Root.KeyFramesTrans.size());
        TMS3D_Model Back;
        RoundTrip(Original, Back, Warned);
        EXPECT_EQ(Warned, !Case.Kept);
        ASSERT_EQ(Back.Joints.size(), Original.Joints.size());
        const TMS3D_Joint &Joint = Back.Joints[0];
        const std::size_t More = Case.Kept ? 1 : 0;
        EXPECT_EQ(Joint.KeyFramesRot.size(), PlainBack.Joints[0].KeyFramesRot.size() + More);
        EXPECT_EQ(Joint.KeyFramesTrans.size(), PlainBack.Joints[0].KeyFramesTrans.size() + More);
        if (Case.Kept && !Joint.KeyFramesRot.empty()) {
            EXPECT_EQ(Joint.KeyFramesRot.back().Time, Case.Time);
        }
    }
}
