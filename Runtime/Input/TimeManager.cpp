/*
 * Turns readings of a real-time source into the game's clocks. Update advances the frame clock
 * once a frame; StepFixedTime, called until it returns false, then brings the fixed clock up to
 * it; Sync holds frames to a rate. Script getters read m_ActiveTime, a copy of whichever clock is
 * current, so each advance must refresh that copy. Real time is tied to the clocks by anchors such
 * as m_ZeroTime, which Update rebases after each advance. The state record copies all of this
 * between peers, after which RebaseOnOwnClock moves the anchors onto the local clock.
 */
#include "Runtime/Input/TimeManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameClock.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Input/StateRecord.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/VirtualFileSystem/RealtimeClock.h"

#include <cmath>

namespace
{
const float kMinimumFixedStep = 0.0001f;
const float kMaximumFixedStep = 10.0f;
const float kDefaultFixedStep = 0.02f;
const float kNominalFrame = 0.02f;
// The least advance, before scaling, of a measured frame, and the limit below which
// CalcInvDeltaTime doesn't divide.
const double kSmallestAdvance = 0.00001;
const int kClockStallReadings = 1000;

void AddTimeManagerRegistration(void*)
{
    AddCoreClassRegistration(&TimeManager::RegisterClassCallbacks);
}

InitCleanupRegistration gTimeManagerRegistration(AddTimeManagerRegistration, nullptr);

const TimeSource kRealTimeSource = {ElapsedRealtimeSeconds, Thread::SleepPrecisely};
// Shared by all time managers and never null. Only the pointer is kept, so an installed source
// must live until it is replaced.
const TimeSource* gTimeSource = &kRealTimeSource;

double Now()
{
    return gTimeSource->now();
}

// A fixed step within 0.0001..10; one that is not a number takes the default.
float ClampFixedStep(float step)
{
    // Must come before the range test: comparisons with NaN are false, so the clamp would return
    // the NaN itself.
    if (std::isnan(step))
        return kDefaultFixedStep;
    return step < kMinimumFixedStep ? kMinimumFixedStep : (step > kMaximumFixedStep ? kMaximumFixedStep : step);
}

// The order of these writes is the record layout, 2 * 8 + 4 * 4 = 32 bytes a clock; ReadClock must
// follow it.
void WriteClock(StateRecordWriter& writer, const TimeHolder& clock)
{
    writer.Write(clock.m_CurFrameTime);
    writer.Write(clock.m_LastFrameTime);
    writer.Write(clock.m_DeltaTime);
    writer.Write(clock.m_SmoothDeltaTime);
    writer.Write(clock.m_SmoothingWeight);
    writer.Write(clock.m_InvDeltaTime);
}

bool ReadClock(StateRecordReader& reader, TimeHolder& clock)
{
    return reader.Read(clock.m_CurFrameTime) && reader.Read(clock.m_LastFrameTime) && reader.Read(clock.m_DeltaTime) &&
           reader.Read(clock.m_SmoothDeltaTime) && reader.Read(clock.m_SmoothingWeight) && reader.Read(clock.m_InvDeltaTime);
}

bool IsFiniteClock(const TimeHolder& clock)
{
    return std::isfinite(clock.m_CurFrameTime) && std::isfinite(clock.m_LastFrameTime) && std::isfinite(clock.m_DeltaTime) &&
           std::isfinite(clock.m_SmoothDeltaTime) && std::isfinite(clock.m_SmoothingWeight) && std::isfinite(clock.m_InvDeltaTime);
}

bool ReadFlag(StateRecordReader& reader, bool& flag)
{
    uint8_t byte = 0;
    if (!reader.Read(byte))
        return false;
    // Any byte other than 0 counts as true.
    flag = byte != 0;
    return true;
}
}

float CalcInvDeltaTime(float delta)
{
    // 0.02 gives 50; a delta of 0, as with a time scale of 0, gives 1 instead of a division by
    // zero.
    return delta > kSmallestAdvance ? 1.0f / delta : 1.0f;
}

