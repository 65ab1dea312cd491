#include "Runtime/Animation/Legacy/AnimationState.h"

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Clips/AnimationEventFiring.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>
#include <limits>
#include <utility>

namespace
{
const float kStateInfinity = std::numeric_limits<float>::infinity();
const float kFastFadeRate = 100000.0f;

double TimeManagerNow()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

double Repeat(double t, double start, double stop)
{
    const double length = stop - start;
    return start + ((t - start) - std::floor((t - start) / length) * length);
}

double PingPong(double t, double start, double stop)
{
    const double length = stop - start;
    const double x = (t - start) - std::floor((t - start) / (2.0 * length)) * (2.0 * length);
    return start + (length - std::fabs(x - length));
}

int Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

void OnLegacyClipModified(AnimationClip* clip, ListRoot& states)
{
    for (ListElement* node = states.GetNext(); node != &states; node = node->GetNext())
        static_cast<AnimationState*>(node)->OnClipModified(clip);
}
} // namespace

void RegisterAnimationStateClipCallback()
{
    AnimationClip::SetClipModifiedCallback(&OnLegacyClipModified);
}

void UnregisterAnimationStateClipCallback()
{
    AnimationClip::SetClipModifiedCallback(nullptr);
}

AnimationState::~AnimationState()
{
    Cleanup();
}

double AnimationState::WrapTime(double t, float start, float stop, int mode)
{
    const bool wraps = mode == kWrapOnce || mode == kWrapClampForever || mode == kWrapLoop || mode == kWrapPingPong;
    if (!wraps)
        return t;
    if (!(stop > start))
        return start;
    if (t >= start && t < stop)
        return t;
    if (mode == kWrapLoop)
        return Repeat(t, start, stop);
    if (mode == kWrapPingPong)
        return PingPong(t, start, stop);
    return t >= stop ? stop : start;
}

void AnimationState::Setup(const std::string& name, AnimationClip* clip, double now, int wrapMode, bool isClone)
{
    m_Clip = clip;
    m_Flags = isClone ? kClone : 0;
    if (clip != nullptr)
    {
        InsertInList(&clip->GetLegacyStates());
        RefreshFromClip();
        m_Name = name;
    }
    m_BlendMode = kBlend;
    m_Layer = 0;
    m_Time = 0.0;
    m_LastUpdateTime = now;
    m_Weight = 0.0f;
    m_FadeLength = 0.0f;
    m_WrappedTime = 0.0f;
    m_EventCursor = -1;
    m_Speed = m_EffectiveSpeed = 1.0f;
    m_Flags |= kSeekEvent;
    m_WrapMode = wrapMode;
    m_WrappedTime = Wrap(0.0);
    m_StopCheckTime = (wrapMode == kWrapDefault || wrapMode == kWrapOnce) ? m_RangeStop : kStateInfinity;
    m_DirtyFlags = kDirtyRebind | kDirtyResort;
}

void AnimationState::RefreshFromClip()
{
    const std::pair<float, float> range = m_Clip->GetRange();
    m_RangeStart = range.first;
    m_RangeStop = range.second;
    m_Flags = m_Clip->GetEvents().empty() ? (m_Flags & ~kHasEvents) : (m_Flags | kHasEvents);
}

void AnimationState::Cleanup()
{
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    m_CurveTable.clear();
    RemoveFromList();
    m_Name.clear();
    m_ParentName.clear();
    if (m_WrapperHandle != 0)
    {
        if (ScriptingObjectPtr wrapper = scripting_gchandle_get_target(m_WrapperHandle))
            Scripting::SetNativeRecordPointer(wrapper, nullptr);
        scripting_gchandle_free(m_WrapperHandle);
        m_WrapperHandle = 0;
    }
}

void AnimationState::OnClipModified(AnimationClip* clip)
{
    if (clip != nullptr)
        RefreshFromClip();
    else
    {
        m_Flags &= ~kHasEvents;
        m_Clip = nullptr;
    }
    m_DirtyFlags |= kDirtyRebind;
}

void AnimationState::SetEnabled(bool enabled)
{
    if (enabled && !GetEnabled())
        m_LastUpdateTime = TimeManagerNow();
    m_Flags = enabled ? (m_Flags | kEnabled) : (m_Flags & ~kEnabled);
}

void AnimationState::SetTime(float time)
{
    m_Time = time;
    m_WrappedTime = Wrap(time);
    m_Flags = (m_Flags | kSeekEvent) & ~kSeekFoundNothing;
}

