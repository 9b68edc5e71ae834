#include "ui/panes/unit_SkeletonHierarchy.h"

#include "analysis/unit_ReadExtent.h"
#include "edit/unit_StructureEdits.h"
#include "model/unit_MS3D.h"
#include "text/unit_MessageText.h"
#include "text/unit_Text8.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace {

// A name field's text: its bytes up to the first NUL.
std::string_view NameOf(const char (&Field)[32])
{
    return {Field, std::size_t(std::find(Field, Field + sizeof Field, '\0') - Field)};
}

constexpr int NoParent = -1;
constexpr int NoSuchJoint = -2;

// Each joint's parent as its name finds it: NoParent for an empty name, NoSuchJoint for
// a name that no joint has.
std::vector<int> ParentsByName(const TMS3D_Model &Model)
{
    const std::size_t N = Model.Joints.size();
    std::unordered_map<std::string_view, int> FirstByName;
    FirstByName.reserve(N);
    for (std::size_t J = 0; J < N; ++J)
        FirstByName.try_emplace(NameOf(Model.Joints[J].Name), int(J));
    std::vector<int> Parents(N, NoParent);
    for (std::size_t J = 0; J < N; ++J) {
        const std::string_view Name = NameOf(Model.Joints[J].ParentName);
        if (Name.empty())
            continue;
        const auto Found = FirstByName.find(Name);
        Parents[J] = Found != FirstByName.end() ? Found->second : NoSuchJoint;
    }
    return Parents;
}

// Which joints lie on a cycle of parents. Each joint has one parent at most, so a walk up
// from every joint not yet seen visits each joint once; meeting a joint of the same walk
// closes a cycle.
std::vector<bool> OnCycle(const std::vector<int> &Parents)
{
    const std::size_t N = Parents.size();
    std::vector<bool> Cycle(N, false);
    std::vector<int> WalkOf(N, -1);
    std::vector<int> Walk;
    for (std::size_t Start = 0; Start < N; ++Start) {
        Walk.clear();
        int J = int(Start);
        while (J >= 0 && WalkOf[std::size_t(J)] == -1) {
            WalkOf[std::size_t(J)] = int(Start);
            Walk.push_back(J);
            J = Parents[std::size_t(J)];
        }
        if (J >= 0 && WalkOf[std::size_t(J)] == int(Start))
            for (auto It = std::find(Walk.begin(), Walk.end(), J); It != Walk.end(); ++It)
                Cycle[std::size_t(*It)] = true;
    }
    return Cycle;
}

// Makes every joint below the deepest level a root. The joints shown under parents form a
// forest, so a walk up from any joint ends at a root, or at a joint whose level is known.
void LimitDepth(std::vector<TSkeletonJoint> &Shown)
{
    std::vector<int> Level(Shown.size(), -1);
    std::vector<int> Walk;
    for (std::size_t Start = 0; Start < Shown.size(); ++Start) {
        Walk.clear();
        int J = int(Start);
        while (J >= 0 && Level[std::size_t(J)] < 0) {
            Walk.push_back(J);
            J = Shown[std::size_t(J)].Parent;
        }
        int Below = J >= 0 ? Level[std::size_t(J)] : -1;
        for (auto It = Walk.rbegin(); It != Walk.rend(); ++It) {
            if (++Below == SkeletonLevels) {
                Shown[std::size_t(*It)] = {-1, TSkeletonMark::TooDeep};
                Below = 0;
            }
            Level[std::size_t(*It)] = Below;
        }
    }
}

} // namespace

std::vector<TSkeletonJoint> SkeletonHierarchy(const TMS3D_Model &Model)
{
    const std::vector<int> Parents = ParentsByName(Model);
    const std::vector<bool> Cycle = OnCycle(Parents);
    // Of a file cut short, a name may belong to a joint that was never read.
    const bool AllRead = ReadExtentOf(Model).JointsWhole;
    std::vector<TSkeletonJoint> Shown(Parents.size());
    for (std::size_t J = 0; J < Parents.size(); ++J) {
        if (Parents[J] == NoSuchJoint)
            Shown[J].Mark = AllRead ? TSkeletonMark::ParentMissing : TSkeletonMark::ParentUnknown;
        else if (Parents[J] == int(J))
            Shown[J].Mark = TSkeletonMark::OwnParent;
        else if (Cycle[J])
            Shown[J].Mark = TSkeletonMark::ParentCycle;
        else
            Shown[J].Parent = Parents[J];
    }
    LimitDepth(Shown);
    return Shown;
}

QString SkeletonMarkText(const TMS3D_Model &Model, int Joint, TSkeletonMark Mark)
{
    const auto ParentName = [&] {
        if (Joint < 0 || std::size_t(Joint) >= Model.Joints.size())
            return QString();
        return QuotedText(Text8ToString(TMS3D_FieldText(Model.Joints[std::size_t(Joint)].ParentName)));
    };
    switch (Mark) {
    case TSkeletonMark::None: break;
    case TSkeletonMark::ParentMissing: return QStringLiteral("Parent \"%1\" not found").arg(ParentName());
    case TSkeletonMark::ParentUnknown:
        return QStringLiteral("Parent \"%1\" is none of the joints read from the file").arg(ParentName());
    case TSkeletonMark::OwnParent: return QStringLiteral("Its own parent");
    case TSkeletonMark::ParentCycle: return QStringLiteral("Part of a parent cycle");
    case TSkeletonMark::TooDeep:
        return QStringLiteral("Shown as a root: its parent is %1 levels deep").arg(SkeletonLevels);
    }
    return {};
}

bool CanReparentJoint(const TMS3D_Model &Model, int Joint, int NewParent)
{
    const int N = int(Model.Joints.size());
    if (!StructureEditable(Model, nullptr) || Joint < 0 || Joint >= N || NewParent < -1 || NewParent >= N)
        return false;
    const std::string_view Current = NameOf(Model.Joints[std::size_t(Joint)].ParentName);
    if (NewParent < 0)
        return !Current.empty();
    const std::string_view Name = NameOf(Model.Joints[std::size_t(NewParent)].Name);
    // An empty name makes a root, and a name that another joint shares would leave the
    // parent to the order of the list.
    const auto Sharing = std::count_if(Model.Joints.begin(), Model.Joints.end(),
                                       [&](const TMS3D_Joint &Other) { return NameOf(Other.Name) == Name; });
    if (Name.empty() || Sharing != 1 || Current == Name)
        return false;
    // The joint would close a cycle when it is the new parent or above it.
    const std::vector<int> Parents = ParentsByName(Model);
    for (int J = NewParent, Steps = 0; J >= 0 && Steps <= N; J = Parents[std::size_t(J)], ++Steps)
        if (J == Joint)
            return false;
    return true;
}