void TimeManager::SetTimeSource(const TimeSource* source)
{
    gTimeSource = source != nullptr ? source : &kRealTimeSource;
}

TimeManager::TimeManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_FirstFrameAfterReset(false)
    , m_FirstFrameAfterPause(false)
    , m_FirstFixedFrameAfterReset(false)
    , m_FrameCount(0)
    , m_RenderFrameCount(0)
    , m_Reserved(0)
    , m_CaptureFramerate(0)
    , m_ZeroTime(0.0)
    , m_RealZeroTime(0.0)
    , m_LevelLoadOffset(0.0)
    , m_UnscaledTime(0.0)
    , m_UnscaledDeltaTime(0.0)
    , m_TimeSuspended(false)
    , m_IsInFixedTimeStep(false)
    , m_TimeScale(0.0f)
    , m_MaximumTimestep(0.0f)
    , m_SyncTime(0.0)
{
    // Set before ResetTime, which divides by the fixed step. The time scale and maximum stay 0
    // until Reset or a load supplies them.
    m_FixedTime.m_DeltaTime = kDefaultFixedStep;
    ResetTime(IsWorldPlaying());
}

void TimeManager::Reset()
{
    Super::Reset();
    // Only the settings change here; the clocks run on, and the inverse and smoothed fixed delta
    // are renewed in AwakeFromLoad.
    m_FixedTime.m_DeltaTime = kDefaultFixedStep;
    m_MaximumTimestep = 1.0f / 3.0f;
    m_TimeScale = 1.0f;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    // The step is clamped first because the maximum is measured against it: a step of 0.5 lifts a
    // maximum of 1/3 to 0.5. The negated comparison also catches a maximum that is NaN.
    m_FixedTime.m_DeltaTime = ClampFixedStep(m_FixedTime.m_DeltaTime);
    if (!(m_MaximumTimestep >= m_FixedTime.m_DeltaTime))
        m_MaximumTimestep = m_FixedTime.m_DeltaTime;
    // A stored time scale that is not a number, or outside 0..100, would spread through every clock.
    if (std::isnan(m_TimeScale))
        m_TimeScale = 1.0f;
    else
        m_TimeScale = m_TimeScale < 0.0f ? 0.0f : (m_TimeScale > 100.0f ? 100.0f : m_TimeScale);
}

void TimeManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading brings only the step itself, so the values derived from it are rebuilt here, after
    // the load.
    m_FixedTime.m_SmoothDeltaTime = m_FixedTime.m_DeltaTime;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;
}

bool TimeManager::IsContextTimeManager() const
{
    return GetManagerFromContext(ManagerContext::kTimeManager) == this;
}

void TimeManager::FeedGameClock() const
{
    // Another instance may exist beside the context's manager; it must not overwrite the shared
    // game clock.
    if (!IsContextTimeManager())
        return;
    GameClock& clock = GetGameClock();
    // The frame time passed is the frame clock's, even during a fixed step.
    clock.BeginFrame(m_DynamicTime.m_CurFrameTime, m_FrameCount);
    if (m_IsInFixedTimeStep)
        clock.BeginFixedStep(m_FixedTime.m_CurFrameTime);
    else
        clock.EndFixedStep();
}

