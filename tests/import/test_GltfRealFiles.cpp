// glTF files that no one here wrote: the sample and broken models Debian packages for
// assimp's tests (assimp-testmodels, installed by scripts/setup.sh). Each imports into a
// model the check finds sound, or is refused with a clear message; the skinned one poses
// after import as its glTF does at its keyframe times.

#include "import/unit_GltfImport.h"

#include "analysis/unit_ModelCheck.h"
#include "analysis/unit_SkinWeights.h"
#include "import/unit_GltfFile.h"
#include "model/unit_FileName.h"
#include "model/unit_MS3D.h"
#include "scene/unit_ScenePose.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString Samples = QStringLiteral("/usr/share/assimp/models/glTF2/");

struct TSample
{
    const char *File;
    const char *Refusal; // part of the message when refused, else nullptr
};

const TSample Cases[] = {
    {"BoxTextured-glTF/BoxTextured.gltf", nullptr},
    {"BoxTextured-glTF-Binary/BoxTextured.glb", nullptr},
    {"BoxTextured-glTF-Embedded/BoxTextured.gltf", nullptr},
    {"BoxBadNormals-glTF-Binary/BoxBadNormals.glb", nullptr},
    {"BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb", nullptr},
    {"simple_skin/simple_skin.gltf", nullptr},
    {"glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf", nullptr},
    {"glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_05.gltf", nullptr},
    {"glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_06.gltf", nullptr},
    {"IncorrectVertexArrays/Cube.gltf", nullptr},
    {"2CylinderEngine-glTF-Binary/2CylinderEngine.glb", "the file has 121,496 triangles; a model holds at most 65,535"},
    {"draco/2CylinderEngine.gltf", "requires the extension KHR_draco_mesh_compression"},
    {"IndexOutOfRange/IndexOutOfRange.gltf", "index 255 is past its 24 vertices"},
    {"MissingBin/BoxTextured.gltf", "\"BoxTextured0.bin\" cannot be read"},
    {"RecursiveNodes/RecursiveNodes.gltf", "loop through node"},
    {"wrongTypes/badUint.gltf", "\"index\" is not a whole number"},
};

bool Absent()
{
    return !QDir(Samples).exists();
}

} // namespace

TEST(GltfRealFiles, ImportSoundOrAreRefusedClearly)
{
    if (Absent())
        GTEST_SKIP() << "assimp-testmodels is not installed";
    for (const TSample &Sample : Cases) {
        SCOPED_TRACE(Sample.File);
        TMS3D_Model Model;
        const TGltfImportResult Result = ImportGltfFile(Samples + QLatin1String(Sample.File), Model);
        if (Sample.Refusal) {
            EXPECT_FALSE(Result.Ok);
            EXPECT_TRUE(Result.Error.contains(QLatin1String(Sample.Refusal))) << Result.Error.toStdString();
            continue;
        }
        ASSERT_TRUE(Result.Ok) << Result.Error.toStdString();
        EXPECT_FALSE(Model.Triangles.empty());
        for (const TMS3D_Problem &Problem : CheckModel(Model))
            ADD_FAILURE() << ProblemCodeText(Problem.Code).toStdString() << ": " << Problem.Message.toStdString();
    }
}

