// Bringing a glTF model in: what each part becomes, the weights and keyframes read back
// through the program's own rules, and the kept extras used only where they still agree.

#include "import/unit_GltfImport.h"

#include "analysis/unit_ModelCheck.h"
#include "analysis/unit_SkinWeights.h"
#include "model/unit_MS3D.h"
#include "scene/unit_SceneEuler.h"
#include "scene/unit_ScenePose.h"
#include "tests/import/gltf_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

QVector3D Posed(const TMS3D_Model &Model, const TScenePose &Pose, int Vertex)
{
    const TMS3D_Sections Sections = ParseSections(Model);
    const TSkinInfluences Skin = SkinInfluencesOf(Model, Sections)[std::size_t(Vertex)];
    const float *P = Model.Vertices[std::size_t(Vertex)].Position;
    QVector3D Sum;
    for (int I = 0; I < Skin.Count; ++I)
        Sum += Pose.Skin[std::size_t(Skin.Joint[I])].map(QVector3D(P[0], P[1], P[2])) * Skin.Weight[I];
    return Sum;
}

} // namespace

TEST(GltfImport, ASkinnedAnimatedStripAsGltfAndAsGlb)
{
    for (const bool Binary : {false, true}) {
        SCOPED_TRACE(Binary ? "glb" : "gltf");
        TGltfBuilder B = SkinnedStrip();
        TMS3D_Model Model;
        const TGltfImportResult Result = ImportGltfBytes(Binary ? B.Glb() : B.Gltf(), {}, Model);
        ASSERT_TRUE(Result.Ok) << Result.Error.toStdString();
        EXPECT_TRUE(Result.Warnings.empty());
        ASSERT_EQ(Model.Vertices.size(), 4u);
        ASSERT_EQ(Model.Triangles.size(), 2u);
        ASSERT_EQ(Model.Groups.size(), 1u);
        EXPECT_STREQ(Model.Groups[0].Name, "strip");
        ASSERT_EQ(Model.Materials.size(), 1u);
        EXPECT_STREQ(Model.Materials[0].Name, "red");
        EXPECT_EQ(Model.Materials[0].Diffuse[0], 1.0f);
        EXPECT_EQ(Model.Materials[0].Transparency, 0.5f);
        EXPECT_EQ(Model.Groups[0].MaterialIndex, 0);
        ASSERT_EQ(Model.Joints.size(), 2u);
        EXPECT_STREQ(Model.Joints[1].Name, "tip");
        EXPECT_STREQ(Model.Joints[1].ParentName, "root");
        EXPECT_EQ(Model.Joints[1].Position[1], 1.0f);

        const TMS3D_Sections Sections = ParseSections(Model);
        EXPECT_TRUE(Sections.Consistent());
        const TSkinInfluences Shared = SkinInfluencesOf(Model, Sections)[1];
        ASSERT_EQ(Shared.Count, 2);
        EXPECT_EQ(Shared.Joint[0], 0);
        EXPECT_FLOAT_EQ(Shared.Weight[0], 0.75f);
        EXPECT_FLOAT_EQ(Shared.Weight[1], 0.25f);
        EXPECT_EQ(Model.Vertices[2].BoneId, 1);

        // Keys at their times, relative to the rest pose; the clip is recorded.
        EXPECT_EQ(Model.AnimationFPS, 30.0f);
        EXPECT_EQ(Model.TotalFrames, 30);
        ASSERT_EQ(Model.Joints[1].KeyFramesRot.size(), 2u);
        EXPECT_EQ(Model.Joints[1].KeyFramesRot[1].Time, 1.0f);
        EXPECT_NEAR(Model.Joints[1].KeyFramesRot[1].Rotation[2], std::numbers::pi / 2, 1e-6);
        ASSERT_EQ(Model.Joints[0].KeyFramesTrans.size(), 2u);
        EXPECT_EQ(Model.Joints[0].KeyFramesTrans[1].Position[1], 0.5f);
        EXPECT_EQ(Sections.ModelComment.value_or(QByteArray()), QByteArray("Bend 0-30"));

        // At frame 30 the tip joint stands at (0, 1.5, 0) turned a quarter about z, so the
        // vertex at (0, 2, 0) bound to it lies at (-1, 1.5, 0), as glTF poses it.
        TSceneSkeleton Skeleton;
        Skeleton.Build(Model);
        TScenePose Pose;
        Pose.Compute(Model, Skeleton, 30);
        const QVector3D P = Posed(Model, Pose, 2);
        EXPECT_NEAR(P.x(), -1.0f, 1e-5);
        EXPECT_NEAR(P.y(), 1.5f, 1e-5);
        EXPECT_TRUE(CheckModel(Model).empty());
    }
}

TEST(GltfImport, EulerAnglesAreTheInverseOfTheScenesRotation)
{
    const float Cases[][3] = {{0, 0, 0}, {0.3f, -0.2f, 1.1f}, {-3.0f, 1.2f, 2.9f}, {1.0f, 1.5707964f, 0.5f},
                              {0.2f, -1.5707964f, -0.7f}, {3.1f, 0.1f, -3.1f}};
    for (const auto &Angles : Cases) {
        float Back[3];
        SceneEulerAngles(SceneEulerRotation(Angles), Back, Angles);
        EXPECT_GT(std::abs(QQuaternion::dotProduct(SceneEulerRotation(Back), SceneEulerRotation(Angles))), 1.0f - 1e-6f);
        if (std::abs(Angles[1]) < 1.5f) {
            for (int I = 0; I < 3; ++I)
                EXPECT_NEAR(Back[I], Angles[I], 1e-5) << I;
        }
    }
}

