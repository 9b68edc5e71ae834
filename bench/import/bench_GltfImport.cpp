// Bringing in a glTF file of the largest size the format holds, against exporting it: the
// largest realistic model (65,535 vertices and triangles, 255 groups, 128 materials, 200
// joints with 300 keys of each kind) exported to .glb in memory, then imported back.

#include "bench/support/largest_model.h"
#include "export/unit_GltfExport.h"
#include "import/unit_GltfImport.h"
#include "model/unit_MS3D.h"

#include <benchmark/benchmark.h>

namespace {

TMS3D_Model &Largest()
{
    static TMS3D_Model Model;
    if (Model.Vertices.empty())
        BuildLargestModel(Model);
    return Model;
}

const QByteArray &LargestGlb()
{
    static const QByteArray Bytes =
        ExportModelAsGltf(Largest(), QStringLiteral("/tmp/largest.glb"), {}, true).Files.at(0).Bytes;
    return Bytes;
}

void BM_ExportGlb(benchmark::State &State)
{
    for (auto _ : State) {
        TExportResult Result = ExportModelAsGltf(Largest(), QStringLiteral("/tmp/largest.glb"), {}, true);
        benchmark::DoNotOptimize(Result.Files.data());
    }
    State.SetBytesProcessed(State.iterations() * LargestGlb().size());
}

void BM_ImportGlb(benchmark::State &State)
{
    TMS3D_Model Model;
    for (auto _ : State) {
        const TGltfImportResult Result = ImportGltfBytes(LargestGlb(), QString(), Model);
        if (!Result.Ok)
            State.SkipWithError(Result.Error.toStdString().c_str());
        benchmark::DoNotOptimize(Model.NumVertices);
    }
    State.SetBytesProcessed(State.iterations() * LargestGlb().size());
}

} // namespace

BENCHMARK(BM_ExportGlb)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ImportGlb)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_MAIN();
