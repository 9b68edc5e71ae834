#pragma once

// What the window benchmarks share: dialogs that answer without a person, the model files
// they open, showing a widget for real, the heap in use, and a reporter that keeps each
// benchmark's wall time for the ratios printed at the end.

#include "bench/support/largest_model.h"
#include "ui/unit_Dialogs.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The open dialog gives FileName, unsaved changes are dropped, messages go to stderr.
class TOpenDialogs : public TDialogs
{
public:
    QString FileName;

    std::optional<QString> ExecFileDialog(QWidget *, const TFileDialogRequest &) override { return FileName; }
    TSaveAnswer AskSaveChanges(QWidget *) override { return TSaveAnswer::No; }
    void ShowError(QWidget *, const QString &, const QString &Text) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(Text));
    }
    void ShowWarning(QWidget *, const QString &, const QString &Text) override
    {
        std::fprintf(stderr, "warning: %s\n", qPrintable(Text));
    }
};

// The blank model and the largest realistic model as files, written once per program.
struct TBenchFiles
{
    QTemporaryDir Dir;
    QString Large = Dir.filePath(QStringLiteral("large.ms3d"));
    QString Blank = Dir.filePath(QStringLiteral("blank.ms3d"));

    TBenchFiles()
    {
        TMS3D_Model Model;
        Model.SaveToFile(Blank);
        BuildLargestModel(Model);
        Model.SaveToFile(Large);
    }
};

inline TBenchFiles &BenchFiles()
{
    static TBenchFiles Instance;
    return Instance;
}

// Shown and exposed, so that a repaint really paints.
inline void ShowExposed(QWidget &Widget)
{
    Widget.show();
    if (!QTest::qWaitForWindowExposed(&Widget))
        std::fprintf(stderr, "the window was never exposed\n");
}

inline size_t HeapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 Info = mallinfo2();
    return Info.uordblks + Info.hblkhd; // large blocks are mapped on their own
}

// Keeps each benchmark's wall time for the ratios: the median when repetitions ran.
class TRecordingReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> Times;

    void ReportRuns(const std::vector<Run> &Runs) override
    {
        for (const Run &Each : Runs) {
            const std::string &Name = Each.run_name.function_name;
            if (Each.run_type == Run::RT_Aggregate && Each.aggregate_name == "median")
                Medians[Name] = Each.GetAdjustedRealTime();
            else if (Each.run_type == Run::RT_Iteration && Each.iterations > 0)
                Times[Name] = Each.GetAdjustedRealTime();
        }
        for (const auto &[Name, Time] : Medians)
            Times[Name] = Time;
        ConsoleReporter::ReportRuns(Runs);
    }

private:
    std::map<std::string, double> Medians;
};
