// The real main window, driven in-process with its dialogs answered from a script.

#include "support_WindowTest.h"
#include "tests/support/fixture_files.h"

#include "model/unit_FileName.h"

#include "ui/editors/frame_Joint.h"
#include "ui/editors/frame_KeyframePos.h"
#include "ui/editors/frame_KeyframeRot.h"
#include "ui/editors/frame_Material.h"
#include "ui/editors/frame_Model.h"
#include "ui/editors/unit_UserAction.h"
#include "ui/form_Main.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <new>

namespace {

enum class TPanel { None, Model, Material, Joint, KeyFramePos, KeyFrameRot };

// Holds an exclusive lock on a file from a descriptor of its own, as another program
// writing the file would; the model then can neither open nor replace it.
class THeldFile
{
public:
    explicit THeldFile(const QString &Path) : Fd(::open(QFile::encodeName(Path).constData(), O_RDWR | O_CREAT, 0644))
    {
        EXPECT_GE(Fd, 0);
        EXPECT_EQ(::flock(Fd, LOCK_EX | LOCK_NB), 0);
    }
    ~THeldFile() { ::close(Fd); }
    THeldFile(const THeldFile &) = delete;
    THeldFile &operator=(const THeldFile &) = delete;

private:
    int Fd;
};

float SignallingNaN()
{
    float Value;
    const uint32_t Bits = 0x7f800001;
    std::memcpy(&Value, &Bits, sizeof Bits);
    return Value;
}

class MainForm : public TWindowTest
{
protected:
    QString PathOf(const QString &Name) const { return Dir.filePath(Name); }

    QString WriteSample(const QString &Name = QStringLiteral("sample.ms3d"))
    {
        return WriteModel(Name, BuildSampleModel);
    }

    void Open(const QString &Path)
    {
        Dialogs.FileAnswers.push_back(Path);
        Form->MenuItem_OpenMS3DFile->trigger();
    }

    void Save(const std::optional<QString> &Path)
    {
        Dialogs.FileAnswers.push_back(Path);
        Form->MenuItem_SaveMS3DFile->trigger();
    }

    QString Caption(const QModelIndex &Index) const { return Index.data().toString(); }

    void Select(std::initializer_list<int> Rows)
    {
        const QModelIndex Index = Node(Rows);
        ASSERT_TRUE(Index.isValid());
        Form->TreeView_Entities->SelectNode(Index);
    }

    // A real mouse click on a node, or on the tree's empty area below the last row.
    void ClickOn(const QModelIndex &Index)
    {
        QTreeView *Tree = Form->TreeView_Entities;
        Tree->scrollTo(Index);
        const QPoint Where = Index.isValid() ? Tree->visualRect(Index).center()
                                             : QPoint(5, Tree->viewport()->height() - 3);
        QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, Where);
    }

    // The entity panel on top, or the model panel when none of the others is shown.
    TPanel VisiblePanel() const
    {
        const std::pair<QWidget *, TPanel> Others[] = {{Form->FrameMaterial, TPanel::Material},
                                                       {Form->FrameJoint, TPanel::Joint},
                                                       {Form->FrameKeyFramePos, TPanel::KeyFramePos},
                                                       {Form->FrameKeyFrameRot, TPanel::KeyFrameRot}};
        TPanel Shown = Form->FrameModel->isVisible() ? TPanel::Model : TPanel::None;
        int Count = 0;
        for (const auto &[Panel, Kind] : Others)
            if (Panel->isVisible()) {
                Shown = Kind;
                ++Count;
            }
        EXPECT_LE(Count, 1) << "only one entity panel may be shown";
        return Shown;
    }

    // The title as the window system shows it.
    QString ShownTitle() const { return Form->windowHandle()->title(); }

    QString StatusText(int Panel) const { return Form->StatusBar_Panels[Panel]->text(); }

    bool IsCollapsed(std::initializer_list<int> Rows) const { return !Form->TreeView_Entities->isExpanded(Node(Rows)); }

};

