// Each code's text reads back as that code, so what the reports print can be parsed.

#include "analysis/unit_ProblemCodes.h"
#include "problem_code_printing.h"

#include <gtest/gtest.h>

TEST(ProblemCodes, EachTextNamesItsCode)
{
    for (const TMS3D_ProblemCodeInfo &Info : MS3D_ProblemCodes) {
        EXPECT_EQ(FindProblemCode(Info.Text), Info.Code) << Info.Text;
        EXPECT_FALSE(Info.Message.empty()) << Info.Text;
    }
    EXPECT_EQ(FindProblemCode("no-such-code"), std::nullopt);
}
