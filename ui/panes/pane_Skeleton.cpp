#include "ui/panes/pane_Skeleton.h"

#include "model/unit_EntityAddress.h"
#include "model/unit_MS3D.h"
#include "text/unit_Text8.h"
#include "ui/panes/unit_SkeletonHierarchy.h"
#include "text/unit_PlainText.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace {

const QString JointMimeType = QStringLiteral("application/x-tessarin-joint");

// What the tree shows depends on the joints' names and parent names only, and, for a file
// cut short, on where it ended.
QByteArray ShownBytes(const TMS3D_Model &Model)
{
    QByteArray Bytes;
    Bytes.reserve(qsizetype(Model.Joints.size() * 64 + 16));
    Bytes.append(char(Model.LastLoad.Status));
    Bytes.append(QByteArray::number(Model.LastLoad.EndOffset));
    for (const TMS3D_Joint &Joint : Model.Joints) {
        Bytes.append(Joint.Name, sizeof Joint.Name);
        Bytes.append(Joint.ParentName, sizeof Joint.ParentName);
    }
    return Bytes;
}

// As the entity tree captions a joint.
QString JointCaption(const TMS3D_Joint &Joint, int Index)
{
    return EntityCaption(TEntityAddress::Joint(Index)) + QStringLiteral(" (\"")
        + Text8ToString(TMS3D_FieldText(Joint.Name)) + QStringLiteral("\")");
}

} // namespace

TPaneSkeleton::TPaneSkeleton(QWidget *Parent) : QTreeWidget(Parent)
{
    setObjectName(QStringLiteral("Skeleton"));
    setColumnCount(1);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        const int Joint = SelectedJoint();
        if (!Selecting && Joint >= 0)
            emit JointSelected(Joint);
    });
}

void TPaneSkeleton::ShowJoints(const TMS3D_Model *Model)
{
    QByteArray Now = Model ? ShownBytes(*Model) : QByteArray();
    if (Now == Shown)
        return;
    Shown = std::move(Now);
    const int Selected = SelectedJoint();
    const int Scroll = verticalScrollBar()->value();
    const bool Was = std::exchange(Selecting, true);
    clear();
    Items.clear();
    if (Model) {
        const std::vector<TSkeletonJoint> Hierarchy = SkeletonHierarchy(*Model);
        // What the model check finds wrong is a warning; a chain too deep to nest is not.
        const QIcon Warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
        const QIcon Note = style()->standardIcon(QStyle::SP_MessageBoxInformation);
        Items.reserve(Hierarchy.size());
        for (std::size_t J = 0; J < Hierarchy.size(); ++J) {
            auto *Item = new QTreeWidgetItem(QStringList{JointCaption(Model->Joints[J], int(J))});
            Item->setData(0, Qt::UserRole, int(J));
            Item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
            if (Hierarchy[J].Mark != TSkeletonMark::None) {
                Item->setIcon(0, Hierarchy[J].Mark == TSkeletonMark::TooDeep ? Note : Warning);
                Item->setToolTip(0, PlainToolTip(SkeletonMarkText(*Model, int(J), Hierarchy[J].Mark)));
            }
            Items.push_back(Item);
        }
        QList<QTreeWidgetItem *> Roots;
        for (std::size_t J = 0; J < Hierarchy.size(); ++J) {
            const int Parent = Hierarchy[J].Parent;
            if (Parent < 0)
                Roots.append(Items[J]);
            else
                Items[std::size_t(Parent)]->addChild(Items[J]);
        }
        addTopLevelItems(Roots);
        expandAll();
    }
    SelectJoint(Selected);
    // The scroll bar's range follows the rows once they are laid out.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(Scroll);
    Selecting = Was;
}

int TPaneSkeleton::JointOf(const QTreeWidgetItem *Item)
{
    return Item ? Item->data(0, Qt::UserRole).toInt() : -1;
}