TEST_F(MainForm, StartsBlankWithTheFixedNodesAndEveryControlInPlace)
{
    EXPECT_EQ(ShownTitle(), QStringLiteral("Tessarin - Blank MS3D"));
    EXPECT_EQ(Form->CurrentFileName(), QStringLiteral("Blank MS3D"));
    EXPECT_FALSE(Form->Modified());
    EXPECT_EQ(Form->Model()->NumVertices + Form->Model()->NumJoints, 0);
    // The side panes, shown at start, widen the window by their area; its own part keeps its size.
    const int Area = Form->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, Form.get()) +
                     TSidePanes::AreaWidth;
    EXPECT_EQ(Form->size(), QSize(870 + Area, 640));
    EXPECT_EQ(Form->centralWidget()->width(), 870);
    const QPoint Centre = Form->screen()->availableGeometry().center();
    EXPECT_LE((Form->frameGeometry().center() - Centre).manhattanLength(), 2);

    // The tree: the root with its five categories, all expanded, none selected.
    auto *Tree = Form->TreeModel_Entities;
    ASSERT_EQ(Tree->rowCount(), 1);
    EXPECT_EQ(Form->NodeModel, Node({0}));
    EXPECT_EQ(Caption(Form->NodeModel), QStringLiteral("MS3D Model"));
    const QPersistentModelIndex Categories[] = {Form->NodeVertices, Form->NodeTriangles, Form->NodeGroups,
                                                Form->NodeMaterials, Form->NodeJoints};
    const char *Names[] = {"Vertices", "Triangles", "Groups", "Materials", "Joints"};
    ASSERT_EQ(Tree->rowCount(Form->NodeModel), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Categories[i], Node({0, i}));
        EXPECT_EQ(Caption(Categories[i]), QLatin1String(Names[i]));
        EXPECT_EQ(Tree->rowCount(Categories[i]), 0);
    }
    EXPECT_TRUE(Form->TreeView_Entities->isExpanded(Form->NodeModel));
    EXPECT_FALSE(Form->TreeView_Entities->SelectedNode().isValid());
    EXPECT_EQ(Form->TreeView_Entities->indentation(), 19);
    EXPECT_TRUE(Form->TreeView_Entities->uniformRowHeights());
    EXPECT_EQ(Form->TreeView_Entities->selectionMode(), QAbstractItemView::SingleSelection);

    EXPECT_EQ(StatusText(0), QString());
    EXPECT_EQ(StatusText(1), QString());
    EXPECT_EQ(Form->StatusBar->height(), 19);
    EXPECT_EQ(Form->StatusBar_Panels[0]->width(), 100);

    EXPECT_EQ(Form->GroupBox1->title(), QStringLiteral("MS3D File Entities"));
    EXPECT_EQ(Form->GroupBox_EditEntity->title(), QStringLiteral("Edit/View MS3D Entity"));
    EXPECT_EQ(Form->GroupBox1->width(), 313);
    EXPECT_EQ(Form->Splitter1->handleWidth(), 8);

    // The File menu: three items in order, access keys, no shortcuts.
    EXPECT_EQ(Form->MenuItem_File->title(), QStringLiteral("&File"));
    const QList<QAction *> Items = Form->MenuItem_File->actions();
    ASSERT_EQ(Items.size(), 3);
    EXPECT_EQ(Items[0], Form->MenuItem_OpenMS3DFile);
    EXPECT_EQ(Items[1], Form->MenuItem_SaveMS3DFile);
    EXPECT_EQ(Items[2], Form->MenuItem_Exit);
    EXPECT_EQ(Items[0]->text(), QStringLiteral("&Open MS3D File"));
    EXPECT_EQ(Items[1]->text(), QStringLiteral("&Save MS3D File"));
    EXPECT_EQ(Items[2]->text(), QStringLiteral("E&xit"));
    for (QAction *Item : Items)
        EXPECT_TRUE(Item->shortcut().isEmpty());

    // The panels: all hidden, in the host, at one corner, stacked in creation order.
    const QWidget *Panels[] = {Form->FrameModel, Form->FrameMaterial, Form->FrameJoint, Form->FrameKeyFramePos,
                               Form->FrameKeyFrameRot};
    const QObjectList Stack = Form->GroupBox_EditEntity->children();
    qsizetype Previous = -1;
    for (const QWidget *Panel : Panels) {
        EXPECT_TRUE(Panel->isHidden());
        EXPECT_EQ(Panel->parentWidget(), Form->GroupBox_EditEntity);
        EXPECT_EQ(Panel->pos(), QPoint(10, 15));
        EXPECT_TRUE(Panel->autoFillBackground()) << "a panel must hide the one below it";
        EXPECT_GE(Panel->width(), Form->FrameModel->width());
        EXPECT_GE(Panel->height(), Form->FrameModel->height());
        EXPECT_GT(Stack.indexOf(Panel), Previous);
        Previous = Stack.indexOf(Panel);
    }
    EXPECT_EQ(Form->FrameModel->size(), QSize(320, 240));
    EXPECT_EQ(Form->FrameJoint->size(), QSize(320, 417));
    EXPECT_EQ(Form->FrameMaterial->size(), QSize(480, 240));

    // A click before anything is selected changes nothing.
    ClickOn(QModelIndex());
    EXPECT_EQ(VisiblePanel(), TPanel::None);
    EXPECT_TRUE(Dialogs.Errors.empty());

    // Switching the side area's panes off from the View menu gives back the window's own size.
    for (QAction *Toggle : Form->MenuItem_View->actions())
        if (Toggle->isChecked())
            Toggle->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->size(), QSize(870, 640));
}

TEST_F(MainForm, CaptionsAreNeverEditedInPlace)
{
    QTreeView *Tree = Form->TreeView_Entities;
    ClickOn(Form->NodeModel);
    ASSERT_EQ(Tree->currentIndex(), QModelIndex(Form->NodeModel));
    QTest::keyClick(Tree, Qt::Key_F2);
    EXPECT_TRUE(Tree->viewport()->findChildren<QLineEdit *>().isEmpty());
    QTest::mouseDClick(Tree->viewport(), Qt::LeftButton, {}, Tree->visualRect(Form->NodeVertices).center());
    EXPECT_TRUE(Tree->viewport()->findChildren<QLineEdit *>().isEmpty());
    bool AllowEdit = true;
    Form->TreeView_EntitiesEditing(Tree, Form->NodeModel, AllowEdit);
    EXPECT_FALSE(AllowEdit);
}

TEST_F(MainForm, SelectingTheRootAtStartShowsTheBlankModel)
{
    Select({0, 3});
    EXPECT_EQ(VisiblePanel(), TPanel::None);
    ClickOn(Form->NodeModel);
    EXPECT_EQ(VisiblePanel(), TPanel::Model);
    EXPECT_EQ(Form->FrameModel->Entity, Form->Model());
    EXPECT_EQ(Form->FrameModel->Edit_FPS->text(), QStringLiteral("24.0000"));
}

