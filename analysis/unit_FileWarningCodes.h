#pragma once

// A warning an import or an export gives, defined once beside the code that raises it:
// its code, how serious the loss is and one line of documentation. The README's tables of
// these codes are checked against the definitions by tests, as the check's codes are.

#include "analysis/unit_ProblemCodes.h"

#include <span>
#include <string_view>

struct TFileWarningCode
{
    std::string_view Code;
    TMS3D_Severity Severity;
    std::string_view Doc; // one line: what was lost or put in its place
};

// The definition of Code in Codes, or null.
constexpr const TFileWarningCode *FindFileWarningCode(std::span<const TFileWarningCode> Codes, std::string_view Code)
{
    for (const TFileWarningCode &Info : Codes)
        if (Info.Code == Code)
            return &Info;
    return nullptr;
}
