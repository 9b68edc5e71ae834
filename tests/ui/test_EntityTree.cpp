// The entity tree's item model on its own: shape, captions, entity references and the
// names kept from the last fill.

#include "support_Window.h"

#include "text/unit_Numbers.h"
#include "ui/unit_EntityTree.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QLocale>

#include <cstring>
#include <limits>
#include <string>

namespace {

const std::array Categories = {TEntityKind::Vertex, TEntityKind::Triangle, TEntityKind::Group,
                               TEntityKind::Material, TEntityKind::Joint};

void FillAll(TEntityTreeModel &Tree)
{
    for (TEntityKind Category : Categories)
        Tree.FillCategory(Category);
}

// The node reached from the top by these rows.
QModelIndex At(const TEntityTreeModel &Tree, std::initializer_list<int> Rows)
{
    QModelIndex Node;
    for (int Row : Rows)
        Node = Tree.index(Row, 0, Node);
    return Node;
}

class EntityTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuildSampleModel(Model);
        Tree.MakeFixedNodes(&Model);
        FillAll(Tree);
    }

    TMS3D_Model Model;
    TEntityTreeModel Tree;
};

TEST(EntityTreeModel, PassesQtModelChecksThroughFillsAndRemovals)
{
    TMS3D_Model Model;
    TEntityTreeModel Tree;
    QAbstractItemModelTester Tester(&Tree, QAbstractItemModelTester::FailureReportingMode::Fatal);

    Tree.MakeFixedNodes(&Model);
    FillAll(Tree); // the blank model: categories stay empty
    EXPECT_EQ(Tree.rowCount(Tree.CategoryIndex(TEntityKind::Vertex)), 0);

    BuildSampleModel(Model);
    FillAll(Tree);
    for (TEntityKind Category : Categories)
        Tree.RemoveChildren(Category);
    FillAll(Tree);

    // Every node's parent leads back to it, down to the keyframes.
    int Nodes = 0;
    std::function<void(const QModelIndex &)> Walk = [&](const QModelIndex &Parent) {
        for (int Row = 0; Row < Tree.rowCount(Parent); ++Row) {
            const QModelIndex Child = Tree.index(Row, 0, Parent);
            ASSERT_TRUE(Child.isValid());
            EXPECT_EQ(Tree.parent(Child), Parent);
            EXPECT_EQ(Child.row(), Row);
            ++Nodes;
            Walk(Child);
        }
    };
    Walk(QModelIndex());
    // root + 5 categories + 2 vertices + 1 triangle + 2 groups + 3 indices + 2 materials
    // + 2 joints with 2 lists each + 3 + 5 keyframes
    EXPECT_EQ(Nodes, 1 + 5 + 2 + 1 + 2 + 3 + 2 + 2 + 4 + 8);
    EXPECT_FALSE(Tree.index(3, 0, Tree.CategoryIndex(TEntityKind::Vertex)).isValid());

    Tree.Clear();
    EXPECT_EQ(Tree.rowCount(), 0);
}