void TimeManager::Update()
{
    // Both counters move before any early return, so suspended frames and the first frame after a
    // reset are counted too.
    ++m_FrameCount;
    ++m_RenderFrameCount;
    if (m_TimeSuspended)
    {
        FeedGameClock();
        return;
    }

    const double now = Now();
    // Uses the previous m_UnscaledTime, so it must precede the next line. With the reset at 100,
    // an old value of 5 and now at 105.5, the delta is 0.5.
    m_UnscaledDeltaTime = (now - m_RealZeroTime) - m_UnscaledTime;
    m_UnscaledTime = now - m_RealZeroTime;

    const double cur = m_DynamicTime.m_CurFrameTime;
    const double scale = m_TimeScale;
    double t;
    // Capture ignores measured time: rate 25 at scale 0.5 advances 0.04 * 0.5 = 0.02 seconds,
    // however long the frame took. It is tested first, so it also overrides the two first-frame
    // cases.
    if (m_CaptureFramerate > 0)
        t = cur + (1.0 / m_CaptureFramerate) * scale;
    else if (m_FirstFrameAfterReset)
    {
        // m_FirstFrameAfterPause is left set, so the next frame takes the nominal step and the
        // time spent loading never enters the clock.
        m_FirstFrameAfterReset = false;
        FeedGameClock();
        return;
    }
    else if (m_FirstFrameAfterPause)
        t = cur + scale * static_cast<double>(kNominalFrame);
    else
    {
        // Since m_ZeroTime was set to now - t at the last advance, this is the real time since
        // then. For example, with time 10 at real time 110 the anchor is 100; at 110.016 elapsed
        // is 0.016. At scale 2 the time becomes 10.032 and the anchor 99.984, so the next frame
        // again measures only its own length.
        const double elapsed = (now - m_ZeroTime) - cur;
        // With a maximum of 1/3 and scale 1, a 2-second stall advances the clock by 1/3; the rest
        // is dropped when the anchor is rebased. At scale 1 an ordinary frame takes the time
        // straight from the anchor, avoiding the rounding of elapsed to float.
        if (elapsed > m_MaximumTimestep)
            t = cur + scale * static_cast<double>(m_MaximumTimestep);
        else if (elapsed < kSmallestAdvance)
            t = cur + scale * kSmallestAdvance;
        else if (std::fabs(m_TimeScale - 1.0f) <= 0.000001f)
            t = now - m_ZeroTime;
        else
            t = cur + static_cast<double>(static_cast<float>(elapsed)) * scale;
    }

    m_DynamicTime.m_LastFrameTime = cur;
    m_DynamicTime.m_CurFrameTime = t;
    m_DynamicTime.m_DeltaTime = static_cast<float>(t - cur);
    m_DynamicTime.m_InvDeltaTime = CalcInvDeltaTime(m_DynamicTime.m_DeltaTime);

    // From 0 the weight runs 0.2, 0.36, 0.488 towards 1, so k runs 1, 0.56, 0.41 towards 0.2. The
    // first delta is thus taken whole, and later ones blend into a moving average.
    m_DynamicTime.m_SmoothingWeight = m_DynamicTime.m_SmoothingWeight * 0.8f + 0.2f;
    const float k = 0.2f / m_DynamicTime.m_SmoothingWeight;
    m_DynamicTime.m_SmoothDeltaTime = (1.0f - k) * m_DynamicTime.m_SmoothDeltaTime + k * m_DynamicTime.m_DeltaTime;

    // Copied only once every field of the frame clock, the smoothed delta included, is final.
    m_ActiveTime = m_DynamicTime;
    // Makes now correspond to t. Without it, scaled, capped or captured time would be counted
    // again as elapsed time in the next frame.
    m_ZeroTime = now - t;

    if (m_FirstFrameAfterPause)
    {
        m_FirstFrameAfterPause = false;
        // Restarts the average, so the next measured delta replaces the nominal one instead of
        // blending with it.
        m_DynamicTime.m_SmoothingWeight = 0.0f;
    }
    FeedGameClock();
}

