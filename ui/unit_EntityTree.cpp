#include "ui/unit_EntityTree.h"

#include "ui/editors/unit_Numbers.h"
#include "ui/editors/unit_Text8.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A node's identity packed into the index's internal id: kind, entity index, sub-index.
constexpr int IndexBits = 20;
constexpr quintptr IndexMask = (quintptr(1) << IndexBits) - 1;

static_assert(sizeof(quintptr) >= 8, "a node's identity needs a 64-bit internal id");

quintptr PackId(TNodeKind Kind, int EntityIndex, int SubIndex)
{
    return (quintptr(Kind) << (2 * IndexBits)) | (quintptr(EntityIndex) << IndexBits) | quintptr(SubIndex);
}

TNodeKind UnpackKind(quintptr Id)
{
    return TNodeKind(Id >> (2 * IndexBits));
}

bool IsCategory(TNodeKind Kind)
{
    return Kind >= TNodeKind::Vertices && Kind <= TNodeKind::Joints;
}

QString NameText(const char *Field, std::size_t Width)
{
    return Text8ToString(TMS3D_FieldText(Field, Width));
}

QString Quoted(const QString &Label, int Index, const QString &Name)
{
    return Label + QString::number(Index) + QStringLiteral(" (\"") + Name + QStringLiteral("\")");
}

// The application's style for everything but the branches, which the classic Windows style
// draws with connecting lines and boxed expand buttons.
class TTreeLinesStyle : public QProxyStyle
{
public:
    TTreeLinesStyle() : Lines(QStyleFactory::create(QStringLiteral("Windows"))) {}

    void drawPrimitive(PrimitiveElement Element, const QStyleOption *Option, QPainter *Painter,
                       const QWidget *Widget) const override
    {
        if (Element == PE_IndicatorBranch && Lines)
            Lines->drawPrimitive(Element, Option, Painter, Widget);
        else
            QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
    }

private:
    std::unique_ptr<QStyle> Lines;
};

} // namespace

TEntityTreeModel::TEntityTreeModel(QObject *Parent) : QAbstractItemModel(Parent) {}

void TEntityTreeModel::Clear()
{
    beginResetModel();
    HasFixedNodes = false;
    NumVertices = 0;
    NumTriangles = 0;
    GroupSizes.clear();
    MaterialNames.clear();
    JointNodes.clear();
    endResetModel();
}

void TEntityTreeModel::MakeFixedNodes(TMS3D_Model *AModel)
{
    Clear();
    beginInsertRows(QModelIndex(), 0, 0);
    Model = AModel;
    HasFixedNodes = true;
    endInsertRows();
}

void TEntityTreeModel::DetachModel()
{
    Clear();
    Model = nullptr;
}

void TEntityTreeModel::RemoveChildren(TNodeKind Category)
{
    const QModelIndex Parent = CategoryIndex(Category);
    const int Count = rowCount(Parent);
    if (Count == 0)
        return;
    beginRemoveRows(Parent, 0, Count - 1);
    switch (Category) {
    case TNodeKind::Vertices: NumVertices = 0; break;
    case TNodeKind::Triangles: NumTriangles = 0; break;
    case TNodeKind::Groups: GroupSizes = {}; break;
    case TNodeKind::Materials: MaterialNames = {}; break;
    case TNodeKind::Joints: JointNodes = {}; break;
    default: break;
    }
    endRemoveRows();
}

