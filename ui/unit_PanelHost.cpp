#include "ui/unit_PanelHost.h"

#include <QEvent>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace {

constexpr QPoint DesignedCorner(10, 15);

// The last pixel row of the box's caption area, which holds the text and the space below it.
int CaptionBottom(const QGroupBox *Host)
{
    QStyleOptionGroupBox Option;
    Option.initFrom(Host);
    Option.text = Host->title();
    Option.textAlignment = Host->alignment();
    Option.lineWidth = 1;
    Option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return Host->style()->subControlRect(QStyle::CC_GroupBox, &Option, QStyle::SC_GroupBoxLabel, Host).bottom();
}

} // namespace

TPanelHost::TPanelHost(QGroupBox *AHost, std::vector<TEditorFrame *> APanels)
    : QObject(AHost), Host(AHost), Panels(APanels.begin(), APanels.end())
{
    TEditorFrame::ScaleTogether(APanels);
    Host->installEventFilter(this);
    for (TEditorFrame *Panel : APanels)
        Panel->installEventFilter(this);
    PlacePanels();
}

QPoint TPanelHost::Corner() const
{
    // They share one scale.
    QSizeF Scale(1, 1);
    for (const TEditorFrame *Panel : Panels)
        if (Panel)
            Scale = Panel->Scale();
    return QPoint(qRound(DesignedCorner.x() * Scale.width()),
                  std::max(qRound(DesignedCorner.y() * Scale.height()), CaptionBottom(Host)));
}

void TPanelHost::PlacePanels()
{
    const QPoint At = Corner();
    for (TEditorFrame *Panel : Panels)
        if (Panel)
            Panel->move(At);
}

QSize TPanelHost::Growth() const
{
    // The host grows by as much as the panels' far corner moved out, so that it leaves
    // them the room right and below that the design does.
    QSize Reach;
    QSize DesignedReach;
    for (const TEditorFrame *Panel : Panels) {
        if (!Panel)
            continue;
        const QSizeF Scale = Panel->Scale();
        Reach = Reach.expandedTo(Panel->size());
        DesignedReach = DesignedReach.expandedTo(
            QSize(qRound(Panel->width() / Scale.width()), qRound(Panel->height() / Scale.height())));
    }
    Reach += QSize(Corner().x(), Corner().y());
    DesignedReach += QSize(DesignedCorner.x(), DesignedCorner.y());
    return (Reach - DesignedReach).expandedTo(QSize(0, 0));
}

bool TPanelHost::eventFilter(QObject *Watched, QEvent *Event)
{
    const bool HostChanged = Watched == Host && (Event->type() == QEvent::FontChange ||
                                                 Event->type() == QEvent::StyleChange);
    const bool PanelResized = Watched != Host && Event->type() == QEvent::Resize;
    if (HostChanged || PanelResized)
        PlacePanels();
    return false;
}
