#include "scene/unit_ScenePose.h"

#include "model/unit_FrameRate.h"
#include "model/unit_MS3D.h"
#include "scene/unit_KeySampler.h"
#include "scene/unit_PoseMath.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>

// How MilkShape files animate. The joint evaluation is the one of the format author's
// sample viewer (MilkShape 3D Viewer), which many engines copied, and Blender's MS3D
// add-on reads the files the same way:
// - Angles are radians about X, then Y, then Z, all about fixed axes: the rotation
//   matrix is Rz * Ry * Rx, for column vectors.
// - A joint's rest transform is its Position and Rotation relative to its parent; the
//   vertices are stored in model space at rest.
// - A keyframe animates the joint in its own rest frame. The sample viewer builds
//   matAnimate from the key's rotation and position and takes
//   "matLocal = matLocalSkeleton * matAnimate", so at a frame the local transform is
//       T(Position) * R(Rotation) * T(key position) * R(key rotation).
//   A position key is therefore turned by the rest rotation before it moves the joint;
//   adding it to the rest position in the parent's frame instead (as one general
//   library does) only differs where a joint has both a rest rotation and position
//   keys, and there it bends the pose its author made.
// - Keyframe times are seconds. Frames count from 1 and frame F is at time F / fps:
//   files made in MilkShape put their first keyframe at 1 / AnimationFPS and their last
//   at TotalFrames / AnimationFPS. Before the first key and after the last, the nearest
//   key holds; between two, positions are linear and rotations spherical.
// - A joint's skinning matrix is Global(at frame) * inverse(Global(at rest)). How the
//   vertices blend the skinning matrices of up to four joints by their weights is
//   written where the mesh is posed (unit_SceneMesh.cpp).

namespace {

float Usable(float Value)
{
    return std::isfinite(Value) ? Value : 0.0f;
}

QVector3D UsableVector(const float (&Value)[3])
{
    return QVector3D(Usable(Value[0]), Usable(Value[1]), Usable(Value[2]));
}

bool AllFinite(const float *Values, int Count)
{
    for (int I = 0; I < Count; ++I) {
        if (!std::isfinite(Values[I]))
            return false;
    }
    return true;
}

bool Finite(const QMatrix4x4 &Matrix)
{
    return AllFinite(Matrix.constData(), 16);
}

bool UsableKey(const TMS3D_KeyFrameRot &Key)
{
    return std::isfinite(Key.Time) && AllFinite(Key.Rotation, 3);
}

bool UsableKey(const TMS3D_KeyFramePos &Key)
{
    return std::isfinite(Key.Time) && AllFinite(Key.Position, 3);
}

QQuaternion ToQt(const PoseMath::TQuat<float> &Q)
{
    return QQuaternion(Q.W, Q.X, Q.Y, Q.Z);
}

// The inverse of a rotation followed by a translation, exact where a general inverse
// would lose digits.
QMatrix4x4 RigidInverse(const QMatrix4x4 &M)
{
    QMatrix4x4 Result;
    for (int R = 0; R < 3; ++R) {
        for (int C = 0; C < 3; ++C)
            Result(R, C) = M(C, R);
    }
    for (int R = 0; R < 3; ++R)
        Result(R, 3) = -(Result(R, 0) * M(0, 3) + Result(R, 1) * M(1, 3) + Result(R, 2) * M(2, 3));
    return Result;
}

QMatrix4x4 LocalTransform(const QQuaternion &Rotation, const QVector3D &Position)
{
    QMatrix4x4 Local;
    Local.translate(Position);
    Local.rotate(Rotation);
    return Local;
}

QMatrix4x4 RestLocal(const TMS3D_Joint &Joint)
{
    return LocalTransform(SceneEulerRotation(Joint.Rotation), UsableVector(Joint.Position));
}

// The rest transform, then the keyframes' transform in the joint's own frame.
QMatrix4x4 PosedLocal(const TMS3D_Joint &Joint, float Time)
{
    return RestLocal(Joint) * LocalTransform(SceneKeyRotationAt(Joint, Time).normalized(),
                                             SceneKeyPositionAt(Joint, Time));
}

} // namespace

