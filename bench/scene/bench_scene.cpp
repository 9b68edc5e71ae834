// The view's work per frame on the largest realistic model.

#include "bench/support/largest_model.h"
#include "scene/unit_SceneMesh.h"

#include <benchmark/benchmark.h>

static void BM_BuildMesh(benchmark::State &State)
{
    TMS3D_Model Model;
    BuildLargestModel(Model);
    TSceneMesh Mesh;
    for (auto _ : State) {
        Mesh.Build(Model);
        benchmark::DoNotOptimize(Mesh.Batches.data());
    }
}
BENCHMARK(BM_BuildMesh)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
