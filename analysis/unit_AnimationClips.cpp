#include "analysis/unit_AnimationClips.h"

#include "text/unit_Text8.h"

#include <QRegularExpression>

namespace {

// Nine digits keep every frame number inside an int.
const QRegularExpression &CommentLine()
{
    static const QRegularExpression Pattern(QStringLiteral(R"(^\s*(\S.*?)\s+(\d{1,9})\s*-\s*(\d{1,9})\s*$)"));
    return Pattern;
}

const QRegularExpression &ListEntry()
{
    static const QRegularExpression Pattern(QStringLiteral(R"(^\s*([^=]*?)\s*=\s*(\d{1,9})\s*-\s*(\d{1,9})\s*$)"));
    return Pattern;
}

TAnimationClip ClipOf(const QRegularExpressionMatch &Match)
{
    return TAnimationClip{Match.captured(1), Match.captured(2).toInt(), Match.captured(3).toInt()};
}

} // namespace

std::vector<TAnimationClip> ClipsFromComment(const QByteArray &ModelComment)
{
    std::vector<TAnimationClip> Clips;
    QString Text = Text8ToString(ModelComment);
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &Line : Text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch Match = CommentLine().match(Line);
        if (Match.hasMatch())
            Clips.push_back(ClipOf(Match));
    }
    return Clips;
}

std::vector<TAnimationClip> ParseClipList(const QString &Text, QString *Error)
{
    std::vector<TAnimationClip> Clips;
    const QStringList Entries = Text.split(QLatin1Char(','));
    for (int I = 0; I < Entries.size(); ++I) {
        const QRegularExpressionMatch Match = ListEntry().match(Entries[I]);
        QString Problem;
        if (!Match.hasMatch())
            Problem = QStringLiteral("\"%1\" is not NAME=FIRST-LAST").arg(Entries[I].trimmed());
        else if (Match.captured(1).isEmpty())
            Problem = QStringLiteral("\"%1\" has no name").arg(Entries[I].trimmed());
        if (!Problem.isEmpty()) {
            if (Error)
                *Error = QStringLiteral("clip %1: %2").arg(I + 1).arg(Problem);
            return {};
        }
        Clips.push_back(ClipOf(Match));
    }
    return Clips;
}
