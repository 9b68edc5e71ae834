#pragma once

// The runs of --check and --info: each file read, checked and summarised, the report
// printed as text or JSON, and the exit status chosen by the worst file.

#include <QStringList>

#include <cstdio>

struct TCommandLine;

int RunCheck(const TCommandLine &Line, std::FILE *Out, std::FILE *Err);
int RunInfo(const TCommandLine &Line, std::FILE *Out, std::FILE *Err);
