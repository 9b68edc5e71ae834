#pragma once

// Changing what the sections after the joints hold: they are read, changed and written
// back in the layout they are read in. The sections that read whole are written again;
// everything from the first one that does not (or the bytes after the last one) is kept
// exactly as it was.

#include "analysis/unit_MS3D_Sections.h"

#include <QByteArray>

#include <functional>
#include <vector>

class TMS3D_Model;

// The parts of the sections an edit may renumber or change.
enum class TSectionNeed : unsigned {
    None = 0,
    Comments = 1,
    VertexExtras = 2,
    JointColors = 4,
    ModelExtras = 8,
};

constexpr TSectionNeed operator|(TSectionNeed A, TSectionNeed B)
{
    return TSectionNeed(unsigned(A) | unsigned(B));
}

// Whether every part in Need is either absent or read whole, so that renumbering it can
// keep it true to the entities; when not, Why (if given) says which part does not read.
bool SectionsEditable(const TMS3D_Sections &Sections, TSectionNeed Need, QString *Why = nullptr);

// The sections of a model read for a change, with the bytes that are kept as they are.
struct TSectionsEdit
{
    TMS3D_Sections Sections;
    QByteArray Kept;
    // False when the comments, which come first, do not read: then nothing can be written.
    bool Writable = false;
};

TSectionsEdit ReadSectionsForEdit(const TMS3D_Model &Model);
// Writes the edited sections back for the model's vertex and joint counts as they are now.
// Returns whether the bytes changed.
bool WriteEditedSections(TMS3D_Model &Model, const TSectionsEdit &Edit);

// Both in one, for changes that keep the counts: Change returns whether it changed
// anything. Returns whether the bytes changed.
bool EditSections(TMS3D_Model &Model, const std::function<bool(TMS3D_Sections &)> &Change);

// Makes the part of the sections present, with defaults where it was absent (comments
// none, vertex weights of sub-version 3 without extra bones, joint colours black, model
// extras zero), sized to the counts; a part already present is left as it is.
void MakePresent(TMS3D_Sections &Sections, TSectionNeed Part, int VertexCount, int JointCount);

// The comment of the entity at Index in Comments: set to Text, added when there was none,
// removed when Text is empty.
void SetComment(std::vector<TMS3D_Comment> &Comments, int Index, const QByteArray &Text);

// The comments of one kind after an entity of that kind at Index went: its own comment
// goes, later ones move down one place.
void RenumberComments(std::vector<TMS3D_Comment> &Comments, int Index);
