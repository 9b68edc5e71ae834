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

// Notes the last entity begun of a list as partly read when its bytes go on past End.
template <class TList>
void NoteEnd(TMS3D_ReadExtent &E, const TList &List, std::size_t Begun, qint64 At, qint64 End, TEntityAddress Where)
{
    E.Missing += List.size() - Begun;
    if (Begun > 0 && At > End && !E.EndedInside)
        E.EndedInside = Where;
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
            E.LastJointRotKeys = E.LastJointRotTimes = Model.Joints.back().KeyFramesRot.size();
            E.LastJointTransKeys = E.LastJointTransTimes = Model.Joints.back().KeyFramesTrans.size();
        }
        return E;
    }
    const qint64 End = Model.LastLoad.EndOffset;
    qint64 At = TMS3D_Header::Size; // a cut inside the header leaves every list unread
    E.Vertices = Begun(Model.Vertices, At, End, E.VerticesWhole, Fixed(VertexSize));
    NoteEnd(E, Model.Vertices, E.Vertices, At, End, TEntityAddress::Vertex(int(E.Vertices) - 1));
    E.Triangles = Begun(Model.Triangles, At, End, E.TrianglesWhole, Fixed(TriangleSize));
    NoteEnd(E, Model.Triangles, E.Triangles, At, End, TEntityAddress::Triangle(int(E.Triangles) - 1));
    qint64 GroupStart = At;
    E.Groups = Begun(Model.Groups, At, End, E.GroupsWhole, [&](const TMS3D_Group &Group) {
        GroupStart = At;
        return GroupSize + 2 * qint64(Group.TriangleIndices.size());
    });
    NoteEnd(E, Model.Groups, E.Groups, At, End, TEntityAddress::Group(int(E.Groups) - 1));
    if (E.Groups > 0 && At > End) {
        const qint64 Indices = GroupStart + GroupSize - 1; // the material index follows them
        E.EndedGroupIndices = Indices >= End ? 0
            : std::min<std::size_t>(Model.Groups[E.Groups - 1].TriangleIndices.size(), std::size_t((End - Indices) / 2));
    }
    E.Materials = Begun(Model.Materials, At, End, E.MaterialsWhole, Fixed(MaterialSize));
    NoteEnd(E, Model.Materials, E.Materials, At, End, TEntityAddress::Material(int(E.Materials) - 1));
    if (At < End && At + AnimationSize > End && !E.EndedInside)
        E.EndedInside = TEntityAddress::Model();
    At += AnimationSize;
    E.AnimationWhole = At <= End;
    qint64 LastStart = At;
    E.Joints = Begun(Model.Joints, At, End, E.JointsWhole, [&](const TMS3D_Joint &Joint) {
        LastStart = At;
        return JointSize + KeyFrameSize * qint64(Joint.KeyFramesRot.size() + Joint.KeyFramesTrans.size());
    });
    NoteEnd(E, Model.Joints, E.Joints, At, End, TEntityAddress::Joint(int(E.Joints) - 1));
    if (E.Joints > 0) {
        const TMS3D_Joint &Last = Model.Joints[E.Joints - 1];
        const qint64 Rot = LastStart + JointSize;
        E.LastJointRotKeys = WholeKeys(Rot, End, Last.KeyFramesRot.size());
        const qint64 Trans = Rot + KeyFrameSize * qint64(Last.KeyFramesRot.size());
        E.LastJointTransKeys = WholeKeys(Trans, End, Last.KeyFramesTrans.size());
        // A keyframe's time is its first four bytes.
        constexpr qint64 AfterTime = KeyFrameSize - 4;
        E.LastJointRotTimes = WholeKeys(Rot - AfterTime, End, Last.KeyFramesRot.size());
        E.LastJointTransTimes = WholeKeys(Trans - AfterTime, End, Last.KeyFramesTrans.size());
    }
    return E;
}
