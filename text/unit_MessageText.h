#pragma once

// Texts the user typed or a file held, quoted inside a message. Message boxes show plain
// text, but a quoted text can still hide what it is: a tab or a \x01 is invisible, a NUL
// would end the C string an exception carries, and a pasted megabyte makes the box take
// seconds to lay out. The quoted form shows every character and stays short.

#include <QString>
#include <QStringView>

// Longer texts keep their first and last QuotedKeep characters around a mark.
inline constexpr qsizetype QuotedLimit = 300;
inline constexpr qsizetype QuotedKeep = 120;

// Control characters become escapes (\t, \n, \r, \0, \xHH), invisible format and line
// separator characters \uHHHH; a text longer than QuotedLimit is cut in the middle, with
// "[... N characters left out ...]" where the cut is.
QString QuotedText(QStringView Text);
