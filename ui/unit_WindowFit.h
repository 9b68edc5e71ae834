#pragma once

// Keeping the window on its screen. At a large screen scale or font the window's designed
// size, grown with its panels, can exceed the screen: it then starts as large as the
// screen's available area allows, fully on it, its splitter's parts shrunk in proportion,
// and the panel host scrolls to show panels that no longer fit.

#include <QList>
#include <QSize>

#include <vector>

class QMainWindow;
class QScrollArea;
class QSplitter;
class QWidget;

// Puts Host, the splitter's part at Index, into a scroll area that takes its place. Host
// keeps at least the size that shows every one of Panels whole (their far corner plus
// Margin), and scrolls when the splitter leaves it less.
QScrollArea *ScrollWhenTooSmall(QSplitter *Splitter, int Index, QWidget *Host, const std::vector<QWidget *> &Panels,
                                QSize Margin);

// Resizes Window to Wanted, or as near as the available area of its screen allows with
// its frame around it, gives Splitter's parts the shares of its Designed sizes, and moves the window to the centre of
// that area, never past its top left corner. Call before the window is shown (the frame
// is then guessed as none) and again once it is, when the frame is known.
void FitToScreen(QMainWindow *Window, QSplitter *Splitter, QSize Wanted, QList<int> Designed);