float AnimationState::GetNormalizedTime() const
{
    return m_RangeStop > m_RangeStart ? static_cast<float>(m_Time / m_RangeStop) : 0.0f;
}

void AnimationState::SetNormalizedTime(float value)
{
    SetTime(m_RangeStop * value);
}

float AnimationState::GetNormalizedSpeed() const
{
    return m_RangeStop > m_RangeStart ? m_Speed / m_RangeStop : 0.0f;
}

void AnimationState::SetNormalizedSpeed(float value)
{
    m_Speed = m_EffectiveSpeed = m_RangeStop * value;
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    m_WrappedTime = Wrap(m_Time);
    UpdateStopCheckTime();
}

void AnimationState::UpdateStopCheckTime()
{
    const bool stops = m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce;
    if (m_Speed >= 0.0f)
        m_StopCheckTime = stops ? m_RangeStop : kStateInfinity;
    else
        m_StopCheckTime = stops ? m_RangeStart : -kStateInfinity;
}

int AnimationState::PingPongPass(double time) const
{
    const double length = static_cast<double>(m_RangeStop) - m_RangeStart;
    return length > 0.0 ? static_cast<int>(std::floor((time - m_RangeStart) / length)) : 0;
}

void AnimationState::SetSpeed(float speed)
{
    const bool holding = (m_Flags & (kSeekEvent | kSeekFoundNothing)) == (kSeekEvent | kSeekFoundNothing);
    if (holding && speed != 0.0f)
    {
        int direction = Sign(speed);
        if (m_WrapMode == kWrapPingPong && (PingPongPass(m_Time) & 1) != 0)
            direction = -direction;
        m_Flags &= ~(kSeekEvent | kSeekFoundNothing);
        m_EventCursor += direction;
    }
    else if (Sign(speed) != Sign(m_Speed))
        m_Flags = (m_Flags | kSeekEvent) & ~kSeekFoundNothing;
    m_Speed = m_EffectiveSpeed = speed;
    UpdateStopCheckTime();
}

void AnimationState::AddMixingTransform(Transform& transform, bool recursive)
{
    m_MixingTransforms.emplace(transform.GetInstanceID(), recursive);
    m_DirtyFlags |= kDirtyRebind;
}

void AnimationState::RemoveMixingTransform(Transform& transform)
{
    if (m_MixingTransforms.erase(transform.GetInstanceID()) == 0)
        ErrorString(Format("RemoveMixingTransform couldn't find transform '%s' in a list of mixing transforms. You can only remove "
                           "transforms that have been added through AddMixingTransform", transform.GetName()).c_str());
    m_DirtyFlags |= kDirtyRebind;
}

bool AnimationState::IsTransformMixed(Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    for (const std::pair<const int32_t, bool>& entry : m_MixingTransforms)
    {
        if (!entry.second)
        {
            if (entry.first == transform.GetInstanceID())
                return true;
            continue;
        }
        const Transform* mixed = dynamic_cast<Transform*>(Object::IDToPointer(entry.first));
        for (const Transform* t = &transform; mixed != nullptr && t != nullptr; t = t->GetParent())
            if (t == mixed)
                return true;
    }
    return false;
}

void AnimationState::Stop()
{
    if (GetEnabled() && IsAutoDestroy())
        MarkForDestruction();
    m_Time = 0.0;
    m_WrappedTime = Wrap(0.0);
    m_Flags &= ~(kEnabled | kFading | kStopWhenFaded | kSeekFoundNothing);
    m_Flags |= kSeekEvent;
}

void AnimationState::FadeWeightTo(float target, float fadeLength, bool stopWhenDone)
{
    const float rate = fadeLength > 0.001f ? (target - m_Weight) / fadeLength : (target - m_Weight) * kFastFadeRate;
    const bool sameTarget = (m_Flags & kFading) != 0 && std::fabs(m_TargetWeight - target) < 0.0001f;
    if (!(sameTarget && std::fabs(rate) < std::fabs(m_WeightSpeed)))
        m_WeightSpeed = rate;
    if (std::fabs(m_WeightSpeed) < 0.0001f)
        m_WeightSpeed = kFastFadeRate;
    m_TargetWeight = target;
    m_Flags = (m_Flags | kFading) & ~kFadeOutStarted;
    m_Flags = stopWhenDone ? (m_Flags | kStopWhenFaded) : (m_Flags & ~kStopWhenFaded);
}

