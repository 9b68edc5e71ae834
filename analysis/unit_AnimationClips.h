#pragma once

// Named frame ranges of a model's timeline ("Walk 2-14"). The format has no place for
// them, so authors keep them as lines of the model comment; this program reads them from
// there and lets the user type them on the command line as "Walk=2-14,Run=16-26".

#include <QByteArray>
#include <QString>

#include <vector>

struct TAnimationClip
{
    QString Name;
    int First = 1; // frames, both inclusive, as typed (not checked against the timeline)
    int Last = 1;

    bool operator==(const TAnimationClip &) const = default;
};

// The lines of the comment that read as a name, a space and a range "First-Last" (frame
// numbers of at most nine digits), in order; every other line is prose and is skipped.
// The name is the 8-bit text as the panels show it.
std::vector<TAnimationClip> ClipsFromComment(const QByteArray &ModelComment);

// "Name=First-Last" entries separated by commas. On a malformed entry, returns nothing
// and says which entry and why in Error (when given).
std::vector<TAnimationClip> ParseClipList(const QString &Text, QString *Error = nullptr);
