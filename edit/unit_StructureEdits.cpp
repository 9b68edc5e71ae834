#include "edit/unit_StructureEdits.h"

#include "edit/unit_SectionEdit.h"
#include "model/unit_MS3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool Refuse(QString *Why, const QString &Reason)
{
    if (Why)
        *Why = Reason;
    return false;
}

template <class TList>
bool InList(int Index, const TList &List)
{
    return Index >= 0 && std::size_t(Index) < List.size();
}

// A stored index after the entity at Gone left its list: later ones move down one place.
// Indices past the list's end stay past it.
template <class TIndex>
void MoveDown(TIndex &Index, int Gone)
{
    if (int(Index) > Gone)
        Index = TIndex(int(Index) - 1);
}

// Entities hold a constant pointer to their model, so a list of them cannot shift its
// elements by assignment: the ones that stay are moved into a new list of the same room.
template <class TEntity, class TKeep>
void KeepOnly(std::vector<TEntity> &List, TKeep Keep)
{
    std::vector<TEntity> Kept;
    Kept.reserve(List.capacity());
    for (std::size_t I = 0; I < List.size(); ++I)
        if (Keep(I))
            Kept.push_back(std::move(List[I]));
    List.swap(Kept);
}

template <class TEntity>
void EraseAt(std::vector<TEntity> &List, int Index)
{
    KeepOnly(List, [Index](std::size_t I) { return I != std::size_t(Index); });
}

bool ReadableFor(const TMS3D_Model &Model, TSectionNeed Need, TSectionsEdit &Edit, QString *Why)
{
    Edit = ReadSectionsForEdit(Model);
    QString Reason;
    if (!SectionsEditable(Edit.Sections, Need, &Reason))
        return Refuse(Why, Reason);
    return true;
}

bool DeleteVertex(TMS3D_Model &Model, int Index, QString *Why)
{
    for (std::size_t T = 0; T < Model.Triangles.size(); ++T)
        for (const uint16_t Corner : Model.Triangles[T].VertexIndices)
            if (Corner == Index)
                return Refuse(Why, QStringLiteral("Triangle# %1 uses it").arg(T));
    TSectionsEdit Edit;
    if (!ReadableFor(Model, TSectionNeed::VertexExtras, Edit, Why))
        return false;
    EraseAt(Model.Vertices, Index);
    Model.NumVertices = uint16_t(Model.Vertices.size());
    for (TMS3D_Triangle &Triangle : Model.Triangles)
        for (uint16_t &Corner : Triangle.VertexIndices)
            MoveDown(Corner, Index);
    std::vector<TMS3D_VertexExtra> &Extras = Edit.Sections.VertexExtras;
    if (InList(Index, Extras))
        Extras.erase(Extras.begin() + Index);
    WriteEditedSections(Model, Edit);
    return true;
}

bool DeleteGroup(TMS3D_Model &Model, int Index, QString *Why)
{
    TSectionsEdit Edit;
    if (!ReadableFor(Model, TSectionNeed::Comments, Edit, Why))
        return false;
    std::vector<bool> Gone(Model.Triangles.size());
    for (std::size_t T = 0; T < Model.Triangles.size(); ++T)
        Gone[T] = Model.Triangles[T].GroupIndex == Index;
    DeleteTriangles(Model, Gone);
    EraseAt(Model.Groups, Index);
    Model.NumGroups = uint16_t(Model.Groups.size());
    for (TMS3D_Triangle &Triangle : Model.Triangles)
        MoveDown(Triangle.GroupIndex, Index);
    RenumberComments(Edit.Sections.GroupComments, Index);
    WriteEditedSections(Model, Edit);
    return true;
}

bool DeleteMaterial(TMS3D_Model &Model, int Index, QString *Why)
{
    TSectionsEdit Edit;
    if (!ReadableFor(Model, TSectionNeed::Comments, Edit, Why))
        return false;
    EraseAt(Model.Materials, Index);
    Model.NumMaterials = uint16_t(Model.Materials.size());
    for (TMS3D_Group &Group : Model.Groups) {
        if (Group.MaterialIndex == Index)
            Group.MaterialIndex = -1;
        else
            MoveDown(Group.MaterialIndex, Index);
    }
    RenumberComments(Edit.Sections.MaterialComments, Index);
    WriteEditedSections(Model, Edit);
    return true;
}

