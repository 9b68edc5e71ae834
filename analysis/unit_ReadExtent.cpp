#include "analysis/unit_ReadExtent.h"

#include "model/unit_MS3D.h"

#include <algorithm>

namespace {

// Record sizes in the file, fixed by the format.
constexpr qint64 CountSize = 2, VertexSize = 15, TriangleSize = 70, GroupSize = 36, MaterialSize = 361;
constexpr qint64 AnimationSize = 12, JointSize = 93, KeyFrameSize = 16;

// Walks a list's bytes from At: the entities that begin before End, and whether the list
// ends at or before End.
template <class TList, class TSize>
std::size_t Begun(const TList &List, qint64 &At, qint64 End, bool &Whole, TSize SizeOf)
{
    At += CountSize;
    std::size_t N = 0;
    while (N < List.size() && At < End)
        At += SizeOf(List[N++]);
    Whole = At <= End && N == List.size();
    return N;
}

std::size_t WholeKeys(qint64 From, qint64 End, std::size_t Count)
{
    return From >= End ? 0 : std::min<std::size_t>(Count, std::size_t((End - From) / KeyFrameSize));
}

} // namespace

TMS3D_ReadExtent ReadExtentOf(const TMS3D_Model &Model)
{
    TMS3D_ReadExtent E;
    const auto Fixed = [](qint64 Size) { return [Size](const auto &) { return Size; }; };
    if (Model.LastLoad.Status != TMS3D_LoadResult::TStatus::CutShort) {
        E.Vertices = Model.Vertices.size();
        E.Triangles = Model.Triangles.size();
        E.Groups = Model.Groups.size();
        E.Materials = Model.Materials.size();
        E.Joints = Model.Joints.size();
        if (!Model.Joints.empty()) {
            E.LastJointRotKeys = Model.Joints.back().KeyFramesRot.size();
            E.LastJointTransKeys = Model.Joints.back().KeyFramesTrans.size();
        }
        return E;
    }
    const qint64 End = Model.LastLoad.EndOffset;
    qint64 At = TMS3D_Header::Size; // a cut inside the header leaves every list unread
    E.Vertices = Begun(Model.Vertices, At, End, E.VerticesWhole, Fixed(VertexSize));
    E.Triangles = Begun(Model.Triangles, At, End, E.TrianglesWhole, Fixed(TriangleSize));
    E.Groups = Begun(Model.Groups, At, End, E.GroupsWhole,
                     [](const TMS3D_Group &Group) { return GroupSize + 2 * qint64(Group.TriangleIndices.size()); });
    E.Materials = Begun(Model.Materials, At, End, E.MaterialsWhole, Fixed(MaterialSize));
    At += AnimationSize;
    E.AnimationWhole = At <= End;
    qint64 LastStart = At;
    E.Joints = Begun(Model.Joints, At, End, E.JointsWhole, [&](const TMS3D_Joint &Joint) {
        LastStart = At;
        return JointSize + KeyFrameSize * qint64(Joint.KeyFramesRot.size() + Joint.KeyFramesTrans.size());
    });
    if (E.Joints > 0) {
        const TMS3D_Joint &Last = Model.Joints[E.Joints - 1];
        const qint64 Rot = LastStart + JointSize;
        E.LastJointRotKeys = WholeKeys(Rot, End, Last.KeyFramesRot.size());
        E.LastJointTransKeys =
            WholeKeys(Rot + KeyFrameSize * qint64(Last.KeyFramesRot.size()), End, Last.KeyFramesTrans.size());
    }
    return E;
}
