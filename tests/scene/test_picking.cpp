#include "scene/unit_SceneCamera.h"
#include "scene/unit_SceneMesh.h"
#include "scene/unit_ScenePicker.h"
#include "scene/unit_ScenePose.h"
#include "scene_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

namespace {

// Two triangles stacked along Z, the farther one (z = -5) listed first and in its own
// group; a third lies off to the side.
void BuildStack(TMS3D_Model &Model)
{
    for (float Z : {-5.0f, 0.0f}) {
        AddVertex(Model, QVector3D(-1, -1, Z));
        AddVertex(Model, QVector3D(1, -1, Z));
        AddVertex(Model, QVector3D(0, 1, Z));
    }
    AddVertex(Model, QVector3D(5, 5, 0));
    AddVertex(Model, QVector3D(6, 5, 0));
    AddVertex(Model, QVector3D(5, 6, 0));
    AddTriangle(Model, 0, 1, 2);
    AddTriangle(Model, 3, 4, 5);
    AddTriangle(Model, 6, 7, 8);
    AddGroup(Model, {0});
    AddGroup(Model, {2, 1});
}

// The nearest crossing by testing every triangle, to hold the hierarchy against.
float BruteForce(const TSceneMesh &Mesh, const TSceneRay &Ray, int &Triangle)
{
    float Best = INFINITY;
    Triangle = -1;
    for (const TSceneBatch &Batch : Mesh.Batches) {
        for (std::size_t K = 0; K < Batch.Corners.size(); K += 3) {
            const QVector3D A = CornerPosition(Batch.Corners[K].Position);
            const QVector3D E1 = CornerPosition(Batch.Corners[K + 1].Position) - A;
            const QVector3D E2 = CornerPosition(Batch.Corners[K + 2].Position) - A;
            const QVector3D P = QVector3D::crossProduct(Ray.Direction, E2);
            const double Det = QVector3D::dotProduct(E1, P);
            if (std::fabs(Det) < 1e-12)
                continue;
            const QVector3D S = Ray.Origin - A;
            const double U = QVector3D::dotProduct(S, P) / Det;
            const QVector3D Q = QVector3D::crossProduct(S, E1);
            const double V = QVector3D::dotProduct(Ray.Direction, Q) / Det;
            const double T = QVector3D::dotProduct(E2, Q) / Det;
            if (U >= 0 && V >= 0 && U + V <= 1 && T > 0 && T < Best) {
                Best = float(T);
                Triangle = int(Batch.Corners[K].Triangle);
            }
        }
    }
    return Best;
}

// Rays from all around through the middle, each answered by the hierarchy as by testing
// every triangle.
void ExpectAgreement(const TSceneMesh &Mesh, const TScenePicker &Picker, bool Piled,
                     const std::function<float()> &Random)
{
    int Hits = 0;
    for (int R = 0; R < 300; ++R) {
        const QVector3D Origin(Random() * 40 - 20, Random() * 40 - 20, Random() * 40 - 20);
        const QVector3D Toward(Random() * 4 - 1, Random() * 4 - 1, Random() * 2 - 1);
        const TSceneRay Ray{Origin, (Toward - Origin).normalized()};
        int Expected;
        const float Distance = BruteForce(Mesh, Ray, Expected);
        const TScenePickHit Hit = Picker.Pick(Ray);
        // Copies of one triangle may answer with any of them, all at the same distance.
        if (!Piled || Expected >= 800) {
            EXPECT_EQ(Hit.Triangle, Expected) << R;
        }
        if (Expected >= 0) {
            EXPECT_TRUE(Hit.Hit()) << R;
            EXPECT_NEAR(Hit.Distance, Distance, 1e-3f * Distance);
            ++Hits;
        }
    }
    EXPECT_GT(Hits, 30);
}

} // namespace

TEST(ScenePicker, FindsTheFrontMostTriangleFromEitherSide)
{
    TMS3D_Model Model;
    BuildStack(Model);
    TSceneMesh Mesh;
    Mesh.Build(Model);
    TScenePicker Picker;
    Picker.Build(Mesh);

    struct TCase
    {
        QVector3D Origin;
        QVector3D Direction;
        int Triangle;
        int Batch;
        float Distance;
    };
    const TCase Cases[] = {
        {{0, 0, 10}, {0, 0, -1}, 1, 1, 10},
        {{0, 0, -10}, {0, 0, 1}, 0, 0, 5},
        {{0, 0, -2}, {0, 0, 1}, 1, 1, 2},    // starts between them
        {{0, 0, -2}, {0, 0, -1}, 0, 0, 3},
        {{5.2f, 5.2f, 3}, {0, 0, -1}, 2, 1, 3},
        {{0, 0, 10}, {0, 0, 1}, -1, -1, INFINITY}, // looks away
        {{3, 0, 10}, {0, 0, -1}, -1, -1, INFINITY}, // between them
        {{-3, 0, 0}, {1, 0, 0}, -1, -1, INFINITY},  // along the plane of one
    };
    for (const TCase &Case : Cases) {
        const TScenePickHit Hit = Picker.Pick({Case.Origin, Case.Direction});
        EXPECT_EQ(Hit.Triangle, Case.Triangle) << Case.Origin.x() << " " << Case.Origin.z();
        EXPECT_EQ(Hit.Batch, Case.Batch);
        EXPECT_FLOAT_EQ(Hit.Distance, Case.Distance);
    }

    TScenePicker Empty;
    Empty.Build(TSceneMesh());
    EXPECT_FALSE(Empty.Pick({{0, 0, 10}, {0, 0, -1}}).Hit());
}

