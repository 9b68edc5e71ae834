#pragma once

// The cycles of the joints' parents, found once for breaking them one problem at a time:
// following parent names from each joint in turn would read every joint's name at each
// step of every walk, hours for a cycle of 65,535 joints.

#include <vector>

class TMS3D_Model;

class TJointCycles
{
public:
    explicit TJointCycles(const TMS3D_Model &Model);

    // The lowest-numbered joint of the cycle Joint is on, to be made a root, or -1 when
    // Joint is on none or its cycle was broken already. The cycle counts as broken after.
    int Break(int Joint);

private:
    std::vector<int> CycleOf; // -1 for a joint on no cycle
    std::vector<int> LowestOf;
    std::vector<bool> Broken;
};
