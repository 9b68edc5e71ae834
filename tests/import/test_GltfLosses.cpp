// What a file holds and the model cannot take is never dropped without a word: a member
// of the wrong kind is a warning, and a file with nothing left of its meshes is refused;
// a material's other maps are named, and a base colour texture's transform is applied.

#include "import/unit_GltfImport.h"

#include "model/unit_MS3D.h"
#include "tests/import/gltf_builder.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

void SetIn(QJsonObject &Root, const char *Array, int Index, const std::function<void(QJsonObject &)> &Change)
{
    QJsonArray List = Root[QLatin1String(Array)].toArray();
    QJsonObject Object = List[Index].toObject();
    Change(Object);
    List[Index] = Object;
    Root[QLatin1String(Array)] = List;
}

void SetPrimitive(QJsonObject &Root, const std::function<void(QJsonObject &)> &Change)
{
    SetIn(Root, "meshes", 0, [&](QJsonObject &Mesh) {
        QJsonArray Primitives = Mesh[QLatin1String("primitives")].toArray();
        QJsonObject Primitive = Primitives[0].toObject();
        Change(Primitive);
        Primitives[0] = Primitive;
        Mesh[QLatin1String("primitives")] = Primitives;
    });
}

// The strip with texture coordinates and a base colour texture whose image it lacks.
TGltfBuilder TexturedStrip()
{
    TGltfBuilder B = SkinnedStrip();
    const int Uv0 = B.Floats({0, 0, 1, 0, 0, 1, 1, 1}, "VEC2", 2);
    const int Uv1 = B.Floats({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, "VEC2", 2);
    SetPrimitive(B.Root, [&](QJsonObject &P) {
        QJsonObject A = P[QLatin1String("attributes")].toObject();
        A[QLatin1String("TEXCOORD_0")] = Uv0;
        A[QLatin1String("TEXCOORD_1")] = Uv1;
        P[QLatin1String("attributes")] = A;
    });
    B.Append("textures", QJsonObject{});
    return B;
}

void SetBaseTexture(QJsonObject &Root, const QJsonObject &Info)
{
    SetIn(Root, "materials", 0, [&](QJsonObject &M) {
        M[QLatin1String("pbrMetallicRoughness")] = QJsonObject{{"baseColorTexture", Info}};
    });
}

struct TCase
{
    const char *What;
    std::function<void(QJsonObject &)> Change;
    const char *Code;     // the warning's code; empty where the file is refused
    const char *Expected; // part of the warning's message or of the refusal
    float FirstS = NAN, FirstT = NAN; // the texture coordinates of triangle 0's second corner
};

} // namespace

