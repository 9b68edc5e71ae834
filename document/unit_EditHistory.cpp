#include "document/unit_EditHistory.h"

#include "document/unit_EditCommands.h"

#include <QSignalBlocker>
#include <QUndoStack>

#include <unistd.h>

#include <algorithm>
#include <vector>

// The stack's entry for a command. It only carries the command, so that dropping the
// oldest entries can hand the others to new entries unchanged.
class TStepCommand : public QUndoCommand
{
public:
    TStepCommand(TEditHistory &AHistory, std::shared_ptr<TEditCommand> AStep)
        : QUndoCommand(AStep->Text), History(AHistory), Step(std::move(AStep))
    {
        History.HeldBytes += Step->Cost();
    }

    ~TStepCommand() override { History.HeldBytes -= Step->Cost(); }

    void undo() override { Tell(Step->Undo(History.Model)); }

    void redo() override
    {
        // The stack redoes a command as it is pushed; the change has already been made.
        if (Pushed)
            Tell(Step->Redo(History.Model));
        Pushed = true;
    }

    // The stack asks to merge only commands of one id that are next to each other, never
    // into the saved state.
    int id() const override { return Step->Key() != 0 && !History.Refilling ? MergingId : -1; }

    bool mergeWith(const QUndoCommand *Other) override
    {
        const qint64 Was = Step->Cost();
        if (!Step->MergeWith(*static_cast<const TStepCommand *>(Other)->Step))
            return false;
        History.HeldBytes += Step->Cost() - Was;
        return true;
    }

    TEditHistory &History;
    const std::shared_ptr<TEditCommand> Step;

private:
    static constexpr int MergingId = 1;
    bool Pushed = false;

    void Tell(const TDocumentChange &Change)
    {
        // A command that found none of its entities changed nothing.
        if (Change.Restructured() || !Change.Entities.empty())
            emit History.Applied(Change);
    }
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

void TEditHistory::Clear()
{
    Stack->clear();
}

void TEditHistory::SetClean()
{
    Stack->setClean();
}

void TEditHistory::Record(std::shared_ptr<TEditCommand> Command)
{
    Stack->push(new TStepCommand(*this, std::move(Command)));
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
    std::vector<std::shared_ptr<TEditCommand>> Kept;
    for (int I = Drop; I < Count; ++I)
        Kept.push_back(static_cast<const TStepCommand *>(Stack->command(I))->Step);
    const int Clean = Stack->cleanIndex();
    const int KeptClean = Clean >= Drop ? Clean - Drop : -1;
    const QSignalBlocker Quiet(Stack);
    Refilling = true;
    Stack->clear();
    for (std::size_t I = 0; I < Kept.size(); ++I) {
        if (int(I) == KeptClean)
            Stack->setClean();
        Stack->push(new TStepCommand(*this, Kept[I]));
    }
    Refilling = false;
    if (KeptClean == int(Kept.size()))
        Stack->setClean();
    else if (KeptClean < 0)
        Stack->resetClean();
}