// Where each bone id goes after the joint at Index went: the joint's own bones go to Heir
// (already renumbered), later ones move down; -1 and other negative ids stay. A table, so
// that the model's many vertices are renumbered without a branch each.
class TBoneMap
{
public:
    TBoneMap(int Index, int Heir)
    {
        for (int Bone = -128; Bone < 128; ++Bone) {
            int8_t New = int8_t(Bone);
            if (Bone == Index)
                New = int8_t(Heir);
            else
                MoveDown(New, Index);
            Map[uint8_t(Bone)] = New;
        }
    }

    void Apply(int8_t &Bone) const { Bone = Map[uint8_t(Bone)]; }

private:
    int8_t Map[256];
};

bool DeleteJoint(TMS3D_Model &Model, int Index, QString *Why)
{
    TSectionsEdit Edit;
    if (!ReadableFor(Model, TSectionNeed::Comments | TSectionNeed::VertexExtras | TSectionNeed::JointColors, Edit, Why))
        return false;
    const TMS3D_Joint &Joint = Model.Joints[std::size_t(Index)];
    const QByteArray Name = TMS3D_FieldText(Joint.Name);
    int Parent = TMS3D_FieldText(Joint.ParentName).isEmpty() ? -1 : JointByName(Model, TMS3D_FieldText(Joint.ParentName));
    if (Parent == Index)
        Parent = -1;
    // Children find the joint by its name only when it is the first of that name.
    if (JointByName(Model, Name) == Index) {
        char Heir[sizeof Joint.ParentName] = {};
        if (Parent >= 0)
            std::memcpy(Heir, Joint.ParentName, sizeof Heir);
        for (std::size_t J = 0; J < Model.Joints.size(); ++J) {
            TMS3D_Joint &Child = Model.Joints[J];
            if (int(J) != Index && !Name.isEmpty() && TMS3D_FieldText(Child.ParentName) == Name)
                std::memcpy(Child.ParentName, Heir, sizeof Heir);
        }
    }
    const TBoneMap Bones(Index, Parent > Index ? Parent - 1 : Parent);
    for (TMS3D_Vertex &Vertex : Model.Vertices)
        Bones.Apply(Vertex.BoneId);
    for (TMS3D_VertexExtra &Extra : Edit.Sections.VertexExtras)
        for (int8_t &Bone : Extra.BoneIds)
            Bones.Apply(Bone);
    EraseAt(Model.Joints, Index);
    Model.NumJoints = uint16_t(Model.Joints.size());
    RenumberComments(Edit.Sections.JointComments, Index);
    std::vector<TMS3D_Sections::TColor> &Colors = Edit.Sections.JointColors;
    if (InList(Index, Colors))
        Colors.erase(Colors.begin() + Index);
    WriteEditedSections(Model, Edit);
    return true;
}

template <class TKey>
bool DeleteKey(std::vector<TKey> &Keys, uint16_t &Count, int Index)
{
    if (!InList(Index, Keys))
        return false;
    Keys.erase(Keys.begin() + Index);
    Count = uint16_t(Keys.size());
    return true;
}

// Times in order, with what is not a number last, so that the order is a strict one.
bool TimeBefore(float A, float B)
{
    const bool NanA = std::isnan(A), NanB = std::isnan(B);
    if (NanA || NanB)
        return !NanA && NanB;
    return A < B;
}

