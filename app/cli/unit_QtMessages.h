#pragma once

// Qt's own messages during a run without a window. The command line's stderr holds only
// the lines the README documents; Qt's image plugins, among others, would mix in words of
// their libraries ("libpng warning: iCCP: ...") that no script expects and that say
// nothing the program's own lines do not (an image that does not decode is named there).

// While one lives, Qt's messages short of fatal are dropped; the handler before it comes
// back when it ends.
class TQuietQtMessages
{
public:
    TQuietQtMessages();
    ~TQuietQtMessages();
    TQuietQtMessages(const TQuietQtMessages &) = delete;
    TQuietQtMessages &operator=(const TQuietQtMessages &) = delete;
};
