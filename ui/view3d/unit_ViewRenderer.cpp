#include "ui/view3d/unit_ViewRenderer.h"

#include "model/unit_MS3D.h"
#include "ui/view3d/unit_ViewScene.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>
#include <QOpenGLVersionFunctionsFactory>

#include <algorithm>
#include <cmath>

namespace {

const char *const VertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
uniform mat4 uViewProjection;
uniform mat4 uView;
uniform float uPointSize;
out vec3 vNormal;
out vec2 vTexCoord;
void main()
{
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vNormal = mat3(uView) * aNormal;
    vTexCoord = aTexCoord;
    gl_PointSize = uPointSize;
}
)";

// A headlight: a white directional light shining from the eye along the view, so the face
// turned to the viewer is lit fully whatever way the camera turns.
const char *const FragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec2 vTexCoord;
uniform bool uFlat;
uniform vec4 uFlatColor;
uniform vec3 uAmbient;
uniform vec3 uDiffuse;
uniform vec3 uSpecular;
uniform vec3 uEmissive;
uniform float uShininess;
uniform float uAlpha;
uniform bool uTextured;
uniform sampler2D uTexture;
out vec4 FragColor;
void main()
{
    if (uFlat) {
        FragColor = uFlatColor;
        return;
    }
    vec3 N = normalize(vNormal);
    if (!gl_FrontFacing)
        N = -N;
    const vec3 L = vec3(0.0, 0.0, 1.0);
    float Lit = max(dot(N, L), 0.0);
    vec4 Texel = uTextured ? texture(uTexture, vTexCoord) : vec4(1.0);
    vec3 Color = (uAmbient * 0.4 + uDiffuse * Lit) * Texel.rgb + uEmissive;
    if (uShininess > 0.0 && Lit > 0.0)
        Color += uSpecular * pow(Lit, uShininess);
    FragColor = vec4(Color, uAlpha * Texel.a);
}
)";

// Colour values from the file: anything that is not a number in [0, 1] is taken as 0 or 1.
float Unit(float Value)
{
    return std::isfinite(Value) ? std::clamp(Value, 0.0f, 1.0f) : 0.0f;
}

QVector3D Rgb(const float (&Color)[4])
{
    return {Unit(Color[0]), Unit(Color[1]), Unit(Color[2])};
}

struct TLook
{
    QVector3D Ambient{0.2f, 0.2f, 0.2f};
    QVector3D Diffuse{0.7f, 0.7f, 0.7f};
    QVector3D Specular;
    QVector3D Emissive;
    float Shininess = 0;
    float Alpha = 1;
};

// A group without a usable material is drawn in this neutral grey.
TLook LookOf(const TMS3D_Model &Model, int MaterialIndex)
{
    TLook Look;
    if (MaterialIndex < 0 || MaterialIndex >= int(Model.Materials.size()))
        return Look;
    const TMS3D_Material &Material = Model.Materials[std::size_t(MaterialIndex)];
    Look.Ambient = Rgb(Material.Ambient);
    Look.Diffuse = Rgb(Material.Diffuse);
    Look.Specular = Rgb(Material.Specular);
    Look.Emissive = Rgb(Material.Emissive);
    Look.Shininess = std::isfinite(Material.Shininess) ? std::clamp(Material.Shininess, 0.0f, 128.0f) : 0.0f;
    Look.Alpha = std::isfinite(Material.Transparency) ? Unit(Material.Transparency) : 1.0f;
    return Look;
}

bool IsFinite(const QVector3D &P)
{
    return std::isfinite(P.x()) && std::isfinite(P.y()) && std::isfinite(P.z());
}

void Append(std::vector<float> &Out, const QVector3D &P)
{
    Out.insert(Out.end(), {P.x(), P.y(), P.z()});
}

} // namespace

TViewRenderer::TViewRenderer() = default;

TViewRenderer::~TViewRenderer() = default;