// Soups of triangles spread evenly, piled on one spot, and spread over many orders of
// magnitude: the hierarchy must split each of them soundly. Then the soup is posed, its
// corners following three joints apart, and the refitted hierarchy must still agree.
TEST(ScenePicker, AgreesWithTestingEveryTriangle)
{
    enum class TSoup { Even, Piled, Exponential };
    for (const TSoup Soup : {TSoup::Even, TSoup::Piled, TSoup::Exponential}) {
        SCOPED_TRACE(int(Soup));
        TMS3D_Model Model;
        uint32_t Seed = 12345;
        auto Random = [&Seed] {
            Seed = Seed * 1664525u + 1013904223u;
            return float(Seed >> 8) / float(1 << 24);
        };
        for (int I = 0; I < 3000; ++I) {
            QVector3D Point(Random() * 20 - 10, Random() * 20 - 10, Random() * 20 - 10);
            if (Soup == TSoup::Piled && I < 2400)
                Point = QVector3D(I % 3 == 1 ? 3 : 0, I % 3 == 2 ? 3 : 0, 0); // 800 copies of one triangle
            if (Soup == TSoup::Exponential)
                Point *= std::pow(2.0f, float(I / 3 % 40) - 20);
            AddVertex(Model, Point, I % 4 - 1);
            if (I % 3 == 2) {
                const uint16_t First = uint16_t(I - 2);
                AddTriangle(Model, First, uint16_t(First + 1), uint16_t(First + 2));
            }
        }
        TMS3D_Group &Group = AddGroup(Model, {});
        for (uint16_t T = 0; T < 1000; ++T)
            Group.TriangleIndices.push_back(T);
        Model.AnimationFPS = 1;
        AddRotKey(AddJoint(Model, "turned", ""), 1, QVector3D(0.5f, 1, 0));
        AddPosKey(AddJoint(Model, "moved", "turned", QVector3D(1, 0, 0)), 1, QVector3D(0, 4, -3));
        AddRotKey(AddJoint(Model, "spun", "", QVector3D(0, 2, 0)), 1, QVector3D(0, 0, 2));
        TSceneMesh Mesh;
        Mesh.Build(Model);
        TScenePicker Picker;
        Picker.Build(Mesh);
        ExpectAgreement(Mesh, Picker, Soup == TSoup::Piled, Random);

        TSceneSkeleton Skeleton;
        Skeleton.Build(Model);
        TScenePose Pose;
        Pose.Compute(Model, Skeleton, 1);
        ASSERT_TRUE(Mesh.ApplyPose(Pose));
        ASSERT_TRUE(Picker.Refit(Mesh));
        ExpectAgreement(Mesh, Picker, Soup == TSoup::Piled, Random);
        EXPECT_FALSE(Picker.Refit(TSceneMesh())) << "another mesh";
    }
}

TEST(ScenePicker, JointsWithinAFewPixels)
{
    TSceneCamera Camera;
    Camera.SetViewport(200, 100);
    Camera.Distance = 10;
    const std::vector<QVector3D> Joints = {{0, 0, 0}, {2, 0, 0}, {2, 0, 3}, {0, 0, 50}};
    QPointF Center, Right;
    ASSERT_TRUE(Camera.Project(Joints[0], Center));
    ASSERT_TRUE(Camera.Project(Joints[1], Right));

    EXPECT_EQ(ScenePickJoint(Camera, Joints, Center + QPointF(2, 2), 4), 0);
    EXPECT_EQ(ScenePickJoint(Camera, Joints, Center + QPointF(4, 4), 4), -1);
    // Joint 2 lands near joint 1 but nearer the eye; the one nearer the cursor wins.
    EXPECT_EQ(ScenePickJoint(Camera, Joints, Right, 4), 1);
    QPointF Front;
    ASSERT_TRUE(Camera.Project(Joints[2], Front));
    EXPECT_EQ(ScenePickJoint(Camera, Joints, Front, 4), 2);
    // The same place on the screen: the nearer one.
    EXPECT_EQ(ScenePickJoint(Camera, {{0, 0, 0}, {0, 0, 5}, {0, 0, 2}}, Center, 4), 1);
    // Behind the eye it is never picked.
    EXPECT_EQ(ScenePickJoint(Camera, {{0, 0, 50}}, Center, 1000), -1);
    EXPECT_EQ(ScenePickJoint(Camera, {}, Center, 4), -1);
}
