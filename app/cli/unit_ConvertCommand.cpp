#include "app/cli/unit_ConvertCommand.h"

#include "analysis/unit_CheckReport.h"
#include "app/cli/unit_CommandLine.h"
#include "model/unit_FileName.h"
#include "model/unit_MS3D.h"

#include <QCommandLineParser>
#include <QThread>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

const QString ConvertName = QStringLiteral("convert");
const QString ToName = QStringLiteral("to");
const QString OutDirName = QStringLiteral("out-dir");
const QString FrameName = QStringLiteral("frame");
const QString ClipsName = QStringLiteral("clips");

void Print(std::FILE *Stream, const QString &Text)
{
    const QByteArray Bytes = FileName8::ToBytes(Text);
    std::fwrite(Bytes.constData(), 1, static_cast<std::size_t>(Bytes.size()), Stream);
}

// FILE's base name with the batch's extension, in DIR or beside FILE.
QString BatchOutput(const QString &Input, const QString &OutDir, TExportFormat Format)
{
    const qsizetype Slash = Input.lastIndexOf(QLatin1Char('/'));
    QString Name = Input.mid(Slash + 1);
    const qsizetype Dot = Name.lastIndexOf(QLatin1Char('.'));
    if (Dot > 0)
        Name.truncate(Dot);
    const QString Folder = !OutDir.isEmpty() ? OutDir : Slash >= 0 ? Input.left(Slash + 1) : QString();
    const QString Joint = Folder.isEmpty() || Folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    return Folder + Joint + Name + QLatin1Char('.') + ExportSuffix(Format);
}

TExportOptions OptionsOf(const TConvertLine &Line, TExportFormat Format)
{
    TExportOptions Options;
    Options.Format = Format;
    Options.Frame = Line.Frame;
    Options.Clips = Line.Clips;
    return Options;
}

} // namespace

void AddConvertOptions(QCommandLineParser &Parser)
{
    Parser.addOption({ConvertName, QStringLiteral("Convert IN.ms3d to OUT.glb, OUT.gltf or OUT.obj, or with --to each "
                                                  "FILE; no window.")});
    Parser.addOption({ToName, QStringLiteral("With --convert: the format of every FILE's copy."), QStringLiteral("glb|gltf|obj")});
    Parser.addOption({OutDirName, QStringLiteral("With --convert --to: the folder for the copies (default: beside each FILE)."),
                      QStringLiteral("DIR")});
    Parser.addOption({FrameName, QStringLiteral("With --convert to OBJ: the frame to pose the model at (default: the rest pose)."),
                      QStringLiteral("F")});
    Parser.addOption({ClipsName, QStringLiteral("With --convert to glTF: the animations, as \"Walk=2-14,Run=16-26\" (default: "
                                                "the clips the model comment names, else the whole timeline)."),
                      QStringLiteral("LIST")});
}

bool ConvertRequested(const QCommandLineParser &Parser)
{
    return Parser.isSet(ConvertName) || Parser.isSet(ToName) || Parser.isSet(OutDirName) || Parser.isSet(FrameName)
           || Parser.isSet(ClipsName);
}

TConvertLine ParseConvertLine(const QCommandLineParser &Parser, QString &Error)
{
    TConvertLine Line;
    const QStringList Files = Parser.positionalArguments();
    if (!Parser.isSet(ConvertName)) {
        Error = QStringLiteral("--to, --out-dir, --frame and --clips go with --convert.");
        return Line;
    }
    if (Parser.isSet(QStringLiteral("check")) || Parser.isSet(QStringLiteral("info"))) {
        Error = QStringLiteral("--convert cannot be combined with --check or --info.");
        return Line;
    }
    std::optional<TExportFormat> Format;
    if (Parser.isSet(ToName)) {
        Line.To = ExportFormatOfSuffix(Parser.value(ToName));
        if (!Line.To) {
            Error = QStringLiteral("--to takes glb, gltf or obj, not \"%1\".").arg(Parser.value(ToName));
            return Line;
        }
        if (Files.isEmpty()) {
            Error = QStringLiteral("No FILE given.");
            return Line;
        }
        Line.Inputs = Files;
        Line.OutDir = Parser.value(OutDirName);
        Format = Line.To;
    } else {
        // The place for other directions of conversion (a glTF file back to a model) is here:
        // the output's extension chooses.
        if (Files.size() != 2) {
            Error = QStringLiteral("--convert takes IN and OUT, or --to and the files.");
            return Line;
        }
        if (Parser.isSet(OutDirName)) {
            Error = QStringLiteral("--out-dir goes with --to.");
            return Line;
        }
        Format = ExportFormatOfName(Files[1]);
        if (!Format) {
            Error = QStringLiteral("OUT must end in .glb, .gltf or .obj: %1").arg(Files[1]);
            return Line;
        }
        Line.Inputs = {Files[0]};
        Line.Output = Files[1];
    }
    if (Parser.isSet(FrameName)) {
        bool Ok = false;
        const float Frame = Parser.value(FrameName).toFloat(&Ok);
        if (!Ok || !std::isfinite(Frame)) {
            Error = QStringLiteral("--frame takes a number, not \"%1\".").arg(Parser.value(FrameName));
            return Line;
        }
        if (*Format != TExportFormat::Obj) {
            Error = QStringLiteral("--frame goes with OBJ; glTF keeps the whole animation.");
            return Line;
        }
        Line.Frame = Frame;
    }
    if (Parser.isSet(ClipsName)) {
        if (*Format == TExportFormat::Obj) {
            Error = QStringLiteral("--clips goes with glTF; OBJ holds one pose.");
            return Line;
        }
        QString ClipError;
        std::vector<TAnimationClip> Clips = ParseClipList(Parser.value(ClipsName), &ClipError);
        if (!ClipError.isEmpty()) {
            Error = QStringLiteral("--clips: %1").arg(ClipError);
            return Line;
        }
        Line.Clips = std::move(Clips);
    }
    return Line;
}

