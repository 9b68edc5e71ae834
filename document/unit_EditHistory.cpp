#include "document/unit_EditHistory.h"

#include "edit/unit_EditedBytes.h"
#include "edit/unit_ModelSnapshot.h"

#include <QUndoStack>

namespace {

class TUpdateStep : public QUndoCommand
{
public:
    TUpdateStep(TEditHistory &AHistory, const TEntityAddress &APlace, const QByteArray &ABefore,
                const QByteArray &AAfter)
        : QUndoCommand(QStringLiteral("Update ") + TEditHistory::Label(APlace)), History(AHistory),
          Place(APlace), Before(ABefore), After(AAfter)
    {
    }

    void undo() override { History.Restore(Place, Before); }

    void redo() override
    {
        // The stack redoes a step as it is pushed; the update has already done that.
        if (Pushed)
            History.Restore(Place, After);
        Pushed = true;
    }

private:
    TEditHistory &History;
    TEntityAddress Place;
    QByteArray Before;
    QByteArray After;
    bool Pushed = false;
};

} // namespace

// A change of the structure: the model before it, and after it, kept from the first undo
// on (until then the model itself is the after); both copy the same lists, those the
// change may touch, as the others are the same before and after.
class TStructureStep : public QUndoCommand
{
public:
    TStructureStep(TEditHistory &AHistory, const QString &Label, std::unique_ptr<TModelSnapshot> ABefore,
                   const TEntityAddress &AFocus)
        : QUndoCommand(Label), History(AHistory), Before(std::move(ABefore)), Focus(AFocus)
    {
    }

    void undo() override
    {
        if (!After)
            After = std::make_unique<TModelSnapshot>(History.Model, Before->Lists());
        Before->RestoreInto(History.Model);
        emit History.Restructured(Focus);
    }

    void redo() override
    {
        if (Pushed) {
            After->RestoreInto(History.Model);
            emit History.Restructured(Focus);
        }
        Pushed = true;
    }

private:
    TEditHistory &History;
    std::unique_ptr<TModelSnapshot> Before;
    std::unique_ptr<TModelSnapshot> After;
    TEntityAddress Focus;
    bool Pushed = false;
};

TEditHistory::TEditHistory(TMS3D_Model &AModel, QObject *Parent)
    : QObject(Parent), Stack(new QUndoStack(this)), Model(AModel)
{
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
    Stack->push(new TUpdateStep(*this, Place, Before, After));
}

void TEditHistory::RecordStructure(const QString &Label, std::unique_ptr<TModelSnapshot> Before,
                                   const TEntityAddress &Focus)
{
    Stack->push(new TStructureStep(*this, Label, std::move(Before), Focus));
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
