#pragma once

// The real main window, driven in-process with its dialogs answered from a script: the
// fixture that the window's suites (panel dispatch, file commands, prompts) share.

#include "tests/ui/support_WindowTest.h"
#include "tests/support/fixture_files.h"

#include "model/unit_FileName.h"

#include "ui/editors/frame_Joint.h"
#include "ui/editors/frame_KeyframePos.h"
#include "ui/editors/frame_KeyframeRot.h"
#include "ui/editors/frame_Material.h"
#include "ui/editors/frame_Model.h"
#include "ui/editors/unit_UserAction.h"
#include "ui/editors/frame_Group.h"
#include "ui/editors/frame_Triangle.h"
#include "ui/editors/frame_Vertex.h"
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

enum class TPanel { None, Model, Vertex, Triangle, Group, Material, Joint, KeyFramePos, KeyFrameRot };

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

inline float SignallingNaN()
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
        const std::pair<QWidget *, TPanel> Others[] = {{Form->FrameVertex, TPanel::Vertex},
                                                       {Form->FrameTriangle, TPanel::Triangle},
                                                       {Form->FrameGroup, TPanel::Group},
                                                       {Form->FrameMaterial, TPanel::Material},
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

} // namespace