template <class TKey>
bool SortKeys(std::vector<TKey> &Keys, uint16_t &Count, bool DropEqualTimes)
{
    std::vector<TKey> Sorted = Keys;
    std::stable_sort(Sorted.begin(), Sorted.end(),
                     [](const TKey &A, const TKey &B) { return TimeBefore(A.Time, B.Time); });
    if (DropEqualTimes)
        Sorted.erase(std::unique(Sorted.begin(), Sorted.end(),
                                 [](const TKey &A, const TKey &B) { return A.Time == B.Time; }),
                     Sorted.end());
    // An empty list has no data to compare, and memcmp may not be given none.
    if (Sorted.size() == Keys.size()
        && (Keys.empty() || std::memcmp(Sorted.data(), Keys.data(), Keys.size() * sizeof(TKey)) == 0))
        return false;
    Keys = std::move(Sorted);
    Count = uint16_t(Keys.size());
    return true;
}

} // namespace

bool StructureEditable(const TMS3D_Model &Model, QString *Why)
{
    switch (Model.LastLoad.Status) {
    case TMS3D_LoadResult::TStatus::Refused:
        return Refuse(Why, QStringLiteral("the file was not read as a model"));
    case TMS3D_LoadResult::TStatus::CutShort:
        return Refuse(Why, QStringLiteral("the file was cut short; only what was read is there"));
    default: break;
    }
    if (Model.Vertices.size() != Model.NumVertices || Model.Triangles.size() != Model.NumTriangles
        || Model.Groups.size() != Model.NumGroups || Model.Materials.size() != Model.NumMaterials
        || Model.Joints.size() != Model.NumJoints)
        return Refuse(Why, QStringLiteral("the model's counts do not match its lists"));
    return true;
}

int JointByName(const TMS3D_Model &Model, QByteArrayView Name)
{
    for (std::size_t J = 0; J < Model.Joints.size(); ++J)
        if (TMS3D_FieldText(Model.Joints[J].Name) == Name)
            return int(J);
    return -1;
}

int DeleteTriangles(TMS3D_Model &Model, const std::vector<bool> &Gone)
{
    const int Count = int(Model.Triangles.size());
    // Where each triangle lands, -1 for those that go.
    std::vector<int> NewPlace(std::size_t(Count), -1);
    int Kept = 0;
    for (int T = 0; T < Count; ++T)
        if (!(std::size_t(T) < Gone.size() && Gone[std::size_t(T)]))
            NewPlace[std::size_t(T)] = Kept++;
    const int Removed = Count - Kept;
    if (Removed == 0)
        return 0;
    KeepOnly(Model.Triangles, [&](std::size_t T) { return NewPlace[T] >= 0; });
    Model.NumTriangles = uint16_t(Model.Triangles.size());
    for (TMS3D_Group &Group : Model.Groups) {
        std::vector<uint16_t> Listed;
        Listed.reserve(Group.TriangleIndices.size());
        for (const uint16_t Old : Group.TriangleIndices) {
            // An index past the list stays past it.
            if (Old >= Count)
                Listed.push_back(uint16_t(Old - Removed));
            else if (NewPlace[Old] >= 0)
                Listed.push_back(uint16_t(NewPlace[Old]));
        }
        Group.TriangleIndices = std::move(Listed);
        Group.NumTriangles = uint16_t(Group.TriangleIndices.size());
    }
    return Removed;
}

bool DeleteEntity(TMS3D_Model &Model, const TEntityAddress &Address, QString *Why)
{
    if (!StructureEditable(Model, Why))
        return false;
    if (Address.Kind == TEntityKind::Model)
        return Refuse(Why, QStringLiteral("the model itself cannot be deleted"));
    if (!HoldsEntity(Model, Address))
        return Refuse(Why, QStringLiteral("the model holds no %1 there").arg(EntityKindName(Address.Kind)));
    const int Index = Address.Index;
    switch (Address.Kind) {
    case TEntityKind::Vertex: return DeleteVertex(Model, Index, Why);
    case TEntityKind::Triangle: {
        std::vector<bool> Gone(Model.Triangles.size());
        Gone[std::size_t(Index)] = true;
        DeleteTriangles(Model, Gone);
        return true;
    }
    case TEntityKind::Group: return DeleteGroup(Model, Index, Why);
    case TEntityKind::Material: return DeleteMaterial(Model, Index, Why);
    case TEntityKind::Joint: return DeleteJoint(Model, Index, Why);
    case TEntityKind::KeyFrameRot: {
        TMS3D_Joint &Joint = Model.Joints[std::size_t(Index)];
        return DeleteKey(Joint.KeyFramesRot, Joint.NumKeyFramesRot, Address.Sub);
    }
    case TEntityKind::KeyFramePos: {
        TMS3D_Joint &Joint = Model.Joints[std::size_t(Index)];
        return DeleteKey(Joint.KeyFramesTrans, Joint.NumKeyFramesTrans, Address.Sub);
    }
    case TEntityKind::Model: break;
    }
    return false;
}

