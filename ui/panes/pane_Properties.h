#pragma once

// The Properties pane: read-only text of every field of the selected entity. The text
// can be selected and copied; nothing in it can be edited.

#include <QPlainTextEdit>

class TPaneProperties : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TPaneProperties(QWidget *Parent = nullptr);

    // Replaces the text. Showing the same entity again (after an edit elsewhere) keeps
    // the place the user had scrolled to; another entity starts at the top.
    void ShowText(const QString &Text, bool SameEntity);
};