// Each node kind opens its own panel with its own entity, whatever its caption holds.
TEST_F(MainForm, DispatchFollowsTheNodeKind)
{
    Open(WriteSample());
    TMS3D_Model &Model = *Form->Model();
    struct TCase
    {
        std::initializer_list<int> Path;
        TPanel Panel;
        const void *Entity;
    };
    const TCase Cases[] = {
        {{0, 3, 0}, TPanel::Material, &Model.Materials[0]},
        {{0, 0}, TPanel::Model, nullptr},
        {{0, 1}, TPanel::Model, nullptr},
        {{0, 2}, TPanel::Model, nullptr},
        {{0, 3}, TPanel::Model, nullptr},
        {{0, 4}, TPanel::Model, nullptr},
        {{0, 0, 0}, TPanel::Model, nullptr},
        {{0, 1, 0}, TPanel::Model, nullptr},
        {{0, 2, 0}, TPanel::Model, nullptr},     // a group named "Joint# 0 body"
        {{0, 2, 0, 1}, TPanel::Model, nullptr},
        {{0, 3, 1}, TPanel::Material, &Model.Materials[1]}, // named "Joint#9"
        {{0, 4, 0}, TPanel::Joint, &Model.Joints[0]},       // named "Material#1"
        {{0, 4, 1}, TPanel::Joint, &Model.Joints[1]},       // named "keyFramesRot# 2"
        {{0, 4, 0, 0}, TPanel::Model, nullptr},
        {{0, 4, 0, 1}, TPanel::Model, nullptr},
        {{0, 4, 0, 0, 2}, TPanel::KeyFrameRot, &Model.Joints[0].KeyFramesRot[2]},
        {{0, 4, 0, 1, 4}, TPanel::KeyFramePos, &Model.Joints[0].KeyFramesTrans[4]},
        {{0}, TPanel::Model, &Model},
    };
    for (const TCase &Case : Cases) {
        const QModelIndex Index = Node(Case.Path);
        ASSERT_TRUE(Index.isValid());
        Form->TreeView_Entities->SelectNode(Index);
        SCOPED_TRACE(Caption(Index).toStdString());
        EXPECT_EQ(VisiblePanel(), Case.Panel);
        const void *Shown = nullptr;
        switch (Case.Panel) {
        case TPanel::Material: Shown = Form->FrameMaterial->Entity; break;
        case TPanel::Joint: Shown = Form->FrameJoint->Entity; break;
        case TPanel::KeyFramePos: Shown = Form->FrameKeyFramePos->Entity; break;
        case TPanel::KeyFrameRot: Shown = Form->FrameKeyFrameRot->Entity; break;
        default: Shown = Case.Entity ? Form->FrameModel->Entity : nullptr; break;
        }
        EXPECT_EQ(Shown, Case.Entity);
    }
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(MainForm, EveryClickFillsTheSelectedPanelAnew)
{
    Open(WriteSample());
    const QModelIndex Material = Node({0, 3, 0});
    ClickOn(Material);
    ASSERT_EQ(VisiblePanel(), TPanel::Material);
    Form->FrameMaterial->Edit_Name->setText(QStringLiteral("typed, not applied"));
    ClickOn(Material);
    EXPECT_EQ(Form->FrameMaterial->Edit_Name->text(), QStringLiteral("skin"));

    // Anywhere in the tree, for the node that is selected.
    Form->FrameMaterial->Edit_Name->setText(QStringLiteral("typed again"));
    ClickOn(QModelIndex());
    EXPECT_EQ(Form->FrameMaterial->Edit_Name->text(), QStringLiteral("skin"));

    // A Ctrl+click on the selected node keeps it selected, as in the platform's tree.
    Form->TreeView_Entities->scrollTo(Material);
    QTest::mouseClick(Form->TreeView_Entities->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      Form->TreeView_Entities->visualRect(Material).center());
    EXPECT_EQ(Form->TreeView_Entities->SelectedNode(), Material);
    EXPECT_EQ(VisiblePanel(), TPanel::Material);

    // Leaving for a node without a panel uncovers the model panel with its earlier texts.
    Form->FrameModel->Edit_FPS->setText(QStringLiteral("left as typed"));
    ClickOn(Node({0, 0, 0}));
    EXPECT_EQ(VisiblePanel(), TPanel::Model);
    EXPECT_EQ(Form->FrameModel->Edit_FPS->text(), QStringLiteral("left as typed"));
}

// Only a left click or the keyboard selects; other buttons leave the selection, and the
// node the arrow keys start from, alone.
TEST_F(MainForm, OnlyALeftClickOrTheKeyboardSelects)
{
    Open(WriteSample());
    TEntityTreeView *Tree = Form->TreeView_Entities;
    const QModelIndex Material = Node({0, 3, 0});
    ClickOn(Material);
    ASSERT_EQ(VisiblePanel(), TPanel::Material);

    const QModelIndex Joint = Node({0, 4, 0});
    Tree->scrollTo(Joint);
    const QPoint OnJoint = Tree->visualRect(Joint).center();
    QTest::mouseClick(Tree->viewport(), Qt::RightButton, {}, OnJoint);
    QTest::mouseClick(Tree->viewport(), Qt::MiddleButton, {}, OnJoint);
    QTest::mouseDClick(Tree->viewport(), Qt::RightButton, {}, OnJoint);
    EXPECT_EQ(Tree->SelectedNode(), Material);
    EXPECT_EQ(Tree->currentIndex(), Material);
    EXPECT_EQ(VisiblePanel(), TPanel::Material);

    Tree->setFocus();
    QTest::keyClick(Tree, Qt::Key_Down);
    EXPECT_EQ(Tree->SelectedNode(), Node({0, 3, 1}));
    ClickOn(Joint);
    EXPECT_EQ(Tree->SelectedNode(), Joint);
    EXPECT_EQ(VisiblePanel(), TPanel::Joint);
}

TEST_F(MainForm, OpenReplacesTreeAndStatusAndShowsTheModel)
{
    QAbstractItemModelTester Tester(Form->TreeModel_Entities, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QString Path = WriteSample();
    Form->SetModified(nullptr);
    Dialogs.PromptAnswers.push_back(TSaveAnswer::No);
    Open(Path);

    ASSERT_EQ(Dialogs.FileRequests.size(), 1u);
    const TFileDialogRequest &Request = Dialogs.FileRequests[0];
    EXPECT_EQ(Request.Kind, TFileDialogRequest::TKind::Open);
    EXPECT_EQ(Request.Title, QStringLiteral("Select Milkshape3d Binary File to view/edit"));
    EXPECT_EQ(Request.Filter, QStringLiteral("Milkshape3d Binary File (*.ms3d)"));
    EXPECT_TRUE(Request.Folder.isEmpty());
    EXPECT_TRUE(Request.FileName.isEmpty());

    EXPECT_EQ(Form->CurrentFileName(), Path);
    EXPECT_EQ(ShownTitle(), QStringLiteral("Tessarin - ") + Path);
    EXPECT_FALSE(Form->Modified());
    EXPECT_EQ(StatusText(0), QStringLiteral("FPS: 30.00"));
    EXPECT_EQ(StatusText(1), QStringLiteral("Total frames: -5"));
    EXPECT_EQ(Form->TreeModel_Entities->rowCount(Form->NodeVertices), 2);
    EXPECT_EQ(Caption(Node({0, 0, 0})), QStringLiteral("Vertex# 0 (1.0000,-2.5000,0.0000)"));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(IsCollapsed({0, i}));
    EXPECT_FALSE(IsCollapsed({0}));
    EXPECT_EQ(Form->TreeView_Entities->SelectedNode(), QModelIndex(Form->NodeModel));
    EXPECT_EQ(VisiblePanel(), TPanel::Model);
    EXPECT_EQ(Form->FrameModel->Edit_FPS->text(), QStringLiteral("30.0000"));
    EXPECT_TRUE(Dialogs.Warnings.empty());
    EXPECT_TRUE(Dialogs.Errors.empty());

    // A cancelled open changes nothing.
    Dialogs.FileAnswers.push_back(std::nullopt);
    Form->MenuItem_OpenMS3DFile->trigger();
    EXPECT_EQ(Form->CurrentFileName(), Path);
    EXPECT_EQ(Form->TreeModel_Entities->rowCount(Form->NodeVertices), 2);
}

TEST_F(MainForm, ANewDecimalSeparatorIsTakenUpWhenTheLocaleChanges)
{
    Open(WriteSample());
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QEvent Change(QEvent::LocaleChange);
    QApplication::sendEvent(Form.get(), &Change);
    EXPECT_EQ(Caption(Node({0, 0, 0})), QStringLiteral("Vertex# 0 (1,0000,-2,5000,0,0000)"));
    ClickOn(Form->NodeModel);
    EXPECT_EQ(Form->FrameModel->Edit_FPS->text(), QStringLiteral("30,0000"));
    QLocale::setDefault(QLocale::c());
    QApplication::sendEvent(Form.get(), &Change);
    EXPECT_EQ(Caption(Node({0, 0, 0})), QStringLiteral("Vertex# 0 (1.0000,-2.5000,0.0000)"));
}

TEST_F(MainForm, ASecondOpenStartsTheTreeAfreshAndDropsTheOldEntities)
{
    QAbstractItemModelTester Tester(Form->TreeModel_Entities, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Open(WriteSample());
    const QPersistentModelIndex Root = Form->NodeModel, Materials = Form->NodeMaterials;
    Form->TreeView_Entities->expand(Form->NodeMaterials);
    Select({0, 3, 1});
    ASSERT_EQ(VisiblePanel(), TPanel::Material);

    // The selection falls to "Materials" while its nodes go, then the root is selected.
    QStringList Selections;
    QObject::connect(Form->TreeView_Entities->selectionModel(), &QItemSelectionModel::selectionChanged, Form.get(),
                     [&] { Selections << Caption(Form->TreeView_Entities->SelectedNode()); });
    Open(WriteModel(QStringLiteral("one.ms3d"), [](TMS3D_Model &Model) {
        TModelBuilder{Model}.AddMaterial("only");
    }));
    EXPECT_EQ(Selections, QStringList({QStringLiteral("Materials"), QStringLiteral("MS3D Model")}));
    EXPECT_EQ(Form->NodeModel, Root);
    EXPECT_EQ(Form->NodeMaterials, Materials);
    EXPECT_TRUE(IsCollapsed({0, 3}));
    EXPECT_EQ(Form->TreeModel_Entities->rowCount(Form->NodeMaterials), 1);
    EXPECT_EQ(Caption(Node({0, 3, 0})), QStringLiteral("Material# 0 (\"only\")"));
    EXPECT_EQ(Form->TreeModel_Entities->rowCount(Form->NodeVertices), 0);
    EXPECT_EQ(VisiblePanel(), TPanel::Model);
}

TEST_F(MainForm, ARenameKeepsTheOldCaptionUntilTheSavedFileIsOpened)
{
    Open(WriteSample());
    Select({0, 3, 0});
    Form->FrameMaterial->Edit_Name->setText(QStringLiteral("renamed"));
    Form->FrameMaterial->Button_Update->click();
    EXPECT_TRUE(Form->Modified());
    EXPECT_EQ(Caption(Node({0, 3, 0})), QStringLiteral("Material# 0 (\"skin\")"));

    const QString Saved = PathOf(QStringLiteral("renamed.ms3d"));
    Save(Saved);
    EXPECT_FALSE(Form->Modified());
    EXPECT_EQ(Caption(Node({0, 3, 0})), QStringLiteral("Material# 0 (\"skin\")"));
    EXPECT_EQ(StatusText(0), QStringLiteral("FPS: 30.00"));
    Open(Saved);
    EXPECT_EQ(Caption(Node({0, 3, 0})), QStringLiteral("Material# 0 (\"renamed\")"));
}

TEST_F(MainForm, AFileThatCannotBeOpenedLeavesEverythingButTheName)
{
    Open(WriteSample());
    Select({0, 4, 0});
    Form->SetModified(nullptr);
    const QString Held = WriteSample(QStringLiteral("held [*].ms3d"));
    {
        THeldFile Lock(Held);
        Dialogs.PromptAnswers.push_back(TSaveAnswer::No);
        Open(Held);
    }
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0].Text, QStringLiteral("Cannot open file ") + Held + QLatin1Char('.'));
    EXPECT_EQ(Dialogs.Errors[0].Caption, ApplicationTitle());
    EXPECT_EQ(Form->CurrentFileName(), Held);
    EXPECT_EQ(ShownTitle(), QStringLiteral("Tessarin - ") + Held);
    EXPECT_TRUE(Form->Modified());
    EXPECT_EQ(Form->TreeView_Entities->SelectedNode(), Node({0, 4, 0}));
    EXPECT_EQ(VisiblePanel(), TPanel::Joint);
    EXPECT_EQ(Form->Model()->NumJoints, 2);

    // The next save proposes the new folder and name.
    Save(std::nullopt);
    ASSERT_EQ(Dialogs.FileRequests.size(), 3u);
    EXPECT_EQ(Dialogs.FileRequests[2].Folder, Dir.path() + QLatin1Char('/'));
    EXPECT_EQ(Dialogs.FileRequests[2].FileName, QStringLiteral("held [*].ms3d"));
}

TEST_F(MainForm, AFileGoneBeforeLoadingRebuildsFromTheUnchangedModel)
{
    Open(WriteSample());
    Form->TreeView_Entities->expand(Form->NodeJoints);
    Form->SetModified(nullptr);
    Dialogs.PromptAnswers.push_back(TSaveAnswer::No);
    Open(PathOf(QStringLiteral("gone.ms3d")));
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_TRUE(Dialogs.Warnings.empty());
    EXPECT_FALSE(Form->Modified());
    EXPECT_TRUE(IsCollapsed({0, 4}));
    EXPECT_EQ(Form->TreeModel_Entities->rowCount(Form->NodeJoints), 2);
    EXPECT_EQ(Form->CurrentFileName(), PathOf(QStringLiteral("gone.ms3d")));
}

TEST_F(MainForm, SaveWritesThroughTheDialogAndRenamesTheWindow)
{
    // Before any open: "Blank MS3D" in the dialog's own folder.
    const QString Blank = PathOf(QStringLiteral("Blank MS3D"));
    Save(Blank);
    ASSERT_EQ(Dialogs.FileRequests.size(), 1u);
    const TFileDialogRequest &Request = Dialogs.FileRequests[0];
    EXPECT_EQ(Request.Kind, TFileDialogRequest::TKind::Save);
    EXPECT_EQ(Request.Title, QStringLiteral("Save Milkshape3d Binary File to disk"));
    EXPECT_EQ(Request.Filter, QStringLiteral("Milkshape3d Binary File (*.ms3d)"));
    EXPECT_EQ(Request.Folder, QString());
    EXPECT_EQ(Request.FileName, QStringLiteral("Blank MS3D"));
    EXPECT_EQ(QFileInfo(Blank).size(), 36);
    EXPECT_EQ(Form->CurrentFileName(), Blank);
    EXPECT_EQ(ShownTitle(), QStringLiteral("Tessarin - ") + Blank);

    // After an open: that file's folder and name; a cancel changes nothing.
    const QString Path = WriteSample();
    Open(Path);
    Form->SetModified(nullptr);
    Save(std::nullopt);
    EXPECT_EQ(Dialogs.FileRequests.back().Folder, Dir.path() + QLatin1Char('/'));
    EXPECT_EQ(Dialogs.FileRequests.back().FileName, QStringLiteral("sample.ms3d"));
    EXPECT_TRUE(Form->Modified());
    EXPECT_EQ(Form->CurrentFileName(), Path);

    // A file held by another program cannot be replaced.
    {
        THeldFile Lock(Path);
        Save(Path);
    }
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0].Text, QStringLiteral("Cannot create file ") + Path + QLatin1Char('.'));
    EXPECT_TRUE(Form->Modified());
    EXPECT_EQ(Form->CurrentFileName(), Path);

    const QString Copy = PathOf(QStringLiteral("copy"));
    Save(Copy);
    EXPECT_FALSE(Form->Modified());
    EXPECT_EQ(Form->CurrentFileName(), Copy); // no extension added
    EXPECT_TRUE(QFileInfo::exists(Copy));
    EXPECT_EQ(Caption(Node({0, 3, 0})), QStringLiteral("Material# 0 (\"skin\")"));
}

