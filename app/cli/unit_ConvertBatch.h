#pragma once

// A batch of conversions on workers: as many files at once as there are cores and as the
// memory budget allows, the files' claims on their outputs made in the order the files were
// given (so which of two clashing files is converted does not depend on which finished
// first), and the lines printed in that order too.

#include "app/cli/unit_ConvertCommand.h"

#include <QStringList>

#include <cstdio>
#include <functional>

class TOutputClaims;

// Converts Inputs[I] as Convert does it, which claims its outputs from Claims through the
// claim it is given; prints each outcome and returns the worst status.
using TConvertOne = std::function<TConvertOutcome(int Index, const TClaimOutputs &Claim)>;
int RunBatch(const QStringList &Inputs, TOutputClaims &Claims, const TConvertOne &Convert, std::FILE *Out,
             std::FILE *Err);
