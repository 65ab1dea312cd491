#include "Runtime/BaseClasses/GameClock.h"

void GameClock::BeginFrame(double frameTime, int frameCount)
{
    m_FrameTime = frameTime;
    m_FrameCount = frameCount;
    if (!m_InFixedStep)
        m_CurrentTime = frameTime;
}

void GameClock::BeginFixedStep(double fixedTime)
{
    m_FixedTime = fixedTime;
    m_CurrentTime = fixedTime;
    m_InFixedStep = true;
}

void GameClock::EndFixedStep()
{
    m_InFixedStep = false;
    m_CurrentTime = m_FrameTime;
}

GameClock& GetGameClock()
{
    static GameClock clock;
    return clock;
}