void TEntityTreeModel::FillCategory(TNodeKind Category)
{
    RemoveChildren(Category);
    if (!Model)
        return;
    const QModelIndex Parent = CategoryIndex(Category);
    int Count = 0;
    switch (Category) {
    case TNodeKind::Vertices: Count = Model->NumVertices; break;
    case TNodeKind::Triangles: Count = Model->NumTriangles; break;
    case TNodeKind::Groups: Count = Model->NumGroups; break;
    case TNodeKind::Materials: Count = Model->NumMaterials; break;
    case TNodeKind::Joints: Count = Model->NumJoints; break;
    default: return;
    }
    if (Count == 0)
        return;
    // Room first: running out of memory must not leave an insertion announced but unfinished.
    switch (Category) {
    case TNodeKind::Groups: GroupSizes.reserve(Count); break;
    case TNodeKind::Materials: MaterialNames.reserve(Count); break;
    case TNodeKind::Joints: JointNodes.reserve(Count); break;
    default: break;
    }
    beginInsertRows(Parent, 0, Count - 1);
    switch (Category) {
    case TNodeKind::Vertices: NumVertices = Count; break;
    case TNodeKind::Triangles: NumTriangles = Count; break;
    case TNodeKind::Groups:
        GroupSizes.resize(Count);
        for (int i = 0; i < Count; ++i)
            GroupSizes[i] = Model->GetGroup(i)->NumTriangles;
        break;
    case TNodeKind::Materials:
        MaterialNames.resize(Count);
        for (int i = 0; i < Count; ++i)
            std::memcpy(MaterialNames[i].data(), Model->GetMaterial(i)->Name, sizeof(TName));
        break;
    case TNodeKind::Joints:
        JointNodes.resize(Count);
        for (int i = 0; i < Count; ++i) {
            const TMS3D_Joint *Joint = Model->GetJoint(i);
            std::memcpy(JointNodes[i].Name.data(), Joint->Name, sizeof(TName));
            JointNodes[i].NumKeyFramesRot = Joint->NumKeyFramesRot;
            JointNodes[i].NumKeyFramesTrans = Joint->NumKeyFramesTrans;
        }
        break;
    default: break;
    }
    endInsertRows();
}

QModelIndex TEntityTreeModel::MakeIndex(int Row, TNodeKind Kind, int EntityIndex, int SubIndex) const
{
    return createIndex(Row, 0, PackId(Kind, EntityIndex, SubIndex));
}

QModelIndex TEntityTreeModel::RootIndex() const
{
    return HasFixedNodes ? MakeIndex(0, TNodeKind::Model, 0, 0) : QModelIndex();
}

QModelIndex TEntityTreeModel::CategoryIndex(TNodeKind Category) const
{
    if (!HasFixedNodes || !IsCategory(Category))
        return QModelIndex();
    return MakeIndex(int(Category) - int(TNodeKind::Vertices), Category, 0, 0);
}

TNodeKind TEntityTreeModel::KindOf(const QModelIndex &Index)
{
    return Index.isValid() ? UnpackKind(Index.internalId()) : TNodeKind::None;
}

int TEntityTreeModel::EntityIndexOf(const QModelIndex &Index)
{
    const TNodeKind Kind = KindOf(Index);
    if (Kind < TNodeKind::Vertex)
        return -1;
    return int((Index.internalId() >> IndexBits) & IndexMask);
}

int TEntityTreeModel::SubIndexOf(const QModelIndex &Index)
{
    switch (KindOf(Index)) {
    case TNodeKind::TriangleIndex:
    case TNodeKind::KeyFrameRot:
    case TNodeKind::KeyFramePos: return int(Index.internalId() & IndexMask);
    default: return -1;
    }
}

int TEntityTreeModel::ChildCount(TNodeKind Kind, int EntityIndex) const
{
    switch (Kind) {
    case TNodeKind::None: return HasFixedNodes ? 1 : 0;
    case TNodeKind::Model: return 5;
    case TNodeKind::Vertices: return NumVertices;
    case TNodeKind::Triangles: return NumTriangles;
    case TNodeKind::Groups: return int(GroupSizes.size());
    case TNodeKind::Materials: return int(MaterialNames.size());
    case TNodeKind::Joints: return int(JointNodes.size());
    case TNodeKind::Group: return EntityIndex < int(GroupSizes.size()) ? GroupSizes[EntityIndex] : 0;
    case TNodeKind::Joint: return 2;
    case TNodeKind::KeyFramesRot:
        return EntityIndex < int(JointNodes.size()) ? JointNodes[EntityIndex].NumKeyFramesRot : 0;
    case TNodeKind::KeyFramesTrans:
        return EntityIndex < int(JointNodes.size()) ? JointNodes[EntityIndex].NumKeyFramesTrans : 0;
    default: return 0;
    }
}

