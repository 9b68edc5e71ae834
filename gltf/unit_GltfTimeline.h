#pragma once

// How far along the timeline a glTF's keys may lie for the import to take them, so that
// whatever the export writes the import reads back. Both take the range from here.

#include <cmath>

namespace GltfTimeline {

// The last frame an imported key may reach: a frame number past it no longer fits the
// model's frame count or the clips' texts.
inline constexpr double LastFrame = 1.0e9;

// The frame rate the import counts frames at when the file keeps none it can use.
inline constexpr double FallbackFrameRate = 30.0;

// Whether a key at Time seconds lies at or before LastFrame at Fps frames a second,
// counted as the import counts the last frame of an animation.
inline bool WithinLastFrame(double Time, double Fps)
{
    return std::ceil(Time * Fps - 1e-6) <= LastFrame;
}

} // namespace GltfTimeline
