#include "model/unit_ModelLoad.h"

#include "model/unit_FileName.h"

namespace {

using TRefusal = TModelLoadOutcome::TRefusal;

TModelLoadOutcome Refused(TRefusal Refusal, QString ReaderMessage = {})
{
    TModelLoadOutcome Outcome;
    Outcome.Refusal = Refusal;
    Outcome.ReaderMessage = std::move(ReaderMessage);
    return Outcome;
}

} // namespace

TModelLoadOutcome LoadModelFile(TMS3D_Model &Model, const QString &FileName, const TModelLoader &Load)
{
    // The model's own reading opens by the name's exact bytes, never blocks on a pipe or a
    // device and says why it refuses one; only what it passes over in silence is told here.
    switch (FileName8::EntryKind(FileName)) {
    case FileName8::TEntry::Missing: return Refused(TRefusal::NoFile);
    case FileName8::TEntry::Folder: return Refused(TRefusal::Folder);
    case FileName8::TEntry::File:
    case FileName8::TEntry::Other:
    case FileName8::TEntry::Unreachable: break;
    }
    // A later save must still know what the model never read, and must not offer a file
    // that was refused.
    const TMS3D_LoadResult Earlier = Model.LastLoad;
    const QString EarlierName = Model.FileName;
    const auto KeepEarlier = [&] {
        Model.LastLoad = Earlier;
        Model.FileName = EarlierName;
    };
    // Cleared, so that only a load that read the file leaves a record.
    Model.LastLoad = TMS3D_LoadResult();
    try {
        if (Load)
            Load(Model, FileName);
        else
            Model.LoadFromFile(FileName);
    } catch (const EMS3D_FileError &Error) {
        // Raised before anything in the model changed.
        KeepEarlier();
        return Refused(TRefusal::Unreadable, QString::fromUtf8(Error.what()));
    }
    if (Model.LastLoad.Status == TMS3D_LoadResult::TStatus::NotLoaded) {
        // The file went away after it was looked at.
        KeepEarlier();
        return Refused(TRefusal::NoFile);
    }
    return {};
}

QString OpenRefusalText(const TModelLoadOutcome &Outcome, const QString &FileName)
{
    if (Outcome.Refusal == TRefusal::Unreadable)
        return Outcome.ReaderMessage;
    return QStringLiteral("Cannot open file %1").arg(FileName8::ForDisplay(FileName));
}

QString LoadRefusalLine(const TModelLoadOutcome &Outcome, const QString &FileName)
{
    switch (Outcome.Refusal) {
    case TRefusal::None: return {};
    case TRefusal::NoFile: return QStringLiteral("%1: no such file").arg(FileName);
    case TRefusal::Folder: return QStringLiteral("%1: is a folder, not a file").arg(FileName);
    case TRefusal::Unreadable: return QStringLiteral("%1: cannot be read: %2").arg(FileName, Outcome.ReaderMessage);
    }
    return {};
}
