#include "app/cli/unit_ReportRun.h"

#include "analysis/unit_CheckReport.h"
#include "app/cli/unit_CommandLine.h"
#include "model/unit_FileName.h"

namespace {

// File names in the text come back as the exact bytes they were given as.
void Print(std::FILE *Stream, const QString &Text)
{
    const QByteArray Bytes = FileName8::ToBytes(Text);
    std::fwrite(Bytes.constData(), 1, static_cast<std::size_t>(Bytes.size()), Stream);
}

void PrintJson(std::FILE *Stream, const QByteArray &Text)
{
    std::fwrite(Text.constData(), 1, static_cast<std::size_t>(Text.size()), Stream);
}

// Every file is read and checked before anything is printed, and the reasons for those
// that could not be read go to stderr first, so a script sees them whatever the format.
std::vector<TMS3D_FileReport> CheckAll(const QStringList &Files, std::FILE *Err)
{
    std::vector<TMS3D_FileReport> Reports;
    for (const QString &File : Files)
        Reports.push_back(CheckFile(File));
    for (const TMS3D_FileReport &Report : Reports)
        if (!Report.ReadError.isEmpty())
            Print(Err, Report.ReadError + QLatin1Char('\n'));
    return Reports;
}

TMS3D_ReportOptions OptionsOf(const TCommandLine &Line, bool Problems)
{
    return {Problems, Line.MaxProblems, Line.Strict};
}

} // namespace

int RunCheck(const TCommandLine &Line, std::FILE *Out, std::FILE *Err)
{
    const std::vector<TMS3D_FileReport> Reports = CheckAll(Line.Files, Err);
    const TMS3D_ReportOptions Options = OptionsOf(Line, true);
    if (Line.Json)
        PrintJson(Out, FormatReportJson(Reports, Options));
    else
        Print(Out, FormatProblemLines(Reports, Options) + FormatSummaryLine(Reports));
    return CheckExitStatus(Reports, Line.Strict);
}

int RunInfo(const TCommandLine &Line, std::FILE *Out, std::FILE *Err)
{
    const std::vector<TMS3D_FileReport> Reports = CheckAll(Line.Files, Err);
    if (Line.Json) {
        PrintJson(Out, FormatReportJson(Reports, OptionsOf(Line, false)));
    } else {
        QString Text;
        for (const TMS3D_FileReport &Report : Reports)
            if (Report.Summary)
                Text += FormatInfo(Report.FileName, *Report.Summary, Report.Problems.size());
        Print(Out, Text + FormatSummaryLine(Reports));
    }
    return CheckExitStatus(Reports, Line.Strict);
}
