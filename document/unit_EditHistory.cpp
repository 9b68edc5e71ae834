#include "document/unit_EditHistory.h"

#include "edit/unit_EditedBytes.h"
#include "edit/unit_ModelSnapshot.h"

#include <QSignalBlocker>
#include <QUndoStack>

#include <unistd.h>

#include <algorithm>
#include <vector>

// What a step does and holds. The stack's commands only carry a step, so that dropping
// the oldest commands can hand the others to new commands unchanged.
class THistoryStep
{
public:
    explicit THistoryStep(QString AText) : Text(std::move(AText)) {}
    virtual ~THistoryStep() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // Fixed when the step is recorded, so that what the history counts never drifts.
    virtual qint64 Cost() const = 0;

    const QString Text;
};

namespace {

// The command, its text and its place in the stack, roughly.
constexpr qint64 StepOverhead = 256;

class TUpdateStep : public THistoryStep
{
public:
    TUpdateStep(TEditHistory &AHistory, const TEntityAddress &APlace, const QByteArray &ABefore,
                const QByteArray &AAfter)
        : THistoryStep(QStringLiteral("Update ") + TEditHistory::Label(APlace)), History(AHistory), Place(APlace),
          Before(ABefore), After(AAfter)
    {
    }

    void Undo() override { History.Restore(Place, Before); }
    void Redo() override { History.Restore(Place, After); }
    qint64 Cost() const override { return StepOverhead + Before.size() + After.size(); }

private:
    TEditHistory &History;
    TEntityAddress Place;
    QByteArray Before;
    QByteArray After;
};

} // namespace

// A change of the structure: the model before it, and after it, kept from the first undo
// on (until then the model itself is the after); both copy the same lists, those the
// change may touch, as the others are the same before and after.
class TStructureStep : public THistoryStep
{
public:
    TStructureStep(TEditHistory &AHistory, const QString &Label, std::unique_ptr<TModelSnapshot> ABefore,
                   const TEntityAddress &AFocus)
        : THistoryStep(Label), History(AHistory), Before(std::move(ABefore)), Focus(AFocus),
          Bytes(StepOverhead + Before->Size() + TModelSnapshot::SizeOf(History.Model, Before->Lists()))
    {
    }

    void Undo() override
    {
        if (!After)
            After = std::make_unique<TModelSnapshot>(History.Model, Before->Lists());
        Before->RestoreInto(History.Model);
        emit History.Restructured(Focus);
    }

    void Redo() override
    {
        After->RestoreInto(History.Model);
        emit History.Restructured(Focus);
    }

    qint64 Cost() const override { return Bytes; }

private:
    TEditHistory &History;
    std::unique_ptr<TModelSnapshot> Before;
    std::unique_ptr<TModelSnapshot> After;
    TEntityAddress Focus;
    qint64 Bytes;
};

class TStepCommand : public QUndoCommand
{
public:
    TStepCommand(TEditHistory &AHistory, std::shared_ptr<THistoryStep> AStep)
        : QUndoCommand(AStep->Text), History(AHistory), Step(std::move(AStep))
    {
        History.HeldBytes += Step->Cost();
    }

    ~TStepCommand() override { History.HeldBytes -= Step->Cost(); }

    void undo() override { Step->Undo(); }

    void redo() override
    {
        // The stack redoes a command as it is pushed; the change has already been made.
        if (Pushed)
            Step->Redo();
        Pushed = true;
    }

    TEditHistory &History;
    const std::shared_ptr<THistoryStep> Step;

private:
    bool Pushed = false;
};

TEditHistory::TEditHistory(TMS3D_Model &AModel, QObject *Parent)
    : QObject(Parent), Stack(new QUndoStack(this)), Model(AModel)
{
}

TEditHistory::~TEditHistory()
{
    // The commands count themselves out of this history as they go.
    delete Stack;
}

qint64 TEditHistory::DefaultLimit()
{
    constexpr qint64 Cap = qint64(512) << 20;
    const long Pages = sysconf(_SC_PHYS_PAGES);
    const long PageSize = sysconf(_SC_PAGESIZE);
    if (Pages <= 0 || PageSize <= 0)
        return Cap;
    return std::min(Cap, qint64(Pages) * PageSize / 4);
}

void TEditHistory::SetLimit(qint64 Bytes)
{
    MemoryLimit = Bytes;
    DropOldest();
}

QString TEditHistory::Label(const TEntityAddress &Place)
{
    // A keyframe is named with its joint, as its number alone repeats in every joint.
    if (Place.IsKeyFrame())
        return EntityCaption(Place.Owner()) + QLatin1Char(' ') + EntityCaption(Place);
    return EntityCaption(Place);
}

void TEditHistory::RecordUpdate(const TEntityAddress &Place, const QByteArray &Before, const QByteArray &After)
{
    Record(std::make_shared<TUpdateStep>(*this, Place, Before, After));
}

void TEditHistory::RecordStructure(const QString &Label, std::unique_ptr<TModelSnapshot> Before,
                                   const TEntityAddress &Focus)
{
    Record(std::make_shared<TStructureStep>(*this, Label, std::move(Before), Focus));
}

void TEditHistory::Restore(const TEntityAddress &Place, const QByteArray &Bytes)
{
    const TEntityRef Entity = ResolveEntity(Model, Place);
    const bool Wrote = std::visit(
        [&](auto Found) {
            // Only the kinds a panel edits have bytes to put back.
            if constexpr (requires { RestoreEditedBytes(*Found, Bytes); }) {
                RestoreEditedBytes(*Found, Bytes);
                return true;
            } else {
                return false;
            }
        },
        Entity);
    if (Wrote)
        emit Restored(Place);
}

void TEditHistory::Clear()
{
    Stack->clear();
}

void TEditHistory::SetClean()
{
    Stack->setClean();
}

void TEditHistory::Record(std::shared_ptr<THistoryStep> Step)
{
    Stack->push(new TStepCommand(*this, std::move(Step)));
    DropOldest();
}

// The stack cannot let its oldest commands go, so the kept steps go into it anew, the
// saved state with them when it is among them. Only while no step is undone: then the
// kept steps are all done, and a new command's first redo rightly does nothing. The
// stack's signals stay quiet, as what they tell is the same after: the newest step on
// top, nothing to redo, and not the saved state.
void TEditHistory::DropOldest()
{
    const int Count = Stack->count();
    if (HeldBytes <= MemoryLimit || Count <= 1 || Stack->index() != Count)
        return;
    int Drop = 0;
    for (qint64 Left = HeldBytes; Left > MemoryLimit && Drop < Count - 1; ++Drop)
        Left -= static_cast<const TStepCommand *>(Stack->command(Drop))->Step->Cost();
    std::vector<std::shared_ptr<THistoryStep>> Kept;
    for (int I = Drop; I < Count; ++I)
        Kept.push_back(static_cast<const TStepCommand *>(Stack->command(I))->Step);
    const int Clean = Stack->cleanIndex();
    const int KeptClean = Clean >= Drop ? Clean - Drop : -1;
    const QSignalBlocker Quiet(Stack);
    Stack->clear();
    for (std::size_t I = 0; I < Kept.size(); ++I) {
        if (int(I) == KeptClean)
            Stack->setClean();
        Stack->push(new TStepCommand(*this, Kept[I]));
    }
    if (KeptClean == int(Kept.size()))
        Stack->setClean();
    else if (KeptClean < 0)
        Stack->resetClean();
}
