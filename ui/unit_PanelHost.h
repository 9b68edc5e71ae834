#pragma once

// The editor panels' place in their group box: 10 pixels right of and 15 below its
// corner at the designed font, moved out alike as the panels grow with the font, and
// always clear of the box's caption. The panels grow together, so each shown panel
// still covers the model panel completely.

#include <QObject>
#include <QPointer>
#include <QSize>

#include <vector>

#include "ui/editors/unit_EditorFrame.h"

class QGroupBox;

class TPanelHost : public QObject
{
public:
    TPanelHost(QGroupBox *AHost, std::vector<TEditorFrame *> APanels);

    // How much larger than its designed size the host must be to show every panel whole.
    QSize Growth() const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QPoint Corner() const;
    void PlacePanels();

    QGroupBox *Host;
    // The window may delete its panels before the host goes.
    std::vector<QPointer<TEditorFrame>> Panels;
};
