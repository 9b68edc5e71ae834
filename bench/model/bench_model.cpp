// Loading and saving the largest realistic model from and to memory, each beside a plain
// copy of the same number of bytes into memory already in use, and printed as a ratio.

#include "bench/support/largest_model.h"
#include "model/unit_MS3D.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <string>

namespace {

QByteArray LargestModelFile()
{
    TMS3D_Model Model;
    BuildLargestModel(Model);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Model.SaveToStream(Buffer);
    return Bytes;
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
        QBuffer Buffer;
        Buffer.setData(Source);
        Buffer.open(QIODevice::ReadOnly);
        Model.LoadFromStream(Buffer);
        benchmark::DoNotOptimize(Model.NumJoints);
    }
    if (Model.LastLoad.Status != TMS3D_LoadResult::TStatus::Accepted)
        State.SkipWithError("the model was not accepted");
    State.SetBytesProcessed(State.iterations() * Source.size());
}

void BM_SaveToStream(benchmark::State &State)
{
    TMS3D_Model Model;
    QBuffer In;
    In.setData(File());
    In.open(QIODevice::ReadOnly);
    Model.LoadFromStream(In);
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

// Keeps each benchmark's CPU time per iteration (steadier than wall time on a busy machine) so the ratios can be printed at the end.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &Runs) override
    {
        ConsoleReporter::ReportRuns(Runs);
        // With repetitions the median stands for the run; a single run stands for itself.
        for (const Run &R : Runs) {
            if (R.run_type == Run::RT_Aggregate && R.aggregate_name == "median")
                Seconds[R.run_name.function_name] = R.GetAdjustedCPUTime(), Medians.insert(R.run_name.function_name);
            else if (R.run_type == Run::RT_Iteration && !Medians.count(R.run_name.function_name))
                Seconds[R.run_name.function_name] = R.GetAdjustedCPUTime();
        }
    }
    std::map<std::string, double> Seconds;
    std::set<std::string> Medians;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    std::cout << "Model file: " << File().size() << " bytes\n";
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    const double Copy = Reporter.Seconds["BM_PlainCopy"];
    for (const char *Name : {"BM_LoadFromStream", "BM_SaveToStream"}) {
        const double Time = Reporter.Seconds[Name];
        if (Copy > 0 && Time > 0)
            std::cout << Name << ": " << Time / Copy << "x the plain copy\n";
    }
    return 0;
}