TEST_F(EntityTree, CaptionsKindsAndOrder)
{
    struct TCase
    {
        std::initializer_list<int> Path;
        const char *Caption;
        std::optional<TEntityAddress> Address; // the entity the node stands for
        std::optional<TEntityKind> Lists;      // for a list node: what it lists
    };
    const TCase Cases[] = {
        {{0}, "MS3D Model", TEntityAddress::Model(), std::nullopt},
        {{0, 0}, "Vertices", std::nullopt, TEntityKind::Vertex},
        {{0, 1}, "Triangles", std::nullopt, TEntityKind::Triangle},
        {{0, 2}, "Groups", std::nullopt, TEntityKind::Group},
        {{0, 3}, "Materials", std::nullopt, TEntityKind::Material},
        {{0, 4}, "Joints", std::nullopt, TEntityKind::Joint},
        {{0, 0, 0}, "Vertex# 0 (1.0000,-2.5000,0.0000)", TEntityAddress::Vertex(0), std::nullopt},
        {{0, 0, 1}, "Vertex# 1 (0.5000,3.0000,4.0000)", TEntityAddress::Vertex(1), std::nullopt},
        {{0, 1, 0}, "Triangle# 0 (0,1,65535)", TEntityAddress::Triangle(0), std::nullopt},
        {{0, 2, 0}, "Group# 0 (\"Joint# 0 body\")", TEntityAddress::Group(0), std::nullopt},
        {{0, 2, 0, 0}, "Tri Index# 0 (7)", std::nullopt, std::nullopt},
        {{0, 2, 0, 1}, "Tri Index# 1 (7)", std::nullopt, std::nullopt},
        {{0, 2, 0, 2}, "Tri Index# 2 (2)", std::nullopt, std::nullopt},
        {{0, 2, 1}, "Group# 1 (\"\")", TEntityAddress::Group(1), std::nullopt},
        {{0, 3, 0}, "Material# 0 (\"skin\")", TEntityAddress::Material(0), std::nullopt},
        {{0, 3, 1}, "Material# 1 (\"Joint#9\")", TEntityAddress::Material(1), std::nullopt},
        {{0, 4, 0}, "Joint# 0 (\"Material#1\")", TEntityAddress::Joint(0), std::nullopt},
        {{0, 4, 0, 0}, "keyFramesRot", std::nullopt, TEntityKind::KeyFrameRot},
        {{0, 4, 0, 0, 0}, "keyFramesRot# 0", TEntityAddress::KeyFrameRot(0, 0), std::nullopt},
        {{0, 4, 0, 0, 2}, "keyFramesRot# 2", TEntityAddress::KeyFrameRot(0, 2), std::nullopt},
        {{0, 4, 0, 1}, "keyFramesTrans", std::nullopt, TEntityKind::KeyFramePos},
        {{0, 4, 0, 1, 0}, "KeyframePos# 0", TEntityAddress::KeyFramePos(0, 0), std::nullopt},
        {{0, 4, 0, 1, 4}, "KeyframePos# 4", TEntityAddress::KeyFramePos(0, 4), std::nullopt},
        {{0, 4, 1}, "Joint# 1 (\"keyFramesRot# 2\")", TEntityAddress::Joint(1), std::nullopt},
        {{0, 4, 1, 0}, "keyFramesRot", std::nullopt, TEntityKind::KeyFrameRot},
        {{0, 4, 1, 1}, "keyFramesTrans", std::nullopt, TEntityKind::KeyFramePos},
    };
    for (const TCase &Case : Cases) {
        const QModelIndex Node = At(Tree, Case.Path);
        ASSERT_TRUE(Node.isValid()) << Case.Caption;
        EXPECT_EQ(Tree.data(Node).toString().toStdString(), Case.Caption);
        EXPECT_EQ(TEntityTreeModel::AddressOf(Node), Case.Address) << Case.Caption;
        EXPECT_EQ(TEntityTreeModel::ListKindOf(Node), Case.Lists) << Case.Caption;
        // The tree finds the node of every entity it lists.
        if (Case.Address) {
            EXPECT_EQ(Tree.IndexOf(*Case.Address), Node) << Case.Caption;
        }
        EXPECT_FALSE(Tree.flags(Node) & Qt::ItemIsEditable) << Case.Caption;
    }
    // Nothing beyond the listed children.
    EXPECT_EQ(Tree.rowCount(At(Tree, {0})), 5);
    EXPECT_EQ(Tree.rowCount(At(Tree, {0, 2, 1})), 0);
    EXPECT_EQ(Tree.rowCount(At(Tree, {0, 4, 0, 0})), 3);
    EXPECT_EQ(Tree.rowCount(At(Tree, {0, 4, 0, 1})), 5);
    EXPECT_EQ(Tree.rowCount(At(Tree, {0, 4, 1, 0})), 0);
    EXPECT_EQ(Tree.rowCount(At(Tree, {0, 4, 1, 1})), 0);
}

TEST_F(EntityTree, EveryNodeRefersToItsOwnEntityOrNone)
{
    const auto Ref = [&](std::initializer_list<int> Path) { return Tree.EntityOf(At(Tree, Path)); };
    EXPECT_EQ(Ref({0}), TEntityRef(&Model));
    EXPECT_EQ(Ref({0, 0, 1}), TEntityRef(&Model.Vertices[1]));
    EXPECT_EQ(Ref({0, 1, 0}), TEntityRef(&Model.Triangles[0]));
    EXPECT_EQ(Ref({0, 2, 1}), TEntityRef(&Model.Groups[1]));
    EXPECT_EQ(Ref({0, 3, 1}), TEntityRef(&Model.Materials[1]));
    EXPECT_EQ(Ref({0, 4, 1}), TEntityRef(&Model.Joints[1]));
    EXPECT_EQ(Ref({0, 4, 0, 0, 2}), TEntityRef(&Model.Joints[0].KeyFramesRot[2]));
    EXPECT_EQ(Ref({0, 4, 0, 1, 2}), TEntityRef(&Model.Joints[0].KeyFramesTrans[2]));
    // The lists and a group's triangle indices are no entities of their own.
    for (auto Path : {std::initializer_list<int>{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 2, 0, 1},
                      {0, 4, 0, 0}, {0, 4, 0, 1}})
        EXPECT_TRUE(std::holds_alternative<std::monostate>(Ref(Path)));
}

