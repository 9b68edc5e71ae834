#pragma once

// Changes of a model's structure. Each keeps the model whole: everything that refers to
// an entity by its place follows, in the same change (triangles' corners and groups,
// groups' triangle lists and materials, vertices' bones and extra bones, the comments, the
// vertex weights and joint colours after the joints, and the parent names of joints).
//
// Deleting
//   a vertex:   only when no triangle uses it; later vertices move down one place.
//   a triangle: it leaves every group's list.
//   a group:    its triangles (those whose GroupIndex is the group) go with it.
//   a material: groups that used it have none (-1).
//   a joint:    its children take its parent (they become roots when it had none, or was
//               its own parent), and so do the vertices bound to it (-1 when it had no
//               parent joint); its comment and colour go.
//   a keyframe: it leaves its joint's list.
// A vertex's ReferenceCount is kept as stored.

#include "edit/unit_ModelSnapshot.h"
#include "model/unit_EntityAddress.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

class TMS3D_Model;

// Whether the model may be changed in its structure at all: a file that was refused or
// cut short holds only what the reader made of it. Why says why not.
bool StructureEditable(const TMS3D_Model &Model, QString *Why);

// Deletes the entity at Address (any kind but the model). Returns false and says why,
// leaving the model as it was, when the entity cannot go.
bool DeleteEntity(TMS3D_Model &Model, const TEntityAddress &Address, QString *Why);

// The entity lists deleting an entity of Kind may change, and so what its undo step must
// copy besides the counts and the bytes after the joints.
TModelLists ListsChangedByDelete(TEntityKind Kind);

// Sorts both keyframe lists of the joint by time, keeping the order of keyframes of equal
// time; with DropEqualTimes, of those only the first stays. Times that are not numbers go
// last. Returns whether anything moved or went.
bool SortKeyFrames(TMS3D_Model &Model, int Joint, bool DropEqualTimes = false);

// Names the joint Name and, when its children find it by its old name (it is the first
// joint of that name), gives them the new one. Returns whether anything changed.
bool RenameJoint(TMS3D_Model &Model, int Joint, QByteArrayView Name);

// Whether renaming the joint from Old to New renames other joints' parent names too: some
// joint's parent name is Old, and no earlier joint has that name. Only earlier joints
// decide, so the answer is the same before and after the joint's own name changed.
bool RenameReachesChildren(const TMS3D_Model &Model, int Joint, QByteArrayView Old, QByteArrayView New);

// The rest of a rename whose new name the joint already holds (a panel stored it): the
// joints that found it by Old take that name. Returns how many did.
int FollowRename(TMS3D_Model &Model, int Joint, QByteArrayView Old);

// The joints' names to index: the first joint of each name, as parent names are resolved.
int JointByName(const TMS3D_Model &Model, QByteArrayView Name);

// Deletes every triangle whose place is marked in Gone (as long as the triangle list or
// shorter), renumbering the groups' lists once for all of them. Returns how many went.
int DeleteTriangles(TMS3D_Model &Model, const std::vector<bool> &Gone);

// Gives every joint whose parent name is Old the parent name New. Returns how many.
int RenameChildren(TMS3D_Model &Model, QByteArrayView Old, QByteArrayView New);