bool TimeManager::StepFixedTime()
{
    // With the fixed clock at 1.00, a step of 0.02 and the frame clock at 1.05, steps run at 1.02
    // and 1.04; 1.06 would overshoot, so the call returns false and gives scripts the frame clock
    // back. After a reset one step runs regardless.
    if (m_FixedTime.m_CurFrameTime + m_FixedTime.m_DeltaTime > m_DynamicTime.m_CurFrameTime && !m_FirstFixedFrameAfterReset)
    {
        m_ActiveTime = m_DynamicTime;
        m_IsInFixedTimeStep = false;
        FeedGameClock();
        return false;
    }
    m_FixedTime.m_LastFrameTime = m_FixedTime.m_CurFrameTime;
    // The first step after a reset runs at the current fixed time, 0, without advancing.
    if (!m_FirstFixedFrameAfterReset)
        m_FixedTime.m_CurFrameTime += m_FixedTime.m_DeltaTime;
    m_ActiveTime = m_FixedTime;
    m_FirstFixedFrameAfterReset = false;
    m_IsInFixedTimeStep = true;
    FeedGameClock();
    return true;
}

void TimeManager::Sync(float targetFrameRate)
{
    double now = Now();
    if (targetFrameRate <= 0.0f)
    {
        m_SyncTime = now;
        return;
    }
    // Aims 0.1 ms short of the frame length: a rate of 50 gives 0.0199. Above 10000 the target is
    // negative and nothing waits.
    const double target = 1.0 / targetFrameRate - 0.0001;
    if (std::fabs(static_cast<float>(now) - static_cast<float>(m_SyncTime)) <= 0.000001f && IsInteractiveSession())
    {
        m_SyncTime = now;
        return;
    }
    // The frame is already late; restarting from now means the lost time isn't made up by rushing
    // later frames.
    if (now - m_SyncTime >= target)
    {
        m_SyncTime = now;
        return;
    }
    // The whole wait is slept; a wake-up the system makes late is taken back by the cadence
    // below. Only what a sleep left (one that woke early) is spun out; a clock that stops moving
    // ends the wait.
    gTimeSource->sleep(target - (now - m_SyncTime));
    double earlier = Now();
    for (int readings = 1;; ++readings)
    {
        now = Now();
        if (now - m_SyncTime >= target)
            break;
        // Each 1000th reading is compared with the one kept 1000 readings before. Equal values
        // mean a stopped clock, on which this loop would never end.
        if (readings % kClockStallReadings == 0)
        {
            if (now == earlier)
            {
                m_SyncTime = now;
                return;
            }
            earlier = now;
        }
    }
    // Advances by the target, not to now, so a late wake-up shortens the next wait. With reference
    // 10.0, target 0.0199 and a wake-up at 10.0215, the next frame is due at 10.0398 instead of
    // 10.0414.
    m_SyncTime += target;
}

void TimeManager::ResetTime(bool playing)
{
    m_DynamicTime.m_CurFrameTime = 0.0;
    m_DynamicTime.m_LastFrameTime = 0.0;
    m_DynamicTime.m_DeltaTime = playing ? kNominalFrame : 0.0f;
    m_DynamicTime.m_InvDeltaTime = playing ? 1.0f / kNominalFrame : 0.0f;
    m_DynamicTime.m_SmoothDeltaTime = 0.0f;
    m_DynamicTime.m_SmoothingWeight = 0.0f;
    m_FixedTime.m_CurFrameTime = 0.0;
    m_FixedTime.m_LastFrameTime = 0.0;
    // Needs a nonzero step, which the reset keeps.
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;
    // Must follow the frame clock's new values, or scripts would still read the old time.
    m_ActiveTime = m_DynamicTime;
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
    m_FirstFixedFrameAfterReset = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;
    // One reading serves both anchors, so frame time and unscaled time start from the same
    // instant.
    m_ZeroTime = m_RealZeroTime = Now();
    m_LevelLoadOffset = 0.0;
    m_CaptureFramerate = 0;
    m_UnscaledTime = 0.0;
    m_UnscaledDeltaTime = 0.0;
    FeedGameClock();
}

void TimeManager::DidFinishLoadingLevel()
{
    // The frame clock itself runs on across loads; only this offset makes the time since the load
    // start from 0.
    m_LevelLoadOffset = -m_DynamicTime.m_CurFrameTime;
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
}

