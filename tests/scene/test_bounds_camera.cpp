#include "scene/unit_SceneBounds.h"
#include "scene/unit_SceneCamera.h"
#include "scene_models.h"

#include <QSize>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(SceneBounds, LeavesOutPointsThatAreNotUsableNumbers)
{
    const float Inf = std::numeric_limits<float>::infinity();
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    TSceneBounds Bounds;
    Bounds.Add(QVector3D(NaN, 0, 0));
    Bounds.Add(QVector3D(0, Inf, 0));
    Bounds.Add(QVector3D(0, 0, 1.0e30f));
    EXPECT_TRUE(Bounds.Empty);
    EXPECT_EQ(Bounds.Radius(), 0.0f);

    Bounds.Add(QVector3D(-1, 2, 3));
    Bounds.Add(QVector3D(3, 2, 0));
    Bounds.Add(QVector3D(-Inf, 100, 100));
    EXPECT_EQ(Bounds.Min, QVector3D(-1, 2, 0));
    EXPECT_EQ(Bounds.Max, QVector3D(3, 2, 3));
    EXPECT_EQ(Bounds.Center(), QVector3D(1, 2, 1.5f));
    EXPECT_FLOAT_EQ(Bounds.Radius(), 2.5f);
}

TEST(SceneBounds, ModelBoundsHoldVerticesAndJoints)
{
    TMS3D_Model Model;
    EXPECT_TRUE(SceneModelBounds(Model).Empty);
    AddVertex(Model, QVector3D(1, 1, 1));
    AddVertex(Model, QVector3D(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    AddJoint(Model, "root", "", QVector3D(0, 2, 0));
    AddJoint(Model, "tip", "root", QVector3D(0, 0, -3));
    const TSceneBounds Bounds = SceneModelBounds(Model);
    EXPECT_EQ(Bounds.Min, QVector3D(0, 1, -3));
    EXPECT_EQ(Bounds.Max, QVector3D(1, 2, 1));
}

namespace {

// The distance from Point to the line of Ray.
float OffRay(const TSceneRay &Ray, const QVector3D &Point)
{
    return QVector3D::crossProduct(Point - Ray.Origin, Ray.Direction).length();
}

TSceneCamera TurnedCamera()
{
    TSceneCamera Camera;
    Camera.SetViewport(640, 480);
    Camera.Target = QVector3D(1, 2, 3);
    Camera.Distance = 20;
    Camera.Yaw = 0.7f;
    Camera.Pitch = -0.4f;
    Camera.SceneCenter = Camera.Target;
    Camera.SceneRadius = 10;
    return Camera;
}

} // namespace

TEST(SceneCamera, RaysAndProjectionAgreeWithTheMatrices)
{
    const TSceneCamera Camera = TurnedCamera();
    const QMatrix4x4 ViewProjection = Camera.ViewProjection();
    for (const QVector3D &Point : {QVector3D(1, 2, 3), QVector3D(4, -1, 0), QVector3D(-3, 5, 8)}) {
        QPointF Pixel;
        ASSERT_TRUE(Camera.Project(Point, Pixel));
        EXPECT_LT(OffRay(Camera.RayAt(Pixel), Point), 1e-3f);
        // The pixel whose centre the projection matrix puts the point on.
        const QVector3D Ndc = ViewProjection.map(Point);
        EXPECT_NEAR(Pixel.x() + 0.5, (Ndc.x() + 1) / 2 * 640, 1e-2);
        EXPECT_NEAR(Pixel.y() + 0.5, (1 - Ndc.y()) / 2 * 480, 1e-2);
        EXPECT_GT(Ndc.z(), -1.0f);
        EXPECT_LT(Ndc.z(), 1.0f);
    }
    QPointF Pixel;
    EXPECT_TRUE(Camera.Project(Camera.Target, Pixel));
    EXPECT_NEAR(Pixel.x(), 319.5, 1e-3);
    EXPECT_NEAR(Pixel.y(), 239.5, 1e-3);
    EXPECT_FALSE(Camera.Project(Camera.Eye() * 2 - Camera.Target, Pixel)); // behind the eye
}

TEST(SceneCamera, MouseMovesKeepTheirPointsUnderTheCursor)
{
    // Zooming keeps the point under the cursor where it is.
    for (float Steps : {1.0f, 3.0f, -2.0f}) {
        TSceneCamera Camera = TurnedCamera();
        const QPointF Cursor(100, 400);
        const TSceneRay Ray = Camera.RayAt(Cursor);
        const QVector3D Forward = (Camera.Target - Camera.Eye()).normalized();
        const QVector3D Anchor = Ray.Origin + Ray.Direction * (20 / QVector3D::dotProduct(Ray.Direction, Forward));
        Camera.Zoom(Steps, Cursor);
        QPointF Pixel;
        ASSERT_TRUE(Camera.Project(Anchor, Pixel));
        EXPECT_NEAR(Pixel.x(), 100, 1e-2) << Steps;
        EXPECT_NEAR(Pixel.y(), 400, 1e-2) << Steps;
        EXPECT_EQ(Camera.Distance < 20, Steps > 0);
    }

    // Panning drags the scene with the mouse.
    TSceneCamera Camera = TurnedCamera();
    const QVector3D Point(1, 2, 3);
    Camera.Pan(30, -40);
    QPointF Pixel;
    ASSERT_TRUE(Camera.Project(Point, Pixel));
    EXPECT_NEAR(Pixel.x(), 319.5 + 30, 1e-2);
    EXPECT_NEAR(Pixel.y(), 239.5 - 40, 1e-2);

    // Orbiting turns about the target and never turns over the top.
    Camera = TurnedCamera();
    Camera.Orbit(50, 100000);
    EXPECT_NEAR((Camera.Eye() - Camera.Target).length(), 20, 1e-3);
    EXPECT_LT(Camera.Pitch, 1.5708f);
    EXPECT_GT(Camera.Pitch, 1.5f);
    EXPECT_TRUE(Camera.Project(QVector3D(1, 2, 3.5f), Pixel));
}

TEST(SceneCamera, FrameShowsTheWholeBox)
{
    for (const QSize Size : {QSize(800, 600), QSize(200, 900)}) {
        TSceneCamera Camera = TurnedCamera();
        Camera.SetViewport(Size.width(), Size.height());
        TSceneBounds Bounds;
        Bounds.Add(QVector3D(-30, 4, 100));
        Bounds.Add(QVector3D(10, 9, 140));
        Camera.Frame(Bounds);
        const QMatrix4x4 ViewProjection = Camera.ViewProjection();
        for (int Corner = 0; Corner < 8; ++Corner) {
            const QVector3D Point(Corner & 1 ? 10 : -30, Corner & 2 ? 9 : 4, Corner & 4 ? 140 : 100);
            QPointF Pixel;
            ASSERT_TRUE(Camera.Project(Point, Pixel));
            EXPECT_GE(Pixel.x(), 0);
            EXPECT_LE(Pixel.x(), Size.width());
            EXPECT_GE(Pixel.y(), 0);
            EXPECT_LE(Pixel.y(), Size.height());
            const float Depth = ViewProjection.map(Point).z();
            EXPECT_GT(Depth, -1.0f);
            EXPECT_LT(Depth, 1.0f);
        }
    }
}

TEST(SceneCamera, UnusableInputLeavesAUsableCamera)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float Inf = std::numeric_limits<float>::infinity();
    TSceneCamera Camera;
    Camera.SetViewport(0, -5);
    Camera.Frame(TSceneBounds());
    Camera.Zoom(NaN, QPointF(NaN, 3));
    Camera.Zoom(Inf, QPointF(1, 1));
    Camera.Pan(NaN, Inf);
    Camera.Orbit(Inf, NaN);
    Camera.Zoom(-1.0e9f, QPointF(0, 0));
    for (const QMatrix4x4 &M : {Camera.View(), Camera.Projection()}) {
        for (int I = 0; I < 16; ++I)
            EXPECT_TRUE(std::isfinite(M.constData()[I])) << I;
    }
    const TSceneRay Ray = Camera.RayAt(QPointF(0, 0));
    for (int I = 0; I < 3; ++I) {
        EXPECT_TRUE(std::isfinite(Ray.Origin[I]));
        EXPECT_TRUE(std::isfinite(Ray.Direction[I]));
    }
}