void AnimationState::SetWeightNow(float weight, bool stopWhenDone)
{
    m_Weight = weight;
    m_Flags &= ~(kFading | kFadeOutStarted);
    m_Flags = stopWhenDone ? (m_Flags | kStopWhenFaded) : (m_Flags & ~kStopWhenFaded);
}

bool AnimationState::EndFade()
{
    m_Weight = m_TargetWeight;
    m_Flags &= ~(kFading | kFadeOutStarted);
    if ((m_Flags & kStopWhenFaded) == 0)
        return false;
    m_StopWrappedTime = m_WrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateFade(float deltaTime)
{
    bool stopped = false;
    const bool stopsAtEnd = m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce;
    if ((m_Flags & kFadeOutStarted) == 0 && stopsAtEnd)
    {
        const double overshoot = m_EffectiveSpeed >= 0.0f ? m_Time - (static_cast<double>(m_StopCheckTime) - m_FadeLength)
                                                          : (static_cast<double>(m_StopCheckTime) + m_FadeLength) - m_Time;
        if (overshoot > 0.0)
        {
            FadeWeightTo(0.0f, m_FadeLength, true);
            m_Flags |= kFadeOutStarted;
            m_Weight += m_WeightSpeed * static_cast<float>(overshoot);
            const bool passed = m_WeightSpeed > 0.0f ? m_Weight > m_TargetWeight : m_Weight < m_TargetWeight;
            if (m_FadeLength == 0.0f || passed)
                stopped = EndFade();
        }
    }
    if ((m_Flags & kFading) != 0)
    {
        m_Weight += m_WeightSpeed * deltaTime;
        const bool passed = m_WeightSpeed > 0.0f ? m_Weight > m_TargetWeight : m_Weight < m_TargetWeight;
        stopped = passed ? EndFade() : false;
    }
    return stopped;
}

bool AnimationState::Advance(double now, Animation& owner)
{
    const float deltaTime = static_cast<float>(now - m_LastUpdateTime);
    m_LastUpdateTime = now;
    const float delta = m_EffectiveSpeed * deltaTime;
    if (delta == 0.0f)
        return UpdateFade(deltaTime);

    const double newTime = m_Time + delta;
    m_Time = newTime;
    const float before = m_WrappedTime;
    const float candidate = before + delta;
    float wrapped = before;
    switch (m_WrapMode)
    {
        case kWrapDefault:
            wrapped = candidate;
            break;
        case kWrapOnce:
        case kWrapClampForever:
        case kWrapPingPong:
            wrapped = Wrap(newTime);
            break;
        case kWrapLoop:
            wrapped = candidate >= m_RangeStart && candidate < m_RangeStop ? candidate : Wrap(newTime);
            break;
        default:
            ErrorString("Unknown wrapMode");
            break;
    }
    if ((m_Flags & kHasEvents) != 0 && m_Clip != nullptr)
        FireEvents(EventStep{before, candidate, wrapped, newTime - delta, newTime}, owner);
    if (m_WrappedTime == before)
        m_WrappedTime = wrapped;
    return UpdateFade(deltaTime);
}

double AnimationState::TimeOnPass(float clipTime, int pass) const
{
    const double length = static_cast<double>(m_RangeStop) - m_RangeStart;
    const double passStart = m_RangeStart + pass * length;
    if (m_WrapMode == kWrapLoop)
        return passStart + (clipTime - m_RangeStart);
    if (m_WrapMode == kWrapPingPong)
        return passStart + ((pass & 1) != 0 ? m_RangeStop - clipTime : clipTime - m_RangeStart);
    return clipTime;
}

bool AnimationState::FireSpan(const std::vector<AnimationEvent>& events, float limit, bool forward, int pass, Animation& owner)
{
    const int speedSign = Sign(m_EffectiveSpeed);
    const float wrappedAtStart = m_WrappedTime;
    while (m_Clip != nullptr && m_EventCursor >= 0 && m_EventCursor < static_cast<int>(events.size()))
    {
        const AnimationEvent event = events[static_cast<size_t>(m_EventCursor)];
        const bool reached = forward ? event.time < limit : event.time > limit;
        if (!reached && event.time != limit)
            return true;
        FireAnimationEvent(event, owner);
        if ((m_Flags & (kSeekEvent | kSeekFoundNothing)) == kSeekEvent)
        {
            // The handler set the time, stopped the state or turned it round: the rest of the span
            // is not fired. Turned round in place, the state stays on this event, on this pass.
            if (Sign(m_EffectiveSpeed) != speedSign && m_WrappedTime == wrappedAtStart)
            {
                m_WrappedTime = event.time;
                m_Time = TimeOnPass(event.time, pass);
                if (m_EffectiveSpeed == 0.0f)
                    m_Flags |= kSeekFoundNothing;
                else
                {
                    m_Flags &= ~(kSeekEvent | kSeekFoundNothing);
                    m_EventCursor += forward ? -1 : 1;     // one step the new way
                }
            }
            return false;
        }
        m_EventCursor += forward ? 1 : -1;
    }
    return true;
}

void AnimationState::SeekEventCursor(const std::vector<AnimationEvent>& events, float from, bool forward)
{
    if ((m_Flags & (kSeekEvent | kSeekFoundNothing)) != kSeekEvent)
        return;
    const int count = static_cast<int>(events.size());
    int found = -1;
    if (forward)
    {
        for (int i = 0; i < count && found < 0; ++i)
            if (events[static_cast<size_t>(i)].time >= from)
                found = i;
    }
    else
    {
        for (int i = count - 1; i >= 0 && found < 0; --i)
            if (events[static_cast<size_t>(i)].time <= from)
                found = i;
    }
    if (found >= 0)
    {
        m_EventCursor = found;
        m_Flags &= ~(kSeekEvent | kSeekFoundNothing);
    }
    else
        m_Flags = (m_Flags & ~kSeekEvent) | kSeekFoundNothing;
}

void AnimationState::FireEvents(const EventStep& step, Animation& owner)
{
    // The list is the clip's own: a handler that edits the clip's events ends the firing there.
    const std::vector<AnimationEvent>& events = m_Clip->GetEvents();
    bool forward = m_EffectiveSpeed > 0.0f;
    const int oldPass = PingPongPass(step.oldTime);
    const int newPass = PingPongPass(step.newTime);
    if (m_WrapMode == kWrapPingPong && (oldPass & 1) != 0)
        forward = !forward;
    SeekEventCursor(events, step.from, forward);

    const auto restartAt = [this](int cursor) {
        m_Flags &= ~(kSeekEvent | kSeekFoundNothing);
        m_EventCursor = cursor;
    };
    switch (m_WrapMode)
    {
        case kWrapLoop:
        {
            const bool crossed = forward ? step.candidate >= m_RangeStop : step.candidate < m_RangeStart;
            if (!crossed)
                FireSpan(events, step.wrapped, forward, newPass, owner);
            else if (FireSpan(events, forward ? m_RangeStop : m_RangeStart, forward, oldPass, owner) && m_Clip != nullptr)
            {
                restartAt(forward ? 0 : static_cast<int>(events.size()) - 1);   // a handler may have changed the list
                FireSpan(events, step.wrapped, forward, newPass, owner);
            }
            break;
        }
        case kWrapPingPong:
        {
            if (oldPass == newPass)
                FireSpan(events, step.wrapped, forward, newPass, owner);
            else if (FireSpan(events, forward ? m_RangeStop : m_RangeStart, forward, oldPass, owner) && m_Clip != nullptr && !events.empty())
            {
                // The event at the turning point was fired on the way in.
                const int count = static_cast<int>(events.size());
                if (forward)
                    restartAt(events[static_cast<size_t>(count - 1)].time == m_RangeStop ? count - 2 : count - 1);
                else
                    restartAt(events[0].time == m_RangeStart ? 1 : 0);
                FireSpan(events, step.wrapped, !forward, newPass, owner);
            }
            break;
        }
        case kWrapDefault:
            FireSpan(events, step.candidate, forward, 0, owner);
            break;
        default:
            FireSpan(events, static_cast<float>(step.newTime), forward, 0, owner);
            break;
    }
}

void AnimationState::EnterEndPose()
{
    std::swap(m_WrappedTime, m_StopWrappedTime);
    m_SavedWeight = m_Weight;
    m_Flags |= kEnabled;
    m_Weight = 0.0001001f;
}

void AnimationState::LeaveEndPose()
{
    std::swap(m_WrappedTime, m_StopWrappedTime);
    m_Flags &= ~kEnabled;
    m_Weight = m_SavedWeight;
}
