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

} // namespace

TModelSnapshot::TModelSnapshot(const TMS3D_Model &Model)
    : Header(Model.Header), Vertices(Model.Vertices), Triangles(Model.Triangles), Groups(Model.Groups),
      Materials(Model.Materials), Joints(Model.Joints), AnimationFPS(Model.AnimationFPS),
      CurrentTime(Model.CurrentTime), TotalFrames(Model.TotalFrames), NumVertices(Model.NumVertices),
      NumTriangles(Model.NumTriangles), NumGroups(Model.NumGroups), NumMaterials(Model.NumMaterials),
      NumJoints(Model.NumJoints), TrailingBytes(Model.TrailingBytes)
{
}

void TModelSnapshot::RestoreInto(TMS3D_Model &Model) const
{
    const QString FileName = Model.FileName;
    const TMS3D_LoadResult LastLoad = Model.LastLoad;
    Model.Clear();
    Model.FileName = FileName;
    Model.LastLoad = LastLoad;
    Model.Header = Header;
    Refill(Model.Vertices, Vertices);
    Refill(Model.Triangles, Triangles);
    Refill(Model.Groups, Groups);
    Refill(Model.Materials, Materials);
    Refill(Model.Joints, Joints);
    Model.AnimationFPS = AnimationFPS;
    Model.CurrentTime = CurrentTime;
    Model.TotalFrames = TotalFrames;
    Model.NumVertices = NumVertices;
    Model.NumTriangles = NumTriangles;
    Model.NumGroups = NumGroups;
    Model.NumMaterials = NumMaterials;
    Model.NumJoints = NumJoints;
    Model.TrailingBytes = TrailingBytes;
}

qint64 TModelSnapshot::Size() const
{
    qint64 Bytes = qint64(sizeof(TMS3D_Vertex) * Vertices.size() + sizeof(TMS3D_Triangle) * Triangles.size()
                          + sizeof(TMS3D_Group) * Groups.size() + sizeof(TMS3D_Material) * Materials.size()
                          + sizeof(TMS3D_Joint) * Joints.size())
        + TrailingBytes.size();
    for (const TMS3D_Group &Group : Groups)
        Bytes += qint64(Group.TriangleIndices.size() * sizeof(uint16_t));
    for (const TMS3D_Joint &Joint : Joints)
        Bytes += qint64(Joint.KeyFramesRot.size() * sizeof(TMS3D_KeyFrameRot)
                        + Joint.KeyFramesTrans.size() * sizeof(TMS3D_KeyFramePos));
    return Bytes;
}