TEST_F(MainForm, ClosingUnmodifiedAsksNothing)
{
    EXPECT_TRUE(Form->close());
    EXPECT_EQ(Dialogs.Prompts, 0);
}

TEST_F(MainForm, ClosePromptAnswers)
{
    Open(WriteSample());
    // Update without typing changes nothing; a typed rate does.
    Select({0});
    Form->FrameModel->Button_Update->click();
    ASSERT_FALSE(Form->Modified());
    Form->FrameModel->Edit_FPS->setText(QStringLiteral("25"));
    Form->FrameModel->Button_Update->click();
    ASSERT_TRUE(Form->Modified());

    Dialogs.PromptAnswers.push_back(TSaveAnswer::Cancel);
    Form->MenuItem_Exit->trigger();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Dialogs.Prompts, 1);

    // Yes, then a cancelled dialog: still open, still modified; the dialog is the save one.
    Dialogs.PromptAnswers.push_back(TSaveAnswer::Yes);
    Dialogs.FileAnswers.push_back(std::nullopt);
    EXPECT_FALSE(Form->close());
    EXPECT_TRUE(Form->Modified());
    EXPECT_EQ(Dialogs.FileRequests.back().Kind, TFileDialogRequest::TKind::Save);
    EXPECT_EQ(Dialogs.FileRequests.back().FileName, QStringLiteral("sample.ms3d"));

    // Yes, and the save fails: the message shows and the window stays.
    const QString Target = PathOf(QStringLiteral("target.ms3d"));
    {
        THeldFile Lock(Target);
        Dialogs.PromptAnswers.push_back(TSaveAnswer::Yes);
        Dialogs.FileAnswers.push_back(Target);
        EXPECT_FALSE(Form->close());
    }
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_TRUE(Dialogs.Errors[0].Text.startsWith(QStringLiteral("Cannot create file ")));
    EXPECT_TRUE(Form->Modified());

    // Yes, and the save succeeds: the window closes; name, title and flag stay.
    const QString Before = ShownTitle();
    Dialogs.PromptAnswers.push_back(TSaveAnswer::Yes);
    Dialogs.FileAnswers.push_back(Target);
    EXPECT_TRUE(Form->close());
    EXPECT_GT(QFileInfo(Target).size(), 36);
    EXPECT_EQ(ShownTitle(), Before);
    EXPECT_TRUE(Form->Modified());
    EXPECT_EQ(Dialogs.Prompts, 4);
}

