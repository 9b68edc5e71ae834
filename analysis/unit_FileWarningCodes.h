#pragma once

// A warning an import or an export gives, defined once beside the code that raises it:
// its code, how serious the loss is and one line of documentation. The README's tables of
// these codes are checked against the definitions by tests, as the check's codes are.

#include "analysis/unit_ProblemCodes.h"

#include <QString>

#include <span>
#include <string_view>

// A defined code, as the code that raises a warning names it: a type of its own, so that a
// code that is not defined once beside its kind does not compile.
struct TWarningCode
{
    std::string_view Text;
};

// The code as a warning carries it.
inline QString WarningCodeText(TWarningCode Code)
{
    return QString::fromLatin1(Code.Text.data(), qsizetype(Code.Text.size()));
}

struct TFileWarningCode
{
    TWarningCode Code;
    TMS3D_Severity Severity;
    std::string_view Doc; // one line: what was lost or put in its place
};

// The definition of Code in Codes, or null.
constexpr const TFileWarningCode *FindFileWarningCode(std::span<const TFileWarningCode> Codes, std::string_view Code)
{
    for (const TFileWarningCode &Info : Codes)
        if (Info.Code.Text == Code)
            return &Info;
    return nullptr;
}