bool TViewRenderer::Initialize()
{
    QOpenGLContext *Context = QOpenGLContext::currentContext();
    if (!Context)
        return false;
    Gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(Context);
    if (!Gl || !Gl->initializeOpenGLFunctions())
        return false;
    Program = std::make_unique<QOpenGLShaderProgram>();
    if (!Program->addShaderFromSourceCode(QOpenGLShader::Vertex, VertexShader) ||
        !Program->addShaderFromSourceCode(QOpenGLShader::Fragment, FragmentShader) || !Program->link()) {
        Program.reset();
        return false;
    }
    for (uint32_t *Vao : {&LinesVao, &PointsVao})
        Gl->glGenVertexArrays(1, Vao);
    for (uint32_t *Vbo : {&LinesVbo, &PointsVbo})
        Gl->glGenBuffers(1, Vbo);
    for (auto [Vao, Vbo] : {std::pair{LinesVao, LinesVbo}, std::pair{PointsVao, PointsVbo}}) {
        Gl->glBindVertexArray(Vao);
        Gl->glBindBuffer(GL_ARRAY_BUFFER, Vbo);
        Gl->glEnableVertexAttribArray(0);
        Gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    }
    Gl->glBindVertexArray(0);
    return true;
}

void TViewRenderer::Release()
{
    if (!Gl)
        return;
    ReleaseBatches();
    for (const TTextureObject &Texture : Textures)
        if (Texture.Id)
            Gl->glDeleteTextures(1, &Texture.Id);
    Textures.clear();
    Gl->glDeleteVertexArrays(1, &LinesVao);
    Gl->glDeleteVertexArrays(1, &PointsVao);
    Gl->glDeleteBuffers(1, &LinesVbo);
    Gl->glDeleteBuffers(1, &PointsVbo);
    Program.reset();
    Gl = nullptr;
}

void TViewRenderer::ReleaseBatches()
{
    for (const TBatchBuffers &Batch : Batches) {
        Gl->glDeleteVertexArrays(1, &Batch.Vao);
        Gl->glDeleteBuffers(1, &Batch.Vbo);
    }
    Batches.clear();
}

void TViewRenderer::SyncBatches(TViewScene &Scene)
{
    const std::vector<TSceneBatch> &Source = Scene.Mesh.Batches;
    if (Scene.MeshRebuilt || Batches.size() != Source.size()) {
        ReleaseBatches();
        Batches.resize(Source.size());
        for (std::size_t B = 0; B < Source.size(); ++B) {
            TBatchBuffers &Batch = Batches[B];
            Batch.Corners = int(Source[B].Corners.size());
            Gl->glGenVertexArrays(1, &Batch.Vao);
            Gl->glGenBuffers(1, &Batch.Vbo);
            Gl->glBindVertexArray(Batch.Vao);
            Gl->glBindBuffer(GL_ARRAY_BUFFER, Batch.Vbo);
            Gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Source[B].Corners.size() * sizeof(TSceneCorner)),
                             Source[B].Corners.data(), GL_DYNAMIC_DRAW);
            const auto Offset = [](std::size_t Bytes) { return reinterpret_cast<const void *>(Bytes); };
            Gl->glEnableVertexAttribArray(0);
            Gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TSceneCorner), Offset(offsetof(TSceneCorner, Position)));
            Gl->glEnableVertexAttribArray(1);
            Gl->glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(TSceneCorner), Offset(offsetof(TSceneCorner, Normal)));
            Gl->glEnableVertexAttribArray(2);
            Gl->glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(TSceneCorner), Offset(offsetof(TSceneCorner, TexCoord)));
        }
        Gl->glBindVertexArray(0);
        Scene.MeshRebuilt = false;
        Scene.Mesh.ClearDirty();
        return;
    }
    // Posing moves only the corners of the joints that moved; only those bytes go up.
    for (std::size_t B = 0; B < Source.size(); ++B) {
        const TSceneBatch &Batch = Source[B];
        if (!Batch.Dirty())
            continue;
        Gl->glBindBuffer(GL_ARRAY_BUFFER, Batches[B].Vbo);
        Gl->glBufferSubData(GL_ARRAY_BUFFER, GLintptr(Batch.DirtyBegin * sizeof(TSceneCorner)),
                            GLsizeiptr((Batch.DirtyEnd - Batch.DirtyBegin) * sizeof(TSceneCorner)),
                            Batch.Corners.data() + Batch.DirtyBegin);
    }
    Scene.Mesh.ClearDirty();
}

