#pragma once

// Tooltips have no plain-text switch: Qt shows any tooltip that looks like markup as
// markup. Model and file texts are outside input, and a texture named "<img src=...>"
// would make Qt open that file to draw it, so such text is escaped and kept on its lines.

#include <QString>
#include <QTextDocument>

inline QString PlainToolTip(const QString &Text)
{
    if (!Qt::mightBeRichText(Text))
        return Text;
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(Text.toHtmlEscaped());
}
