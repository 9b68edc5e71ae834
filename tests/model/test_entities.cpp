#include "model_io.h"
#include "ms3d_bytes.h"

#include <gtest/gtest.h>

#include <string>

TEST(Entities, NewModelIsBlank)
{
    TMS3D_Model Model;
    EXPECT_EQ(Model.GetId(), "MS3D000000");
    EXPECT_EQ(Model.GetVersion(), 4);
    EXPECT_EQ(Model.NumVertices + Model.NumTriangles + Model.NumGroups + Model.NumMaterials + Model.NumJoints, 0);
    EXPECT_EQ(Model.AnimationFPS, 24.0f);
    EXPECT_EQ(Model.CurrentTime, 1.0f);
    EXPECT_EQ(Model.TotalFrames, 0);
    EXPECT_TRUE(Model.FileName.isEmpty());
    EXPECT_EQ(Model.GetVertex(0), nullptr);
    EXPECT_EQ(Model.LastLoad.Status, TMS3D_LoadResult::TStatus::NotLoaded);
}

TEST(Entities, NewEntitiesHaveTheirDefaults)
{
    TMS3D_Model Model;
    const TMS3D_Material Material(&Model);
    for (const float *Colour : {Material.Ambient, Material.Diffuse, Material.Specular, Material.Emissive})
        for (int I = 0; I < 4; ++I)
            EXPECT_EQ(Colour[I], 1.0f);
    EXPECT_EQ(Material.Transparency, 1.0f);
    EXPECT_EQ(Material.Shininess, 0.0f);
    EXPECT_EQ(Material.Mode, 0);
    EXPECT_EQ(Material.Model, &Model);
    EXPECT_EQ(TMS3D_Vertex(&Model).BoneId, -1);
    EXPECT_EQ(TMS3D_Group(&Model).MaterialIndex, -1);
    EXPECT_TRUE(TMS3D_Group(&Model).TriangleIndices.empty());
    EXPECT_EQ(TMS3D_Triangle(&Model).SmoothingGroup, 1);
    const TMS3D_Joint Joint(&Model);
    EXPECT_TRUE(Joint.KeyFramesRot.empty() && Joint.KeyFramesTrans.empty());
    EXPECT_EQ(TMS3D_Header().Version, 4);
}

TEST(Entities, AccessorsReturnNullOutOfRange)
{
    TMS3D_Model Model;
    LoadBytes(Model, SampleModelBytes());
    ASSERT_EQ(Model.NumJoints, 2);
    EXPECT_EQ(Model.GetJoint(-1), nullptr);
    EXPECT_EQ(Model.GetJoint(2), nullptr);
    EXPECT_EQ(Model.GetJoint(1), &Model.Joints[1]);
    EXPECT_EQ(Model.GetVertex(2), nullptr);
    EXPECT_EQ(Model.GetTriangle(1), nullptr);
    EXPECT_EQ(Model.GetGroup(-5), nullptr);
    EXPECT_NE(Model.GetMaterial(0), nullptr);
    EXPECT_EQ(Model.GetMaterial(1), nullptr);
    EXPECT_EQ(Model.GetJoint(0)->Model, &Model);
}

// Each setter clears its whole field, then copies at most the field's width.
TEST(Entities, TextSettersClearAndCut)
{
    struct TCase
    {
        std::size_t Length;
        std::size_t Width;
    };
    TMS3D_Model Model;
    TMS3D_Material Material(&Model);
    TMS3D_Joint Joint(&Model);
    for (const TCase Case : {TCase{40, 32}, TCase{32, 32}, TCase{100, 128}, TCase{130, 128}, TCase{0, 32}}) {
        const std::string Text(Case.Length, 'x');
        char *Field = Case.Width == 32 ? Material.Name : Material.Texture;
        if (Case.Width == 32)
            Material.SetName(QByteArrayView(Text.data(), Text.size()));
        else
            Material.SetTexture(QByteArrayView(Text.data(), Text.size()));
        const std::size_t Kept = std::min(Case.Length, Case.Width);
        EXPECT_EQ(std::string(Field, Case.Width), std::string(Kept, 'x') + std::string(Case.Width - Kept, '\0'))
            << Case.Length;
        EXPECT_EQ(TMS3D_FieldText(Field, Case.Width).size(), static_cast<qsizetype>(Kept));
    }
    Joint.SetName("Shoulder");
    Joint.SetName("Ar");
    EXPECT_EQ(std::string(Joint.Name, 32), "Ar" + std::string(30, '\0'));
    Joint.SetParentName("");
    EXPECT_EQ(std::string(Joint.ParentName, 32), std::string(32, '\0'));
    Material.SetAlphaMap("\xE9\x01");
    EXPECT_EQ(TMS3D_FieldText(Material.AlphaMap), QByteArray("\xE9\x01"));
}

TEST(Entities, ClearKeepsHeaderAndFileName)
{
    TMS3D_Model Model;
    LoadBytes(Model, SampleModelBytes());
    Model.FileName = "kept.ms3d";
    Model.Header.Version = 3;
    Model.Clear();
    EXPECT_TRUE(Model.Vertices.empty() && Model.Triangles.empty() && Model.Groups.empty()
                && Model.Materials.empty() && Model.Joints.empty());
    EXPECT_EQ(Model.NumVertices + Model.NumTriangles + Model.NumGroups + Model.NumMaterials + Model.NumJoints, 0);
    EXPECT_EQ(Model.AnimationFPS, 24.0f);
    EXPECT_EQ(Model.CurrentTime, 1.0f);
    EXPECT_EQ(Model.TotalFrames, 0);
    EXPECT_EQ(Model.GetVersion(), 3);
    EXPECT_EQ(Model.FileName, "kept.ms3d");
    EXPECT_TRUE(Model.TrailingBytes.isEmpty());
}
