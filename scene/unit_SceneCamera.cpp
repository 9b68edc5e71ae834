#include "scene/unit_SceneCamera.h"

#include "scene/unit_SceneBounds.h"

void TSceneCamera::SetViewport(int Width, int Height)
{
    FWidth = Width < 1 ? 1 : Width;
    FHeight = Height < 1 ? 1 : Height;
}

void TSceneCamera::Orbit(float, float) {}
void TSceneCamera::Pan(float, float) {}
void TSceneCamera::Zoom(float, const QPointF &) {}
void TSceneCamera::Frame(const TSceneBounds &) {}
QVector3D TSceneCamera::Eye() const { return Target + QVector3D(0, 0, Distance); }
QMatrix4x4 TSceneCamera::View() const { return {}; }
QMatrix4x4 TSceneCamera::Projection() const { return {}; }
TSceneRay TSceneCamera::RayAt(const QPointF &) const { return {Eye(), QVector3D(0, 0, -1)}; }
bool TSceneCamera::Project(const QVector3D &, QPointF &) const { return false; }
float TSceneCamera::WorldPerPixel() const { return 1.0f; }
void TSceneCamera::Sanitize() {}
