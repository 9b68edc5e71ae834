#pragma once

// The area right of the window's own layout: panes such as the 3D view or the problem
// list share it as tabs, each toggled from the View menu. The window grows by the area's
// width while any pane shows, so the tree, the editor panels and the status bar keep
// their sizes and places; hiding every pane gives the window back its own width.

#include <QObject>
#include <QString>

#include <vector>

class QDockWidget;
class QMainWindow;
class QMenu;
class QWidget;

class TSidePanes : public QObject
{
    Q_OBJECT

public:
    static constexpr int AreaWidth = 480;

    TSidePanes(QMainWindow *AWindow, QMenu *AViewMenu);

    // Adds Content as a tab of the area, with a check item in the View menu. The first
    // pane added is the tab in front.
    QDockWidget *AddPane(const QString &Title, QWidget *Content, bool ShownAtStart);

    // Whether any pane is switched on in the View menu.
    bool IsAreaOpen() const;

private:
    void PaneToggled();

    QMainWindow *Window;
    QMenu *ViewMenu;
    std::vector<QDockWidget *> Panes;
    bool AreaOpen = false;
};
