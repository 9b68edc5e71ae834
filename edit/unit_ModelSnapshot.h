#pragma once

// A copy of everything a model holds, for undoing a change of its structure: putting it
// back gives the model exactly the fields it had, every byte of every entity included,
// so a save afterwards writes the same file as before the change.
//
// A change that is known to leave some entity lists alone may copy only the others: the
// largest model's triangles alone weigh more than half of it.

#include "model/unit_MS3D.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

// The entity lists of a model, as a set.
enum class TModelLists : unsigned {
    None = 0,
    Vertices = 1,
    Triangles = 2,
    Groups = 4,
    Materials = 8,
    Joints = 16,
    All = 31,
};

constexpr TModelLists operator|(TModelLists A, TModelLists B)
{
    return TModelLists(unsigned(A) | unsigned(B));
}

constexpr bool Holds(TModelLists Set, TModelLists List)
{
    return (unsigned(Set) & unsigned(List)) != 0;
}

class TModelSnapshot
{
public:
    // Copies the lists in Lists; the header, the counts, the timeline and the bytes after
    // the joints always.
    explicit TModelSnapshot(const TMS3D_Model &Model, TModelLists Lists = TModelLists::All);

    // Clears the model (its clear listeners run, so nothing keeps an entity of it) and
    // fills it with the copy. The file name and what the last load found stay the model's
    // (but for the status, whether it was cut short, which the copy puts back),
    // and so do the lists that were not copied: a partial copy may only be put back while
    // those lists are as they were when it was taken.
    void RestoreInto(TMS3D_Model &Model) const;

    TModelLists Lists() const { return Copied; }

    // The bytes the copy holds, roughly: what keeping it costs.
    qint64 Size() const;
    // The Size a copy of Lists of Model would have, without making it.
    static qint64 SizeOf(const TMS3D_Model &Model, TModelLists Lists);

private:
    TModelLists Copied;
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
    TMS3D_LoadResult::TStatus LoadStatus;
};
