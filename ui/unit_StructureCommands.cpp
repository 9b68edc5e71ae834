#include "ui/unit_StructureCommands.h"

#include "document/unit_Document.h"
#include "document/unit_EditHistory.h"
#include "document/unit_Selection.h"
#include "edit/unit_KeyFrameEdits.h"
#include "edit/unit_StructureEdits.h"
#include "scene/unit_SceneEuler.h"
#include "scene/unit_ScenePose.h"
#include "text/unit_Numbers.h"
#include "ui/editors/unit_UserAction.h"
#include "ui/panes/unit_ProblemFixes.h"
#include "ui/unit_EntityTree.h"
#include "ui/unit_TreeSelection.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QQuaternion>
#include <QVector3D>

#include <stdexcept>

namespace {

// The node to select for Focus after a change when neither it nor the one before it is
// there: its list, else its owner's.
QModelIndex ListNodeFor(const TEntityTreeModel &Tree, const TEntityAddress &Focus)
{
    QModelIndex Node;
    if (Focus.IsKeyFrame()) {
        Node = Tree.IndexOf(Focus.Owner());
        return Node.isValid() ? Tree.index(Focus.Kind == TEntityKind::KeyFrameRot ? 0 : 1, 0, Node) : Node;
    }
    return Tree.CategoryIndex(Focus.Kind);
}

} // namespace

void ShowModelStatus(QLabel *Rate, QLabel *Frames, const TMS3D_Model &Model)
{
    Rate->setText(QStringLiteral("FPS: ") + FloatToText(Model.AnimationFPS, 2));
    Frames->setText(QStringLiteral("Total frames: ") + QString::number(Model.TotalFrames));
}

TStructureCommands::TStructureCommands(TStructureCommandsParts AParts) : QObject(AParts.Window), Parts(std::move(AParts))
{
    QMenu *Menu = Parts.EditMenu;
    Menu->addSeparator();
    MenuItem_Delete = Menu->addAction(QStringLiteral("&Delete"));
    MenuItem_Delete->setObjectName(QStringLiteral("MenuItem_Delete"));
    MenuItem_Delete->setShortcut(QKeySequence::Delete);
    // Only while the tree has the focus: in a box, Delete deletes characters.
    MenuItem_Delete->setShortcutContext(Qt::WidgetShortcut);
    Parts.Tree->addAction(MenuItem_Delete);
    MenuItem_SortKeyFrames = Menu->addAction(QStringLiteral("&Sort Keyframes by Time"));
    MenuItem_SortKeyFrames->setObjectName(QStringLiteral("MenuItem_SortKeyFrames"));
    MenuItem_AddKeyFrameRot = Menu->addAction(QStringLiteral("Add &Rotation Keyframe at Current Frame"));
    MenuItem_AddKeyFrameRot->setObjectName(QStringLiteral("MenuItem_AddKeyFrameRot"));
    MenuItem_AddKeyFramePos = Menu->addAction(QStringLiteral("Add &Position Keyframe at Current Frame"));
    MenuItem_AddKeyFramePos->setObjectName(QStringLiteral("MenuItem_AddKeyFramePos"));
    connect(MenuItem_AddKeyFrameRot, &QAction::triggered, this,
            [this] { RunUserAction([this] { AddKeyFrameAtCurrentFrame(TEntityKind::KeyFrameRot); }); });
    connect(MenuItem_AddKeyFramePos, &QAction::triggered, this,
            [this] { RunUserAction([this] { AddKeyFrameAtCurrentFrame(TEntityKind::KeyFramePos); }); });
    connect(MenuItem_Delete, &QAction::triggered, this, [this] { RunUserAction([this] { DeleteSelected(); }); });
    connect(MenuItem_SortKeyFrames, &QAction::triggered, this,
            [this] { RunUserAction([this] { SortSelectedKeyFrames(); }); });
    connect(Parts.Selection, &TSelection::Changed, this, &TStructureCommands::SelectionChanged);
    connect(Parts.Document, &TDocument::Changed, this, [this](const TDocumentChange &Change) {
        if (Change.Restructured())
            RunUserAction([&] { Restructured(Change.Focus); });
        else
            EntitiesChanged(Change.Entities);
    });
    Fixes = new TProblemFixes(Parts.Window, Parts.Inspector, Parts.Document, Parts.Dialogs);
    SelectionChanged();
}

std::optional<TEntityAddress> TStructureCommands::Selected() const
{
    return Parts.Selection->Primary();
}

void TStructureCommands::SelectionChanged()
{
    const std::optional<TEntityAddress> Address = Selected();
    const bool Entity = Address && Address->Kind != TEntityKind::Model;
    MenuItem_Delete->setEnabled(Entity);
    MenuItem_Delete->setText(Entity ? QStringLiteral("&Delete ") + TEditHistory::Label(*Address)
                                    : QStringLiteral("&Delete"));
    const bool OfJoint = Address && Address->Owner().Kind == TEntityKind::Joint;
    MenuItem_SortKeyFrames->setEnabled(OfJoint);
    MenuItem_AddKeyFrameRot->setEnabled(OfJoint);
    MenuItem_AddKeyFramePos->setEnabled(OfJoint);
}

