#pragma once

// The entity tree as an item model. A node is a kind and up to two indices packed into
// the model index itself, so a model of hundreds of thousands of entities costs no node
// objects, and a node's kind decides what it opens, whatever its caption says. Captions
// are made when the view asks for them, except the names that an editor panel can change
// (materials, joints): those are kept as they were at the last fill, so the tree goes on
// showing the file as it was opened.

#include "model/unit_MS3D.h"

#include <QAbstractItemModel>
#include <QTreeView>

#include <array>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

enum class TNodeKind : uint8_t {
    None,
    Model,
    Vertices,
    Triangles,
    Groups,
    Materials,
    Joints,
    Vertex,
    Triangle,
    Group,
    TriangleIndex,
    Material,
    Joint,
    KeyFramesRot,
    KeyFramesTrans,
    KeyFrameRot,
    KeyFramePos,
};

// The entity a node refers to, or none.
using TEntityRef = std::variant<std::monostate, TMS3D_Model *, TMS3D_Vertex *, TMS3D_Triangle *,
                                TMS3D_Material *, TMS3D_Joint *, TMS3D_KeyFrameRot *,
                                TMS3D_KeyFramePos *>;

// The entity of a node of that kind and those indices in Model, or none when the model
// holds no such entity (any more).
TEntityRef EntityAt(TMS3D_Model *Model, TNodeKind Kind, int Entity, int Sub);

class TEntityTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TEntityTreeModel(QObject *Parent = nullptr);

    // Removes every node, the fixed ones included.
    void Clear();
    // The root "MS3D Model" for AModel and its five empty category nodes.
    void MakeFixedNodes(TMS3D_Model *AModel);
    // Forgets the model before it is destroyed; nothing is read from it afterwards.
    void DetachModel();

    // Category is one of Vertices .. Joints.
    void RemoveChildren(TNodeKind Category);
    void FillCategory(TNodeKind Category);

    QModelIndex RootIndex() const;
    QModelIndex CategoryIndex(TNodeKind Category) const;

    static TNodeKind KindOf(const QModelIndex &Index);
    // The entity's position in its list (vertex .. joint, and the joint of a keyframe list
    // or keyframe); -1 for the fixed nodes.
    static int EntityIndexOf(const QModelIndex &Index);
    // The triangle index's or keyframe's position within its parent; -1 otherwise.
    static int SubIndexOf(const QModelIndex &Index);
    TEntityRef EntityOf(const QModelIndex &Index) const;
    QString Caption(const QModelIndex &Index) const;

    QModelIndex index(int Row, int Column, const QModelIndex &Parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &Child) const override;
    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;

private:
    using TName = std::array<char, 32>;

    struct TJointNode
    {
        TName Name;
        uint16_t NumKeyFramesRot;
        uint16_t NumKeyFramesTrans;
    };

    QModelIndex MakeIndex(int Row, TNodeKind Kind, int EntityIndex, int SubIndex) const;
    int ChildCount(TNodeKind Kind, int EntityIndex) const;

    TMS3D_Model *Model = nullptr;
    bool HasFixedNodes = false;
    // What the last fill found: the shape of the tree and the names that can go stale.
    int NumVertices = 0;
    int NumTriangles = 0;
    std::vector<uint16_t> GroupSizes;
    std::vector<TName> MaterialNames;
    std::vector<TJointNode> JointNodes;
};

// The view adds what Qt's tree view lacks: a click signal for every mouse click, wherever
// it lands, a hook that decides whether a caption may be edited, and captions that are
// never cut off.
class TEntityTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit TEntityTreeView(QWidget *Parent = nullptr);

    // Asked before a caption is edited in place; the answer is AllowEdit.
    std::function<void(QObject *Sender, const QModelIndex &Node, bool &AllowEdit)> OnEditing;

    // The node that is selected, or an invalid index.
    QModelIndex SelectedNode() const;
    void SelectNode(const QModelIndex &Node);

signals:
    void Clicked();

protected:
    void updateGeometries() override;
    // Only the left button selects: a right or middle click leaves the selection, and the
    // node the keyboard moves from, where they were.
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    // Like the platform's tree control, a node stays selected until another one is: a click
    // on empty space or a Ctrl+click on the selected node leaves the selection alone.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &Index,
                                                         const QEvent *Event = nullptr) const override;
    bool edit(const QModelIndex &Index, EditTrigger Trigger, QEvent *Event) override;

private:
    // The one column is as wide as the widest caption in view, and at least as wide as
    // the tree: a longer caption makes the tree scroll sideways instead of being cut short.
    void FitCaptionColumn();
};
