// The internal calls of the managed Time class: the clocks and counters of the time manager.
// Main thread only; 64-bit clocks reach the script rounded to float.

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// The frame of every call: the thread check, then the manager; the body runs with it.
#define TIME_BINDING(name, ...)                                     \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                 \
    TimeManager* timeManager = GetTimeManager();                    \
    if (timeManager == nullptr)                                     \
        return __VA_ARGS__

float Time_get_time()
{
    TIME_BINDING("get_time", 0.0f);
    return static_cast<float>(timeManager->GetCurTime());
}

float Time_get_timeSinceLevelLoad()
{
    TIME_BINDING("get_timeSinceLevelLoad", 0.0f);
    return static_cast<float>(timeManager->GetTimeSinceLevelLoad());
}

float Time_get_deltaTime()
{
    TIME_BINDING("get_deltaTime", 0.0f);
    return timeManager->GetDeltaTime();
}

float Time_get_fixedTime()
{
    TIME_BINDING("get_fixedTime", 0.0f);
    return static_cast<float>(timeManager->GetFixedTime());
}

float Time_get_unscaledTime()
{
    TIME_BINDING("get_unscaledTime", 0.0f);
    return static_cast<float>(timeManager->GetUnscaledTime());
}

float Time_get_unscaledDeltaTime()
{
    TIME_BINDING("get_unscaledDeltaTime", 0.0f);
    return static_cast<float>(timeManager->GetUnscaledDeltaTime());
}

float Time_get_fixedDeltaTime()
{
    TIME_BINDING("get_fixedDeltaTime", 0.0f);
    return timeManager->GetFixedDeltaTime();
}

void Time_set_fixedDeltaTime(float value)
{
    TIME_BINDING("set_fixedDeltaTime");
    timeManager->SetFixedDeltaTime(value);
}

float Time_get_maximumDeltaTime()
{
    TIME_BINDING("get_maximumDeltaTime", 0.0f);
    return timeManager->GetMaximumDeltaTime();
}

void Time_set_maximumDeltaTime(float value)
{
    TIME_BINDING("set_maximumDeltaTime");
    timeManager->SetMaximumDeltaTime(value);
}

float Time_get_smoothDeltaTime()
{
    TIME_BINDING("get_smoothDeltaTime", 0.0f);
    return timeManager->GetSmoothDeltaTime();
}

float Time_get_timeScale()
{
    TIME_BINDING("get_timeScale", 0.0f);
    return timeManager->GetTimeScale();
}

void Time_set_timeScale(float value)
{
    TIME_BINDING("set_timeScale");
    timeManager->SetTimeScale(value);
}

int Time_get_frameCount()
{
    TIME_BINDING("get_frameCount", 0);
    return timeManager->GetFrameCount();
}

int Time_get_renderedFrameCount()
{
    TIME_BINDING("get_renderedFrameCount", 0);
    return timeManager->GetRenderFrameCount();
}

float Time_get_realtimeSinceStartup()
{
    TIME_BINDING("get_realtimeSinceStartup", 0.0f);
    return static_cast<float>(timeManager->GetRealtime());
}

int Time_get_captureFramerate()
{
    TIME_BINDING("get_captureFramerate", 0);
    return timeManager->GetCaptureFramerate();
}

void Time_set_captureFramerate(int value)
{
    TIME_BINDING("set_captureFramerate");
    timeManager->SetCaptureFramerate(value);
}

#undef TIME_BINDING

const char* const kTimeNames[] = {
    "TolvaEngine.Time::get_time",
    "TolvaEngine.Time::get_timeSinceLevelLoad",
    "TolvaEngine.Time::get_deltaTime",
    "TolvaEngine.Time::get_fixedTime",
    "TolvaEngine.Time::get_unscaledTime",
    "TolvaEngine.Time::get_unscaledDeltaTime",
    "TolvaEngine.Time::get_fixedDeltaTime",
    "TolvaEngine.Time::set_fixedDeltaTime",
    "TolvaEngine.Time::get_maximumDeltaTime",
    "TolvaEngine.Time::set_maximumDeltaTime",
    "TolvaEngine.Time::get_smoothDeltaTime",
    "TolvaEngine.Time::get_timeScale",
    "TolvaEngine.Time::set_timeScale",
    "TolvaEngine.Time::get_frameCount",
    "TolvaEngine.Time::get_renderedFrameCount",
    "TolvaEngine.Time::get_realtimeSinceStartup",
    "TolvaEngine.Time::get_captureFramerate",
    "TolvaEngine.Time::set_captureFramerate",
    nullptr,
};

const void* const kTimeFunctions[] = {
    SCRIPTING_ICALL(Time_get_time),
    SCRIPTING_ICALL(Time_get_timeSinceLevelLoad),
    SCRIPTING_ICALL(Time_get_deltaTime),
    SCRIPTING_ICALL(Time_get_fixedTime),
    SCRIPTING_ICALL(Time_get_unscaledTime),
    SCRIPTING_ICALL(Time_get_unscaledDeltaTime),
    SCRIPTING_ICALL(Time_get_fixedDeltaTime),
    SCRIPTING_ICALL(Time_set_fixedDeltaTime),
    SCRIPTING_ICALL(Time_get_maximumDeltaTime),
    SCRIPTING_ICALL(Time_set_maximumDeltaTime),
    SCRIPTING_ICALL(Time_get_smoothDeltaTime),
    SCRIPTING_ICALL(Time_get_timeScale),
    SCRIPTING_ICALL(Time_set_timeScale),
    SCRIPTING_ICALL(Time_get_frameCount),
    SCRIPTING_ICALL(Time_get_renderedFrameCount),
    SCRIPTING_ICALL(Time_get_realtimeSinceStartup),
    SCRIPTING_ICALL(Time_get_captureFramerate),
    SCRIPTING_ICALL(Time_set_captureFramerate),
};

SCRIPTING_BINDINGS_TABLE(kTimeBindings, RegisterTimeBindings, kTimeNames, kTimeFunctions);
}
