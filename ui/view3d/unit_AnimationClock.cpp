#include "ui/view3d/unit_AnimationClock.h"

#include "model/unit_FrameRate.h"

#include <algorithm>
#include <cmath>

int TAnimationClock::PlayFirst() const
{
    const int Last = std::max(LastFrame, 1);
    return LoopRange ? std::clamp(std::min(RangeFirst, RangeLast), 1, Last) : 1;
}

int TAnimationClock::PlayLast() const
{
    const int Last = std::max(LastFrame, 1);
    return LoopRange ? std::clamp(std::max(RangeFirst, RangeLast), 1, Last) : Last;
}

void TAnimationClock::Start(float From)
{
    const bool Inside = std::isfinite(From) && From >= float(PlayFirst()) && From <= float(PlayLast());
    StartFrame = Inside ? From : float(PlayFirst());
}

float TAnimationClock::FrameAt(double Elapsed) const
{
    const double First = PlayFirst();
    const double Last = PlayLast();
    const double Rate = FramesPerSecond();
    double Frame = double(StartFrame) + std::max(Elapsed, 0.0) * Rate;
    if (!std::isfinite(Frame))
        return float(First);
    if (Frame > Last)
        Frame = Last > First ? First + std::fmod(Frame - First, Last - First) : First;
    return float(Frame);
}

double TAnimationClock::FramesPerSecond() const
{
    return double(PlayedFrameRate(Fps)) * double(Speed > 0 ? Speed : 1.0f);
}

float TAnimationClock::Step(float Frame, int Delta) const
{
    if (!std::isfinite(Frame))
        Frame = 0;
    const float Whole = Delta > 0 ? std::floor(Frame) + 1.0f : std::ceil(Frame) - 1.0f;
    return std::clamp(Whole, 0.0f, float(std::max(LastFrame, 0)));
}