TEST_F(MainForm, ClosePromptNoClosesWithoutWriting)
{
    const QString Path = WriteSample();
    Open(Path);
    const QDateTime Written = QFileInfo(Path).lastModified();
    Form->SetModified(nullptr);
    Dialogs.PromptAnswers.push_back(TSaveAnswer::No);
    EXPECT_TRUE(Form->close());
    EXPECT_EQ(QFileInfo(Path).lastModified(), Written);
    EXPECT_EQ(Dialogs.FileRequests.size(), 1u);
}

TEST_F(MainForm, OpeningWithUnsavedChangesAsksFirst)
{
    const QString First = WriteSample(QStringLiteral("first.ms3d"));
    const QString Second = WriteModel(QStringLiteral("second.ms3d"), [](TMS3D_Model &Model) {
        TModelBuilder{Model}.AddMaterial("second");
    });
    Open(First);
    Form->SetModified(nullptr);

    // Cancel: no dialog, nothing changes.
    Dialogs.PromptAnswers.push_back(TSaveAnswer::Cancel);
    Form->MenuItem_OpenMS3DFile->trigger();
    EXPECT_EQ(Dialogs.FileRequests.size(), 1u);
    EXPECT_TRUE(Form->Modified());

    // Yes with a cancelled save ends the command before the open dialog.
    Dialogs.PromptAnswers.push_back(TSaveAnswer::Yes);
    Dialogs.FileAnswers.push_back(std::nullopt);
    Form->MenuItem_OpenMS3DFile->trigger();
    EXPECT_EQ(Dialogs.FileRequests.size(), 2u);
    EXPECT_TRUE(Form->Modified());

    // Yes with a failed save ends it too, with the message.
    {
        THeldFile Lock(First);
        Dialogs.PromptAnswers.push_back(TSaveAnswer::Yes);
        Dialogs.FileAnswers.push_back(First);
        Form->MenuItem_OpenMS3DFile->trigger();
    }
    EXPECT_EQ(Dialogs.FileRequests.size(), 3u);
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0].Text, QStringLiteral("Cannot create file ") + First + QLatin1Char('.'));
    EXPECT_TRUE(Form->Modified());

    // Yes: save under a new name, then open.
    const QString Kept = PathOf(QStringLiteral("kept.ms3d"));
    Dialogs.PromptAnswers.push_back(TSaveAnswer::Yes);
    Dialogs.FileAnswers.push_back(Kept);
    Open(Second);
    ASSERT_EQ(Dialogs.FileRequests.size(), 5u);
    EXPECT_EQ(Dialogs.FileRequests[3].Kind, TFileDialogRequest::TKind::Save);
    EXPECT_EQ(Dialogs.FileRequests[4].Kind, TFileDialogRequest::TKind::Open);
    EXPECT_TRUE(QFileInfo::exists(Kept));
    EXPECT_EQ(Form->CurrentFileName(), Second);
    EXPECT_FALSE(Form->Modified());

    // No: the changes go and the open goes ahead.
    Form->SetModified(nullptr);
    Dialogs.PromptAnswers.push_back(TSaveAnswer::No);
    Open(First);
    EXPECT_EQ(Form->CurrentFileName(), First);
    EXPECT_FALSE(Form->Modified());
    EXPECT_EQ(Form->Model()->NumJoints, 2);
}