namespace {

// The glTF side, computed here from the file alone: every node's world transform at
// Time (LINEAR channels, TRS nodes), then each vertex skinned by its four weights.
std::vector<QVector3D> GltfPosed(const TGltfFile &File, double Time)
{
    const int Count = File.Count("nodes");
    std::vector<QVector3D> T(static_cast<std::size_t>(Count));
    std::vector<QQuaternion> R(static_cast<std::size_t>(Count));
    std::vector<int> Parent(static_cast<std::size_t>(Count), -1);
    for (int N = 0; N < Count; ++N) {
        const QJsonObject Node = File.Object("nodes", N);
        double V[4] = {0, 0, 0, 1};
        if (GltfNumbers(Node, "translation", 3, V, {}))
            T[std::size_t(N)] = QVector3D(float(V[0]), float(V[1]), float(V[2]));
        if (GltfNumbers(Node, "rotation", 4, V, {}))
            R[std::size_t(N)] = QQuaternion(float(V[3]), float(V[0]), float(V[1]), float(V[2]));
        for (const QJsonValue &C : Node["children"].toArray())
            Parent[std::size_t(C.toInt())] = N;
    }
    const QJsonObject Animation = File.Object("animations", 0);
    for (const QJsonValue &Value : Animation["channels"].toArray()) {
        const QJsonObject Channel = Value.toObject();
        const QJsonObject Sampler = Animation["samplers"].toArray()[Channel["sampler"].toInt()].toObject();
        const TGltfValues &In = File.Accessor(Sampler["input"].toInt(), "SCALAR");
        const bool Turn = Channel["target"].toObject()["path"].toString() == QLatin1String("rotation");
        const TGltfValues &Out = File.Accessor(Sampler["output"].toInt(), Turn ? "VEC4" : "VEC3");
        int K = 0;
        while (K + 1 < In.Count && In.Values[std::size_t(K + 1)] <= Time)
            ++K;
        const int Node = Channel["target"].toObject()["node"].toInt();
        if (Turn)
            R[std::size_t(Node)] = QQuaternion(float(Out.At(K, 3)), float(Out.At(K, 0)), float(Out.At(K, 1)), float(Out.At(K, 2)));
        else
            T[std::size_t(Node)] = QVector3D(float(Out.At(K, 0)), float(Out.At(K, 1)), float(Out.At(K, 2)));
    }
    auto World = [&](int N) {
        QMatrix4x4 M;
        for (; N >= 0; N = Parent[std::size_t(N)]) {
            QMatrix4x4 Local;
            Local.translate(T[std::size_t(N)]);
            Local.rotate(R[std::size_t(N)].normalized());
            M = Local * M;
        }
        return M;
    };
    const QJsonObject Skin = File.Object("skins", 0);
    const TGltfValues &Inverse = File.Accessor(Skin["inverseBindMatrices"].toInt(), "MAT4");
    std::vector<QMatrix4x4> Joint;
    for (int J = 0; J < Skin["joints"].toArray().size(); ++J) {
        QMatrix4x4 M;
        for (int C = 0; C < 16; ++C)
            M(C % 4, C / 4) = float(Inverse.At(J, C));
        Joint.push_back(World(Skin["joints"].toArray()[J].toInt()) * M);
    }
    const QJsonObject Attributes = File.Object("meshes", 0)["primitives"].toArray()[0].toObject()["attributes"].toObject();
    const TGltfValues &P = File.Accessor(Attributes["POSITION"].toInt(), "VEC3");
    const TGltfValues &J = File.Accessor(Attributes["JOINTS_0"].toInt(), "VEC4");
    const TGltfValues &W = File.Accessor(Attributes["WEIGHTS_0"].toInt(), "VEC4");
    std::vector<QVector3D> Result;
    for (int V = 0; V < P.Count; ++V) {
        QVector3D Sum;
        for (int I = 0; I < 4; ++I)
            Sum += Joint[std::size_t(J.At(V, I))].map(QVector3D(float(P.At(V, 0)), float(P.At(V, 1)), float(P.At(V, 2)))) * float(W.At(V, I));
        Result.push_back(Sum);
    }
    return Result;
}

} // namespace

TEST(GltfRealFiles, TheSkinnedFigurePosesAsItsGltfDoes)
{
    if (Absent())
        GTEST_SKIP() << "assimp-testmodels is not installed";
    const QString Name = Samples + QStringLiteral("simple_skin/simple_skin.gltf");
    TMS3D_Model Model;
    ASSERT_TRUE(ImportGltfFile(Name, Model).Ok);
    QFile Source(Name);
    ASSERT_TRUE(Source.open(QIODevice::ReadOnly));
    const TGltfFile File(Source.readAll(), QFileInfo(Name).absolutePath());
    const TGltfValues &Indices = File.Accessor(0, "SCALAR");
    const TGltfValues &Times = File.Accessor(5, "SCALAR");

    TSceneSkeleton Skeleton;
    Skeleton.Build(Model);
    const std::vector<TSkinInfluences> Skin = SkinInfluencesOf(Model, ParseSections(Model));
    float Size = 0;
    for (const TMS3D_Vertex &V : Model.Vertices)
        Size = std::max({Size, std::abs(V.Position[0]), std::abs(V.Position[1]), std::abs(V.Position[2])});
    TScenePose Pose;
    for (double Time : Times.Values) {
        SCOPED_TRACE(Time);
        const std::vector<QVector3D> Expected = GltfPosed(File, Time);
        Pose.Compute(Model, Skeleton, SceneFrameOfTime(Model, float(Time)));
        for (std::size_t T = 0; T < Model.Triangles.size(); ++T) {
            for (int C = 0; C < 3; ++C) {
                const int V = Model.Triangles[T].VertexIndices[C];
                const float *P = Model.Vertices[std::size_t(V)].Position;
                QVector3D Posed;
                for (int I = 0; I < Skin[std::size_t(V)].Count; ++I)
                    Posed += Pose.Skin[std::size_t(Skin[std::size_t(V)].Joint[I])].map(QVector3D(P[0], P[1], P[2])) * Skin[std::size_t(V)].Weight[I];
                const QVector3D Want = Expected[std::size_t(Indices.Values[T * 3 + std::size_t(C)])];
                EXPECT_LE((Posed - Want).length(), 1e-5f * Size) << "triangle " << T << " corner " << C;
            }
        }
    }
}