TConvertOutcome ConvertFile(const QString &Input, const QString &Output, const TExportOptions &Options)
{
    TConvertOutcome Outcome;
    TMS3D_Model Model;
    QString Error = LoadModelForCheck(Input, Model);
    if (Error.isEmpty() && Model.LastLoad.Status == TMS3D_LoadResult::TStatus::Refused)
        Error = QStringLiteral("%1: not a MilkShape 3D model").arg(Input);
    if (!Error.isEmpty()) {
        Outcome.Errors = Error + QLatin1Char('\n');
        Outcome.Status = ExitUnread;
        return Outcome;
    }
    const TExportResult Result = ExportModel(Model, Output, Options);
    if (Model.LastLoad.Status == TMS3D_LoadResult::TStatus::CutShort)
        Outcome.Errors += QStringLiteral("%1: warning: file-cut-short: the file ends inside the %2; what was read is converted\n")
                              .arg(Input, TMS3D_SectionName(Model.LastLoad.Section));
    for (const TExportWarning &Warning : Result.Warnings)
        Outcome.Errors += QStringLiteral("%1: warning: %2: %3\n").arg(Input, Warning.Code, Warning.Message);
    const QString WriteError = WriteExport(Result, Output);
    if (!WriteError.isEmpty()) {
        Outcome.Errors += QStringLiteral("%1: %2\n").arg(Input, WriteError);
        Outcome.Status = ExitUnread;
        return Outcome;
    }
    Outcome.Report = QStringLiteral("%1 -> %2\n").arg(Input, Output);
    return Outcome;
}

int RunConvert(const TConvertLine &Line, std::FILE *Out, std::FILE *Err)
{
    if (!Line.To) {
        const TConvertOutcome Outcome = ConvertFile(Line.Inputs.front(), Line.Output,
                                                    OptionsOf(Line, *ExportFormatOfName(Line.Output)));
        Print(Err, Outcome.Errors);
        Print(Out, Outcome.Report);
        return Outcome.Status;
    }
    // Workers take the files in turn; the lines come out in the order the files were given.
    const int Count = int(Line.Inputs.size());
    std::vector<TConvertOutcome> Outcomes(static_cast<std::size_t>(Count));
    std::vector<bool> Done(static_cast<std::size_t>(Count), false);
    std::mutex Lock;
    std::condition_variable Finished;
    std::atomic<int> Next{0};
    const TExportOptions Options = OptionsOf(Line, *Line.To);
    const auto Work = [&] {
        for (int I = Next++; I < Count; I = Next++) {
            const QString &Input = Line.Inputs[I];
            TConvertOutcome Outcome = ConvertFile(Input, BatchOutput(Input, Line.OutDir, *Line.To), Options);
            const std::lock_guard<std::mutex> Guard(Lock);
            Outcomes[std::size_t(I)] = std::move(Outcome);
            Done[std::size_t(I)] = true;
            Finished.notify_all();
        }
    };
    std::vector<std::thread> Workers;
    const int Threads = std::max(1, std::min(QThread::idealThreadCount(), Count));
    for (int T = 0; T < Threads; ++T)
        Workers.emplace_back(Work);
    int Status = ExitClean;
    for (int I = 0; I < Count; ++I) {
        std::unique_lock<std::mutex> Guard(Lock);
        Finished.wait(Guard, [&] { return bool(Done[std::size_t(I)]); });
        const TConvertOutcome Outcome = std::move(Outcomes[std::size_t(I)]);
        Guard.unlock();
        Print(Err, Outcome.Errors);
        Print(Out, Outcome.Report);
        std::fflush(Out);
        Status = std::max(Status, Outcome.Status);
    }
    for (std::thread &Worker : Workers)
        Worker.join();
    return Status;
}