TEST(GltfLosses, EveryLossIsAWarningAndNothingReadableIsARefusal)
{
    const double Quarter = std::acos(0.0);
    const TCase Cases[] = {
        {"primitives an object",
         [](QJsonObject &R) { SetIn(R, "meshes", 0, [](QJsonObject &M) { M["primitives"] = QJsonObject{{"0", 1}}; }); }, "",
         "none of the file's meshes can be read: mesh 0 has no primitive"},
        {"attributes an array", [](QJsonObject &R) { SetPrimitive(R, [](QJsonObject &P) { P["attributes"] = QJsonArray{0}; }); },
         "", "\"attributes\" is not an object"},
        {"a primitive that is a number beside a good one",
         [](QJsonObject &R) {
             SetIn(R, "meshes", 0, [](QJsonObject &M) {
                 QJsonArray P = M["primitives"].toArray();
                 P.append(7);
                 M["primitives"] = P;
             });
         },
         "member-type", "mesh 0 primitive 1 is not an object"},
        {"children an object", [](QJsonObject &R) { SetIn(R, "nodes", 0, [](QJsonObject &N) { N["children"] = QJsonObject{}; }); },
         "member-type", "node 0: \"children\" is not an array"},
        {"channels an object", [](QJsonObject &R) { SetIn(R, "animations", 0, [](QJsonObject &A) { A["channels"] = QJsonObject{}; }); },
         "member-type", "animation 0: \"channels\" is not an array"},
        {"pbrMetallicRoughness an array",
         [](QJsonObject &R) { SetIn(R, "materials", 0, [](QJsonObject &M) { M["pbrMetallicRoughness"] = QJsonArray{}; }); },
         "member-type", "material 0: \"pbrMetallicRoughness\" is not an object"},
        {"baseColorTexture a number",
         [](QJsonObject &R) { SetIn(R, "materials", 0, [](QJsonObject &M) { M["pbrMetallicRoughness"] = QJsonObject{{"baseColorTexture", 0}}; }); },
         "member-type", "\"baseColorTexture\" is not an object"},
        {"a normal map", [](QJsonObject &R) { SetIn(R, "materials", 0, [](QJsonObject &M) { M["normalTexture"] = QJsonObject{{"index", 0}}; }); },
         "texture-dropped", "its normalTexture has no place"},
        {"a metal and roughness map",
         [](QJsonObject &R) { SetBaseTexture(R, {{"index", 0}}); SetIn(R, "materials", 0, [](QJsonObject &M) {
             QJsonObject Pbr = M["pbrMetallicRoughness"].toObject();
             Pbr["metallicRoughnessTexture"] = QJsonObject{{"index", 0}};
             M["pbrMetallicRoughness"] = Pbr;
         }); },
         "texture-dropped", "its metallicRoughnessTexture has no place"},
        {"a clear-coat map",
         [](QJsonObject &R) { SetIn(R, "materials", 0, [](QJsonObject &M) {
             M["extensions"] = QJsonObject{{"KHR_materials_clearcoat", QJsonObject{{"clearcoatFactor", 1}, {"clearcoatTexture", QJsonObject{{"index", 0}}}}}};
         }); },
         "texture-dropped", "its KHR_materials_clearcoat clearcoatTexture has no place"},
        {"a map of an extension with a name of two lines",
         [](QJsonObject &R) { SetIn(R, "materials", 0, [](QJsonObject &M) {
             M["extensions"] = QJsonObject{{"EXT\nodd", QJsonObject{{"oddTexture", QJsonObject{{"index", 0}}}}}};
         }); },
         "texture-dropped", "material 0: its map of an extension has no place"},
        {"no transform", [](QJsonObject &R) { SetBaseTexture(R, {{"index", 0}}); }, "texture-lost", "no image", 1, 0},
        {"a transform, required",
         [=](QJsonObject &R) {
             R["extensionsRequired"] = QJsonArray{"KHR_texture_transform"};
             R["extensionsUsed"] = QJsonArray{"KHR_texture_transform"};
             SetBaseTexture(R, {{"index", 0}, {"extensions", QJsonObject{{"KHR_texture_transform", QJsonObject{
                 {"offset", QJsonArray{0.5, 0.25}}, {"scale", QJsonArray{2, 3}}, {"rotation", Quarter}}}}}});
         },
         "texture-lost", "no image", 0.5f, -1.75f},
        {"a transform's own texCoord",
         [](QJsonObject &R) {
             SetBaseTexture(R, {{"index", 0}, {"extensions", QJsonObject{{"KHR_texture_transform", QJsonObject{{"texCoord", 1}}}}}});
         },
         "texture-lost", "no image", 0.5f, 0.5f},
        {"a texture info's texCoord", [](QJsonObject &R) { SetBaseTexture(R, {{"index", 0}, {"texCoord", 1}}); },
         "texture-lost", "no image", 0.5f, 0.5f},
        {"a transform's rotation as text",
         [](QJsonObject &R) {
             SetBaseTexture(R, {{"index", 0}, {"extensions", QJsonObject{{"KHR_texture_transform", QJsonObject{{"rotation", "1"}}}}}});
         },
         "", "\"rotation\" is no finite number"},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.What);
        TGltfBuilder B = TexturedStrip();
        Case.Change(B.Root);
        TMS3D_Model Model;
        const TGltfImportResult Result = ImportGltfBytes(B.Gltf(), QDir::tempPath(), Model);
        if (!*Case.Code) {
            EXPECT_FALSE(Result.Ok);
            EXPECT_TRUE(Result.Error.contains(QLatin1String(Case.Expected))) << Result.Error.toStdString();
            continue;
        }
        EXPECT_TRUE(Result.Ok) << Result.Error.toStdString();
        if (!Result.Ok)
            continue;
        int Found = 0;
        for (const TGltfWarning &W : Result.Warnings)
            Found += W.Code == QLatin1String(Case.Code) && W.Message.contains(QLatin1String(Case.Expected));
        EXPECT_EQ(Found, 1);
        if (!std::isnan(Case.FirstS) && !Model.Triangles.empty()) {
            EXPECT_NEAR(Model.Triangles[0].S[1], Case.FirstS, 1e-6);
            EXPECT_NEAR(Model.Triangles[0].T[1], Case.FirstT, 1e-6);
        }
    }
}

TEST(GltfLosses, AMapOfAKindIsNamedOnce)
{
    TGltfBuilder B = SkinnedStrip();
    B.Append("textures", QJsonObject{});
    SetIn(B.Root, "materials", 0, [](QJsonObject &M) { M["normalTexture"] = QJsonObject{{"index", 0}}; });
    B.Append("materials", {{"name", "blue"}, {"normalTexture", QJsonObject{{"index", 0}}}, {"occlusionTexture", QJsonObject{{"index", 0}}}});
    TMS3D_Model Model;
    const TGltfImportResult Result = ImportGltfBytes(B.Gltf(), QDir::tempPath(), Model);
    ASSERT_TRUE(Result.Ok) << Result.Error.toStdString();
    QStringList Dropped;
    for (const TGltfWarning &W : Result.Warnings) {
        if (W.Code == QLatin1String("texture-dropped"))
            Dropped << W.Message;
    }
    EXPECT_EQ(Dropped, (QStringList{QStringLiteral("material 0: its normalTexture has no place in a model; left out"),
                                   QStringLiteral("material 1: its occlusionTexture has no place in a model; left out")}));
}