TEST_F(MainForm, RefusedAndCutShortFilesAreReported)
{
    // A wrong version: the model is left empty and the window says what it found. The
    // names carry placeholders that must stay text.
    const QString Version5 = WriteModel(QStringLiteral("v5 %1.ms3d"), [](TMS3D_Model &Model) {
        BuildSampleModel(Model);
        Model.Header.Version = 5;
    });
    Open(WriteSample());
    Select({0, 4, 0});
    Open(Version5);
    ASSERT_EQ(Dialogs.Warnings.size(), 1u);
    const QString Refused = Dialogs.Warnings[0].Text;
    EXPECT_TRUE(Refused.contains(Version5)) << Refused.toStdString();
    EXPECT_TRUE(Refused.contains(QStringLiteral("\"MS3D000000\""))) << Refused.toStdString();
    EXPECT_TRUE(Refused.contains(QStringLiteral("version 5"))) << Refused.toStdString();
    EXPECT_TRUE(Refused.contains(QStringLiteral("saving will write what the model now holds")));
    EXPECT_EQ(Form->Model()->NumMaterials, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Form->TreeModel_Entities->rowCount(Node({0, i})), 0);
    EXPECT_EQ(StatusText(0), QStringLiteral("FPS: 24.00"));
    EXPECT_EQ(StatusText(1), QStringLiteral("Total frames: 0"));
    EXPECT_EQ(VisiblePanel(), TPanel::Model);
    EXPECT_TRUE(Dialogs.Errors.empty());

    // A file that ends inside the joints keeps what was read, and says where it ended.
    const QString Full = WriteSample(QStringLiteral("full %2.ms3d"));
    QFile File(Full);
    ASSERT_TRUE(File.open(QIODevice::ReadWrite));
    const qint64 Cut = File.size() - 10;
    ASSERT_TRUE(File.resize(Cut));
    File.close();
    Open(Full);
    ASSERT_EQ(Dialogs.Warnings.size(), 2u);
    const QString Short = Dialogs.Warnings[1].Text;
    EXPECT_TRUE(Short.contains(Full)) << Short.toStdString();
    EXPECT_TRUE(Short.contains(QString::number(Cut) + QStringLiteral(" bytes"))) << Short.toStdString();
    EXPECT_TRUE(Short.contains(QStringLiteral("joints"))) << Short.toStdString();
    EXPECT_EQ(Form->TreeModel_Entities->rowCount(Form->NodeMaterials), 2);

    // A file gone by the time it loads repeats no earlier warning.
    Open(PathOf(QStringLiteral("gone.ms3d")));
    EXPECT_EQ(Dialogs.Warnings.size(), 2u);
}

