// Bringing in a glTF file of the largest size the format holds, against exporting it: the
// largest realistic model (65,535 vertices and triangles, 255 groups, 128 materials, 200
// joints with 300 keys of each kind) exported to .glb in memory, then imported back; and
// the import of a plain mesh and of one 4 times larger, whose time per vertex should not
// grow with the mesh.

#include "bench/support/largest_model.h"
#include "bench/support/ratio_reporter.h"
#include "export/unit_GltfExport.h"
#include "import/unit_GltfImport.h"
#include "model/unit_MS3D.h"

#include <benchmark/benchmark.h>

#include <iostream>

namespace {

TMS3D_Model &Largest()
{
    static TMS3D_Model Model;
    if (Model.Vertices.empty())
        BuildLargestModel(Model);
    return Model;
}

// A strip of Count triangles over Count vertices in one group, as a .glb.
QByteArray MeshGlb(int Count)
{
    TMS3D_Model Model;
    for (int I = 0; I < Count; ++I) {
        TMS3D_Vertex &Vertex = Model.Vertices.emplace_back(&Model);
        Vertex.Position[0] = float(I) * 0.25f;
        Vertex.Position[1] = float(I % 977) - 400.5f;
        Vertex.Position[2] = 1.0f / float(I + 1);
        TMS3D_Triangle &Triangle = Model.Triangles.emplace_back(&Model);
        for (int C = 0; C < 3; ++C)
            Triangle.VertexIndices[C] = uint16_t((I + C) % Count);
    }
    TMS3D_Group &Group = Model.Groups.emplace_back(&Model);
    for (int I = 0; I < Count; ++I)
        Group.TriangleIndices.push_back(uint16_t(I));
    Group.NumTriangles = uint16_t(Count);
    Model.NumVertices = Model.NumTriangles = Count;
    Model.NumGroups = 1;
    return ExportModelAsGltf(Model, QStringLiteral("/tmp/mesh.glb"), {}, true).Files.at(0).Bytes;
}

constexpr int SmallMesh = 16000;

void ImportMesh(benchmark::State &State, int Count)
{
    const QByteArray Bytes = MeshGlb(Count);
    TMS3D_Model Model;
    for (auto _ : State) {
        const TGltfImportResult Result = ImportGltfBytes(Bytes, QString(), Model);
        if (!Result.Ok || Model.NumVertices != Count)
            State.SkipWithError("the mesh did not come back");
        benchmark::DoNotOptimize(Model.NumVertices);
    }
}

void BM_ImportMesh(benchmark::State &State)
{
    ImportMesh(State, SmallMesh);
}

void BM_ImportMesh4x(benchmark::State &State)
{
    ImportMesh(State, 4 * SmallMesh);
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
BENCHMARK(BM_ImportMesh)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ImportMesh4x)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    Reporter.PrintRatios("BM_ExportGlb", {"BM_ImportGlb"}, "the export");
    const double Small = Reporter.Seconds["BM_ImportMesh"], Large = Reporter.Seconds["BM_ImportMesh4x"];
    if (Small > 0 && Large > 0)
        std::cout << "per vertex, a mesh 4 times larger against the smaller: " << Large / 4 / Small << "x\n";
    return 0;
}
