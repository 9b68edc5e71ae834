#pragma once

// Which frame the 3D view shows while an animation plays, and where the frame steps go.
// No widgets: the animation bar drives it with the time that has passed.

class TAnimationClock
{
public:
    // The speeds offered, as factors of the model's frame rate.
    static constexpr float Speeds[] = {0.25f, 0.5f, 1.0f, 2.0f};

    int LastFrame = 0; // the model's last frame; 0 when there is nothing to play
    float Fps = 24;    // the model's frame rate, played as PlayedFrameRate says
    float Speed = 1;
    // The frames played over and over: the whole animation, unless a range is looped.
    bool LoopRange = false;
    int RangeFirst = 1;
    int RangeLast = 1;

    // The first and last frame played, each within 1 and LastFrame.
    int PlayFirst() const;
    int PlayLast() const;
    // Playing starts at From when it lies in what is played, else at its first frame.
    void Start(float From);
    // The frame Elapsed seconds after Start: real time decides, so a slow draw skips
    // frames instead of slowing down; past the last frame played it starts over.
    float FrameAt(double Elapsed) const;
    // How many frames go by in a second of real time, at the speed chosen.
    double FramesPerSecond() const;

    // One frame on (Delta 1) or back (-1) from Frame, to a whole frame between the rest
    // pose (0) and LastFrame.
    float Step(float Frame, int Delta) const;

private:
    float StartFrame = 1;
};
