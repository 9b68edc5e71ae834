#pragma once

// The OpenGL side of the 3D view: one vertex buffer per mesh batch, one texture per
// material, the skeleton's lines and points, and the drawing of it all with a headlight.
// Every call needs the widget's context current.

#include <QColor>
#include <QMatrix4x4>

#include <cstdint>
#include <memory>
#include <vector>

class QOpenGLFunctions_3_3_Core;
class QOpenGLShaderProgram;
class TViewScene;

class TViewRenderer
{
public:
    // The flat colour of what is selected.
    static QColor HighlightColor() { return {255, 128, 0}; }

    TViewRenderer();
    ~TViewRenderer();

    // False when the context cannot run the shaders; the view then stays empty.
    bool Initialize();
    // Frees every GL object; the context must still be current.
    void Release();

    // Brings the buffers and textures up to date with the scene, uploading only what
    // changed, then draws it.
    void Render(TViewScene &Scene);

private:
    struct TBatchBuffers
    {
        uint32_t Vao = 0;
        uint32_t Vbo = 0;
        int Corners = 0;
    };
    struct TTextureObject
    {
        uint32_t Id = 0;
        uint32_t Serial = 0;
    };

    QOpenGLFunctions_3_3_Core *Gl = nullptr;
    std::unique_ptr<QOpenGLShaderProgram> Program;
    std::vector<TBatchBuffers> Batches;
    std::vector<TTextureObject> Textures;
    uint32_t LinesVao = 0;
    uint32_t LinesVbo = 0;
    // The skeleton as uploaded: bones, selected bone, joints, selected joint.
    int SkeletonCounts[4] = {0, 0, 0, 0};
    int SkeletonSelection = -2;
    uint32_t PointsVao = 0;
    uint32_t PointsVbo = 0;

    void SyncBatches(TViewScene &Scene);
    void SyncTextures(const TViewScene &Scene);
    void ReleaseBatches();
    void DrawMesh(const TViewScene &Scene, const QMatrix4x4 &View);
    void DrawOverlays(const TViewScene &Scene);
    void SyncSkeleton(TViewScene &Scene);
    void SetFlat(const QColor &Color);
};