QModelIndex TEntityTreeModel::index(int Row, int Column, const QModelIndex &Parent) const
{
    if (Column != 0 || Row < 0)
        return QModelIndex();
    const TNodeKind Kind = KindOf(Parent);
    const int Entity = EntityIndexOf(Parent);
    if (Row >= ChildCount(Kind, Entity))
        return QModelIndex();
    switch (Kind) {
    case TNodeKind::None: return MakeIndex(Row, TNodeKind::Model, 0, 0);
    case TNodeKind::Model: return MakeIndex(Row, TNodeKind(int(TNodeKind::Vertices) + Row), 0, 0);
    case TNodeKind::Vertices: return MakeIndex(Row, TNodeKind::Vertex, Row, 0);
    case TNodeKind::Triangles: return MakeIndex(Row, TNodeKind::Triangle, Row, 0);
    case TNodeKind::Groups: return MakeIndex(Row, TNodeKind::Group, Row, 0);
    case TNodeKind::Materials: return MakeIndex(Row, TNodeKind::Material, Row, 0);
    case TNodeKind::Joints: return MakeIndex(Row, TNodeKind::Joint, Row, 0);
    case TNodeKind::Group: return MakeIndex(Row, TNodeKind::TriangleIndex, Entity, Row);
    case TNodeKind::Joint:
        return MakeIndex(Row, Row == 0 ? TNodeKind::KeyFramesRot : TNodeKind::KeyFramesTrans, Entity, 0);
    case TNodeKind::KeyFramesRot: return MakeIndex(Row, TNodeKind::KeyFrameRot, Entity, Row);
    case TNodeKind::KeyFramesTrans: return MakeIndex(Row, TNodeKind::KeyFramePos, Entity, Row);
    default: return QModelIndex();
    }
}

QModelIndex TEntityTreeModel::parent(const QModelIndex &Child) const
{
    const TNodeKind Kind = KindOf(Child);
    const int Entity = EntityIndexOf(Child);
    switch (Kind) {
    case TNodeKind::Vertices:
    case TNodeKind::Triangles:
    case TNodeKind::Groups:
    case TNodeKind::Materials:
    case TNodeKind::Joints: return RootIndex();
    case TNodeKind::Vertex: return CategoryIndex(TNodeKind::Vertices);
    case TNodeKind::Triangle: return CategoryIndex(TNodeKind::Triangles);
    case TNodeKind::Group: return CategoryIndex(TNodeKind::Groups);
    case TNodeKind::Material: return CategoryIndex(TNodeKind::Materials);
    case TNodeKind::Joint: return CategoryIndex(TNodeKind::Joints);
    case TNodeKind::TriangleIndex: return MakeIndex(Entity, TNodeKind::Group, Entity, 0);
    case TNodeKind::KeyFramesRot:
    case TNodeKind::KeyFramesTrans: return MakeIndex(Entity, TNodeKind::Joint, Entity, 0);
    case TNodeKind::KeyFrameRot: return MakeIndex(0, TNodeKind::KeyFramesRot, Entity, 0);
    case TNodeKind::KeyFramePos: return MakeIndex(1, TNodeKind::KeyFramesTrans, Entity, 0);
    default: return QModelIndex();
    }
}

int TEntityTreeModel::rowCount(const QModelIndex &Parent) const
{
    if (Parent.column() > 0)
        return 0;
    return ChildCount(KindOf(Parent), EntityIndexOf(Parent));
}

int TEntityTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool TEntityTreeModel::hasChildren(const QModelIndex &Parent) const
{
    return rowCount(Parent) > 0;
}

