// The view's work on the largest realistic model: one animation frame posed and skinned
// on the CPU against a plain copy of the same vertex data (each vertex following one
// joint, and each blending four by their weights), and a pick.

#include "bench/support/largest_model.h"
#include "bench/support/ratio_reporter.h"
#include "scene/unit_SceneBounds.h"
#include "scene/unit_SceneCamera.h"
#include "scene/unit_SceneMesh.h"
#include "scene/unit_ScenePicker.h"
#include "scene/unit_ScenePose.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

struct TScene
{
    TMS3D_Model Model;
    TSceneSkeleton Skeleton;
    TSceneMesh Mesh;
    TScenePose Pose;

    // Weighted: every vertex blends four joints, 40, 30, 20 and 10 in a hundred.
    explicit TScene(bool Weighted = false)
    {
        BuildLargestModel(Model);
        Skeleton.Build(Model);
        std::vector<TSkinInfluences> Influences;
        if (Weighted) {
            for (const TMS3D_Vertex &Vertex : Model.Vertices) {
                TSkinInfluences In;
                In.Count = 4;
                for (int I = 0; I < 4; ++I) {
                    In.Joint[I] = (Vertex.BoneId + 37 * I) % 200;
                    In.Weight[I] = float(4 - I) / 10.0f;
                }
                Influences.push_back(In);
            }
        }
        Mesh.Build(Model, Influences);
    }
};

TScene &Scene()
{
    static TScene Shared;
    return Shared;
}

TScene &WeightedScene()
{
    static TScene Shared(true);
    return Shared;
}

} // namespace

// Every joint moves between two neighbouring frames, so every corner is rewritten.
static void BM_PoseAndSkinOneFrame(benchmark::State &State)
{
    TScene &S = Scene();
    float Frame = 100;
    for (auto _ : State) {
        Frame = Frame == 100 ? 101 : 100;
        S.Pose.Compute(S.Model, S.Skeleton, Frame);
        benchmark::DoNotOptimize(S.Mesh.ApplyPose(S.Pose));
    }
    State.counters["corners"] = double(S.Mesh.CornerCount());
}
BENCHMARK(BM_PoseAndSkinOneFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same with four weighted joints a vertex, as the first pick after a frame change
// poses the mesh.
static void BM_PoseAndSkinOneFrameWeighted(benchmark::State &State)
{
    TScene &S = WeightedScene();
    float Frame = 100;
    for (auto _ : State) {
        Frame = Frame == 100 ? 101 : 100;
        S.Pose.Compute(S.Model, S.Skeleton, Frame);
        benchmark::DoNotOptimize(S.Mesh.ApplyPose(S.Pose));
    }
    State.counters["corners"] = double(S.Mesh.CornerCount());
}
BENCHMARK(BM_PoseAndSkinOneFrameWeighted)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The floor: copying the per-corner arrays that skinning rewrites, as an upload would.
static void BM_PlainCopyOfCorners(benchmark::State &State)
{
    TScene &S = Scene();
    std::vector<TSceneCorner> Target(S.Mesh.CornerCount());
    for (auto _ : State) {
        std::size_t At = 0;
        for (const TSceneBatch &Batch : S.Mesh.Batches) {
            std::memcpy(Target.data() + At, Batch.Corners.data(), Batch.Corners.size() * sizeof(TSceneCorner));
            At += Batch.Corners.size();
        }
        benchmark::DoNotOptimize(Target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCopyOfCorners)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_PoseOnly(benchmark::State &State)
{
    TScene &S = Scene();
    float Frame = 100;
    for (auto _ : State) {
        Frame = Frame == 100 ? 101 : 100;
        S.Pose.Compute(S.Model, S.Skeleton, Frame);
        benchmark::DoNotOptimize(S.Pose.Global.data());
    }
}
BENCHMARK(BM_PoseOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_BuildMesh(benchmark::State &State)
{
    TScene &S = Scene();
    TSceneMesh Mesh;
    for (auto _ : State) {
        Mesh.Build(S.Model);
        benchmark::DoNotOptimize(Mesh.Batches.data());
    }
}
BENCHMARK(BM_BuildMesh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The stored vertices of the generated model are collinear in threes, so its triangles
// are slivers; posed at a late frame they open up into real triangles to hit.
static void PoseForPicking(TScene &S)
{
    S.Pose.Compute(S.Model, S.Skeleton, 250);
    S.Mesh.ApplyPose(S.Pose);
}

// Once per model or pose, before the first pick.
static void BM_BuildPicker(benchmark::State &State)
{
    TScene &S = Scene();
    PoseForPicking(S);
    TScenePicker Picker;
    for (auto _ : State) {
        Picker.Build(S.Mesh);
        benchmark::DoNotOptimize(&Picker);
    }
}
BENCHMARK(BM_BuildPicker)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The first pick after the frame moved: the mesh is posed on the CPU and the hierarchy
// built for an earlier frame is refitted to it.
static void BM_PoseMeshAndRefitPicker(benchmark::State &State)
{
    TScene &S = Scene();
    PoseForPicking(S);
    TScenePicker Picker;
    Picker.Build(S.Mesh);
    float Frame = 250;
    for (auto _ : State) {
        Frame = Frame == 250 ? 251 : 250;
        S.Pose.Compute(S.Model, S.Skeleton, Frame);
        S.Mesh.ApplyPose(S.Pose);
        benchmark::DoNotOptimize(Picker.Refit(S.Mesh));
    }
}
BENCHMARK(BM_PoseMeshAndRefitPicker)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Clicks spread over an 800x600 view of the whole posed model.
static void BM_PickTriangle(benchmark::State &State)
{
    TScene &S = Scene();
    PoseForPicking(S);
    TScenePicker Picker;
    Picker.Build(S.Mesh);
    TSceneBounds Bounds;
    for (const TSceneBatch &Batch : S.Mesh.Batches) {
        for (const TSceneCorner &Corner : Batch.Corners)
            Bounds.Add(Corner.Position);
    }
    TSceneCamera Camera;
    Camera.SetViewport(800, 600);
    Camera.Pitch = 0.3f;
    Camera.Frame(Bounds);
    // Half the clicks at the screen spot of a triangle's centre, half spread over the view.
    std::vector<QPointF> Clicks;
    for (std::size_t B = 0; B < S.Mesh.Batches.size(); B += 8) {
        const std::vector<TSceneCorner> &Corners = S.Mesh.Batches[B].Corners;
        QVector3D Center;
        for (int K = 0; K < 3; ++K)
            Center += QVector3D(Corners[std::size_t(K)].Position[0], Corners[std::size_t(K)].Position[1],
                                Corners[std::size_t(K)].Position[2]) / 3;
        QPointF Pixel;
        if (Camera.Project(Center, Pixel))
            Clicks.push_back(Pixel);
        Clicks.push_back(QPointF(double(B * 37 % 800), double(B * 53 % 600)));
    }
    std::size_t Click = 0;
    int Hits = 0;
    for (auto _ : State) {
        const QPointF Pixel = Clicks[Click++ % Clicks.size()];
        const TScenePickHit Hit = Picker.Pick(Camera.RayAt(Pixel));
        Hits += Hit.Hit();
        benchmark::DoNotOptimize(Hit);
    }
    State.counters["hit share"] = Click ? double(Hits) / double(Click) : 0.0;
}
BENCHMARK(BM_PickTriangle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    Reporter.PrintRatios("BM_PlainCopyOfCorners", {"BM_PoseAndSkinOneFrame", "BM_PoseAndSkinOneFrameWeighted", "BM_PoseOnly"},
                         "the plain copy of the corners");
    return 0;
}