TEST(GltfImport, KeptExtrasAreUsedWhereTheyStillAgree)
{
    TGltfBuilder B = SkinnedStrip();
    QJsonArray Materials = B.Root["materials"].toArray();
    QJsonObject Red = Materials[0].toObject();
    // The diffuse kept no longer matches the factor (edited elsewhere); the ambient has no
    // glTF counterpart and is restored.
    Red["extras"] = QJsonObject{{"tessarin", QJsonObject{{"ambient", QJsonArray{0.25, 0.5, 0.75, 1}},
                                                         {"diffuse", QJsonArray{0, 1, 0, 0.5}}, {"mode", 3}}}};
    Materials[0] = Red;
    B.Root["materials"] = Materials;
    QJsonArray Nodes = B.Root["nodes"].toArray();
    QJsonObject Root = Nodes[0].toObject();
    // A full turn is the same rotation as none: the stored angles come back as kept.
    Root["extras"] = QJsonObject{{"tessarin", QJsonObject{{"rotation", QJsonArray{0, 0, 6.28318548}}, {"flags", 8}}}};
    Nodes[0] = Root;
    B.Root["nodes"] = Nodes;

    TMS3D_Model Model;
    ASSERT_TRUE(ImportGltfBytes(B.Gltf(), {}, Model).Ok);
    EXPECT_EQ(Model.Materials[0].Ambient[1], 0.5f);
    EXPECT_EQ(Model.Materials[0].Diffuse[0], 1.0f);
    EXPECT_EQ(Model.Materials[0].Mode, 3);
    EXPECT_EQ(Model.Joints[0].Rotation[2], 6.28318548f);
    EXPECT_EQ(Model.Joints[0].Flags, 8);
}

TEST(GltfImport, CountsPastTheFormatsLimitsAreRefusedByName)
{
    TGltfBuilder B;
    // Positions without a buffer view are zeros: 65,536 triangles from a few bytes.
    const int Zeros = B.Append("accessors", {{"componentType", 5126}, {"count", 3 * 65536}, {"type", "VEC3"}});
    B.Append("meshes", {{"primitives", QJsonArray{QJsonObject{{"attributes", QJsonObject{{"POSITION", Zeros}}}}}}});
    B.Append("nodes", {{"mesh", 0}});
    TMS3D_Model Model;
    const TGltfImportResult Result = ImportGltfBytes(B.Gltf(), {}, Model);
    EXPECT_FALSE(Result.Ok);
    EXPECT_EQ(Result.Error, QStringLiteral("the file has 65,536 triangles; a model holds at most 65,535"));
    EXPECT_TRUE(Model.Vertices.empty());
}

// The progress callback hears of every step, in order, and from inside a large mesh; a
// No at any of those points ends the import as cancelled, with nothing of the model kept.
TEST(GltfImport, ProgressIsAskedAlongTheWayAndANoAnywhereCancels)
{
    TGltfBuilder B = SkinnedStrip();
    const int Zeros = B.Append("accessors", {{"componentType", 5126}, {"count", 3 * 20000}, {"type", "VEC3"}});
    B.Append("meshes", {{"primitives", QJsonArray{QJsonObject{{"attributes", QJsonObject{{"POSITION", Zeros}}}}}}});
    B.Append("nodes", {{"mesh", 1}});
    B.Root["scenes"] = QJsonArray{QJsonObject{{"nodes", QJsonArray{0, 2, 3}}}};
    const QByteArray File = B.Glb();

    TMS3D_Model Plain;
    ASSERT_TRUE(ImportGltfBytes(File, {}, Plain).Ok);
    std::vector<int> Heard;
    TGltfImportOptions Options;
    Options.Progress = [&](int Percent) {
        Heard.push_back(Percent);
        return true;
    };
    TMS3D_Model Model;
    ASSERT_TRUE(ImportGltfBytes(File, {}, Model, Options).Ok);
    EXPECT_EQ(Model.Triangles.size(), Plain.Triangles.size());
    EXPECT_EQ(Model.TrailingBytes, Plain.TrailingBytes);
    ASSERT_FALSE(Heard.empty());
    EXPECT_EQ(Heard.front(), 0);
    EXPECT_TRUE(std::is_sorted(Heard.begin(), Heard.end()));
    EXPECT_GT(std::count(Heard.begin(), Heard.end(), 40), 2) << "never asked inside the mesh";

    for (std::size_t Stop = 0; Stop < Heard.size(); ++Stop) {
        SCOPED_TRACE(Stop);
        std::size_t Asked = 0;
        Options.Progress = [&](int) { return Asked++ != Stop; };
        const TGltfImportResult Result = ImportGltfBytes(File, {}, Model, Options);
        EXPECT_FALSE(Result.Ok);
        EXPECT_TRUE(Result.Cancelled);
        EXPECT_EQ(Asked, Stop + 1);
        EXPECT_TRUE(Result.Warnings.empty());
        EXPECT_TRUE(Model.Vertices.empty() && Model.Triangles.empty() && Model.Joints.empty() && Model.Groups.empty());
    }
}
