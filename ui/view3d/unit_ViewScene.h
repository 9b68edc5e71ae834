#pragma once

// What the 3D view shows, apart from OpenGL: the model's skeleton, pose, mesh batches and
// textures at the current frame, the camera, the toggles, and the selected entity with
// the parts of the mesh and skeleton that light up for it. The widget draws this; the
// pane drives it.

#include "model/unit_EntityAddress.h"
#include "scene/unit_SceneCamera.h"
#include "scene/unit_SceneMesh.h"
#include "scene/unit_ScenePicker.h"
#include "scene/unit_ScenePose.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QVector3D>

#include <cstdint>
#include <optional>
#include <vector>

class TMS3D_Model;

// A run of corners in one batch, drawn in the highlight colour.
struct TViewCornerRange
{
    int Batch = 0;
    int First = 0;
    int Count = 0;
};

// One material's texture image; Serial is new whenever Image is replaced.
struct TViewTexture
{
    QByteArray Name;
    QImage Image;
    uint32_t Serial = 0;
};

class TViewScene
{
public:
    const TMS3D_Model *Model = nullptr;
    QString ModelFolder;

    TSceneSkeleton Skeleton;
    TScenePose Pose;
    // Uploaded at rest; a pick poses it on the CPU first when the frame moved since.
    TSceneMesh Mesh;
    TSceneCamera Camera;
    std::vector<TViewTexture> Textures; // per material

    // 0 is the rest pose; frames count from 1.
    float Frame = 0;
    bool ShowMesh = true;
    bool ShowWireframe = false;
    bool ShowSkeleton = true;

    // The entity that lights up: a vertex, triangle, group, material or joint.
    std::optional<TEntityAddress> Selected;
    std::vector<TViewCornerRange> HighlightRanges;

    // Set when the batches were built anew (the whole mesh goes up again), and when the
    // joints may have moved (the skeleton and the skinning matrices go up again); the
    // renderer clears them. The mesh is drawn from its stored places and skinned on the
    // GPU, so a new frame uploads only the joints' matrices.
    bool MeshRebuilt = true;
    bool SkeletonMoved = true;

    // After a file was opened: builds everything from Model and frames it.
    void Load(const TMS3D_Model *AModel, const QString &FileName);
    // After a value of the model was changed: names, parents, joints, keyframes and
    // texture names are read again; the mesh itself stays on the card, posed there.
    void Edited();
    void SetFrame(float AFrame);
    void Select(const std::optional<TEntityAddress> &Entity);
    void FrameAll();

    // The texture file names that were given but not found or not readable, each once per
    // model; the caller takes them.
    QStringList TakeMissingTextures();

    // The joint under Pixel when the skeleton is shown (within a few pixels), else the
    // front-most triangle under it; None when nothing is there.
    std::optional<TEntityAddress> PickAt(const QPointF &Pixel);

    // Where the selected vertex, or the vertices bound to the selected joint, are now.
    std::vector<QVector3D> HighlightPoints() const;
    static constexpr float JointPickPixels = 6.0f;

private:
    TScenePicker Picker;
    bool PickerBuilt = false; // for the mesh of this model
    bool PickerStale = false; // the pose moved since the picker last saw the mesh
    QStringList Missing;
    QStringList Reported;
    // Never reused, so a texture of the next model never passes for the last one's.
    uint32_t TextureSerials = 0;

    void Repose();
    void ReadTextures();
    void FindHighlightRanges();
};
