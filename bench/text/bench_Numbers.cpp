// Number text for 200,000 float32 values beside std::to_chars with four fixed digits.
// Two sets: random bit patterns (every magnitude, many huge or tiny) and values of
// the size a model holds. Prints FloatToText's time over std::to_chars's for each.

#include "text/unit_Numbers.h"

#include <QLocale>

#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Count = 200000;

std::vector<float> BitPatterns()
{
    std::mt19937 Random(1);
    std::vector<float> Values;
    while (Values.size() < Count)
    {
        const float Value = std::bit_cast<float>(std::uint32_t(Random()));
        if (std::isfinite(Value))
            Values.push_back(Value);
    }
    return Values;
}

std::vector<float> ModelSized()
{
    std::mt19937 Random(2);
    std::uniform_real_distribution<float> Distribution(-1000.0f, 1000.0f);
    std::vector<float> Values(Count);
    for (float &Value : Values)
        Value = Distribution(Random);
    return Values;
}

const std::vector<float> &Set(int Index)
{
    static const std::vector<float> Sets[2] = {BitPatterns(), ModelSized()};
    return Sets[Index];
}

void BM_FloatToText(benchmark::State &State)
{
    const std::vector<float> &Values = Set(int(State.range(0)));
    for (auto _ : State)
        for (const float Value : Values)
            benchmark::DoNotOptimize(FloatToText(Value, 4));
    State.SetItemsProcessed(State.iterations() * Count);
}

void BM_ToChars(benchmark::State &State)
{
    const std::vector<float> &Values = Set(int(State.range(0)));
    char Buffer[64];
    for (auto _ : State)
        for (const float Value : Values)
        {
            const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, double(Value), std::chars_format::fixed, 4);
            benchmark::DoNotOptimize(Result.ptr);
            benchmark::ClobberMemory();
        }
    State.SetItemsProcessed(State.iterations() * Count);
}

// The same with the QString that the caller needs, to show what the allocation costs.
void BM_ToCharsQString(benchmark::State &State)
{
    const std::vector<float> &Values = Set(int(State.range(0)));
    char Buffer[64];
    for (auto _ : State)
        for (const float Value : Values)
        {
            const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, double(Value), std::chars_format::fixed, 4);
            benchmark::DoNotOptimize(QString::fromLatin1(Buffer, Result.ptr - Buffer));
        }
    State.SetItemsProcessed(State.iterations() * Count);
}

// Rotations shown in degrees are extended values that no float32 holds: the exact way.
void BM_DegreesText(benchmark::State &State)
{
    const std::vector<float> &Values = Set(1);
    for (auto _ : State)
        for (const float Value : Values)
            benchmark::DoNotOptimize(FloatToText(RadToDeg(Value / 1000.0f), 4));
    State.SetItemsProcessed(State.iterations() * Count);
}

// Repeated, and compared by medians: single runs on a virtual machine vary by a third.
BENCHMARK(BM_FloatToText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DegreesText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToChars)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ToCharsQString)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// Keeps each benchmark's CPU time per iteration (the median when repeated) so that
// main can print the ratios. CPU time, because the machine is shared.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> Times;
    std::map<std::string, bool> FromMedian;
    void ReportRuns(const std::vector<Run> &Runs) override
    {
        for (const Run &R : Runs)
        {
            const std::string Name = R.run_name.function_name + (R.run_name.args.empty() ? "" : "/" + R.run_name.args);
            if (R.run_type == Run::RT_Aggregate && R.aggregate_name == "median")
            {
                Times[Name] = R.GetAdjustedCPUTime();
                FromMedian[Name] = true;
            }
            else if (R.run_type == Run::RT_Iteration && !FromMedian[Name])
                Times[Name] = R.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(Runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale::c());
    RefreshDecimalSeparator();
    benchmark::Initialize(&argc, argv);
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    const char *Names[2] = {"random bit patterns", "model-sized values"};
    for (int Set = 0; Set < 2; ++Set)
    {
        const std::string Arg = "/" + std::to_string(Set);
        const auto Own = Reporter.Times.find("BM_FloatToText" + Arg);
        const auto Base = Reporter.Times.find("BM_ToChars" + Arg);
        const auto BaseQ = Reporter.Times.find("BM_ToCharsQString" + Arg);
        if (Own == Reporter.Times.end() || Base == Reporter.Times.end())
            continue;
        std::printf("FloatToText / std::to_chars, %s: %.2fx", Names[Set], Own->second / Base->second);
        if (BaseQ != Reporter.Times.end())
            std::printf(" (%.2fx against to_chars into a QString)", Own->second / BaseQ->second);
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
