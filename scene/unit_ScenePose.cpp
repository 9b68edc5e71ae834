#include "scene/unit_ScenePose.h"

#include "model/unit_MS3D.h"

void TSceneSkeleton::Build(const TMS3D_Model &Model)
{
    Parent.assign(Model.Joints.size(), -1);
    Order.clear();
    for (int J = 0; J < int(Model.Joints.size()); ++J)
        Order.push_back(J);
}

float SceneFrameRate(const TMS3D_Model &Model) { return Model.AnimationFPS > 0 ? Model.AnimationFPS : 24.0f; }
float SceneTimeOfFrame(const TMS3D_Model &Model, float Frame) { return Frame / SceneFrameRate(Model); }
float SceneFrameOfTime(const TMS3D_Model &Model, float Time) { return Time * SceneFrameRate(Model); }
QQuaternion SceneEulerRotation(const float (&)[3]) { return {}; }
QQuaternion SceneKeyRotationAt(const TMS3D_Joint &, float) { return {}; }
QVector3D SceneKeyPositionAt(const TMS3D_Joint &, float) { return {}; }

void TScenePose::Rest(const TMS3D_Model &Model, const TSceneSkeleton &) { Resize(int(Model.Joints.size())); }
void TScenePose::Compute(const TMS3D_Model &Model, const TSceneSkeleton &, float) { Resize(int(Model.Joints.size())); }

bool TScenePose::AnyChanged() const
{
    for (uint8_t C : Changed) {
        if (C)
            return true;
    }
    return false;
}

void TScenePose::Resize(int Count)
{
    Global.assign(std::size_t(Count), QMatrix4x4());
    Skin.assign(std::size_t(Count), QMatrix4x4());
    Positions.assign(std::size_t(Count), QVector3D());
    Changed.assign(std::size_t(Count), 1);
}

void TScenePose::ComposeGlobals(const TSceneSkeleton &, std::vector<QMatrix4x4> &) const {}
void TScenePose::Publish(const std::vector<QMatrix4x4> &) {}
