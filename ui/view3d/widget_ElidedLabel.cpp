#include "ui/view3d/widget_ElidedLabel.h"

#include <QPainter>
#include <QStyle>

TElidedLabel::TElidedLabel(QWidget *Parent) : QLabel(Parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize TElidedLabel::sizeHint() const
{
    return {minimumSizeHint().width(), QLabel::sizeHint().height()};
}

// Room for the ellipsis alone; the height is that of every line.
QSize TElidedLabel::minimumSizeHint() const
{
    const QMargins Margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + Margins.left() + Margins.right(),
            QLabel::minimumSizeHint().height()};
}

QString TElidedLabel::ShownText() const
{
    const int Width = contentsRect().width();
    QStringList Lines = text().split(QLatin1Char('\n'));
    for (QString &Line : Lines)
        Line = fontMetrics().elidedText(Line, Qt::ElideRight, Width);
    return Lines.join(QLatin1Char('\n'));
}

void TElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter Painter(this);
    style()->drawItemText(&Painter, contentsRect(), int(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}