TEST_F(MainForm, SignallingNaNsShowAsNaNInsteadOfStopping)
{
    const QString Path = WriteModel(QStringLiteral("snan.ms3d"), [](TMS3D_Model &Model) {
        BuildSampleModel(Model);
        Model.AnimationFPS = SignallingNaN();
        Model.Vertices[0].Position[1] = SignallingNaN();
        Model.Joints[0].Rotation[0] = SignallingNaN();
    });
    Form->SetModified(nullptr);
    Dialogs.PromptAnswers.push_back(TSaveAnswer::No);
    Open(Path);
    // The open runs to its end: every node is there, the flag is cleared, the root shown.
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_FALSE(Form->Modified());
    EXPECT_EQ(StatusText(0), QStringLiteral("FPS: NAN"));
    EXPECT_EQ(Caption(Node({0, 0, 0})), QStringLiteral("Vertex# 0 (1.0000,NAN,0.0000)"));
    EXPECT_EQ(Form->TreeModel_Entities->rowCount(Form->NodeJoints), 2);
    EXPECT_EQ(Form->TreeView_Entities->SelectedNode(), QModelIndex(Form->NodeModel));
    EXPECT_EQ(VisiblePanel(), TPanel::Model);
    EXPECT_EQ(Form->FrameModel->Edit_FPS->text(), QStringLiteral("NAN"));

    Select({0, 4, 0});
    EXPECT_EQ(VisiblePanel(), TPanel::Joint);
    EXPECT_EQ(Form->FrameJoint->Edit_Rotation0->text(), QStringLiteral("NAN"));
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(MainForm, ALoadThatFailsAfterClearingLeavesNoOldEntityReachable)
{
    Open(WriteSample());
    Form->TreeView_Entities->expand(Form->NodeJoints);
    Select({0, 4, 0, 1, 3});
    ASSERT_EQ(VisiblePanel(), TPanel::KeyFramePos);

    // Memory runs out half-way: the old entities are gone, a few new ones are in.
    Form->LoadModelFile = [](TMS3D_Model &Model, const QString &) {
        Model.Clear();
        TModelBuilder{Model}.AddVertex(7, 8, 9);
        throw std::bad_alloc();
    };
    Open(PathOf(QStringLiteral("big.ms3d")));
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(VisiblePanel(), TPanel::Model);
    EXPECT_EQ(Form->TreeModel_Entities->rowCount(Form->NodeJoints), 0);
    EXPECT_EQ(Form->TreeModel_Entities->rowCount(Form->NodeVertices), 1);
    EXPECT_EQ(Caption(Node({0, 0, 0})), QStringLiteral("Vertex# 0 (7.0000,8.0000,9.0000)"));
    EXPECT_EQ(Form->TreeView_Entities->SelectedNode(), Node({0, 4}));
    // Clicking around reaches nothing of the old model.
    ClickOn(Node({0, 4}));
    EXPECT_EQ(VisiblePanel(), TPanel::Model);
}

// Hidden panels too: after another file is opened none of them keeps an entity of the
// model that was cleared, though only the selected one was ever visible at a time.
TEST_F(MainForm, NoPanelKeepsAnEntityOfAnEarlierModel)
{
    Open(WriteSample());
    Form->TreeView_Entities->expand(Form->NodeMaterials);
    Form->TreeView_Entities->expand(Form->NodeJoints);
    for (const auto &Rows : {std::initializer_list<int>{0, 3, 0}, {0, 4, 0}, {0, 4, 0, 0, 1}, {0, 4, 0, 1, 2}})
        Select(Rows);
    Select({0});
    const auto Held = [&] {
        return std::vector<bool>{Form->FrameMaterial->Entity != nullptr, Form->FrameJoint->Entity != nullptr,
                                 Form->FrameKeyFrameRot->Entity != nullptr, Form->FrameKeyFramePos->Entity != nullptr};
    };
    ASSERT_EQ(Held(), std::vector<bool>(4, true));
    Open(WriteSample(QStringLiteral("second.ms3d")));
    EXPECT_EQ(Held(), std::vector<bool>(4, false));
    EXPECT_EQ(VisiblePanel(), TPanel::Model);
    // Pressing Update on a panel that lost its entity stores nothing and reports nothing.
    Form->FrameJoint->Button_UpdateClick(nullptr);
    EXPECT_FALSE(Form->Modified());
}

// A tail longer than the limit is reported like a file cut short, and the save dialog,
// prefilled with that file, asks before saving over it; other names are not asked about.
TEST_F(MainForm, ATailCutAtTheLimitIsReportedAndSavingOverItAsksFirst)
{
    Form->Model()->TrailingLimit = 100;
    const QString Path = WriteSample(QStringLiteral("long %1.ms3d"));
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::Append));
    File.write(QByteArray(300, 'c'));
    File.close();
    const QByteArray Original = [&] {
        QFile In(Path);
        return In.open(QIODevice::ReadOnly) ? In.readAll() : QByteArray();
    }();
    Open(Path);
    ASSERT_EQ(Dialogs.Warnings.size(), 1u);
    const QString Warning = Dialogs.Warnings[0].Text;
    EXPECT_TRUE(Warning.contains(Path) && Warning.contains(QStringLiteral("100 bytes"))) << Warning.toStdString();

    Form->SetModified(nullptr);
    Dialogs.YesNoAnswers.push_back(false);
    Save(Path);
    ASSERT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_TRUE(Dialogs.Questions[0].Text.contains(Path)) << Dialogs.Questions[0].Text.toStdString();
    EXPECT_TRUE(Dialogs.Questions[0].Text.contains(QStringLiteral("100 bytes")));
    EXPECT_EQ(QFileInfo(Path).size(), Original.size());
    EXPECT_TRUE(Form->Modified());

    Save(PathOf(QStringLiteral("other.ms3d")));
    EXPECT_EQ(Dialogs.Questions.size(), 1u);
    EXPECT_FALSE(Form->Modified());

    // Another name for the same file is the same file.
    ASSERT_TRUE(QFile::link(Path, PathOf(QStringLiteral("alias.ms3d"))));
    Dialogs.YesNoAnswers.push_back(true);
    Save(PathOf(QStringLiteral("alias.ms3d")));
    EXPECT_EQ(Dialogs.Questions.size(), 2u);
    EXPECT_EQ(QFileInfo(Path).size(), Original.size() - 200);
    // Once saved over, nothing more can be lost.
    Save(Path);
    EXPECT_EQ(Dialogs.Questions.size(), 2u);
    EXPECT_TRUE(Dialogs.Errors.empty());
}