void TStructureCommands::DeleteSelected()
{
    const std::optional<TEntityAddress> Address = Selected();
    if (!Address || Address->Kind == TEntityKind::Model)
        return;
    QString Why;
    const QString Label = QStringLiteral("Delete ") + TEditHistory::Label(*Address);
    Parts.Document->EditStructure(
        Label, *Address, [&](TMS3D_Model &Model) { return DeleteEntity(Model, *Address, &Why); },
        ListsChangedByDelete(Address->Kind));
    if (!Why.isEmpty())
        throw std::runtime_error(
            QStringLiteral("Cannot delete %1: %2").arg(TEditHistory::Label(*Address), Why).toStdString());
}

void TStructureCommands::SortSelectedKeyFrames()
{
    const std::optional<TEntityAddress> Address = Selected();
    if (!Address || Address->Owner().Kind != TEntityKind::Joint)
        return;
    const TEntityAddress Joint = Address->Owner();
    Parts.Document->EditStructure(QStringLiteral("Sort Keyframes of ") + TEditHistory::Label(Joint), Joint,
                                  [&](TMS3D_Model &Model) { return SortKeyFrames(Model, Joint.Index); });
}

void TStructureCommands::AddKeyFrameAtCurrentFrame(TEntityKind Kind)
{
    const std::optional<TEntityAddress> Address = Selected();
    if (!Address || Address->Owner().Kind != TEntityKind::Joint)
        return;
    const int JointIndex = Address->Owner().Index;
    const TMS3D_Model &Model = *Parts.Document->GetModel();
    const TMS3D_Joint &Joint = Model.Joints.at(std::size_t(JointIndex));
    const QString What = Kind == TEntityKind::KeyFrameRot ? QStringLiteral("rotation") : QStringLiteral("position");
    const float Frame = Parts.Selection->Frame();
    if (Frame < 1)
        throw std::runtime_error(QStringLiteral("Cannot add a %1 keyframe: the 3D view shows the rest pose. "
                                                "Choose a frame in its animation bar first.")
                                     .arg(What)
                                     .toStdString());
    const float Time = SceneTimeOfFrame(Model, Frame);
    const int Place = KeyFramePlace(Joint, Kind, Time);
    // What the keyframes make of the joint at that time already, so the pose stays as it is.
    float Values[3] = {0, 0, 0};
    if (Kind == TEntityKind::KeyFrameRot) {
        const float Zero[3] = {0, 0, 0};
        const float(&Near)[3] = Place > 0 ? Joint.KeyFramesRot[std::size_t(Place - 1)].Rotation : Zero;
        SceneEulerAngles(SceneKeyRotationAt(Joint, Time).normalized(), Values, Near);
    } else {
        const QVector3D Position = SceneKeyPositionAt(Joint, Time);
        Values[0] = Position.x(), Values[1] = Position.y(), Values[2] = Position.z();
    }
    const TEntityAddress Added = {Kind, JointIndex, Place};
    QString Why;
    const QString Step = Kind == TEntityKind::KeyFrameRot ? QStringLiteral("Rotation") : QStringLiteral("Position");
    Parts.Document->EditStructure(
        QStringLiteral("Add %1 Keyframe to %2").arg(Step, TEditHistory::Label(Address->Owner())), Added,
        [&](TMS3D_Model &Edited) { return AddKeyFrame(Edited, JointIndex, Kind, Time, Values, &Why); });
    if (!Why.isEmpty())
        throw std::runtime_error(QStringLiteral("Cannot add a %1 keyframe to %2 at frame %3: %4")
                                     .arg(What, TEditHistory::Label(Address->Owner()), FloatToText(Frame, 2), Why)
                                     .toStdString());
}

void TStructureCommands::Restructured(const TEntityAddress &Focus)
{
    Parts.RebuildTree();
    Parts.Selection->ModelRestructured(*Parts.Document->GetModel(), Focus);
    // The tree shows the selection again also when it stayed, since filling moved its node.
    Parts.TreeSelection->ShowSelection();
    if (!Parts.Selection->Primary())
        Parts.Tree->ShowNode(ListNodeFor(*Parts.TreeModel, Focus));
    // The panel shows the entity now at that place, also when the selection stayed.
    Parts.ShowSelected();
}

void TStructureCommands::EntitiesChanged(const std::vector<TEntityAddress> &Entities)
{
    for (const TEntityAddress &Entity : Entities)
        Parts.TreeModel->RefreshEntity(Entity);
    ShowModelStatus(Parts.RateStatus, Parts.FramesStatus, *Parts.Document->GetModel());
}
