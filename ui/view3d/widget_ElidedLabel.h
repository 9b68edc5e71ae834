#pragma once

// A plain-text label whose lines end in "…" where they are longer than the label is wide,
// so that a text made of outside names never widens the window. Its width comes from the
// layout, never from the text; text() stays the whole text.

#include <QLabel>

class TElidedLabel : public QLabel
{
public:
    explicit TElidedLabel(QWidget *Parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The lines as they are drawn at the label's present width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent *Event) override;
};
