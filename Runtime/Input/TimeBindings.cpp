// The internal calls of the managed Time class: the clocks and counters of the time manager.
// Main thread only; 64-bit clocks reach the script rounded to float.

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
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
    // Declares timeManager and can return early, so it stands first in the body; 0.0f is the
    // result when there is no manager.
    TIME_BINDING("get_time", 0.0f);
    // The active clock is read, so inside a fixed step this is the fixed clock's time. A float
    // near 131072 seconds resolves only 1/64 second.
    return static_cast<float>(timeManager->GetCurTime());
}

float Time_get_timeSinceLevelLoad()
{
    TIME_BINDING("get_timeSinceLevelLoad", 0.0f);
    // The offset is minus the frame time at the load: loaded at 12.5, an active time of 15.0 gives
    // 2.5.
    return static_cast<float>(timeManager->GetTimeSinceLevelLoad());
}

// The macro serves getters that already return float or int; those returning double have a
// written-out body for the cast. Inside a fixed step this delta is the fixed step.
MANAGER_GETTER(Time, get_deltaTime, GetTimeManager(), GetDeltaTime)

float Time_get_fixedTime()
{
    TIME_BINDING("get_fixedTime", 0.0f);
    // Reads the fixed clock even outside a fixed step, where it usually lags the frame clock by
    // less than one step.
    return static_cast<float>(timeManager->GetFixedTime());
}

float Time_get_unscaledTime()
{
    TIME_BINDING("get_unscaledTime", 0.0f);
    // Taken once in Update, so it stands still for the whole frame.
    return static_cast<float>(timeManager->GetUnscaledTime());
}

float Time_get_unscaledDeltaTime()
{
    TIME_BINDING("get_unscaledDeltaTime", 0.0f);
    // Neither the time scale nor the maximum timestep limits this one.
    return static_cast<float>(timeManager->GetUnscaledDeltaTime());
}

// The two setters below affect each other: with a maximum of 1/3, a fixed step of 0.5 lifts the
// maximum to 0.5, and a maximum of 0.01 with a step of 0.02 is stored as 0.02.
MANAGER_GETTER(Time, get_fixedDeltaTime, GetTimeManager(), GetFixedDeltaTime)
MANAGER_SETTER(Time, set_fixedDeltaTime, GetTimeManager(), SetFixedDeltaTime)
MANAGER_GETTER(Time, get_maximumDeltaTime, GetTimeManager(), GetMaximumDeltaTime)
MANAGER_SETTER(Time, set_maximumDeltaTime, GetTimeManager(), SetMaximumDeltaTime)
MANAGER_GETTER(Time, get_smoothDeltaTime, GetTimeManager(), GetSmoothDeltaTime)
MANAGER_GETTER(Time, get_timeScale, GetTimeManager(), GetTimeScale)
MANAGER_SETTER(Time, set_timeScale, GetTimeManager(), SetTimeScale)
MANAGER_GETTER(Time, get_frameCount, GetTimeManager(), GetFrameCount)
MANAGER_GETTER(Time, get_renderedFrameCount, GetTimeManager(), GetRenderFrameCount)

float Time_get_realtimeSinceStartup()
{
    TIME_BINDING("get_realtimeSinceStartup", 0.0f);
    // Reads the real clock at each call, so two calls in one frame can differ, unlike
    // get_unscaledTime.
    return static_cast<float>(timeManager->GetRealtime());
}

// Update takes a rate of 0 or below as capture switched off.
MANAGER_GETTER(Time, get_captureFramerate, GetTimeManager(), GetCaptureFramerate)
MANAGER_SETTER(Time, set_captureFramerate, GetTimeManager(), SetCaptureFramerate)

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

// Same order as kTimeNames, entry for entry; a binding is added to both lists at the same place.
// The null that ends the names has no partner here.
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
