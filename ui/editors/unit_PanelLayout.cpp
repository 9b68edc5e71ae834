#include "ui/editors/unit_PanelLayout.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace {

// Between a caption and a control on its right, and a caption and the panel's edge.
constexpr int LabelGap = 6;
constexpr int EdgeMargin = 8;
// A line edit keeps one pixel above and below its text line.
constexpr int LineMargins = 2;

// The frame, indicator and margins that a control draws around its text at a given size.
QSize Surround(const QWidget *Control, QStyle::SubElement Element, QStyleOption &Option, QSize Size)
{
    Option.initFrom(Control);
    Option.rect = QRect(QPoint(0, 0), Size);
    const QRect Contents = Control->style()->subElementRect(Element, &Option, Control);
    return Size - Contents.size();
}

QSize ButtonNeed(const QAbstractButton *Button, QStyle::SubElement Element, QSize Design,
                 const QFontMetrics &Metrics)
{
    QStyleOptionButton Option;
    Option.text = Button->text();
    const QSize Around = Surround(Button, Element, Option, Design);
    return {Around.width() + Metrics.horizontalAdvance(Button->text()) + 1, Around.height() + Metrics.height()};
}

QSize EditNeed(const QLineEdit *Edit, QSize Design, const QFontMetrics &Metrics)
{
    QStyleOptionFrame Option;
    Option.lineWidth = Edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, Edit);
    const QSize Around = Surround(Edit, QStyle::SE_LineEditContents, Option, Design);
    // Only the height counts: a box scrolls its text sideways.
    return {0, Around.height() + Metrics.height() + LineMargins};
}

} // namespace

TPanelLayout::TPanelLayout(QWidget *APanel, QSize ADesignSize) : Panel(APanel), DesignSize(ADesignSize)
{
    Panel->setFixedSize(DesignSize);
}

void TPanelLayout::AddLabel(QLabel *Label, QPoint Place)
{
    Controls.push_back({Label, QRect(Place, QSize(0, 0)), true});
    Apply(FitScale());
}

void TPanelLayout::Add(QWidget *Control, QRect Design)
{
    Controls.push_back({Control, Design, false});
    Apply(FitScale());
}

QRect TPanelLayout::LabelRoom(QPoint Place) const
{
    int Right = DesignSize.width() - EdgeMargin;
    for (const TPlaced &Other : Controls)
        if (!Other.IsLabel && Other.Design.left() > Place.x() && Other.Design.top() <= Place.y() &&
            Place.y() <= Other.Design.bottom())
            Right = std::min(Right, Other.Design.left() - LabelGap);
    int Bottom = DesignSize.height();
    for (const TPlaced &Other : Controls)
        if (!Other.IsLabel && Other.Design.top() > Place.y() && Other.Design.left() < Right &&
            Other.Design.right() >= Place.x())
            Bottom = std::min(Bottom, Other.Design.top());
    return QRect(Place, QPoint(Right - 1, Bottom - 1));
}

QSize TPanelLayout::NeedOf(const TPlaced &Placed) const
{
    // The panel's font, which its controls take: when the application's font changes,
    // the panel may hear of it before its controls do.
    const QFontMetrics Metrics(Panel->font());
    if (const auto *Label = qobject_cast<const QLabel *>(Placed.Control)) {
        const QMargins Margins = Label->contentsMargins() + QMargins(1, 1, 1, 1) * Label->margin();
        return Metrics.size(Qt::TextShowMnemonic, Label->text()).grownBy(Margins);
    }
    if (const auto *Edit = qobject_cast<const QLineEdit *>(Placed.Control))
        return EditNeed(Edit, Placed.Design.size(), Metrics);
    if (const auto *CheckBox = qobject_cast<const QCheckBox *>(Placed.Control))
        return ButtonNeed(CheckBox, QStyle::SE_CheckBoxContents, Placed.Design.size(), Metrics);
    if (const auto *Button = qobject_cast<const QPushButton *>(Placed.Control))
        return ButtonNeed(Button, QStyle::SE_PushButtonContents, Placed.Design.size(), Metrics);
    return {0, 0};
}

QSizeF TPanelLayout::FitScale() const
{
    QSizeF Fit(1, 1);
    for (const TPlaced &Placed : Controls) {
        const QSize Room = Placed.IsLabel ? LabelRoom(Placed.Design.topLeft()).size() : Placed.Design.size();
        const QSize Need = NeedOf(Placed);
        if (Room.width() > 0)
            Fit.setWidth(std::max(Fit.width(), qreal(Need.width()) / Room.width()));
        if (Room.height() > 0)
            Fit.setHeight(std::max(Fit.height(), qreal(Need.height()) / Room.height()));
    }
    return Fit;
}

QRect TPanelLayout::Scaled(QRect Design) const
{
    // Sizes round up, so that a control never ends up a pixel short of what its text needs.
    const auto Up = [](qreal Value) { return int(std::ceil(Value - 1e-9)); };
    return QRect(qRound(Design.left() * CurrentScale.width()), qRound(Design.top() * CurrentScale.height()),
                 Up(Design.width() * CurrentScale.width()), Up(Design.height() * CurrentScale.height()));
}

void TPanelLayout::Apply(QSizeF AScale)
{
    CurrentScale = AScale;
    Panel->setFixedSize(Scaled(QRect(QPoint(0, 0), DesignSize)).size());
    for (const TPlaced &Placed : Controls) {
        if (Placed.IsLabel) {
            Placed.Control->move(Scaled(Placed.Design).topLeft());
            Placed.Control->resize(NeedOf(Placed));
        } else {
            Placed.Control->setGeometry(Scaled(Placed.Design));
        }
    }
}
