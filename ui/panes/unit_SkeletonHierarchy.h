#pragma once

// The joints as a hierarchy, read from their parent names the way the rest of the program
// reads them: a parent name names the first joint of that name. A joint whose parent
// cannot be followed (the name names no joint, or following parents comes back to the
// joint) is shown as a root with a mark saying why, as the model check reports it.

#include <QString>

#include <vector>

class TMS3D_Model;

enum class TSkeletonMark {
    None,
    ParentMissing, // the parent name names no joint
    ParentUnknown, // it names none of the joints read from a file that was cut short
    OwnParent,     // the parent name names the joint itself
    ParentCycle,   // following parents from the joint comes back to it
    TooDeep,       // its parent lies on the deepest level shown
};

// How many levels deep the hierarchy nests joints. A file may chain every joint it holds
// below the one before, deeper than a tree view can lay out; a joint below the deepest
// level starts again as a root.
inline constexpr int SkeletonLevels = 256;

struct TSkeletonJoint
{
    int Parent = -1; // the joint it is shown under; -1 for a root
    TSkeletonMark Mark = TSkeletonMark::None;
};

// One entry per joint of the model, in the model's order.
std::vector<TSkeletonJoint> SkeletonHierarchy(const TMS3D_Model &Model);

// Why a joint shown as a root has its mark, naming the parent name where it matters; empty
// for no mark.
QString SkeletonMarkText(const TMS3D_Model &Model, int Joint, TSkeletonMark Mark);

// Whether the joint may take NewParent (-1: none) as its parent name: the model's structure
// is editable, the name would find NewParent and no other joint, no cycle would close and
// something would change.
bool CanReparentJoint(const TMS3D_Model &Model, int Joint, int NewParent);
