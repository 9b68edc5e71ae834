#include "ui/unit_SidePanes.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TWindowWithPanes
{
    QMainWindow Window;
    QMenu *ViewMenu = Window.menuBar()->addMenu(QStringLiteral("&View"));
    TSidePanes Panes{&Window, ViewMenu};

    TWindowWithPanes()
    {
        Window.setCentralWidget(new QLabel(QStringLiteral("own layout")));
        Window.resize(870, 640);
    }

    int Extra() const
    {
        return Window.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &Window) +
               TSidePanes::AreaWidth;
    }

    void Settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

QWidget *Content(const char *Name)
{
    auto *Widget = new QLabel(QString::fromLatin1(Name));
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

} // namespace

TEST(SidePanes, WindowGrowsByTheAreaAndHidingGivesItsOwnWidthBack)
{
    TWindowWithPanes W;
    QDockWidget *First = W.Panes.AddPane(QStringLiteral("First"), Content("First"), true);
    QDockWidget *Second = W.Panes.AddPane(QStringLiteral("Second"), Content("Second"), true);
    W.Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W.Window));
    W.Settle();

    EXPECT_EQ(W.Window.size(), QSize(870 + W.Extra(), 640));
    EXPECT_EQ(W.Window.centralWidget()->width(), 870);
    EXPECT_EQ(W.Window.tabifiedDockWidgets(First), QList<QDockWidget *>{Second});
    ASSERT_EQ(W.ViewMenu->actions().size(), 2);

    // Switching both off from the View menu closes the area: the window's own width is back.
    W.ViewMenu->actions()[0]->trigger();
    W.Settle();
    EXPECT_EQ(W.Window.width(), 870 + W.Extra()) << "one pane still shows";
    W.ViewMenu->actions()[1]->trigger();
    W.Settle();
    EXPECT_FALSE(W.Panes.IsAreaOpen());
    EXPECT_EQ(W.Window.size(), QSize(870, 640));

    W.ViewMenu->actions()[1]->trigger();
    W.Settle();
    EXPECT_TRUE(Second->isVisible());
    EXPECT_EQ(W.Window.width(), 870 + W.Extra());
    EXPECT_EQ(W.Window.centralWidget()->width(), 870);
}

TEST(SidePanes, PaneHiddenAtStartLeavesTheWindowAlone)
{
    TWindowWithPanes W;
    QDockWidget *Pane = W.Panes.AddPane(QStringLiteral("Hidden"), Content("Hidden"), false);
    W.Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W.Window));
    W.Settle();
    EXPECT_FALSE(Pane->isVisible());
    EXPECT_FALSE(W.ViewMenu->actions()[0]->isChecked());
    EXPECT_EQ(W.Window.size(), QSize(870, 640));
}
