#include "ui/unit_SidePanes.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QStyle>

#include <algorithm>

TSidePanes::TSidePanes(QMainWindow *AWindow, QMenu *AViewMenu)
    : QObject(AWindow), Window(AWindow), ViewMenu(AViewMenu)
{
    Window->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    Window->setTabPosition(Qt::RightDockWidgetArea, QTabWidget::North);
}

QDockWidget *TSidePanes::AddPane(const QString &Title, QWidget *Content, bool ShownAtStart)
{
    auto *Pane = new QDockWidget(Title, Window);
    Pane->setObjectName(Content->objectName() + QStringLiteral("_Pane"));
    Pane->setWidget(Content);
    // Floating panes would leave the window's width to guesswork; they stay docked right.
    Pane->setAllowedAreas(Qt::RightDockWidgetArea);
    Pane->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    Pane->setMinimumWidth(200);
    if (Panes.empty())
        Window->addDockWidget(Qt::RightDockWidgetArea, Pane);
    else
        Window->tabifyDockWidget(Panes.front(), Pane);
    Panes.push_back(Pane);
    if (!Panes.empty())
        Panes.front()->raise();
    Pane->setVisible(ShownAtStart);
    // The pane's own toggle keeps its check mark in step when the pane's close button is used.
    ViewMenu->addAction(Pane->toggleViewAction());
    connect(Pane->toggleViewAction(), &QAction::toggled, this, [this] { PaneToggled(); });
    PaneToggled();
    return Pane;
}

bool TSidePanes::IsAreaOpen() const
{
    // The check marks, not the widgets: a toggle reports its new state before the pane hides.
    return std::any_of(Panes.begin(), Panes.end(),
                       [](const QDockWidget *Pane) { return Pane->toggleViewAction()->isChecked(); });
}

void TSidePanes::PaneToggled()
{
    // A window being destroyed hides its panes one by one once it is no longer a main
    // window; there is nothing left to resize then.
    if (!qobject_cast<QMainWindow *>(static_cast<QObject *>(Window)))
        return;
    const bool Open = IsAreaOpen();
    if (Open == AreaOpen)
        return;
    AreaOpen = Open;
    const int Separator = Window->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, Window);
    const int Extra = Separator + AreaWidth;
    if (Open) {
        // With the area closed, the whole window is its own part.
        Window->resize(Window->width() + Extra, Window->height());
        std::vector<QDockWidget *> Shown;
        std::copy_if(Panes.begin(), Panes.end(), std::back_inserter(Shown),
                     [](const QDockWidget *Pane) { return Pane->toggleViewAction()->isChecked(); });
        Window->resizeDocks({Shown.front()}, {AreaWidth}, Qt::Horizontal);
        return;
    }
    // Once laid out, the central widget still has the width it had beside the area (the
    // user may have moved the separator); before that, nothing has moved it.
    const QWidget *Central = Window->centralWidget();
    const bool LaidOut = Central && Central->testAttribute(Qt::WA_Resized);
    Window->resize(LaidOut ? Central->width() : Window->width() - Extra, Window->height());
}