TEST_F(EntityTree, NamesShowTheirFieldOnlyAndKeepTheLastFill)
{
    // A full 32-byte name has no terminator; the bytes after it must not show.
    std::memset(Model.Joints[0].Name, 'J', 32);
    std::memset(Model.Joints[0].ParentName, 'P', 32);
    SetName(Model.Materials[0].Name, "caf\xe9", 4); // one byte per character
    FillAll(Tree);
    EXPECT_EQ(Tree.data(At(Tree, {0, 4, 0})).toString(),
              QStringLiteral("Joint# 0 (\"%1\")").arg(QString(32, QLatin1Char('J'))));
    EXPECT_EQ(Tree.data(At(Tree, {0, 3, 0})).toString(), QStringLiteral("Material# 0 (\"caf\u00e9\")"));

    // A rename in a panel does not reach the caption until the next fill.
    Model.Materials[0].SetName("renamed");
    Model.Joints[0].SetName("moved");
    EXPECT_EQ(Tree.data(At(Tree, {0, 3, 0})).toString(), QStringLiteral("Material# 0 (\"caf\u00e9\")"));
    EXPECT_EQ(Tree.data(At(Tree, {0, 4, 0})).toString().mid(11, 3), QStringLiteral("JJJ"));
    FillAll(Tree);
    EXPECT_EQ(Tree.data(At(Tree, {0, 3, 0})).toString(), QStringLiteral("Material# 0 (\"renamed\")"));
    EXPECT_EQ(Tree.data(At(Tree, {0, 4, 0})).toString(), QStringLiteral("Joint# 0 (\"moved\")"));
}

TEST_F(EntityTree, NumbersFollowTheNumberTextRule)
{
    float SignallingNaN;
    const uint32_t Bits = 0x7f800001;
    std::memcpy(&SignallingNaN, &Bits, sizeof Bits);
    Model.Vertices[0].Position[0] = SignallingNaN;
    Model.Vertices[0].Position[1] = std::numeric_limits<float>::quiet_NaN();
    Model.Vertices[0].Position[2] = -std::numeric_limits<float>::infinity();
    Model.Vertices[1].Position[0] = -0.00004f;
    Model.Vertices[1].Position[1] = 1e20f;
    EXPECT_EQ(Tree.data(At(Tree, {0, 0, 0})).toString(), QStringLiteral("Vertex# 0 (NAN,NAN,-INF)"));
    EXPECT_EQ(Tree.data(At(Tree, {0, 0, 1})).toString(),
              QStringLiteral("Vertex# 1 (0.0000,1.00000002004087734E20,4.0000)"));

    // A comma as decimal separator shows inside and between the numbers.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RefreshDecimalSeparator();
    EXPECT_EQ(Tree.data(At(Tree, {0, 0, 1})).toString(),
              QStringLiteral("Vertex# 1 (0,0000,1,00000002004087734E20,4,0000)"));
    QLocale::setDefault(QLocale::c());
    RefreshDecimalSeparator();
}

} // namespace

namespace {

// A caption wider than the tree is shown whole: the tree scrolls sideways, also for rows
// that come into view only when scrolled to.
TEST(EntityTreeView, LongCaptionsScrollSidewaysAndAreNeverCut)
{
    TMS3D_Model Model;
    TModelBuilder Build{Model};
    for (int I = 0; I < 3000; ++I)
        Build.AddVertex(0, 0, 0);
    Build.AddMaterial("short");
    Build.AddMaterial(std::string(32, 'W').c_str());
    TEntityTreeModel Tree;
    Tree.MakeFixedNodes(&Model);
    FillAll(Tree);
    TEntityTreeView View;
    View.setModel(&Tree);
    View.setHeaderHidden(true);
    View.resize(200, 300);
    View.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
    View.expandAll();
    QApplication::processEvents();

    EXPECT_EQ(View.textElideMode(), Qt::ElideNone);
    // Short captions only in view: the column still spans the whole tree.
    EXPECT_GE(View.columnWidth(0), View.viewport()->width());

    for (const int Row : {0, 1}) {
        SCOPED_TRACE(Row);
        const QModelIndex Material = At(Tree, {0, 3, Row});
        View.scrollTo(Material);
        QApplication::processEvents();
        EXPECT_GE(View.visualRect(Material).width(), View.sizeHintForIndex(Material).width());
    }
    EXPECT_GT(View.horizontalScrollBar()->maximum(), 0);
}

} // namespace
