#pragma once

// A console reporter that also keeps each benchmark's CPU time per iteration (steadier
// than wall time on a busy machine), so that a benchmark program can print ratios at the end.

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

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

    // Prints "NAME: RATIOx WHAT" for each of Names against Base, when both ran.
    void PrintRatios(const std::string &Base, const std::vector<std::string> &Names, const std::string &What)
    {
        const double BaseTime = Seconds[Base];
        for (const std::string &Name : Names) {
            const double Time = Seconds[Name];
            if (BaseTime > 0 && Time > 0)
                std::cout << Name << ": " << Time / BaseTime << "x " << What << '\n';
        }
    }

    std::map<std::string, double> Seconds;
    std::set<std::string> Medians;
};
