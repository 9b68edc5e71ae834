#include "app/cli/unit_ImportCommand.h"

#include "import/unit_GltfImport.h"
#include "model/unit_FileName.h"
#include "model/unit_MS3D.h"

#include <QCommandLineParser>

namespace {

const QString AnimationOption = QStringLiteral("animation");

bool IsGltfName(const QString &Name)
{
    return Name.endsWith(QLatin1String(".glb"), Qt::CaseInsensitive)
        || Name.endsWith(QLatin1String(".gltf"), Qt::CaseInsensitive);
}

void Print(std::FILE *Stream, const QString &Text)
{
    const QByteArray Bytes = FileName8::ToBytes(Text);
    std::fwrite(Bytes.constData(), 1, static_cast<std::size_t>(Bytes.size()), Stream);
}

} // namespace

void AddImportOptions(QCommandLineParser &Parser)
{
    Parser.addOption(QCommandLineOption(
        AnimationOption,
        QStringLiteral("With --convert from glTF: the animation to bring in, by name or index, or all (the default: "
                       "one after another, each recorded as a clip)."),
        QStringLiteral("NAME|INDEX|all")));
}

bool ImportRequested(const QCommandLineParser &Parser)
{
    const QStringList Files = Parser.positionalArguments();
    return Parser.isSet(QStringLiteral("convert")) && !Files.isEmpty() && IsGltfName(Files.first());
}

TImportLine ParseImportLine(const QCommandLineParser &Parser, QString &Error)
{
    const QStringList Files = Parser.positionalArguments();
    TImportLine Line;
    if (Files.size() != 2) {
        Error = QStringLiteral("--convert from glTF takes IN.glb or IN.gltf and OUT.ms3d.");
        return Line;
    }
    Line.Input = Files[0];
    Line.Output = Files[1];
    if (!Line.Output.endsWith(QLatin1String(".ms3d"), Qt::CaseInsensitive))
        Error = QStringLiteral("--convert from glTF writes a .ms3d file.");
    if (Parser.isSet(AnimationOption))
        Line.Animation = Parser.value(AnimationOption);
    return Line;
}

int RunImport(const TImportLine &Line, std::FILE *Err)
{
    TMS3D_Model Model;
    TGltfImportOptions Options;
    Options.Animation = Line.Animation;
    const TGltfImportResult Result = ImportGltfFile(Line.Input, Model, Options);
    if (!Result.Ok) {
        Print(Err, QStringLiteral("%1: %2\n").arg(Line.Input, Result.Error));
        return 2;
    }
    for (const TGltfWarning &Warning : Result.Warnings)
        Print(Err, QStringLiteral("%1: warning: %2: %3\n").arg(Line.Input, Warning.Code, Warning.Message));
    try {
        SaveGltfImport(Model, Result.Images, Line.Output);
    } catch (const EMS3D_FileError &Failure) {
        Print(Err, QString::fromUtf8(Failure.what()) + QLatin1Char('\n'));
        return 2;
    }
    return 0;
}
