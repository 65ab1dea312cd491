#pragma once

// The clocks that game code is timed on, as the time manager last set them: the fixed-step clock,
// the frame clock, the current time (the fixed-step clock while a fixed step runs, the frame clock
// otherwise) and the frame count. The time manager advances them; the object model reads them
// (delayed calls). Main thread only. Everything is 0 until time starts.
class GameClock
{
public:
    // A new frame: its clock and count; the current time follows the frame clock.
    void BeginFrame(double frameTime, int frameCount);
    // A fixed step at this time runs: the current time follows the fixed-step clock.
    void BeginFixedStep(double fixedTime);
    // The fixed step is over: the current time follows the frame clock again.
    void EndFixedStep();

    double GetFixedTime() const     { return m_FixedTime; }   // seconds
    double GetFrameTime() const     { return m_FrameTime; }   // seconds
    double GetCurrentTime() const   { return m_CurrentTime; } // seconds
    int    GetFrameCount() const    { return m_FrameCount; }

private:
    double m_FixedTime = 0.0;
    double m_FrameTime = 0.0;
    double m_CurrentTime = 0.0;
    int m_FrameCount = 0;
    bool m_InFixedStep = false;
};

GameClock& GetGameClock();