void TViewRenderer::SyncTextures(const TViewScene &Scene)
{
    if (Textures.size() > Scene.Textures.size()) {
        for (std::size_t M = Scene.Textures.size(); M < Textures.size(); ++M)
            if (Textures[M].Id)
                Gl->glDeleteTextures(1, &Textures[M].Id);
    }
    Textures.resize(Scene.Textures.size());
    for (std::size_t M = 0; M < Textures.size(); ++M) {
        const TViewTexture &Source = Scene.Textures[M];
        TTextureObject &Texture = Textures[M];
        if (Texture.Serial == Source.Serial)
            continue;
        Texture.Serial = Source.Serial;
        if (Texture.Id) {
            Gl->glDeleteTextures(1, &Texture.Id);
            Texture.Id = 0;
        }
        if (Source.Image.isNull())
            continue;
        Gl->glGenTextures(1, &Texture.Id);
        Gl->glBindTexture(GL_TEXTURE_2D, Texture.Id);
        Gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Rows go up top row first, so T = 0 samples the image's top row, as the file means.
        Gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Source.Image.width(), Source.Image.height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, Source.Image.constBits());
        Gl->glGenerateMipmap(GL_TEXTURE_2D);
        Gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        Gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
}

void TViewRenderer::SyncSkeleton(TViewScene &Scene)
{
    const int Selected = Scene.Selected.Kind == TViewEntity::TKind::Joint ? Scene.Selected.Index : -1;
    if (!Scene.SkeletonMoved && Selected == SkeletonSelection)
        return;
    Scene.SkeletonMoved = false;
    SkeletonSelection = Selected;
    // Bones, the selected bone, joints, the selected joint: one upload, four ranges.
    std::vector<float> Parts[4];
    const std::vector<QVector3D> &Positions = Scene.Pose.Positions;
    for (int J = 0; J < int(Positions.size()); ++J) {
        const QVector3D &At = Positions[std::size_t(J)];
        if (!IsFinite(At))
            continue;
        const bool IsSelected = J == Selected;
        Append(Parts[IsSelected ? 3 : 2], At);
        const int Parent = J < Scene.Skeleton.Count() ? Scene.Skeleton.Parent[std::size_t(J)] : -1;
        if (Parent < 0 || Parent >= int(Positions.size()) || !IsFinite(Positions[std::size_t(Parent)]))
            continue;
        Append(Parts[IsSelected ? 1 : 0], Positions[std::size_t(Parent)]);
        Append(Parts[IsSelected ? 1 : 0], At);
    }
    std::vector<float> All;
    for (int P = 0; P < 4; ++P) {
        SkeletonCounts[P] = int(Parts[P].size() / 3);
        All.insert(All.end(), Parts[P].begin(), Parts[P].end());
    }
    Gl->glBindBuffer(GL_ARRAY_BUFFER, LinesVbo);
    Gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(All.size() * sizeof(float)), All.data(), GL_DYNAMIC_DRAW);
}

void TViewRenderer::SetFlat(const QColor &Color)
{
    Program->setUniformValue("uFlat", true);
    Program->setUniformValue("uFlatColor", QVector4D(Color.redF(), Color.greenF(), Color.blueF(), 1.0f));
}

void TViewRenderer::Render(TViewScene &Scene)
{
    Gl->glClearColor(0.16f, 0.18f, 0.22f, 1.0f);
    Gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!Program || !Scene.Model)
        return;
    SyncBatches(Scene);
    SyncTextures(Scene);
    SyncSkeleton(Scene);

    const QMatrix4x4 View = Scene.Camera.View();
    Program->bind();
    Program->setUniformValue("uViewProjection", Scene.Camera.Projection() * View);
    Program->setUniformValue("uView", View);
    Program->setUniformValue("uPointSize", 1.0f);
    Program->setUniformValue("uTexture", 0);
    Gl->glEnable(GL_DEPTH_TEST);
    Gl->glDepthFunc(GL_LEQUAL);
    Gl->glEnable(GL_PROGRAM_POINT_SIZE);
    if (Scene.ShowMesh)
        DrawMesh(Scene, View);
    DrawOverlays(Scene);
    Program->release();
    Gl->glBindVertexArray(0);
}

