#pragma once

// The box that holds what the view should frame. Files may carry NaN, infinities or
// absurd coordinates; such points are left out so that one bad vertex cannot push the
// camera to infinity.

#include <QVector3D>

class TMS3D_Model;

class TSceneBounds
{
public:
    // Coordinates beyond this magnitude are taken as corrupt rather than as geometry: a
    // larger box could not be framed without the camera's arithmetic overflowing.
    static constexpr float Limit = 1.0e15f;

    QVector3D Min;
    QVector3D Max;
    bool Empty = true;

    // Adds the point when all three coordinates are finite and within Limit.
    void Add(const QVector3D &Point);
    void Add(const float (&Point)[3]);

    // The middle of the box; the origin when the box is empty.
    QVector3D Center() const;
    // Half the diagonal; 0 when the box is empty or a single point.
    float Radius() const;
};

// The vertices of the model and the rest positions of its joints.
TSceneBounds SceneModelBounds(const TMS3D_Model &Model);