void TimeManager::SetPause(bool)
{
    // The argument doesn't matter: pausing and resuming both set the flag, so the next measured
    // frame ignores the real time spent paused.
    m_FirstFrameAfterPause = true;
}

void TimeManager::SetTimeScale(float scale)
{
    // NaN fails both comparisons and is refused like any value out of range.
    if (scale >= 0.0f && scale <= 100.0f)
        m_TimeScale = scale;
    else
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
}

void TimeManager::SetFixedDeltaTime(float step)
{
    const float clamped = ClampFixedStep(step);
    // m_ActiveTime is a separate copy, so a change made during a fixed step shows in GetDeltaTime
    // only from the next step.
    m_FixedTime.m_DeltaTime = clamped;
    m_FixedTime.m_SmoothDeltaTime = clamped;
    m_FixedTime.m_InvDeltaTime = 1.0f / clamped;
    if (m_MaximumTimestep < clamped)
        m_MaximumTimestep = clamped;
}

void TimeManager::SetMaximumDeltaTime(float maximum)
{
    // A value that is not a number keeps the old maximum.
    if (std::isnan(maximum))
        return;
    m_MaximumTimestep = maximum > m_FixedTime.m_DeltaTime ? maximum : m_FixedTime.m_DeltaTime;
}

double TimeManager::GetRealtime() const
{
    return Now() - m_RealZeroTime;
}

template<class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The names identify the values in stored data, so renaming one would cut it off from data
    // already saved.
    transfer.Transfer(m_FixedTime.m_DeltaTime, "Fixed Timestep", TransferMetaFlags(0x800));
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", TransferMetaFlags(0x800));
    transfer.Transfer(m_TimeScale, "m_TimeScale", TransferMetaFlags(0x800));
}

void TimeManager::WriteState(std::vector<uint8_t>& record) const
{
    // Appends to the record without clearing it. Flags go out as one byte and counters as 32 bits,
    // giving 3 + 16 + 40 + 2 + 16 + 96 = 173 bytes. ReadState reads in this order, so a new field
    // changes both methods and kStateRecordSize.
    StateRecordWriter writer(record);
    writer.Write(static_cast<uint8_t>(m_FirstFrameAfterReset));
    writer.Write(static_cast<uint8_t>(m_FirstFrameAfterPause));
    writer.Write(static_cast<uint8_t>(m_FirstFixedFrameAfterReset));
    writer.Write(static_cast<int32_t>(m_FrameCount));
    writer.Write(static_cast<int32_t>(m_RenderFrameCount));
    writer.Write(static_cast<int32_t>(m_Reserved));
    writer.Write(static_cast<int32_t>(m_CaptureFramerate));
    writer.Write(m_ZeroTime);
    writer.Write(m_RealZeroTime);
    writer.Write(m_LevelLoadOffset);
    writer.Write(m_UnscaledTime);
    writer.Write(m_UnscaledDeltaTime);
    writer.Write(static_cast<uint8_t>(m_TimeSuspended));
    writer.Write(static_cast<uint8_t>(m_IsInFixedTimeStep));
    writer.Write(m_TimeScale);
    writer.Write(m_MaximumTimestep);
    writer.Write(m_SyncTime);
    WriteClock(writer, m_DynamicTime);
    WriteClock(writer, m_FixedTime);
    WriteClock(writer, m_ActiveTime);
}

