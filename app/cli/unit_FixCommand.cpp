#include "app/cli/unit_FixCommand.h"

#include "analysis/unit_CheckReport.h"
#include "app/cli/unit_PrintedText.h"
#include "edit/unit_ModelFixes.h"
#include "model/unit_MS3D.h"

#include <new>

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

namespace {

int FixFile(const QString &In, const QString &Out, const std::vector<TMS3D_ProblemCode> &Codes, std::FILE *Output,
            std::FILE *Err)
{
    TMS3D_Model Model;
    QString Error = LoadModelForCheck(In, Model);
    if (Error.isEmpty() && HoldsNoModel(Model.LastLoad))
        Error = QStringLiteral("%1: not a MilkShape 3D model").arg(In);
    if (Error.isEmpty() && Model.LastLoad.Status == TMS3D_LoadResult::TStatus::Refused)
        Error = QStringLiteral("%1: not a MilkShape 3D model of version 3 or 4").arg(In);
    if (!Error.isEmpty()) {
        PrintText(Err, PrintableLine(Error));
        return 2;
    }
    QString Lines;
    for (const TFixDone &Done : FixModel(Model, Codes))
        Lines += PrintableLine(In + QStringLiteral(": ") + FixLine(Done));
    PrintText(Output, Lines);
    try {
        Model.SaveToFile(Out);
    } catch (const EMS3D_FileError &Failure) {
        PrintText(Err, PrintableLine(QString::fromUtf8(Failure.what())));
        return 2;
    }
    return 0;
}

} // namespace

int RunFix(const QString &In, const QString &Out, const std::vector<TMS3D_ProblemCode> &Codes, std::FILE *Output, std::FILE *Err)
{
    try {
        return FixFile(In, Out, Codes, Output, Err);
    } catch (const std::bad_alloc &) {
        PrintText(Err, PrintableLine(QStringLiteral("%1: there is not enough memory to mend it").arg(In)));
    }
    return 2;
}