void TSceneSkeleton::Build(const TMS3D_Model &Model)
{
    const int Count = int(Model.Joints.size());
    QHash<QByteArray, int> FirstOfName;
    for (int J = Count - 1; J >= 0; --J)
        FirstOfName.insert(TMS3D_FieldText(Model.Joints[std::size_t(J)].Name), J);
    Parent.assign(std::size_t(Count), -1);
    for (int J = 0; J < Count; ++J) {
        const QByteArray Name = TMS3D_FieldText(Model.Joints[std::size_t(J)].ParentName);
        if (!Name.isEmpty())
            Parent[std::size_t(J)] = FirstOfName.value(Name, -1);
    }

    // Walk up from every joint; a walk that meets itself has found a loop, which is cut.
    enum : uint8_t { Unseen, OnPath, Done };
    std::vector<uint8_t> State(std::size_t(Count), Unseen);
    std::vector<int> Path;
    for (int J = 0; J < Count; ++J) {
        Path.clear();
        int Current = J;
        while (Current >= 0 && State[std::size_t(Current)] == Unseen) {
            State[std::size_t(Current)] = OnPath;
            Path.push_back(Current);
            Current = Parent[std::size_t(Current)];
        }
        if (Current >= 0 && State[std::size_t(Current)] == OnPath) {
            const auto Loop = std::find(Path.begin(), Path.end(), Current);
            Parent[std::size_t(*std::min_element(Loop, Path.end()))] = -1;
        }
        for (int Walked : Path)
            State[std::size_t(Walked)] = Done;
    }

    std::vector<std::vector<int>> Children(static_cast<std::size_t>(Count));
    Order.clear();
    for (int J = 0; J < Count; ++J) {
        if (Parent[std::size_t(J)] < 0)
            Order.push_back(J);
        else
            Children[std::size_t(Parent[std::size_t(J)])].push_back(J);
    }
    for (std::size_t I = 0; I < Order.size(); ++I) {
        for (int Child : Children[std::size_t(Order[I])])
            Order.push_back(Child);
    }
}

float SceneFrameRate(const TMS3D_Model &Model)
{
    return PlayedFrameRate(Model.AnimationFPS);
}

float SceneTimeOfFrame(const TMS3D_Model &Model, float Frame)
{
    return Frame / SceneFrameRate(Model);
}

float SceneFrameOfTime(const TMS3D_Model &Model, float Time)
{
    return Time * SceneFrameRate(Model);
}

QQuaternion SceneEulerRotation(const float (&Angles)[3])
{
    return ToQt(PoseMath::EulerRotation<float>(Angles));
}

QQuaternion SceneKeyRotationAt(const TMS3D_Joint &Joint, float Time)
{
    const auto Value = PoseMath::SampleKeys<float>(
        Joint.KeyFramesRot, Time, [](const TMS3D_KeyFrameRot &Key) { return UsableKey(Key); },
        [](const TMS3D_KeyFrameRot &Key) { return PoseMath::EulerRotation<float>(Key.Rotation); },
        PoseMath::Slerp<float>);
    return ToQt(Value.value_or(PoseMath::TQuat<float>{}));
}

QVector3D SceneKeyPositionAt(const TMS3D_Joint &Joint, float Time)
{
    const auto Value = PoseMath::SampleKeys<float>(
        Joint.KeyFramesTrans, Time, [](const TMS3D_KeyFramePos &Key) { return UsableKey(Key); },
        [](const TMS3D_KeyFramePos &Key) {
            return PoseMath::TVec3<float>{Key.Position[0], Key.Position[1], Key.Position[2]};
        },
        PoseMath::Lerp<float>);
    const PoseMath::TVec3<float> V = Value.value_or(PoseMath::TVec3<float>{});
    return QVector3D(V.X, V.Y, V.Z);
}

