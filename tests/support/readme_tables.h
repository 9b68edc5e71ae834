#pragma once

// The README's tables of file warning codes, read as the tests hold them against the codes'
// one definition.

#include "analysis/unit_FileWarningCodes.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <span>
#include <string>
#include <vector>

// The rows of the first table after the line that starts with Lead, in the README section
// headed Heading; empty when either is missing.
inline std::vector<std::string> ReadmeTableRows(const QString &Heading, const QString &Lead)
{
    QFile Readme(QStringLiteral(TESSARIN_SOURCE_DIR "/README.md"));
    if (!Readme.open(QIODevice::ReadOnly))
        return {};
    const QString Whole = QString::fromUtf8(Readme.readAll());
    const qsizetype Section = Whole.indexOf(QStringLiteral("\n## ") + Heading);
    const qsizetype Start = Section < 0 ? -1 : Whole.indexOf(QLatin1Char('\n') + Lead, Section);
    if (Start < 0)
        return {};
    const qsizetype Table = Whole.indexOf(QStringLiteral("\n|"), Start);
    const qsizetype End = Whole.indexOf(QStringLiteral("\n\n"), Table);
    static const QRegularExpression Row(QStringLiteral("^\\| `([a-z-]+)` \\|.*\\|$"), QRegularExpression::MultilineOption);
    std::vector<std::string> Rows;
    for (auto Match = Row.globalMatch(Whole.mid(Table, End < 0 ? -1 : End - Table)); Match.hasNext();)
        Rows.push_back(Match.next().captured(0).toStdString());
    return Rows;
}

// Each code as its README row says it.
inline std::vector<std::string> WarningCodeRows(std::span<const TFileWarningCode> Codes)
{
    std::vector<std::string> Rows;
    for (const TFileWarningCode &Info : Codes)
        Rows.push_back("| `" + std::string(Info.Code.Text) + "` | " + std::string(SeverityName(Info.Severity)) + " | "
                       + std::string(Info.Doc) + " |");
    return Rows;
}