// A name whose bytes are not text opens, shows with U+FFFD in the title, is proposed
// again by the save dialog, and saves under its exact bytes.
TEST_F(MainForm, ANameThatIsNotTextOpensAndSavesUnderItsBytes)
{
    const QByteArray Folder = QFile::encodeName(Dir.path()) + '/';
    const QByteArray Bytes = Folder + "mod\xE9le.ms3d";
    TMS3D_Model Sample;
    BuildSampleModel(Sample);
    Sample.SaveToFile(FileName8::FromBytes(Bytes));
    Open(FileName8::FromBytes(Bytes));
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_EQ(Form->Model()->NumJoints, 2);
    EXPECT_EQ(ShownTitle(), QStringLiteral("Tessarin - ") + Dir.path() + QStringLiteral("/mod\uFFFDle.ms3d"));

    Save(std::nullopt);
    EXPECT_EQ(Dialogs.FileRequests.back().FileName, FileName8::FromBytes("mod\xE9le.ms3d"));
    const QByteArray Copy = Folder + "copie\xE9.ms3d";
    Save(FileName8::FromBytes(Copy));
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_EQ(::access(Copy.constData(), F_OK), 0);
    ::unlink(Bytes.constData());
    ::unlink(Copy.constData());
}

TEST_F(MainForm, OpensRealModelFiles)
{
    const QDir Fixtures = FixtureFolder();
    if (!Fixtures.exists())
        GTEST_SKIP() << "no real model files at " << TESSARIN_FIXTURES_DIR;

    Open(Fixtures.filePath(QStringLiteral("terra_dwarf.ms3d")));
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_TRUE(Dialogs.Warnings.empty());
    const TMS3D_Model &Model = *Form->Model();
    auto *Tree = Form->TreeModel_Entities;
    EXPECT_GT(Model.NumJoints, 0);
    EXPECT_EQ(Tree->rowCount(Form->NodeVertices), Model.NumVertices);
    EXPECT_EQ(Tree->rowCount(Form->NodeTriangles), Model.NumTriangles);
    EXPECT_EQ(Tree->rowCount(Form->NodeGroups), Model.NumGroups);
    EXPECT_EQ(Tree->rowCount(Form->NodeMaterials), Model.NumMaterials);
    EXPECT_EQ(Tree->rowCount(Form->NodeJoints), Model.NumJoints);
    EXPECT_EQ(Tree->rowCount(Node({0, 4, 0, 0})), Model.Joints[0].NumKeyFramesRot);
    Select({0, 4, 0});
    EXPECT_EQ(VisiblePanel(), TPanel::Joint);
    EXPECT_EQ(Form->FrameJoint->Edit_Name->text(), Caption(Node({0, 4, 0})).section(QLatin1Char('"'), 1, 1));

    Open(Fixtures.filePath(QStringLiteral("hg3_svnbridge_small_box.ms3d")));
    EXPECT_EQ(Dialogs.Warnings.size(), 1u);
    Open(Fixtures.filePath(QStringLiteral("assimp_Wuson_oldblob_crlf_damaged.ms3d")));
    ASSERT_EQ(Dialogs.Warnings.size(), 2u);
    EXPECT_TRUE(Dialogs.Warnings[1].Text.contains(QStringLiteral("ends early")));
    EXPECT_TRUE(Dialogs.Errors.empty());
}

} // namespace
