#include "edit/unit_JointCycles.h"

#include "edit/unit_UniqueJointNames.h"
#include "model/unit_MS3D.h"

#include <QByteArray>

#include <algorithm>

namespace {

// Each joint's parent by name (the first joint of that name), -1 for none.
std::vector<int> ParentsOf(const TMS3D_Model &Model)
{
    const TUniqueJointNames Names(Model);
    std::vector<int> Parents(Model.Joints.size(), -1);
    for (std::size_t J = 0; J < Model.Joints.size(); ++J) {
        const QByteArray Name = TMS3D_FieldText(Model.Joints[J].ParentName);
        if (!Name.isEmpty())
            Parents[J] = Names.FirstOf(Name);
    }
    return Parents;
}

} // namespace

TJointCycles::TJointCycles(const TMS3D_Model &Model) : CycleOf(Model.Joints.size(), -1)
{
    const std::vector<int> Parent = ParentsOf(Model);
    // Each joint has one parent at most, so walks from every joint not yet seen visit each
    // joint once; meeting a joint of the current walk closes a cycle.
    std::vector<int> WalkOf(Parent.size(), -1);
    std::vector<int> Walk;
    for (std::size_t Start = 0; Start < Parent.size(); ++Start) {
        Walk.clear();
        int J = int(Start);
        for (; J >= 0 && WalkOf[std::size_t(J)] == -1; J = Parent[std::size_t(J)]) {
            WalkOf[std::size_t(J)] = int(Start);
            Walk.push_back(J);
        }
        if (J < 0 || WalkOf[std::size_t(J)] != int(Start))
            continue;
        const auto From = std::find(Walk.begin(), Walk.end(), J);
        for (auto It = From; It != Walk.end(); ++It)
            CycleOf[std::size_t(*It)] = int(LowestOf.size());
        LowestOf.push_back(*std::min_element(From, Walk.end()));
    }
    Broken.resize(LowestOf.size());
}

int TJointCycles::Break(int Joint)
{
    if (Joint < 0 || std::size_t(Joint) >= CycleOf.size() || CycleOf[std::size_t(Joint)] < 0)
        return -1;
    const std::size_t Cycle = std::size_t(CycleOf[std::size_t(Joint)]);
    if (Broken[Cycle])
        return -1;
    Broken[Cycle] = true;
    return LowestOf[Cycle];
}
