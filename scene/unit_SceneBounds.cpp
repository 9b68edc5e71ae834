#include "scene/unit_SceneBounds.h"

#include "model/unit_MS3D.h"
#include "scene/unit_ScenePose.h"

#include <algorithm>
#include <cmath>

void TSceneBounds::Add(const QVector3D &Point)
{
    for (int I = 0; I < 3; ++I) {
        if (!std::isfinite(Point[I]) || std::fabs(Point[I]) > Limit)
            return;
    }
    if (Empty) {
        Min = Max = Point;
        Empty = false;
        return;
    }
    for (int I = 0; I < 3; ++I) {
        Min[I] = std::min(Min[I], Point[I]);
        Max[I] = std::max(Max[I], Point[I]);
    }
}

void TSceneBounds::Add(const float (&Point)[3])
{
    Add(QVector3D(Point[0], Point[1], Point[2]));
}

QVector3D TSceneBounds::Center() const
{
    return Empty ? QVector3D() : (Min + Max) * 0.5f;
}

float TSceneBounds::Radius() const
{
    return Empty ? 0.0f : (Max - Min).length() * 0.5f;
}

TSceneBounds SceneModelBounds(const TMS3D_Model &Model)
{
    TSceneBounds Bounds;
    for (const TMS3D_Vertex &Vertex : Model.Vertices)
        Bounds.Add(Vertex.Position);
    TSceneSkeleton Skeleton;
    Skeleton.Build(Model);
    TScenePose Pose;
    Pose.Rest(Model, Skeleton);
    for (const QVector3D &Joint : Pose.Positions)
        Bounds.Add(Joint);
    return Bounds;
}