void TScenePose::Rest(const TMS3D_Model &Model, const TSceneSkeleton &Skeleton)
{
    PrepareRest(Model, Skeleton);
    Global = FRestGlobal;
    AtRest = true;
    Publish(std::vector<QMatrix4x4>(FRestGlobal.size()));
}

void TScenePose::Compute(const TMS3D_Model &Model, const TSceneSkeleton &Skeleton, float Frame)
{
    PrepareRest(Model, Skeleton);
    const int Count = int(Model.Joints.size());
    AtRest = Skeleton.Count() != Count;
    if (AtRest) {
        Global = FRestGlobal;
        Publish(std::vector<QMatrix4x4>(std::size_t(Count)));
        return;
    }
    const float Time = SceneTimeOfFrame(Model, Frame);
    for (int J = 0; J < Count; ++J)
        FLocal[std::size_t(J)] = PosedLocal(Model.Joints[std::size_t(J)], Time);
    ComposeGlobals(Skeleton, Global);
    std::vector<QMatrix4x4> NewSkin(static_cast<std::size_t>(Count));
    for (int J = 0; J < Count; ++J) {
        const QMatrix4x4 Skinning = Global[std::size_t(J)] * RigidInverse(FRestGlobal[std::size_t(J)]);
        if (Finite(Skinning))
            NewSkin[std::size_t(J)] = Skinning;
    }
    Publish(NewSkin);
}

// The rest transforms; a skeleton built for another joint count leaves every joint
// where its own rest transform puts it.
void TScenePose::PrepareRest(const TMS3D_Model &Model, const TSceneSkeleton &Skeleton)
{
    const int Count = int(Model.Joints.size());
    FLocal.resize(std::size_t(Count));
    for (int J = 0; J < Count; ++J)
        FLocal[std::size_t(J)] = RestLocal(Model.Joints[std::size_t(J)]);
    if (Skeleton.Count() == Count)
        ComposeGlobals(Skeleton, FRestGlobal);
    else
        FRestGlobal = FLocal;
}

bool TScenePose::AnyChanged() const
{
    for (uint8_t C : Changed) {
        if (C)
            return true;
    }
    return false;
}

// Parents come first in the order, so each joint's parent is final when it is reached.
// A transform that overflows is replaced by the parent's, so one bad joint cannot send
// its children to infinity.
void TScenePose::ComposeGlobals(const TSceneSkeleton &Skeleton, std::vector<QMatrix4x4> &Out) const
{
    Out.resize(FLocal.size());
    for (int J : Skeleton.Order) {
        const int P = Skeleton.Parent[std::size_t(J)];
        const QMatrix4x4 Base = P >= 0 ? Out[std::size_t(P)] : QMatrix4x4();
        const QMatrix4x4 Composed = Base * FLocal[std::size_t(J)];
        Out[std::size_t(J)] = Finite(Composed) ? Composed : Base;
    }
}

void TScenePose::Publish(const std::vector<QMatrix4x4> &NewSkin)
{
    // Leaving or reaching the rest pose moves vertices whose weights do not add up to
    // one even where the matrices stay the same.
    const bool Fresh = Skin.size() != NewSkin.size() || AtRest != FPublishedAtRest;
    FPublishedAtRest = AtRest;
    Positions.resize(Global.size());
    Changed.assign(NewSkin.size(), Fresh ? 1 : 0);
    for (std::size_t J = 0; J < NewSkin.size() && !Fresh; ++J)
        Changed[J] = std::memcmp(Skin[J].constData(), NewSkin[J].constData(), 16 * sizeof(float)) != 0;
    Skin = NewSkin;
    for (std::size_t J = 0; J < Global.size(); ++J)
        Positions[J] = QVector3D(Global[J](0, 3), Global[J](1, 3), Global[J](2, 3));
}