TEntityRef TEntityTreeModel::EntityOf(const QModelIndex &Index) const
{
    return EntityAt(Model, KindOf(Index), EntityIndexOf(Index), SubIndexOf(Index));
}

TEntityRef EntityAt(TMS3D_Model *Model, TNodeKind Kind, int Entity, int Sub)
{
    if (!Model)
        return {};
    switch (Kind) {
    case TNodeKind::Model: return Model;
    case TNodeKind::Vertex:
        if (TMS3D_Vertex *Vertex = Model->GetVertex(Entity))
            return Vertex;
        return {};
    case TNodeKind::Triangle:
        if (TMS3D_Triangle *Triangle = Model->GetTriangle(Entity))
            return Triangle;
        return {};
    case TNodeKind::Material:
        if (TMS3D_Material *Material = Model->GetMaterial(Entity))
            return Material;
        return {};
    case TNodeKind::Joint:
        if (TMS3D_Joint *Joint = Model->GetJoint(Entity))
            return Joint;
        return {};
    case TNodeKind::KeyFrameRot:
        if (TMS3D_Joint *Joint = Model->GetJoint(Entity); Joint && Sub >= 0 && Sub < int(Joint->KeyFramesRot.size()))
            return &Joint->KeyFramesRot[Sub];
        return {};
    case TNodeKind::KeyFramePos:
        if (TMS3D_Joint *Joint = Model->GetJoint(Entity); Joint && Sub >= 0 && Sub < int(Joint->KeyFramesTrans.size()))
            return &Joint->KeyFramesTrans[Sub];
        return {};
    default: return {};
    }
}

QString TEntityTreeModel::Caption(const QModelIndex &Index) const
{
    const int Entity = EntityIndexOf(Index);
    const int Sub = SubIndexOf(Index);
    switch (KindOf(Index)) {
    case TNodeKind::None: return QString();
    case TNodeKind::Model: return QStringLiteral("MS3D Model");
    case TNodeKind::Vertices: return QStringLiteral("Vertices");
    case TNodeKind::Triangles: return QStringLiteral("Triangles");
    case TNodeKind::Groups: return QStringLiteral("Groups");
    case TNodeKind::Materials: return QStringLiteral("Materials");
    case TNodeKind::Joints: return QStringLiteral("Joints");
    case TNodeKind::KeyFramesRot: return QStringLiteral("keyFramesRot");
    case TNodeKind::KeyFramesTrans: return QStringLiteral("keyFramesTrans");
    case TNodeKind::KeyFrameRot: return QStringLiteral("keyFramesRot# ") + QString::number(Sub);
    case TNodeKind::KeyFramePos: return QStringLiteral("KeyframePos# ") + QString::number(Sub);
    case TNodeKind::Material:
        return Quoted(QStringLiteral("Material# "), Entity,
                      NameText(MaterialNames[Entity].data(), sizeof(TName)));
    case TNodeKind::Joint:
        return Quoted(QStringLiteral("Joint# "), Entity,
                      NameText(JointNodes[Entity].Name.data(), sizeof(TName)));
    default: break;
    }
    // The rest is read from the model; its entities cannot be edited, so it stays as filled.
    if (!Model)
        return QString();
    switch (KindOf(Index)) {
    case TNodeKind::Vertex:
        if (const TMS3D_Vertex *Vertex = Model->GetVertex(Entity))
            return QStringLiteral("Vertex# ") + QString::number(Entity) + QStringLiteral(" (") +
                   FloatToText(Vertex->Position[0], 4) + QLatin1Char(',') +
                   FloatToText(Vertex->Position[1], 4) + QLatin1Char(',') +
                   FloatToText(Vertex->Position[2], 4) + QLatin1Char(')');
        break;
    case TNodeKind::Triangle:
        if (const TMS3D_Triangle *Triangle = Model->GetTriangle(Entity))
            return QStringLiteral("Triangle# ") + QString::number(Entity) + QStringLiteral(" (") +
                   QString::number(Triangle->VertexIndices[0]) + QLatin1Char(',') +
                   QString::number(Triangle->VertexIndices[1]) + QLatin1Char(',') +
                   QString::number(Triangle->VertexIndices[2]) + QLatin1Char(')');
        break;
    case TNodeKind::Group:
        if (const TMS3D_Group *Group = Model->GetGroup(Entity))
            return Quoted(QStringLiteral("Group# "), Entity, NameText(Group->Name, sizeof(Group->Name)));
        break;
    case TNodeKind::TriangleIndex:
        if (const TMS3D_Group *Group = Model->GetGroup(Entity); Group && Sub < int(Group->TriangleIndices.size()))
            return QStringLiteral("Tri Index# ") + QString::number(Sub) + QStringLiteral(" (") +
                   QString::number(Group->TriangleIndices[Sub]) + QLatin1Char(')');
        break;
    default: break;
    }
    return QString();
}

