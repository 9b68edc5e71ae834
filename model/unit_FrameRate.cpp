#include "model/unit_FrameRate.h"

std::optional<float> UsableFrameRate(float Fps)
{
    // NaN fails both comparisons.
    if (Fps >= LowestFrameRate && Fps <= HighestFrameRate)
        return Fps;
    return std::nullopt;
}

float PlayedFrameRate(float Fps)
{
    return UsableFrameRate(Fps).value_or(DefaultFrameRate);
}
