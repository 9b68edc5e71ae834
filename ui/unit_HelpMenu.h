#pragma once

// The Help menu: About (the version, the licence, the Qt version built with and run on)
// and the README's sections, opened in the desktop's viewer for the file the package
// installs beside the program.

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class TDialogs;

class THelpMenu : public QObject
{
public:
    THelpMenu(QMainWindow *AWindow, TDialogs *ADialogs);

    QMenu *Menu = nullptr;
    QAction *MenuItem_About = nullptr;

    // Opens a link; the desktop's handler unless a test puts its own here.
    std::function<bool(const QUrl &)> OpenUrl;

    // What About shows, plain text.
    static QString AboutText();
    // The installed README, or the one of the source tree when the program runs where it was built.
    static QUrl ReadmeUrl(const QString &Section);

private:
    QMainWindow *Window;
    TDialogs *Dialogs;
};
