#pragma once

// Which values of a model's AnimationFPS the program plays as stored. The 3D view, its
// animation clock, the export's and import's seconds of a frame, the model check and its
// fix all ask here, so that the check reports exactly the rates that are not played as
// stored and its fix gives them the rate they are played at instead.
//
// A usable rate is a finite number from a thousandth of a frame a second to a million
// frames a second. A frame lasting over a quarter of an hour, or shorter than a
// microsecond, is no rate a model is animated at but a damaged field, so it counts as
// none at all, as 0 and NaN do.

#include <optional>

// The format's default, which a new model has and an unusable rate falls back to.
inline constexpr float DefaultFrameRate = 24.0f;
inline constexpr float LowestFrameRate = 1.0e-3f;
inline constexpr float HighestFrameRate = 1.0e6f;

// Fps when it is played as stored, else none.
std::optional<float> UsableFrameRate(float Fps);
// The rate Fps is played at: itself when usable, else DefaultFrameRate.
float PlayedFrameRate(float Fps);
