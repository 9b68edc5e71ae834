#pragma once

// The undo history's commands, one class per kind of change: the bytes of one or many
// entities (what a panel's update or a drag changes), and a change of the structure (the
// copy of the lists it may touch). Each knows what it touched and says so as it is undone
// or redone, so that listeners redraw only that. A command remembers where its entities
// sit (their addresses), never a pointer: one that no longer finds an entity leaves it.

#include "document/unit_DocumentChange.h"
#include "edit/unit_ModelSnapshot.h"
#include "model/unit_EntityAddress.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class TMS3D_Model;

// Given by the source of a run of changes that are to be one step, such as a drag; 0 for
// a change that is a step of its own, such as a panel's update.
using TMergeKey = quint64;

class TEditCommand
{
public:
    explicit TEditCommand(QString AText) : Text(std::move(AText)) {}
    virtual ~TEditCommand() = default;

    // Put the model back as it was before the change, or as it was after it; each says
    // what it changed.
    virtual TDocumentChange Undo(TMS3D_Model &Model) = 0;
    virtual TDocumentChange Redo(TMS3D_Model &Model) = 0;
    // Whether Later, recorded right after this one, folds into it; this one then stands
    // for both. Only commands whose key is not 0 merge.
    virtual bool MergeWith(const TEditCommand &Later);
    virtual TMergeKey Key() const { return 0; }
    // What keeping the command costs, roughly. Changes only when a later command folds in,
    // so that what the history counts never drifts.
    qint64 Cost() const { return Bytes; }

    const QString Text;

protected:
    qint64 Bytes = 0;
};

// One entity's edited bytes (edit/unit_EditedBytes) around a change.
struct TEntityBytes
{
    TEntityAddress Entity;
    QByteArray Before;
    QByteArray After;
};

// A change of the bytes of any number of entities, each put back exactly.
class TEntityBytesCommand : public TEditCommand
{
public:
    // Changes names each entity once. Key as for TMergeKey.
    TEntityBytesCommand(QString Text, std::vector<TEntityBytes> Changes, TMergeKey Key = 0);

    TDocumentChange Undo(TMS3D_Model &Model) override;
    TDocumentChange Redo(TMS3D_Model &Model) override;
    // A later change of the same key and the same entities: this one then goes from its
    // own bytes before to the later one's after.
    bool MergeWith(const TEditCommand &Later) override;
    TMergeKey Key() const override { return MergeKey; }

    // "Update Vertex# 3", or for many "Update 300 Vertices".
    static QString LabelOf(const std::vector<TEntityAddress> &Entities);

private:
    // In the order of their addresses, so that two commands of one set compare alike.
    std::vector<TEntityBytes> Entries;
    TMergeKey MergeKey;

    TDocumentChange Put(TMS3D_Model &Model, QByteArray TEntityBytes::*Side) const;
    void Count();
};

// A change of the model's structure: the lists it may touch as they were before it, and
// as they were after it, kept from the first undo on (until then the model itself is the
// after); the other lists are the same before and after.
class TStructureCommand : public TEditCommand
{
public:
    // Model is the model as the change left it.
    TStructureCommand(QString Text, std::unique_ptr<TModelSnapshot> ABefore, const TEntityAddress &AFocus,
                      const TMS3D_Model &Model);

    TDocumentChange Undo(TMS3D_Model &Model) override;
    TDocumentChange Redo(TMS3D_Model &Model) override;

    TDocumentChange Change() const { return TDocumentChange::OfStructure(Before->Lists(), Focus); }

private:
    std::unique_ptr<TModelSnapshot> Before;
    std::unique_ptr<TModelSnapshot> After;
    TEntityAddress Focus;
};
