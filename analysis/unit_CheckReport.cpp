#include "analysis/unit_CheckReport.h"

#include "model/unit_FileName.h"

#include <QStringList>

#include <algorithm>

namespace {

// A file name's bytes as JSON text: JSON carries only valid UTF-8, so each byte of the
// name that is not text is written as \xhh, as the messages write bytes, and a backslash
// of the name itself is doubled so that both stay apart and every byte can be recovered.
QString EscapedFileName(const QString &Name)
{
    QString Text;
    for (qsizetype I = 0; I < Name.size(); ++I) {
        const QChar C = Name[I];
        const bool Paired = C.isHighSurrogate() && I + 1 < Name.size() && Name[I + 1].isLowSurrogate();
        if (Paired) {
            Text += C;
            Text += Name[++I];
        } else if (C.isSurrogate()) {
            // A stand-in for one byte of 0x80 or more, which the shared escaping writes as \xhh.
            Text += EscapedBytes(FileName8::ToBytes(QString(C)));
        } else if (C == QLatin1Char('\\')) {
            Text += QStringLiteral("\\\\");
        } else {
            Text += C;
        }
    }
    return Text;
}

// JSON string text, escaped by hand so that the objects keep their documented key order.
void AppendJsonString(QByteArray &Out, const QString &Text)
{
    Out += '"';
    for (const char C : Text.toUtf8()) {
        const auto Byte = static_cast<unsigned char>(C);
        if (C == '"' || C == '\\') {
            Out += '\\';
            Out += C;
        } else if (Byte < 0x20) {
            switch (C) {
            case '\n': Out += "\\n"; break;
            case '\r': Out += "\\r"; break;
            case '\t': Out += "\\t"; break;
            default: Out += QByteArray("\\u00") + QByteArray::number(Byte, 16).rightJustified(2, '0');
            }
        } else {
            Out += C;
        }
    }
    Out += '"';
}

QString SectionLine(const char *Name, const TMS3D_SectionPart &Part)
{
    QString Line = QStringLiteral("  %1: %2").arg(QLatin1String(Name), TMS3D_SectionStateText(Part.State));
    if (Part.State == TMS3D_SectionState::Present || Part.State == TMS3D_SectionState::UnknownSubVersion)
        Line += QStringLiteral(" (sub-version %1)").arg(Part.SubVersion);
    return Line;
}

QString LoadStatusText(const TMS3D_LoadResult &Load)
{
    switch (Load.Status) {
    case TMS3D_LoadResult::TStatus::Accepted:
        return QStringLiteral("accepted");
    case TMS3D_LoadResult::TStatus::Refused:
        return QStringLiteral("refused");
    case TMS3D_LoadResult::TStatus::CutShort:
        return QStringLiteral("cut short in the %1").arg(TMS3D_SectionName(Load.Section));
    case TMS3D_LoadResult::TStatus::NotLoaded:
        break;
    }
    return QStringLiteral("not loaded");
}

// The header as the file holds it: a file that ends inside the header shows only the
// bytes it has, not the defaults of a blank model.
QString HeaderLine(const TMS3D_Model &Model)
{
    const TMS3D_LoadResult &Load = Model.LastLoad;
    constexpr qint64 IdSize = sizeof TMS3D_Header::Id;
    const bool Short = Load.Status == TMS3D_LoadResult::TStatus::CutShort && Load.Section == TMS3D_Section::Header;
    const QByteArray Id = Short ? Model.GetId().left(qsizetype(std::min(Load.EndOffset, IdSize))) : Model.GetId();
    const QString Version = Short && Load.EndOffset < TMS3D_Header::Size ? QStringLiteral("no version")
                                                                 : QStringLiteral("version %1").arg(Model.GetVersion());
    return QStringLiteral("  header: id \"%1\", %2, %3").arg(EscapedBytes(Id), Version, LoadStatusText(Load));
}

} // namespace

QString LoadModelForCheck(const QString &FileName, TMS3D_Model &Model)
{
    // The model's own reading opens by the name's exact bytes, never blocks on a pipe or a
    // device and says why it refuses one; only what it passes over in silence is told here.
    switch (FileName8::EntryKind(FileName)) {
    case FileName8::TEntry::Missing: return QStringLiteral("%1: no such file").arg(FileName);
    case FileName8::TEntry::Folder: return QStringLiteral("%1: is a folder, not a file").arg(FileName);
    case FileName8::TEntry::File:
    case FileName8::TEntry::Other:
    case FileName8::TEntry::Unreachable: break;
    }
    try {
        Model.LoadFromFile(FileName);
    } catch (const EMS3D_FileError &Error) {
        return QStringLiteral("%1: cannot be read: %2").arg(FileName, QString::fromUtf8(Error.what()));
    }
    return {};
}

