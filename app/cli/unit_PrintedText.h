#pragma once

// What the command line prints. Names come from outside (file names, names inside glTF
// files and models), so a name could hold a newline that forges a line for another file,
// or a terminal's escape sequences; printed text keeps each line one line of text.

#include <QString>

#include <cstdio>

// Text with every control character (C0, DEL, C1), line and paragraph separator and bidi
// control written as its bytes in the reports' form, \xhh, and each byte of a file name
// that is not valid UTF-8 the same way. Other text, non-ASCII letters included, stays.
QString PrintableText(const QString &Text);

// Line as PrintableText gives it, then a newline.
QString PrintableLine(const QString &Line);

// Text made of PrintableLine's lines (or fixed texts of the program), written as UTF-8.
void PrintText(std::FILE *Stream, const QString &Text);