QVariant TEntityTreeModel::data(const QModelIndex &Index, int Role) const
{
    if (Role != Qt::DisplayRole || !Index.isValid())
        return QVariant();
    return Caption(Index);
}

Qt::ItemFlags TEntityTreeModel::flags(const QModelIndex &Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    // Never editable: captions are made from the model, not typed.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

TEntityTreeView::TEntityTreeView(QWidget *Parent) : QTreeView(Parent)
{
    auto *Style = new TTreeLinesStyle;
    Style->setParent(this);
    setStyle(Style);
    setTextElideMode(Qt::ElideNone);
    header()->setStretchLastSection(false);
    // The caption column is measured over the rows in view only; by default Qt measures a
    // thousand rows, and shaping that many captions on every scroll step and expand costs
    // more than the rest of the step.
    header()->setResizeContentsPrecision(0);
    // Rows scrolled into view may hold a wider caption than those before.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TEntityTreeView::FitCaptionColumn);
}

void TEntityTreeView::updateGeometries()
{
    QTreeView::updateGeometries();
    FitCaptionColumn();
}

void TEntityTreeView::FitCaptionColumn()
{
    if (!model() || model()->columnCount() == 0)
        return;
    // Measures the rows in view, never the whole tree.
    const int Width = std::max(viewport()->width(), sizeHintForColumn(0));
    if (header()->sectionSize(0) != Width)
        header()->resizeSection(0, Width);
}

QModelIndex TEntityTreeView::SelectedNode() const
{
    if (!selectionModel())
        return QModelIndex();
    const QModelIndexList Selected = selectionModel()->selectedIndexes();
    return Selected.isEmpty() ? QModelIndex() : Selected.constFirst();
}

void TEntityTreeView::SelectNode(const QModelIndex &Node)
{
    selectionModel()->setCurrentIndex(Node, QItemSelectionModel::ClearAndSelect);
}

void TEntityTreeView::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton) {
        Event->accept();
        return;
    }
    QTreeView::mousePressEvent(Event);
}

void TEntityTreeView::mouseDoubleClickEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton) {
        Event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(Event);
}

void TEntityTreeView::mouseReleaseEvent(QMouseEvent *Event)
{
    QTreeView::mouseReleaseEvent(Event);
    if (Event->button() == Qt::LeftButton)
        emit Clicked();
}

QItemSelectionModel::SelectionFlags TEntityTreeView::selectionCommand(const QModelIndex &Index,
                                                                    const QEvent *Event) const
{
    if (!Index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags Flags = QTreeView::selectionCommand(Index, Event);
    if (Flags & QItemSelectionModel::Deselect)
        return QItemSelectionModel::NoUpdate;
    return Flags;
}

bool TEntityTreeView::edit(const QModelIndex &Index, EditTrigger Trigger, QEvent *Event)
{
    bool AllowEdit = true;
    if (OnEditing && Trigger != QAbstractItemView::NoEditTriggers)
        OnEditing(this, Index, AllowEdit);
    if (!AllowEdit)
        return false;
    return QTreeView::edit(Index, Trigger, Event);
}