TMS3D_FileReport CheckFile(const QString &FileName)
{
    TMS3D_FileReport Report;
    Report.FileName = FileName;
    TMS3D_Model Model;
    Report.ReadError = LoadModelForCheck(FileName, Model);
    // Any content a reader refuses could be called a problem, but a file without the
    // model's id is no model at all: reporting it as a model with one problem would let a
    // script take an image or a text file for a damaged model.
    if (Report.ReadError.isEmpty() && Model.LastLoad.Status == TMS3D_LoadResult::TStatus::Refused
        && !TMS3D_Model::HasModelId(Model.GetId()))
        Report.ReadError = QStringLiteral("%1: not a MilkShape 3D model").arg(FileName);
    if (Report.ReadError.isEmpty())
        Report.Problems = CheckModel(Model);
    return Report;
}

QString FormatProblemLine(const QString &FileName, const TMS3D_Problem &Problem)
{
    QString Where = ProblemEntityName(Problem);
    if (const std::optional<int> Index = ProblemIndex(Problem))
        Where += QLatin1Char(' ') + QString::number(*Index);
    return QStringLiteral("%1: %2: %3: %4").arg(FileName, Where, Problem.Code, Problem.Message);
}

QString FormatProblemLines(const std::vector<TMS3D_FileReport> &Reports)
{
    QString Out;
    for (const TMS3D_FileReport &Report : Reports)
        for (const TMS3D_Problem &Problem : Report.Problems)
            Out += FormatProblemLine(Report.FileName, Problem) + QLatin1Char('\n');
    return Out;
}

QByteArray FormatProblemsJson(const std::vector<TMS3D_FileReport> &Reports)
{
    QByteArray Out = "[";
    bool First = true;
    for (const TMS3D_FileReport &Report : Reports)
        for (const TMS3D_Problem &Problem : Report.Problems) {
            Out += First ? "\n" : ",\n";
            First = false;
            Out += "{\"file\":";
            AppendJsonString(Out, EscapedFileName(Report.FileName));
            Out += ",\"entity\":";
            AppendJsonString(Out, ProblemEntityName(Problem));
            Out += ",\"index\":";
            Out += ProblemIndex(Problem) ? QByteArray::number(*ProblemIndex(Problem)) : QByteArray("null");
            Out += ",\"code\":";
            AppendJsonString(Out, Problem.Code);
            Out += ",\"message\":";
            AppendJsonString(Out, Problem.Message);
            Out += '}';
        }
    Out += First ? "]\n" : "\n]\n";
    return Out;
}

int CheckExitStatus(const std::vector<TMS3D_FileReport> &Reports)
{
    int Status = 0;
    for (const TMS3D_FileReport &Report : Reports) {
        if (!Report.ReadError.isEmpty())
            return 2;
        if (!Report.Problems.empty())
            Status = 1;
    }
    return Status;
}

QString FormatInfo(const QString &FileName, const TMS3D_Model &Model, const TMS3D_Sections &Sections,
                   const std::vector<TMS3D_Problem> &Problems)
{
    QStringList Lines;
    Lines << FileName + QLatin1Char(':');
    Lines << HeaderLine(Model);
    Lines << QStringLiteral("  vertices %1, triangles %2, groups %3, materials %4, joints %5")
                 .arg(Model.NumVertices)
                 .arg(Model.NumTriangles)
                 .arg(Model.NumGroups)
                 .arg(Model.NumMaterials)
                 .arg(Model.NumJoints);
    Lines << QStringLiteral("  frame rate %1, total frames %2").arg(QString::number(Model.AnimationFPS)).arg(Model.TotalFrames);
    QString Comments = SectionLine("comments", Sections.Comments);
    if (Sections.Comments.State == TMS3D_SectionState::Present)
        Comments += QStringLiteral(": %1 group, %2 material, %3 joint, %4 model")
                        .arg(Sections.GroupComments.size())
                        .arg(Sections.MaterialComments.size())
                        .arg(Sections.JointComments.size())
                        .arg(Sections.ModelComment ? 1 : 0);
    Lines << Comments;
    Lines << SectionLine("vertex extras", Sections.VertexExtra);
    Lines << SectionLine("joint extras", Sections.JointExtra);
    Lines << SectionLine("model extras", Sections.ModelExtra);
    if (Model.LastLoad.TrailingCut)
        Lines << QStringLiteral("  reading stopped %1 bytes after the last joint; the rest of the file was not read")
                     .arg(Model.TrailingLimit);
    if (Sections.LeftoverBytes > 0)
        Lines << QStringLiteral("  %1 bytes follow the last section").arg(Sections.LeftoverBytes);
    Lines << QStringLiteral("  problems: %1").arg(Problems.size());
    return Lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
