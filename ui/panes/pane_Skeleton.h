#pragma once

// The Skeleton pane: the joints as a tree by their parent names, every level open. A joint
// whose parent cannot be followed is a root with a warning mark; its tooltip says why.
// Dragging a joint onto another asks for that joint as its parent; dropped on the line
// between two rows, for the parent of the row that line touches (none for a root's), and
// on the empty area below the joints, for none. The pane only shows; what a selection or a drop does is the
// caller's.

#include <QByteArray>
#include <QTreeWidget>

#include <functional>
#include <vector>

class QMimeData;
class TMS3D_Model;

class TPaneSkeleton : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TPaneSkeleton(QWidget *Parent = nullptr);

    // Shows the model's joints (none for no model). Costs nothing when their names and
    // parent names are as last shown. Keeps the selection's joint number and the scroll.
    void ShowJoints(const TMS3D_Model *Model);

    // The selected joint, or -1.
    int SelectedJoint() const;
    // Selects the joint and scrolls to it (-1 clears the selection), without reporting it.
    void SelectJoint(int Joint);
    // The joint's row, or null.
    QTreeWidgetItem *ItemOf(int Joint) const;
    static int JointOf(const QTreeWidgetItem *Item);

    // What a drag of the joint carries. Only this pane takes it.
    QMimeData *JointMime(int Joint) const;

    // Asked while a joint is dragged over a row (NewParent -1: the empty area), and told
    // when it is dropped there.
    std::function<bool(int Joint, int NewParent)> CanDropJoint;
    std::function<void(int Joint, int NewParent)> DropJoint;

signals:
    // The user selected the joint.
    void JointSelected(int Joint);

protected:
    QStringList mimeTypes() const override;
    void startDrag(Qt::DropActions Actions) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;

private:
    // The joint a drag carries, or -1 when it carries none of this pane's.
    int DraggedJoint(const QMimeData *Data) const;
    // The parent a drop at Point asks for: the joint of the row there, the parent of the
    // row beside the line between two rows, or -1.
    int ParentAt(const QPoint &Point) const;
    bool Accepts(const QMimeData *Data, const QPoint &Point) const;

    std::vector<QTreeWidgetItem *> Items;
    QByteArray Shown; // the names and parent names last shown
    bool Selecting = false;
};
