/*
 * Copies the lists of a model that the caller names, with its header, counts, animation values,
 * trailing bytes and load status, and later writes them back. The constructor copies;
 * RestoreInto() clears the model and rebuilds it, leaving the entities of lists that were not
 * copied as they are. The set of copied lists is kept with the copy, because an empty list in it
 * may mean either "was empty" or "not copied". Size() and SizeOf() estimate the bytes such a copy
 * takes, after or before it is made.
 */
#include "edit/unit_ModelSnapshot.h"

namespace {

// Entities hold a constant pointer to their model, so they can be copied into a list but
// not assigned over one another: the list is emptied and filled again, keeping its room.
template <class TEntity>
void Refill(std::vector<TEntity> &List, const std::vector<TEntity> &From)
{
    List.clear();
    List.reserve(From.size());
    for (const TEntity &Entity : From)
        List.push_back(Entity);
}

template <class TEntity>
std::vector<TEntity> CopyIf(bool Copy, const std::vector<TEntity> &List)
{
    return Copy ? List : std::vector<TEntity>();
}

// One list of the model while the copy is put back: a copied list is filled from the
// copy; one that was not copied is set aside over the clear and handed back whole, its
// entities where they were.
template <class TEntity>
class TListRestore
{
public:
    TListRestore(std::vector<TEntity> &AList, const std::vector<TEntity> &ACopy, bool ACopied)
        : List(AList), Copy(ACopy), Copied(ACopied)
    {
        // Own starts empty, so the swap leaves List empty and the coming clear finds nothing in it
        // to destroy. Swapping vectors moves no elements, so pointers to the entities stay valid.
        if (!Copied)
            Own.swap(List);
    }

    // Must run after the model is cleared, and once for each list: entities still in Own are
    // destroyed with this object.
    void Finish()
    {
        if (Copied)
            Refill(List, Copy);
        else
            List.swap(Own);
    }

private:
    std::vector<TEntity> &List;
    const std::vector<TEntity> &Copy;
    bool Copied;
    std::vector<TEntity> Own;
};

} // namespace

TModelSnapshot::TModelSnapshot(const TMS3D_Model &Model, TModelLists Lists)
    : Copied(Lists), Header(Model.Header), Vertices(CopyIf(Holds(Lists, TModelLists::Vertices), Model.Vertices)),
      Triangles(CopyIf(Holds(Lists, TModelLists::Triangles), Model.Triangles)),
      Groups(CopyIf(Holds(Lists, TModelLists::Groups), Model.Groups)),
      Materials(CopyIf(Holds(Lists, TModelLists::Materials), Model.Materials)),
      Joints(CopyIf(Holds(Lists, TModelLists::Joints), Model.Joints)), AnimationFPS(Model.AnimationFPS),
      CurrentTime(Model.CurrentTime), TotalFrames(Model.TotalFrames), NumVertices(Model.NumVertices),
      NumTriangles(Model.NumTriangles), NumGroups(Model.NumGroups), NumMaterials(Model.NumMaterials),
      NumJoints(Model.NumJoints), TrailingBytes(Model.TrailingBytes),
      LoadStatus(Model.LastLoad.Status)
{
}

void TModelSnapshot::RestoreInto(TMS3D_Model &Model) const
{
    // Name and load result are the model's present ones, not those from the time of the copy; of
    // the load result only Status is taken from the copy.
    const QString FileName = Model.FileName;
    const TMS3D_LoadResult LastLoad = Model.LastLoad;
    // These five must be built before Clear(), since their constructors move the uncopied lists
    // out of its reach.
    TListRestore<TMS3D_Vertex> VertexList(Model.Vertices, Vertices, Holds(Copied, TModelLists::Vertices));
    TListRestore<TMS3D_Triangle> TriangleList(Model.Triangles, Triangles, Holds(Copied, TModelLists::Triangles));
    TListRestore<TMS3D_Group> GroupList(Model.Groups, Groups, Holds(Copied, TModelLists::Groups));
    TListRestore<TMS3D_Material> MaterialList(Model.Materials, Materials, Holds(Copied, TModelLists::Materials));
    TListRestore<TMS3D_Joint> JointList(Model.Joints, Joints, Holds(Copied, TModelLists::Joints));
    Model.Clear();
    Model.FileName = FileName;
    Model.LastLoad = LastLoad;
    // Mending a cut-short file makes it whole; undoing that makes it cut short again.
    Model.LastLoad.Status = LoadStatus;
    Model.Header = Header;
    VertexList.Finish();
    TriangleList.Finish();
    GroupList.Finish();
    MaterialList.Finish();
    JointList.Finish();
    Model.AnimationFPS = AnimationFPS;
    Model.CurrentTime = CurrentTime;
    Model.TotalFrames = TotalFrames;
    // The counts are put back for every list, copied or not. An uncopied list keeps whatever
    // changed in it since the copy, so Lists has to name each list an edit touches.
    Model.NumVertices = NumVertices;
    Model.NumTriangles = NumTriangles;
    Model.NumGroups = NumGroups;
    Model.NumMaterials = NumMaterials;
    Model.NumJoints = NumJoints;
    Model.TrailingBytes = TrailingBytes;
}

namespace {

template <class TEntity>
qint64 ListBytes(const std::vector<TEntity> &List)
{
    return qint64(sizeof(TEntity) * List.size());
}

// Chosen over the template for groups, because sizeof leaves out the indices a group holds on the
// heap: 3 triangle indices add 6 bytes.
qint64 ListBytes(const std::vector<TMS3D_Group> &Groups)
{
    qint64 Bytes = qint64(sizeof(TMS3D_Group) * Groups.size());
    for (const TMS3D_Group &Group : Groups)
        Bytes += qint64(Group.TriangleIndices.size() * sizeof(uint16_t));
    return Bytes;
}

qint64 ListBytes(const std::vector<TMS3D_Joint> &Joints)
{
    qint64 Bytes = qint64(sizeof(TMS3D_Joint) * Joints.size());
    for (const TMS3D_Joint &Joint : Joints)
        Bytes += qint64(Joint.KeyFramesRot.size() * sizeof(TMS3D_KeyFrameRot)
                        + Joint.KeyFramesTrans.size() * sizeof(TMS3D_KeyFramePos));
    return Bytes;
}

} // namespace

// Uncopied lists are empty here and add 0. Spare vector capacity and the fixed-size fields are not
// counted.
qint64 TModelSnapshot::Size() const
{
    return ListBytes(Vertices) + ListBytes(Triangles) + ListBytes(Groups) + ListBytes(Materials) + ListBytes(Joints)
        + TrailingBytes.size();
}

// Gives what Size() would return for a copy of these Lists, without making one. Trailing bytes
// count whatever Lists holds, as the constructor always copies them.
qint64 TModelSnapshot::SizeOf(const TMS3D_Model &Model, TModelLists Lists)
{
    const auto If = [Lists](TModelLists List, const auto &Entities) {
        return Holds(Lists, List) ? ListBytes(Entities) : 0;
    };
    return If(TModelLists::Vertices, Model.Vertices) + If(TModelLists::Triangles, Model.Triangles)
        + If(TModelLists::Groups, Model.Groups) + If(TModelLists::Materials, Model.Materials)
        + If(TModelLists::Joints, Model.Joints) + Model.TrailingBytes.size();
}
