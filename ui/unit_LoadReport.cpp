#include "ui/unit_LoadReport.h"

#include "model/unit_FileName.h"
#include "text/unit_MessageText.h"
#include "text/unit_Text8.h"

// Every placeholder is filled in one pass, so a "%1" in a file name or an id stays text.
QString LoadWarningText(const TMS3D_Model &Model, const QString &FileName)
{
    const TMS3D_LoadResult &Load = Model.LastLoad;
    const QString Shown = FileName8::ForDisplay(FileName);
    switch (Load.Status) {
    case TMS3D_LoadResult::TStatus::Refused:
        return QStringLiteral("%1 is not a MilkShape 3D model this program reads: its id is \"%2\" and its "
                              "version %3. The model is now empty; saving will write what the model now "
                              "holds.")
            .arg(Shown, QuotedText(Text8ToString(TMS3D_FieldText(Load.Id.constData(), Load.Id.size()))),
                 QString::number(Load.Version));
    case TMS3D_LoadResult::TStatus::CutShort:
        return QStringLiteral("%1 ends early: the data ended after %2 bytes, in the %3. The model holds what "
                              "was read up to there; saving will write what the model now holds. Fix Everything "
                              "in the Problems pane keeps what was read as a whole model and mends the rest.")
            .arg(Shown, QString::number(Load.EndOffset), TMS3D_SectionName(Load.Section));
    case TMS3D_LoadResult::TStatus::Accepted:
        if (!Load.TrailingCut)
            return QString();
        return QStringLiteral("%1 goes on for more than %2 bytes after its last joint, far more than a model "
                              "file holds there; reading stopped at that point. The model holds what was read "
                              "up to there; saving will write what the model now holds, without the rest.")
            .arg(Shown, QString::number(Model.TrailingLimit));
    default: return QString();
    }
}

QString SaveLossQuestion(const TMS3D_Model &Model, const QString &Target)
{
    return QStringLiteral("%1 goes on after the first %2 bytes that follow its last joint, and that rest was "
                          "never read. Saving over it drops the rest for good. Save over %1 anyway?")
        .arg(FileName8::ForDisplay(Target), QString::number(Model.TrailingBytes.size()));
}

QString ForeignFileQuestion(const QString &Target)
{
    if (!TMS3D_Model::HoldsOtherContent(Target))
        return QString();
    return QStringLiteral("%1 is not a MilkShape 3D model; its content would be lost. Save over it anyway?")
        .arg(FileName8::ForDisplay(Target));
}
