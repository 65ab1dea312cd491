#pragma once

#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>
#include <vector>

// One clock of the time manager.
struct TimeHolder
{
    double m_CurFrameTime = 0.0;        // seconds
    double m_LastFrameTime = 0.0;       // one advance earlier
    float  m_DeltaTime = 0.0f;          // current minus last
    float  m_SmoothDeltaTime = 0.0f;
    float  m_SmoothingWeight = 0.0f;
    float  m_InvDeltaTime = 0.0f;
};

// Where the time manager reads real time and how it sleeps: the monotonic clock and the thread's
// sleep to the nanosecond, unless a test installs its own.
struct TimeSource
{
    double (*now)();                    // seconds since the first call
    void   (*sleep)(double seconds);
};

// Every time quantity of the player: the frame clock scripts read, the fixed-step clock of physics
// and FixedUpdate, unscaled real time, the frame counters, the time scale, the capture frame rate
// and the frame-rate limiter. Three values are stored settings ("Fixed Timestep", "Maximum Allowed
// Timestep", "m_TimeScale"); the rest is run-time state. While it is the manager of context slot
// 7 it feeds the object model's game clock. A global game manager; main thread only.
class TimeManager : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager, 5, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    enum { kStateRecordSize = 173 };

    TimeManager(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;              // fixed step 0.02, maximum timestep 1/3, time scale 1
    void CheckConsistency() override;   // fixed step to 0.0001..10, maximum not below it
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    virtual void Update();              // advances the frame clock, once a frame
    bool StepFixedTime();               // true while another fixed step is due (the fixed clock is then active)
    void Sync(float targetFrameRate);   // waits so that frames start no faster than the rate
    void ResetTime(bool playing);       // restarts every clock; settings and the limiter keep
    void DidFinishLoadingLevel();       // the next frame keeps the time, the one after advances 0.02
    void SetPause(bool paused);         // the next advance is a nominal frame

    void SetTimeScale(float scale);             // 0..100; anything else is logged and refused
    void SetFixedDeltaTime(float step);         // clamped to 0.0001..10; raises the maximum to it
    void SetMaximumDeltaTime(float maximum);    // never below the fixed step
    void SetCaptureFramerate(int rate)          { m_CaptureFramerate = rate; }
    double GetRealtime() const;                 // seconds since the last time reset

    // The script-visible values.
    double GetCurTime() const                   { return m_ActiveTime.m_CurFrameTime; }
    double GetTimeSinceLevelLoad() const        { return m_ActiveTime.m_CurFrameTime + m_LevelLoadOffset; }
    float  GetDeltaTime() const                 { return m_ActiveTime.m_DeltaTime; }
    float  GetSmoothDeltaTime() const           { return m_ActiveTime.m_SmoothDeltaTime; }
    float  GetInvDeltaTime() const              { return m_ActiveTime.m_InvDeltaTime; }
    double GetFixedTime() const                 { return m_FixedTime.m_CurFrameTime; }
    float  GetFixedDeltaTime() const            { return m_FixedTime.m_DeltaTime; }
    float  GetMaximumDeltaTime() const          { return m_MaximumTimestep; }
    float  GetTimeScale() const                 { return m_TimeScale; }
    double GetUnscaledTime() const              { return m_UnscaledTime; }
    double GetUnscaledDeltaTime() const         { return m_UnscaledDeltaTime; }
    int    GetFrameCount() const                { return m_FrameCount; }
    int    GetRenderFrameCount() const          { return m_RenderFrameCount; }
    int    GetCaptureFramerate() const          { return m_CaptureFramerate; }
    bool   IsInFixedTimeStep() const            { return m_IsInFixedTimeStep; }
    double GetFrameTime() const                 { return m_DynamicTime.m_CurFrameTime; }

    // Stored: the three settings.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The run-time state as cluster peers copy it: 173 bytes, native little-endian, no padding.
    // Reading refuses (and leaves the state as it was) a record of another size, with a value
    // that is not a finite number, a fixed step outside 0.0001..10, a time scale outside 0..100
    // or a maximum timestep below the fixed step.
    void WriteState(std::vector<uint8_t>& record) const;
    bool ReadState(const uint8_t* data, size_t size);
    // After a peer's records, once this player keeps time itself again: the real-time anchors
    // (the frame clock's zero, the last reset, the limiter's reference) move onto this
    // process's clock, every time and count kept, so frames advance by this process's time.
    void RebaseOnOwnClock();

    // The real-time source of every time manager; null restores the monotonic clock and sleep.
    static void SetTimeSource(const TimeSource* source);

protected:
    ~TimeManager() override {}

private:
    bool IsContextTimeManager() const;
    void FeedGameClock() const;

    TimeHolder m_FixedTime;             // its delta is the fixed step
    TimeHolder m_DynamicTime;           // the frame clock
    TimeHolder m_ActiveTime;            // the fixed clock while a fixed step runs, else the frame clock
    bool m_FirstFrameAfterReset;
    bool m_FirstFrameAfterPause;
    bool m_FirstFixedFrameAfterReset;
    int m_FrameCount;
    int m_RenderFrameCount;
    int m_Reserved;                     // zero; carried in the state record
    int m_CaptureFramerate;             // above 0: each frame advances 1/rate scaled seconds
    double m_ZeroTime;                  // real time of frame-clock time 0 under the current rebasing
    double m_RealZeroTime;              // real time of the last reset
    double m_LevelLoadOffset;           // minus the frame-clock time at the last level load
    double m_UnscaledTime;
    double m_UnscaledDeltaTime;
    bool m_TimeSuspended;               // only the state record sets it
    bool m_IsInFixedTimeStep;
    float m_TimeScale;
    float m_MaximumTimestep;
    double m_SyncTime;                  // the limiter's reference time
};

TimeManager* GetTimeManager();          // the manager in context slot 7; null before it is loaded
float CalcInvDeltaTime(float delta);    // 1/delta above 0.00001, else 1