void TViewRenderer::DrawMesh(const TViewScene &Scene, const QMatrix4x4 &)
{
    Program->setUniformValue("uFlat", false);
    Gl->glActiveTexture(GL_TEXTURE0);
    // Opaque batches first; the see-through ones after them, blended over what is there.
    for (const bool SeeThrough : {false, true}) {
        for (std::size_t B = 0; B < Batches.size(); ++B) {
            const int MaterialIndex = Scene.Mesh.Batches[B].Material;
            const TLook Look = LookOf(*Scene.Model, MaterialIndex);
            if ((Look.Alpha < 1.0f) != SeeThrough || Batches[B].Corners == 0)
                continue;
            Program->setUniformValue("uAmbient", Look.Ambient);
            Program->setUniformValue("uDiffuse", Look.Diffuse);
            Program->setUniformValue("uSpecular", Look.Specular);
            Program->setUniformValue("uEmissive", Look.Emissive);
            Program->setUniformValue("uShininess", Look.Shininess);
            Program->setUniformValue("uAlpha", Look.Alpha);
            const bool HasTexture = MaterialIndex >= 0 && MaterialIndex < int(Textures.size()) &&
                                    Textures[std::size_t(MaterialIndex)].Id != 0;
            Program->setUniformValue("uTextured", HasTexture);
            Gl->glBindTexture(GL_TEXTURE_2D, HasTexture ? Textures[std::size_t(MaterialIndex)].Id : 0);
            if (SeeThrough) {
                Gl->glEnable(GL_BLEND);
                Gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                Gl->glDepthMask(GL_FALSE);
            }
            Gl->glBindVertexArray(Batches[B].Vao);
            Gl->glDrawArrays(GL_TRIANGLES, 0, Batches[B].Corners);
        }
    }
    Gl->glDisable(GL_BLEND);
    Gl->glDepthMask(GL_TRUE);
    Gl->glBindTexture(GL_TEXTURE_2D, 0);
}

void TViewRenderer::DrawOverlays(const TViewScene &Scene)
{
    const QColor Highlight = HighlightColor();
    // The selection sits on the surface it covers, in front of it at equal depth.
    SetFlat(Highlight);
    for (const TViewCornerRange &Range : Scene.HighlightRanges) {
        if (Range.Batch >= int(Batches.size()) || Range.First + Range.Count > Batches[std::size_t(Range.Batch)].Corners)
            continue;
        Gl->glBindVertexArray(Batches[std::size_t(Range.Batch)].Vao);
        Gl->glDrawArrays(GL_TRIANGLES, Range.First, Range.Count);
    }
    if (Scene.ShowWireframe) {
        SetFlat(Scene.ShowMesh ? QColor(20, 20, 20) : QColor(200, 200, 200));
        Gl->glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        for (const TBatchBuffers &Batch : Batches) {
            Gl->glBindVertexArray(Batch.Vao);
            Gl->glDrawArrays(GL_TRIANGLES, 0, Batch.Corners);
        }
        Gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    // Points and the skeleton are drawn over everything, so a joint inside the mesh shows.
    Gl->glDisable(GL_DEPTH_TEST);
    const std::vector<QVector3D> Points = Scene.HighlightPoints();
    if (!Points.empty()) {
        std::vector<float> Xyz;
        Xyz.reserve(Points.size() * 3);
        for (const QVector3D &P : Points)
            Append(Xyz, P);
        Gl->glBindVertexArray(PointsVao);
        Gl->glBindBuffer(GL_ARRAY_BUFFER, PointsVbo);
        Gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Xyz.size() * sizeof(float)), Xyz.data(), GL_STREAM_DRAW);
        SetFlat(Highlight);
        Program->setUniformValue("uPointSize", 7.0f);
        Gl->glDrawArrays(GL_POINTS, 0, GLsizei(Points.size()));
    }
    if (Scene.ShowSkeleton) {
        Gl->glBindVertexArray(LinesVao);
        const std::pair<QColor, float> Looks[4] = {
            {QColor(235, 215, 90), 1.0f}, {Highlight, 1.0f}, {QColor(90, 200, 255), 6.0f}, {Highlight, 8.0f}};
        int First = 0;
        for (int P = 0; P < 4; ++P) {
            SetFlat(Looks[P].first);
            Program->setUniformValue("uPointSize", Looks[P].second);
            if (SkeletonCounts[P] > 0)
                Gl->glDrawArrays(P < 2 ? GL_LINES : GL_POINTS, First, SkeletonCounts[P]);
            First += SkeletonCounts[P];
        }
    }
    Gl->glEnable(GL_DEPTH_TEST);
}
