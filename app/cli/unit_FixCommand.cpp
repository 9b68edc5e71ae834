#include "app/cli/unit_FixCommand.h"

#include "analysis/unit_CheckReport.h"
#include "edit/unit_ModelFixes.h"
#include "model/unit_FileName.h"
#include "model/unit_MS3D.h"

namespace {

void Print(std::FILE *Stream, const QString &Text)
{
    const QByteArray Bytes = FileName8::ToBytes(Text);
    std::fwrite(Bytes.constData(), 1, static_cast<std::size_t>(Bytes.size()), Stream);
}

} // namespace

QString ReadFixCodes(const QStringList &Texts, std::vector<TMS3D_ProblemCode> &Codes)
{
    for (const QString &Text : Texts) {
        const std::optional<TMS3D_ProblemCode> Code = FindProblemCode(Text.toStdString());
        if (!Code)
            return QStringLiteral("--code %1: the check has no such code.").arg(Text);
        if (!HasFix(*Code))
            return QStringLiteral("--code %1: problems of this code have no fix.").arg(Text);
        Codes.push_back(*Code);
    }
    return {};
}

int RunFix(const QString &In, const QString &Out, const std::vector<TMS3D_ProblemCode> &Codes, std::FILE *Output,
           std::FILE *Err)
{
    TMS3D_Model Model;
    QString Error = LoadModelForCheck(In, Model);
    if (Error.isEmpty() && Model.LastLoad.Status == TMS3D_LoadResult::TStatus::Refused)
        Error = QStringLiteral("%1: not a MilkShape 3D model of version 3 or 4").arg(In);
    if (Error.isEmpty() && Model.LastLoad.Status == TMS3D_LoadResult::TStatus::CutShort)
        Error = QStringLiteral("%1: the data ends early, so nothing is mended or written").arg(In);
    if (!Error.isEmpty()) {
        Print(Err, Error + QLatin1Char('\n'));
        return 2;
    }
    QString Lines;
    for (const TFixDone &Done : FixModel(Model, Codes))
        Lines += In + QStringLiteral(": ") + FixLine(Done) + QLatin1Char('\n');
    Print(Output, Lines);
    try {
        Model.SaveToFile(Out);
    } catch (const EMS3D_FileError &Failure) {
        Print(Err, QString::fromUtf8(Failure.what()) + QLatin1Char('\n'));
        return 2;
    }
    return 0;
}
