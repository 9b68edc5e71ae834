#pragma once

// The entity tree as an item model. A node is a kind and up to two indices packed into
// the model index itself, so a model of hundreds of thousands of entities costs no node
// objects, and a node's entity address decides what it opens, whatever its caption says. Captions
// are made when the view asks for them, except the names of materials and joints, which are
// kept from the last fill and taken again when their entity changes.

#include "model/unit_EntityAddress.h"
#include "model/unit_MS3D.h"

#include <QAbstractItemModel>
#include <QTreeView>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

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

    // Category is one of Vertex .. Joint: the list of those entities below the root.
    void RemoveChildren(TEntityKind Category);
    void FillCategory(TEntityKind Category);

    // The entity's bytes changed in place: its node shows its caption as it now is.
    void RefreshEntity(const TEntityAddress &Address);

    QModelIndex RootIndex() const;
    QModelIndex CategoryIndex(TEntityKind Category) const;
    // The node of the entity at Address, as far as the last fill listed it; invalid
    // when it did not.
    QModelIndex IndexOf(const TEntityAddress &Address) const;

    // The entity a node stands for: the root is the model, an entity's node the entity.
    // None for the five lists, a joint's two keyframe lists and a group's triangle
    // indices, which are no entities of their own.
    static std::optional<TEntityAddress> AddressOf(const QModelIndex &Node);
    // For the five lists and a joint's two keyframe lists: the kind they list.
    static std::optional<TEntityKind> ListKindOf(const QModelIndex &Node);
    // For a group's triangle index: the group and the index's place in its list.
    static std::optional<std::pair<int, int>> TriangleIndexOf(const QModelIndex &Node);
    // The entity the node stands for, resolved in the model; none when it stands for none.
    TEntityRef EntityOf(const QModelIndex &Node) const;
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

    // What a node is, packed with up to two indices into the model index itself.
    enum class TShape : uint8_t {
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

    struct TJointNode
    {
        TName Name;
        uint16_t NumKeyFramesRot;
        uint16_t NumKeyFramesTrans;
    };

    static TShape ShapeOf(const QModelIndex &Index);
    static int EntityIndexOf(const QModelIndex &Index);
    static int SubIndexOf(const QModelIndex &Index);
    static TShape CategoryShape(TEntityKind Category);
    QModelIndex MakeIndex(int Row, TShape Shape, int EntityIndex, int SubIndex) const;
    int ChildCount(TShape Shape, int EntityIndex) const;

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
// it lands, and captions that are never cut off.
class TEntityTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit TEntityTreeView(QWidget *Parent = nullptr);

    // The node that is selected, or an invalid index; of several, the current one.
    QModelIndex SelectedNode() const;
    void SelectNode(const QModelIndex &Node);
    // Opens the parents of the entity's node, selects it alone and scrolls to it; false
    // when the tree lists no such entity.
    bool ShowAddress(const TEntityAddress &Address,
                     QAbstractItemView::ScrollHint Hint = QAbstractItemView::EnsureVisible);
    // The same for a node that may be no entity, such as a list.
    bool ShowNode(const QModelIndex &Node, QAbstractItemView::ScrollHint Hint = QAbstractItemView::EnsureVisible);
    // The entities' nodes as the selection, Primary's current and scrolled to. A click
    // still selects one node: only a caller selects several.
    void ShowAddresses(const std::vector<TEntityAddress> &Addresses, const TEntityAddress &Primary);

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

private:
    void ExpandAbove(const QModelIndex &Node);
    // The one column is as wide as the widest caption in view, and at least as wide as
    // the tree: a longer caption makes the tree scroll sideways instead of being cut short.
    void FitCaptionColumn();
};