bool TimeManager::ReadState(const uint8_t* data, size_t size)
{
    if (size != kStateRecordSize)
        return false;
    StateRecordReader reader(data, size);
    // Everything is read into locals, so a record refused halfway leaves the manager untouched.
    TimeHolder dynamicTime, fixedTime, activeTime;
    bool firstFrameAfterReset, firstFrameAfterPause, firstFixedFrameAfterReset, timeSuspended, inFixedTimeStep;
    int32_t frameCount, renderFrameCount, reserved, captureFramerate;
    double zeroTime, realZeroTime, levelLoadOffset, unscaledTime, unscaledDeltaTime, syncTime;
    float timeScale, maximumTimestep;
    if (!ReadFlag(reader, firstFrameAfterReset) || !ReadFlag(reader, firstFrameAfterPause) || !ReadFlag(reader, firstFixedFrameAfterReset) ||
        !reader.Read(frameCount) || !reader.Read(renderFrameCount) || !reader.Read(reserved) || !reader.Read(captureFramerate) ||
        !reader.Read(zeroTime) || !reader.Read(realZeroTime) || !reader.Read(levelLoadOffset) || !reader.Read(unscaledTime) ||
        !reader.Read(unscaledDeltaTime) || !ReadFlag(reader, timeSuspended) || !ReadFlag(reader, inFixedTimeStep) ||
        !reader.Read(timeScale) || !reader.Read(maximumTimestep) || !reader.Read(syncTime) || !ReadClock(reader, dynamicTime) ||
        !ReadClock(reader, fixedTime) || !ReadClock(reader, activeTime))
        return false;

    const float fixedStep = fixedTime.m_DeltaTime;
    const bool finite = std::isfinite(zeroTime) && std::isfinite(realZeroTime) && std::isfinite(levelLoadOffset) &&
                        std::isfinite(unscaledTime) && std::isfinite(unscaledDeltaTime) && std::isfinite(syncTime) &&
                        std::isfinite(timeScale) && std::isfinite(maximumTimestep) && IsFiniteClock(dynamicTime) &&
                        IsFiniteClock(fixedTime) && IsFiniteClock(activeTime);
    // These are the limits the setters keep. A fixed step of 0 would leave StepFixedTime returning
    // true without end once the clocks meet. A negative capture rate is refused too.
    if (!finite || !(fixedStep >= kMinimumFixedStep && fixedStep <= kMaximumFixedStep) || !(timeScale >= 0.0f && timeScale <= 100.0f) ||
        !(maximumTimestep >= fixedStep) || captureFramerate < 0)
        return false;

    // Nothing can fail from here on. The game clock isn't fed here; it gets the new times at the
    // next Update or StepFixedTime.
    m_FirstFrameAfterReset = firstFrameAfterReset;
    m_FirstFrameAfterPause = firstFrameAfterPause;
    m_FirstFixedFrameAfterReset = firstFixedFrameAfterReset;
    m_FrameCount = frameCount;
    m_RenderFrameCount = renderFrameCount;
    m_Reserved = reserved;
    m_CaptureFramerate = captureFramerate;
    m_ZeroTime = zeroTime;
    m_RealZeroTime = realZeroTime;
    m_LevelLoadOffset = levelLoadOffset;
    m_UnscaledTime = unscaledTime;
    m_UnscaledDeltaTime = unscaledDeltaTime;
    m_TimeSuspended = timeSuspended;
    m_IsInFixedTimeStep = inFixedTimeStep;
    m_TimeScale = timeScale;
    m_MaximumTimestep = maximumTimestep;
    m_SyncTime = syncTime;
    m_DynamicTime = dynamicTime;
    m_FixedTime = fixedTime;
    m_ActiveTime = activeTime;
    return true;
}

void TimeManager::RebaseOnOwnClock()
{
    const double now = Now();
    // With now at 50, frame time 12 and unscaled time 15, the anchors become 38 and 35. The next
    // Update then measures from this moment, not from a reading of the peer's clock.
    m_ZeroTime = now - m_DynamicTime.m_CurFrameTime;
    m_RealZeroTime = now - m_UnscaledTime;
    m_SyncTime = now;
}

// Every kind visits the three settings except the byte-swapping writer and the remapper.
TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(TimeManager)
void TimeManager::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}
void TimeManager::VirtualRedirectTransfer(RemapPPtrTransfer&) {}
void TimeManager::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }

TimeManager* GetTimeManager()
{
    return static_cast<TimeManager*>(GetManagerFromContext(ManagerContext::kTimeManager));
}