QTreeWidgetItem *TPaneSkeleton::ItemOf(int Joint) const
{
    return Joint >= 0 && std::size_t(Joint) < Items.size() ? Items[std::size_t(Joint)] : nullptr;
}

int TPaneSkeleton::SelectedJoint() const
{
    const QList<QTreeWidgetItem *> Selected = selectedItems();
    return Selected.isEmpty() ? -1 : JointOf(Selected.constFirst());
}

void TPaneSkeleton::SelectJoint(int Joint)
{
    QTreeWidgetItem *Item = ItemOf(Joint);
    if (SelectedJoint() == JointOf(Item))
        return;
    const bool Was = std::exchange(Selecting, true);
    if (Item) {
        setCurrentItem(Item);
        scrollToItem(Item);
    } else {
        clearSelection();
    }
    Selecting = Was;
}

namespace {

// A drag names the pane it came from, so that a joint number from another window or
// another run of the program is never taken for one of this model's.
QByteArray DragSource(const TPaneSkeleton *Pane)
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '-' + QByteArray::number(quintptr(Pane));
}

} // namespace

QMimeData *TPaneSkeleton::JointMime(int Joint) const
{
    auto *Data = new QMimeData;
    Data->setData(JointMimeType, DragSource(this) + ' ' + QByteArray::number(Joint));
    return Data;
}

int TPaneSkeleton::DraggedJoint(const QMimeData *Data) const
{
    if (!Data || !Data->hasFormat(JointMimeType))
        return -1;
    const QByteArray Bytes = Data->data(JointMimeType);
    const qsizetype Space = Bytes.lastIndexOf(' ');
    if (Space < 0 || Bytes.left(Space) != DragSource(this))
        return -1;
    bool Number = false;
    const int Joint = Bytes.mid(Space + 1).toInt(&Number);
    return Number && ItemOf(Joint) ? Joint : -1;
}

int TPaneSkeleton::ParentAt(const QPoint &Point) const
{
    const QTreeWidgetItem *Item = itemAt(Point);
    if (!Item)
        return -1;
    // The edges of a row are between two rows, where the view draws a line, as Qt's views
    // tell them apart.
    const QRect Row = visualItemRect(Item);
    const int Edge = std::clamp(qRound(Row.height() / 5.5), 2, 12);
    const bool Between = Point.y() - Row.top() < Edge || Row.bottom() - Point.y() < Edge;
    return JointOf(Between ? Item->parent() : Item);
}

bool TPaneSkeleton::Accepts(const QMimeData *Data, const QPoint &Point) const
{
    const int Joint = DraggedJoint(Data);
    return Joint >= 0 && CanDropJoint && CanDropJoint(Joint, ParentAt(Point));
}

QStringList TPaneSkeleton::mimeTypes() const
{
    return {JointMimeType};
}

void TPaneSkeleton::startDrag(Qt::DropActions)
{
    QTreeWidgetItem *Item = currentItem();
    if (!Item)
        return;
    // Only the drop changes anything: the rows stay where they are until the model says
    // otherwise.
    auto *Drag = new QDrag(this);
    Drag->setMimeData(JointMime(JointOf(Item)));
    Drag->setPixmap(viewport()->grab(visualItemRect(Item)));
    Drag->exec(Qt::MoveAction);
}

void TPaneSkeleton::dragMoveEvent(QDragMoveEvent *Event)
{
    // The view draws where the drop would go and scrolls near the edges.
    QTreeWidget::dragMoveEvent(Event);
    if (Accepts(Event->mimeData(), Event->position().toPoint()))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TPaneSkeleton::dropEvent(QDropEvent *Event)
{
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    const QPoint Point = Event->position().toPoint();
    if (!Accepts(Event->mimeData(), Point) || !DropJoint) {
        Event->ignore();
        return;
    }
    Event->acceptProposedAction();
    DropJoint(DraggedJoint(Event->mimeData()), ParentAt(Point));
}
