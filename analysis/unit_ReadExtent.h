#pragma once

// How much of a file a load read. After a cut the model's lists still hold as many
// entities as their counts say, those past the end with their defaults; the check looks
// only at the entities whose bytes began before the end (the last of them partly
// defaults), and judges references only against lists that were read whole.

#include "model/unit_EntityAddress.h"

#include <cstddef>
#include <optional>

class TMS3D_Model;

struct TMS3D_ReadExtent
{
    // Entities begun, per list.
    std::size_t Vertices = 0, Triangles = 0, Groups = 0, Materials = 0, Joints = 0;
    // Whether each list (and the frame rate, current time and total frames) was read whole.
    bool VerticesWhole = true, TrianglesWhole = true, GroupsWhole = true, MaterialsWhole = true;
    bool AnimationWhole = true, JointsWhole = true;
    // Of the last joint begun, the keyframes read whole; all of them unless the data ends
    // inside that joint.
    std::size_t LastJointRotKeys = 0, LastJointTransKeys = 0;
    // Of the last joint begun, the keyframes whose time was read whole: those read whole,
    // and the one the data ends inside once its time is there.
    std::size_t LastJointRotTimes = 0, LastJointTransTimes = 0;
    // The entity the data ends inside (the model for its frame rate, current time and total
    // frames), whose bytes past the end hold their defaults; none when it ends between two.
    std::optional<TEntityAddress> EndedInside;
    // Of the group the data ends inside, the triangle indices read whole.
    std::size_t EndedGroupIndices = 0;
    // The entities the counts read name that were never begun.
    std::size_t Missing = 0;
};

// Everything for a file read whole (or refused: there is nothing after its header).
TMS3D_ReadExtent ReadExtentOf(const TMS3D_Model &Model);
