#pragma once

// The skeleton of a model and its pose at an animation frame. The conventions of the
// format are written down once, in unit_ScenePose.cpp.

#include <QMatrix4x4>
#include <QQuaternion>
#include <QVector3D>

#include <cstdint>
#include <vector>

class TMS3D_Joint;
class TMS3D_Model;

// The joint hierarchy, resolved from parent names. A parent is the first joint whose
// name equals the parent name; an empty or unknown parent name makes a root. A chain of
// parents that loops is cut at its lowest-numbered joint, which becomes a root, so every
// walk up the hierarchy ends.
class TSceneSkeleton
{
public:
    std::vector<int> Parent; // per joint: the parent's index, -1 for a root
    std::vector<int> Order;  // every joint once, each parent before its children

    // Call after a load and after a joint's name or parent name changed.
    void Build(const TMS3D_Model &Model);
    int Count() const { return int(Parent.size()); }
};

// Frame numbers and keyframe times: frames count from 1, and frame F is at time F / fps.
// The rate is the model's AnimationFPS when it is usable, else the default (PlayedFrameRate).
float SceneFrameRate(const TMS3D_Model &Model);
float SceneTimeOfFrame(const TMS3D_Model &Model, float Frame);
float SceneFrameOfTime(const TMS3D_Model &Model, float Time);

// Three stored angles (radians) as one rotation. Non-finite angles count as 0.
QQuaternion SceneEulerRotation(const float (&Angles)[3]);

// A joint's keyframe values at Time (seconds), before they are combined with its rest
// rotation and position: identity and zero when the joint has no usable keyframes.
// Keyframes with a non-finite time or value are skipped; the order in the file does not
// matter.
QQuaternion SceneKeyRotationAt(const TMS3D_Joint &Joint, float Time);
QVector3D SceneKeyPositionAt(const TMS3D_Joint &Joint, float Time);

// The joints' transforms, either at rest (as the vertices are stored) or at a frame.
class TScenePose
{
public:
    // Per joint, in the model's joint order.
    std::vector<QMatrix4x4> Global;   // joint space to model space
    std::vector<QMatrix4x4> Skin;     // stored vertex position to posed position
    std::vector<QVector3D> Positions; // the joint's origin in model space
    // Whether this is the rest pose (Rest, or a Compute that fell back to it): then the
    // vertices stay exactly as stored, whatever their weights add up to.
    bool AtRest = true;
    // Per joint: whether Skin differs from what the previous Compute or Rest left; all
    // true after the joint count changed. Lets the mesh move only what moved.
    std::vector<uint8_t> Changed;

    // The rest pose: every Skin is the identity.
    void Rest(const TMS3D_Model &Model, const TSceneSkeleton &Skeleton);
    // The pose at Frame (fractions allowed). A skeleton built for another joint count
    // leaves every joint at rest.
    void Compute(const TMS3D_Model &Model, const TSceneSkeleton &Skeleton, float Frame);

    bool AnyChanged() const;
    int Count() const { return int(Global.size()); }

private:
    std::vector<QMatrix4x4> FRestGlobal;
    std::vector<QMatrix4x4> FLocal;
    bool FPublishedAtRest = true;

    void PrepareRest(const TMS3D_Model &Model, const TSceneSkeleton &Skeleton);
    void ComposeGlobals(const TSceneSkeleton &Skeleton, std::vector<QMatrix4x4> &Out) const;
    void Publish(const std::vector<QMatrix4x4> &NewSkin);
};
