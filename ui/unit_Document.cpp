/*
 * Keeps the model, its undo history and the modified flag in step, and announces each change by
 * signal. A panel's edit arrives after the bytes have changed and is only recorded, while a
 * structural edit is run here between taking a snapshot and recording the step. Undo and redo come
 * back through the history's signals and are passed on as the same signals an edit gives.
 */
#include "ui/unit_Document.h"

#include "edit/unit_ModelSnapshot.h"
#include "edit/unit_StructureEdits.h"
#include "ui/editors/unit_EditedBytes.h"
#include "ui/unit_EditHistory.h"

#include <QUndoStack>

#include <algorithm>

TDocument::TDocument(QObject *Parent) : QObject(Parent), Model(std::make_unique<TMS3D_Model>())
{
    // The history keeps a reference to the model object, so Model must go on pointing to this same
    // object.
    History = new TEditHistory(*Model, this);
    connect(History->Stack, &QUndoStack::cleanChanged, this, [this](bool Clean) { SetModified(!Clean); });
    connect(History, &TEditHistory::Restored, this,
            [this](const TEntityAddress &Entity) { emit EntityChanged(Entity, nullptr); });
    connect(History, &TEditHistory::Restructured, this,
            [this](const TEntityAddress &Focus) { emit ModelRestructured(Focus); });
}

// The history is a QObject child, deleted by the base destructor after the members, and so after
// the model.
TDocument::~TDocument()
{
    // The steps write into the model; none may outlive it.
    History->Clear();
}

void TDocument::SetModified(bool AModified)
{
    if (IsModified == AModified)
        return;
    IsModified = AModified;
    emit ModifiedChanged(IsModified);
}

void TDocument::RecordEdit(const TEntityAddress &Entity, const QByteArray &Before, const QByteArray &After,
                           QObject *By)
{
    // A rename that reaches children has already recorded its step and announced a restructuring,
    // so nothing is left to do here.
    if (RenamesParent(Entity, Before, After))
        return;
    History->RecordUpdate(Entity, Before, After);
    emit EntityChanged(Entity, By);
}

// The joint already holds After on entry. It is put back to Before to read the old name, and stays
// so for EditStructure's snapshot. Renaming "Arm" to "Hand" while a joint has the parent name
// "Arm" changes both in one step.
bool TDocument::RenamesParent(const TEntityAddress &Entity, const QByteArray &Before, const QByteArray &After)
{
    TMS3D_Joint *Joint = Entity.Kind == TEntityKind::Joint ? Model->GetJoint(Entity.Index) : nullptr;
    if (!Joint)
        return false;
    const QByteArray New = TMS3D_FieldText(Joint->Name);
    RestoreEditedBytes(*Joint, Before);
    const QByteArray Old = TMS3D_FieldText(Joint->Name);
    // An empty old name is left out, as it would match every joint without a parent. With
    // duplicate names, only the joint that the lookup finds takes the children along.
    const bool HasChildren = Old != New && !Old.isEmpty() && JointByName(*Model, Old) == Entity.Index
        && std::any_of(Model->Joints.begin(), Model->Joints.end(),
                       [&](const TMS3D_Joint &Child) { return TMS3D_FieldText(Child.ParentName) == Old; });
    if (!HasChildren) {
        RestoreEditedBytes(*Joint, After);
        return false;
    }
    // The update and the children's new parent name are one step.
    EditStructure(QStringLiteral("Update ") + TEditHistory::Label(Entity), Entity, [&](TMS3D_Model &) {
        RestoreEditedBytes(*Joint, After);
        RenameChildren(*Model, Old, New);
        return true;
    });
    return true;
}

bool TDocument::EditStructure(const QString &Label, const TEntityAddress &Focus,
                              const std::function<bool(TMS3D_Model &)> &Edit, TModelLists Lists)
{
    // The snapshot must come before Edit. When Edit returns false the snapshot is dropped without
    // being restored, so Edit must then have left the model untouched.
    auto Before = std::make_unique<TModelSnapshot>(*Model, Lists);
    if (!Edit(*Model))
        return false;
    History->RecordStructure(Label, std::move(Before), Focus);
    emit ModelRestructured(Focus);
    return true;
}

void TDocument::ReplaceModel()
{
    emit ModelReplaced();
}

void TDocument::ClearHistory(bool KeepModified)
{
    // Read before clearing, because emptying a stack that is not clean reports it clean and so
    // resets the flag.
    const bool WasModified = IsModified;
    History->Clear();
    SetModified(KeepModified && WasModified);
}

void TDocument::MarkSaved()
{
    // A stack that is already clean sends no signal, as after ClearHistory(true), so the flag is
    // also cleared directly.
    History->SetClean();
    SetModified(false);
}

void TDocument::SetProblems(std::vector<TMS3D_Problem> Problems)
{
    CurrentProblems = std::move(Problems);
    emit ProblemsChanged();
}
