#pragma once

// A copy of everything a model holds, for undoing a change of its structure: putting it
// back gives the model exactly the fields it had, every byte of every entity included,
// so a save afterwards writes the same file as before the change.

#include "model/unit_MS3D.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

class TModelSnapshot
{
public:
    explicit TModelSnapshot(const TMS3D_Model &Model);

    // Clears the model (its clear listeners run, so nothing keeps an entity of it) and
    // fills it with the copy. The file name and what the last load found stay the model's.
    void RestoreInto(TMS3D_Model &Model) const;

    // The bytes the copy holds, roughly: what keeping it costs.
    qint64 Size() const;

private:
    TMS3D_Header Header;
    std::vector<TMS3D_Vertex> Vertices;
    std::vector<TMS3D_Triangle> Triangles;
    std::vector<TMS3D_Group> Groups;
    std::vector<TMS3D_Material> Materials;
    std::vector<TMS3D_Joint> Joints;
    float AnimationFPS;
    float CurrentTime;
    int32_t TotalFrames;
    uint16_t NumVertices;
    uint16_t NumTriangles;
    uint16_t NumGroups;
    uint16_t NumMaterials;
    uint16_t NumJoints;
    QByteArray TrailingBytes;
};
