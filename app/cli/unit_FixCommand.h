#pragma once

// tessarin --fix IN OUT [--code CODE]...: mends every problem of IN that has a fix (only
// those of the codes named, when some are), prints one line per fix applied and writes
// the result to OUT as a save writes a file (OUT may be IN). No window, no display.

#include <QString>
#include <QStringList>

#include <cstdio>

// What is wrong with the codes given to --code, or empty when each is a code with a fix.
QString CheckFixCodes(const QStringList &Codes);

// Returns 0, or 2 when IN cannot be read as a model or OUT cannot be written (a message on
// Err says which and why).
int RunFix(const QString &In, const QString &Out, const QStringList &Codes, std::FILE *Output, std::FILE *Err);
