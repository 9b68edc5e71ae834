// Exporting the largest realistic model to .glb (in memory) against loading it, and the
// command line's batch over the shared model files: files a second with one worker and with
// every core, and how many cores the batch kept busy.

#include "app/cli/unit_ConvertCommand.h"
#include "bench/support/largest_model.h"
#include "bench/support/ratio_reporter.h"
#include "export/unit_GltfExport.h"
#include "formats/unit_FormatRegistry.h"
#include "model/unit_MS3D.h"
#include "tests/model/model_io.h"
#include "tests/support/fixture_files.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <ctime>
#include <iostream>

namespace {

// The largest model with a unit normal on every corner, as real files have.
QByteArray LargestModelFile()
{
    TMS3D_Model Model;
    BuildLargestModel(Model);
    for (TMS3D_Triangle &Triangle : Model.Triangles) {
        for (float(&Normal)[3] : Triangle.VertexNormals)
            Normal[2] = 1;
    }
    return SaveBytes(Model);
}

const QByteArray &File()
{
    static const QByteArray Bytes = LargestModelFile();
    return Bytes;
}

void BM_Load(benchmark::State &State)
{
    TMS3D_Model Model;
    for (auto _ : State) {
        LoadBytes(Model, File());
        benchmark::DoNotOptimize(Model.NumJoints);
    }
}

void BM_ExportGlb(benchmark::State &State)
{
    TMS3D_Model Model;
    LoadBytes(Model, File());
    TExportOptions Options;
    qsizetype Size = 0;
    for (auto _ : State) {
        const TExportResult Result = ExportModelAsGltf(Model, QStringLiteral("largest.glb"), Options, true);
        Size = Result.Files.front().Bytes.size();
        benchmark::DoNotOptimize(Size);
    }
    State.counters["glb_MB"] = double(Size) / 1e6;
}

// Each loadable shared model to .glb in a temporary folder, as `--convert --to glb` does,
// with Workers threads.
void BM_BatchFixtures(benchmark::State &State)
{
    QStringList Files;
    for (const QString &Name : FixtureNames())
        Files << FixtureFolder().filePath(Name);
    if (Files.isEmpty()) {
        State.SkipWithError("no shared model files");
        return;
    }
    QTemporaryDir Out;
    TConvertLine Line;
    Line.Inputs = Files;
    Line.To = ExportWriterOfSuffix(QStringLiteral("glb"));
    Line.OutDir = Out.path();
    std::FILE *Null = std::fopen("/dev/null", "w");
    const int Workers = int(State.range(0));
    const double CpuBefore = double(std::clock()) / CLOCKS_PER_SEC;
    qint64 Converted = 0;
    for (auto _ : State) {
        // One worker: the batch on a single thread, file by file.
        if (Workers == 1) {
            for (const QString &Input : Files)
                ConvertFile(Input, Out.filePath(QStringLiteral("one.glb")), *Line.To, TExportOptions());
        } else {
            RunConvert(Line, Null, Null);
        }
        Converted += Files.size();
    }
    const double Cpu = double(std::clock()) / CLOCKS_PER_SEC - CpuBefore;
    std::fclose(Null);
    State.counters["files_per_s"] = benchmark::Counter(double(Converted), benchmark::Counter::kIsRate);
    State.counters["cpu_s_per_wall_s"] = benchmark::Counter(Cpu, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExportGlb)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BatchFixtures)->Arg(1)->Arg(QThread::idealThreadCount())->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication Application(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::cout << "Model file: " << File().size() << " bytes; cores: " << QThread::idealThreadCount() << "\n";
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    Reporter.PrintRatios("BM_Load", {"BM_ExportGlb"}, "the load");
    return 0;
}
