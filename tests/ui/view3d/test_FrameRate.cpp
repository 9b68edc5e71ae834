// One rule says which frame rates are played as stored: the model check reports exactly
// the others, its fix gives them the rate they were played at, and the view's clock and
// the seconds of a frame (the pose's and the export's) play each rate the same way.

#include "analysis/unit_ModelCheck.h"
#include "edit/unit_ModelFixes.h"
#include "model/unit_MS3D.h"
#include "scene/unit_ScenePose.h"
#include "ui/view3d/unit_AnimationClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool ReportsFrameRate(const TMS3D_Model &Model)
{
    const std::vector<TMS3D_Problem> Problems = CheckModel(Model);
    return std::any_of(Problems.begin(), Problems.end(), [](const TMS3D_Problem &P) { return P.Code == TMS3D_ProblemCode::FrameRate; });
}

// The frames a second the clock plays the rate at, measured over a thousand seconds.
double ClockRate(float Fps)
{
    TAnimationClock Clock;
    Clock.LastFrame = std::numeric_limits<int>::max();
    Clock.Fps = Fps;
    Clock.Start(1);
    return (double(Clock.FrameAt(1000.0)) - 1.0) / 1000.0;
}

} // namespace

TEST(FrameRate, TheCheckTheFixTheClockAndTheSecondsOfAFrameAgree)
{
    constexpr float Inf = std::numeric_limits<float>::infinity();
    struct TCase
    {
        float Fps;
        bool PlayedAsStored;
    };
    const TCase Cases[] = {
        {0.0f, false},
        {-0.0f, false},
        {-24.0f, false},
        {std::numeric_limits<float>::quiet_NaN(), false},
        {Inf, false},
        {-Inf, false},
        {1e-4f, false},
        {std::nextafter(0.001f, 0.0f), false},
        {0.001f, true}, // the smallest rate the view plays
        {24.0f, true},
        {29.97f, true},
        {1e6f, true},
        {std::nextafter(1e6f, Inf), false},
        {std::numeric_limits<float>::max(), false},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Fps);
        TMS3D_Model Model;
        TMS3D_Joint &Joint = Model.Joints.emplace_back(&Model);
        Joint.SetName("j");
        Joint.KeyFramesRot.push_back({0.5f, {0, 0, 1}});
        Joint.NumKeyFramesRot = 1;
        Model.NumJoints = 1;
        Model.AnimationFPS = Case.Fps;
        const float Played = Case.PlayedAsStored ? Case.Fps : 24.0f;

        EXPECT_EQ(ReportsFrameRate(Model), !Case.PlayedAsStored);
        EXPECT_NEAR(ClockRate(Case.Fps), Played, 1e-5 * Played);
        EXPECT_FLOAT_EQ(SceneFrameRate(Model), Played);
        EXPECT_FLOAT_EQ(SceneTimeOfFrame(Model, 48), 48 / Played);

        const std::vector<TFixDone> Fixes = FixModel(Model, {TMS3D_ProblemCode::FrameRate});
        EXPECT_EQ(Fixes.size(), Case.PlayedAsStored ? 0u : 1u);
        // The fix keeps the animation as it played: the rate is the one played before.
        EXPECT_EQ(Model.AnimationFPS, Played);
        EXPECT_FALSE(ReportsFrameRate(Model));
        EXPECT_NEAR(ClockRate(Model.AnimationFPS), Played, 1e-5 * Played);
    }
}
