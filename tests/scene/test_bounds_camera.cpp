#include "model/unit_MS3D.h"
#include "scene/unit_SceneBounds.h"

#include <gtest/gtest.h>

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
