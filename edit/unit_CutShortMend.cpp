#include "edit/unit_CutShortMend.h"

#include "analysis/unit_ReadExtent.h"
#include "model/unit_MS3D.h"

#include <algorithm>

namespace {

template <class TList>
void KeepFirst(TList &List, std::size_t Count)
{
    // Only from the end, so the entities kept stay where they are.
    while (List.size() > Count)
        List.pop_back();
}

} // namespace

QString KeepWhatWasRead(TMS3D_Model &Model)
{
    // A file cut inside its header is a model only when what it holds starts the header.
    if (Model.LastLoad.Status != TMS3D_LoadResult::TStatus::CutShort
        || !TMS3D_Model::IsReadableHeader(Model.GetId(), Model.Header.Version))
        return {};
    const TMS3D_ReadExtent E = ReadExtentOf(Model);
    KeepFirst(Model.Vertices, E.Vertices);
    KeepFirst(Model.Triangles, E.Triangles);
    KeepFirst(Model.Groups, E.Groups);
    KeepFirst(Model.Materials, E.Materials);
    KeepFirst(Model.Joints, E.Joints);
    std::size_t Keys = 0;
    if (E.EndedInside && E.EndedInside->Kind == TEntityKind::Group) {
        // An index past the end would read as triangle 0, which the file never said.
        TMS3D_Group &Group = Model.Groups.back();
        KeepFirst(Group.TriangleIndices, E.EndedGroupIndices);
    }
    if (!Model.Joints.empty()) {
        TMS3D_Joint &Last = Model.Joints.back();
        // A keyframe whose time was read keeps 0 for the values past the end; one without
        // its time would need a made-up one.
        Keys = Last.KeyFramesRot.size() - std::min(Last.KeyFramesRot.size(), E.LastJointRotTimes)
            + Last.KeyFramesTrans.size() - std::min(Last.KeyFramesTrans.size(), E.LastJointTransTimes);
        KeepFirst(Last.KeyFramesRot, E.LastJointRotTimes);
        KeepFirst(Last.KeyFramesTrans, E.LastJointTransTimes);
    }
    for (TMS3D_Group &Group : Model.Groups)
        Group.NumTriangles = uint16_t(Group.TriangleIndices.size());
    for (TMS3D_Joint &Joint : Model.Joints) {
        Joint.NumKeyFramesRot = uint16_t(Joint.KeyFramesRot.size());
        Joint.NumKeyFramesTrans = uint16_t(Joint.KeyFramesTrans.size());
    }
    Model.NumVertices = uint16_t(Model.Vertices.size());
    Model.NumTriangles = uint16_t(Model.Triangles.size());
    Model.NumGroups = uint16_t(Model.Groups.size());
    Model.NumMaterials = uint16_t(Model.Materials.size());
    Model.NumJoints = uint16_t(Model.Joints.size());
    Model.LastLoad.Status = TMS3D_LoadResult::TStatus::Accepted;
    QString Done = E.Missing == 1
        ? QStringLiteral("kept what was read as a whole model; 1 entity was missing and is not invented")
        : QStringLiteral("kept what was read as a whole model; %1 entities were missing and are not invented")
              .arg(E.Missing);
    if (Keys > 0)
        Done += QStringLiteral(", nor %1 keyframes whose time was not read").arg(Keys);
    return Done;
}
