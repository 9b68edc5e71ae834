// The command line's check of every model in a folder, as --check runs it (one listing of
// the folders for the whole run), over folders of 100 and of 1,000 small models that each
// name a texture not beside them. The time per file should not grow with the folder.

#include "analysis/unit_CheckReport.h"
#include "bench/support/ratio_reporter.h"
#include "tests/analysis/analysis_testing.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <iostream>

namespace {

QStringList WriteFolder(const QTemporaryDir &Dir, int Count)
{
    TMS3D_Model Model;
    BuildCleanModel(Model);
    Model.TrailingBytes = CleanSections(4, 3);
    Model.Materials[0].SetTexture("Missing.bmp");
    const QByteArray Bytes = SaveBytes(Model);
    QStringList Files;
    for (int I = 0; I < Count; ++I) {
        Files << Dir.filePath(QStringLiteral("model%1.ms3d").arg(I));
        QFile File(Files.back());
        if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size())
            std::abort();
    }
    return Files;
}

void CheckFolder(benchmark::State &State, int Count)
{
    QTemporaryDir Dir;
    const QStringList Files = WriteFolder(Dir, Count);
    std::size_t Problems = 0;
    for (auto _ : State) {
        TFolderListings Listings;
        Problems = 0;
        for (const QString &File : Files)
            Problems += CheckFile(File, &Listings).Problems.size();
        benchmark::DoNotOptimize(Problems);
    }
    if (Problems != std::size_t(Count))
        State.SkipWithError("every model should miss its texture");
    State.SetItemsProcessed(State.iterations() * Count);
}

void BM_CheckFolderOf100(benchmark::State &State)
{
    CheckFolder(State, 100);
}

void BM_CheckFolderOf1000(benchmark::State &State)
{
    CheckFolder(State, 1000);
}

BENCHMARK(BM_CheckFolderOf100)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CheckFolderOf1000)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    const double Of100 = Reporter.Seconds["BM_CheckFolderOf100"] / 100;
    const double Of1000 = Reporter.Seconds["BM_CheckFolderOf1000"] / 1000;
    if (Of100 > 0 && Of1000 > 0)
        std::cout << "per file, a folder of 1,000 against one of 100: " << Of1000 / Of100 << "x\n";
    return 0;
}
