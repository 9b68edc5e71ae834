#include "ui/panes/pane_Properties.h"

#include <QScrollBar>

TPaneProperties::TPaneProperties(QWidget *Parent) : QPlainTextEdit(Parent)
{
    setObjectName(QStringLiteral("Properties"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
}

void TPaneProperties::ShowText(const QString &Text, bool SameEntity)
{
    if (SameEntity && Text == toPlainText())
        return;
    const int Vertical = verticalScrollBar()->value();
    const int Horizontal = horizontalScrollBar()->value();
    setPlainText(Text);
    if (!SameEntity)
        return;
    verticalScrollBar()->setValue(Vertical);
    horizontalScrollBar()->setValue(Horizontal);
}
