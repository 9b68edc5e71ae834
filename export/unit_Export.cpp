#include "export/unit_Export.h"

#include "analysis/unit_MS3D_Sections.h"
#include "export/unit_ExportRig.h"
#include "export/unit_ExportTextures.h"
#include "export/unit_GltfExport.h"
#include "export/unit_ObjExport.h"
#include "model/unit_FileName.h"
#include "model/unit_MS3D.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder part of a name, bytes kept; "." for a bare name.
QString FolderOf(const QString &FileName)
{
    const qsizetype Slash = FileName.lastIndexOf(QLatin1Char('/'));
    if (Slash < 0)
        return QStringLiteral(".");
    return Slash == 0 ? QStringLiteral("/") : FileName.left(Slash);
}

QString BaseNameOf(const QString &FileName)
{
    const QString Name = FileName.mid(FileName.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype Dot = Name.lastIndexOf(QLatin1Char('.'));
    return Dot > 0 ? Name.left(Dot) : Name;
}

// The clips to export: those given, else those the model comment names; each that cannot
// be a stretch of the timeline is left out with a warning.
std::vector<TAnimationClip> ClipsToExport(const TMS3D_Sections &Sections, const TExportOptions &Options,
                                          TExportWarnings &Warnings)
{
    std::vector<TAnimationClip> Clips;
    if (Options.Clips)
        Clips = *Options.Clips;
    else if (Sections.ModelComment)
        Clips = ClipsFromComment(*Sections.ModelComment);
    std::vector<TAnimationClip> Kept;
    for (const TAnimationClip &Clip : Clips) {
        if (Clip.First >= 0 && Clip.Last >= Clip.First)
            Kept.push_back(Clip);
        else
            Warnings.Add(ExportCode::ClipEmpty, QStringLiteral("the clip \"%1\" runs from frame %2 to %3, which is no stretch of "
                                                               "the timeline; left out")
                                                    .arg(Clip.Name)
                                                    .arg(Clip.First)
                                                    .arg(Clip.Last));
    }
    return Kept;
}

// The process's file mode mask, read without changing it (umask() would, for a moment,
// for every thread of a batch).
mode_t CreationMask()
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (Status.open(QIODevice::ReadOnly)) {
        for (QByteArray Line = Status.readLine(); !Line.isEmpty(); Line = Status.readLine()) {
            if (Line.startsWith("Umask:")) {
                bool Ok = false;
                const uint Mask = Line.mid(6).trimmed().toUInt(&Ok, 8);
                if (Ok)
                    return mode_t(Mask);
            }
        }
    }
    return 022;
}

QString SystemReason(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

// Writes Bytes to a new file beside Path and renames it over Path once it is whole and on
// disk, so an earlier file of that name stays as it was should anything fail.
QString WriteWhole(const QString &Path, const QByteArray &Bytes)
{
    const QByteArray Target = FileName8::ToBytes(Path);
    QByteArray Temporary = FileName8::ToBytes(FolderOf(Path)) + "/.tessarin-export-XXXXXX";
    const int Fd = ::mkstemp(Temporary.data());
    const QString Shown = FileName8::ForDisplay(Path);
    if (Fd < 0)
        return QStringLiteral("Cannot create file %1: %2").arg(Shown, SystemReason(errno));
    static const mode_t Mask = CreationMask();
    qsizetype Done = 0;
    int Error = 0;
    while (Done < Bytes.size() && Error == 0) {
        const ssize_t Wrote = ::write(Fd, Bytes.constData() + Done, std::size_t(Bytes.size() - Done));
        if (Wrote < 0 && errno != EINTR)
            Error = errno;
        else if (Wrote > 0)
            Done += Wrote;
    }
    if (Error == 0 && (::fchmod(Fd, 0666 & ~Mask) != 0 || ::fsync(Fd) != 0))
        Error = errno;
    if (::close(Fd) != 0 && Error == 0)
        Error = errno;
    if (Error == 0 && ::rename(Temporary.constData(), Target.constData()) != 0)
        Error = errno;
    if (Error == 0)
        return {};
    ::unlink(Temporary.constData());
    return QStringLiteral("Cannot create file %1: %2").arg(Shown, SystemReason(Error));
}

} // namespace

std::optional<TExportFormat> ExportFormatOfSuffix(const QString &Suffix)
{
    const QString Lower = Suffix.toLower();
    if (Lower == QLatin1String("glb"))
        return TExportFormat::Glb;
    if (Lower == QLatin1String("gltf"))
        return TExportFormat::Gltf;
    if (Lower == QLatin1String("obj"))
        return TExportFormat::Obj;
    return std::nullopt;
}

std::optional<TExportFormat> ExportFormatOfName(const QString &FileName)
{
    const QString Name = FileName.mid(FileName.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype Dot = Name.lastIndexOf(QLatin1Char('.'));
    return Dot > 0 ? ExportFormatOfSuffix(Name.mid(Dot + 1)) : std::nullopt;
}

QString ExportSuffix(TExportFormat Format)
{
    switch (Format) {
    case TExportFormat::Glb: return QStringLiteral("glb");
    case TExportFormat::Gltf: return QStringLiteral("gltf");
    case TExportFormat::Obj: return QStringLiteral("obj");
    }
    return {};
}

TExportResult ExportModel(const TMS3D_Model &Model, const QString &OutFileName, const TExportOptions &Options)
{
    TExportResult Result;
    TExportWarnings Warnings;
    const TMS3D_Sections Sections = ParseSections(Model);
    TExportRig Rig;
    Rig.Build(Model, Sections, Warnings);
    // A model without a file name has no folder, and its textures are not looked for.
    TExportTextures Textures(Model.FileName.isEmpty() ? QString() : FolderOf(FileName8::Absolute(Model.FileName)));
    const QString BaseName = PlainFileName(BaseNameOf(OutFileName));
    if (Options.Format == TExportFormat::Obj) {
        ExportObj({Model, Rig, Textures, Options.Frame, BaseName}, Result, Warnings);
    } else {
        const bool Binary = Options.Format == TExportFormat::Glb;
        ExportGltf({Model, Sections, Rig, Textures, ClipsToExport(Sections, Options, Warnings), Binary, BaseName}, Result,
                   Warnings);
    }
    if (Result.Files.empty() || Result.Files.front().Bytes.isEmpty())
        Result.Error = QStringLiteral("The model could not be written as %1.").arg(ExportSuffix(Options.Format).toUpper());
    Result.Warnings = Warnings.Take();
    return Result;
}

QString WriteExport(const TExportResult &Result, const QString &OutFileName)
{
    if (!Result.Error.isEmpty())
        return Result.Error;
    // The files beside the main one first, so that the main file never names a missing one.
    const QString Folder = FolderOf(OutFileName);
    for (std::size_t I = 1; I < Result.Files.size(); ++I) {
        const QString Error = WriteWhole(Folder + QLatin1Char('/') + Result.Files[I].Name, Result.Files[I].Bytes);
        if (!Error.isEmpty())
            return Error;
    }
    return Result.Files.empty() ? QString() : WriteWhole(OutFileName, Result.Files.front().Bytes);
}
