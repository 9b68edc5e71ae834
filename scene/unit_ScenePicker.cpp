#include "scene/unit_ScenePicker.h"

#include "scene/unit_SceneCamera.h"
#include "scene/unit_SceneMesh.h"

void TScenePicker::Build(const TSceneMesh &) { Clear(); }

void TScenePicker::Clear()
{
    FNodes.clear();
    FTriangles.clear();
}

TScenePickHit TScenePicker::Pick(const TSceneRay &) const { return {}; }

int TScenePicker::BuildNode(std::vector<int> &, int, int, const std::vector<float> &) { return 0; }

int ScenePickJoint(const TSceneCamera &, const std::vector<QVector3D> &, const QPointF &, float) { return -1; }
