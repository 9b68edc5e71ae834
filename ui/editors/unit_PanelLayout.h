#pragma once

// A panel's controls keep the places and sizes they were designed with for an 8-point
// font, and grow with the font: every coordinate is multiplied by one horizontal and one
// vertical factor, the least at which every caption, check box text and box line fits.
// The arrangement (order, alignment, relative places) thus stays the designed one.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>

#include <vector>

class QLabel;
class QWidget;

class TPanelLayout
{
public:
    TPanelLayout(QWidget *Panel, QSize DesignSize);

    // A label takes the size its caption needs; its designed room is the space up to the
    // next control to its right and the next one below it. Each control added fits the
    // layout to the font again.
    void AddLabel(QLabel *Label, QPoint Place);
    void Add(QWidget *Control, QRect Design);

    // The least factors, never below 1, at which every text fits with the panel's font.
    QSizeF FitScale() const;
    void Apply(QSizeF AScale);
    QSizeF Scale() const { return CurrentScale; }

private:
    struct TPlaced
    {
        QWidget *Control;
        QRect Design; // for a label, its place and the room the design leaves it
        bool IsLabel;
    };

    QSize NeedOf(const TPlaced &Placed) const;
    QRect LabelRoom(QPoint Place) const;
    QRect Scaled(QRect Design) const;

    QWidget *Panel;
    QSize DesignSize;
    std::vector<TPlaced> Controls;
    QSizeF CurrentScale{1, 1};
};