TModelLists ListsChangedByDelete(TEntityKind Kind)
{
    switch (Kind) {
    // Triangles' corners follow a vertex.
    case TEntityKind::Vertex: return TModelLists::Vertices | TModelLists::Triangles;
    // Groups' triangle lists follow a triangle; a group takes its triangles along.
    case TEntityKind::Triangle:
    case TEntityKind::Group: return TModelLists::Triangles | TModelLists::Groups;
    // Groups' materials follow a material.
    case TEntityKind::Material: return TModelLists::Materials | TModelLists::Groups;
    // Vertices' bones follow a joint.
    case TEntityKind::Joint: return TModelLists::Joints | TModelLists::Vertices;
    case TEntityKind::KeyFrameRot:
    case TEntityKind::KeyFramePos: return TModelLists::Joints;
    case TEntityKind::Model: break;
    }
    return TModelLists::All;
}

bool SortKeyFrames(TMS3D_Model &Model, int Joint, bool DropEqualTimes)
{
    if (!InList(Joint, Model.Joints))
        return false;
    TMS3D_Joint &J = Model.Joints[std::size_t(Joint)];
    const bool Rot = SortKeys(J.KeyFramesRot, J.NumKeyFramesRot, DropEqualTimes);
    const bool Pos = SortKeys(J.KeyFramesTrans, J.NumKeyFramesTrans, DropEqualTimes);
    return Rot || Pos;
}

bool RenameJoint(TMS3D_Model &Model, int Joint, QByteArrayView Name)
{
    if (!InList(Joint, Model.Joints))
        return false;
    TMS3D_Joint &Renamed = Model.Joints[std::size_t(Joint)];
    const QByteArray Old = TMS3D_FieldText(Renamed.Name);
    char Before[sizeof Renamed.Name];
    std::memcpy(Before, Renamed.Name, sizeof Before);
    Renamed.SetName(Name);
    const bool Changed = std::memcmp(Before, Renamed.Name, sizeof Before) != 0;
    return FollowRename(Model, Joint, Old) > 0 || Changed;
}

bool RenameReachesChildren(const TMS3D_Model &Model, int Joint, QByteArrayView Old, QByteArrayView New)
{
    if (!InList(Joint, Model.Joints) || Old.isEmpty() || Old == New)
        return false;
    // Parent names find the first joint of a name.
    for (int Earlier = 0; Earlier < Joint; ++Earlier)
        if (TMS3D_FieldText(Model.Joints[std::size_t(Earlier)].Name) == Old)
            return false;
    return std::any_of(Model.Joints.begin(), Model.Joints.end(),
                       [&](const TMS3D_Joint &Child) { return TMS3D_FieldText(Child.ParentName) == Old; });
}

int FollowRename(TMS3D_Model &Model, int Joint, QByteArrayView Old)
{
    if (!InList(Joint, Model.Joints))
        return 0;
    const QByteArray New = TMS3D_FieldText(Model.Joints[std::size_t(Joint)].Name);
    return RenameReachesChildren(Model, Joint, Old, New) ? RenameChildren(Model, Old, New) : 0;
}

int RenameChildren(TMS3D_Model &Model, QByteArrayView Old, QByteArrayView New)
{
    int Count = 0;
    for (TMS3D_Joint &Child : Model.Joints)
        if (TMS3D_FieldText(Child.ParentName) == Old) {
            Child.SetParentName(New);
            ++Count;
        }
    return Count;
}
