// Loading and saving the largest realistic model from and to memory, each beside a plain
// copy of the same number of bytes into memory already in use, and printed as a ratio.

#include "bench/support/largest_model.h"
#include "bench/support/ratio_reporter.h"
#include "model/unit_MS3D.h"
#include "tests/model/model_io.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>

namespace {

QByteArray LargestModelFile()
{
    TMS3D_Model Model;
    BuildLargestModel(Model);
    return SaveBytes(Model);
}

const QByteArray &File()
{
    static const QByteArray Bytes = LargestModelFile();
    return Bytes;
}

void BM_PlainCopy(benchmark::State &State)
{
    const QByteArray &Source = File();
    std::string Target(static_cast<std::size_t>(Source.size()), '\0');
    for (auto _ : State) {
        std::memcpy(Target.data(), Source.constData(), Target.size());
        benchmark::DoNotOptimize(Target.data());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(State.iterations() * Source.size());
}

void BM_LoadFromStream(benchmark::State &State)
{
    const QByteArray &Source = File();
    TMS3D_Model Model;
    for (auto _ : State) {
        LoadBytes(Model, Source);
        benchmark::DoNotOptimize(Model.NumJoints);
    }
    if (Model.LastLoad.Status != TMS3D_LoadResult::TStatus::Accepted)
        State.SkipWithError("the model was not accepted");
    State.SetBytesProcessed(State.iterations() * Source.size());
}

void BM_SaveToStream(benchmark::State &State)
{
    TMS3D_Model Model;
    LoadBytes(Model, File());
    QByteArray Target(File().size(), '\0');
    QBuffer Out(&Target);
    Out.open(QIODevice::WriteOnly);
    for (auto _ : State) {
        Out.seek(0);
        Model.SaveToStream(Out);
        benchmark::ClobberMemory();
    }
    if (Target != File())
        State.SkipWithError("the saved bytes differ");
    State.SetBytesProcessed(State.iterations() * File().size());
}

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadFromStream)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveToStream)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    std::cout << "Model file: " << File().size() << " bytes\n";
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    Reporter.PrintRatios("BM_PlainCopy", {"BM_LoadFromStream", "BM_SaveToStream"}, "the plain copy");
    return 0;
}
