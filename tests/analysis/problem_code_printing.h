#pragma once

// A failed comparison of codes names them by their text rather than by their bytes.

#include "analysis/unit_ProblemCodes.h"

#include <ostream>

inline void PrintTo(TMS3D_ProblemCode Code, std::ostream *Out)
{
    *Out << ProblemCodeInfo(Code).Text;
}
