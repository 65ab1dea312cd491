#pragma once

// A time manager in the manager context whose frames a test steps, over a clock of its own.
// Tests only.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Input/TimeManager.h"

inline double gFrameClockNow = 0.0;
inline double FrameClockNow() { return gFrameClockNow; }
inline void FrameClockSleep(double) {}
inline const TimeSource kFrameClockTime = {FrameClockNow, FrameClockSleep};

// The time manager of the context, whose frames the test steps.
class FrameClock
{
public:
    FrameClock()
    {
        TimeManager::SetTimeSource(&kFrameClockTime);
        m_Manager = static_cast<TimeManager*>(Object::Produce(TimeManager::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Manager->Reset();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Manager);
    }
    ~FrameClock()
    {
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroySingleObject(m_Manager);
        TimeManager::SetTimeSource(nullptr);
    }
    void NextFrame()
    {
        gFrameClockNow += 0.02;
        m_Manager->Update();
    }
    int Frame() const { return m_Manager->GetFrameCount(); }
    int RenderedFrame() const { return m_Manager->GetRenderFrameCount(); }

private:
    TimeManager* m_Manager;
};
