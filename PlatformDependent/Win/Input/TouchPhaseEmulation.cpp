#include "PlatformDependent/Win/Input/TouchPhaseEmulation.h"

#include "Runtime/Logging/LogAssert.h"

#include <cmath>

namespace
{
const int64_t kTapTimeMicroseconds = 400000;
const float kTapRadiusCentimetres = 0.4f;
const float kInchesPerCentimetre = 0.3937009871f;
const float kMinimumMove = 0.5f;

float SquaredDistance(const Vector2f& a, const Vector2f& b)
{
    const Vector2f d = a - b;
    return d.x * d.x + d.y * d.y;
}
} // namespace

TouchPhaseEmulation::TouchPhaseEmulation(float dpi, bool singleTouchOnly)
    : m_Dpi(dpi), m_MultiTouchEnabled(!singleTouchOnly), m_SingleTouchOnly(singleTouchOnly)
{
    const float radius = dpi * kTapRadiusCentimetres * kInchesPerCentimetre;
    m_TapRadiusSquared = radius * radius;
    InitTouches();
}

void TouchPhaseEmulation::ClearSlot(Slot& slot)
{
    slot = Slot();
    slot.touch.id = -1;
    slot.touch.phase = kTouchCanceled;
    slot.touch.pressure = 1.0f;
    slot.touch.maximumPossiblePressure = 1.0f;
    slot.platformId = -1;
}

void TouchPhaseEmulation::InitTouches()
{
    for (Slot& slot : m_Slots)
        ClearSlot(slot);
    m_UsedIds = 0;
    m_Frame = 1;
}

void TouchPhaseEmulation::SetMultiTouchEnabled(bool enabled)
{
    if (!m_SingleTouchOnly)
        m_MultiTouchEnabled = enabled;
}

bool TouchPhaseEmulation::IsTapOf(const Slot& ended, int64_t timestamp, const Vector2f& position) const
{
    return timestamp - ended.timestamp < kTapTimeMicroseconds &&
           SquaredDistance(ended.touch.pos, position) <= m_TapRadiusSquared;
}

TouchPhaseEmulation::Slot* TouchPhaseEmulation::AllocateTouch()
{
    int id = 0;
    while (id < kMaxTouches && (m_UsedIds & (1u << id)) != 0)
        ++id;
    if (id == kMaxTouches)
        return nullptr;
    for (Slot& slot : m_Slots)
    {
        if (InUse(slot))
            continue;
        m_UsedIds |= 1u << id;
        slot.touch.id = id;
        slot.touch.deltaPos = Vector2f(0.0f, 0.0f);
        slot.touch.deltaTime = 0.0f;
        slot.pendingPhase = 0;
        return &slot;
    }
    return nullptr;
}

void TouchPhaseEmulation::ExpireTouch(Slot& slot)
{
    if (!InUse(slot))
    {
        ErrorString("Trying to expire empty touch slot!");
        return;
    }
    m_UsedIds &= ~(1u << slot.touch.id);
    ClearSlot(slot);
}

void TouchPhaseEmulation::CompactFingerId(Slot& slot)
{
    int id = 0;
    while (id < slot.touch.id && (m_UsedIds & (1u << id)) != 0)
        ++id;
    if (id >= slot.touch.id)
        return;
    m_UsedIds &= ~(1u << slot.touch.id);
    m_UsedIds |= 1u << id;
    slot.touch.id = id;
}

void TouchPhaseEmulation::ExpireOld(int64_t timestamp)
{
    for (Slot& slot : m_Slots)
    {
        if (InUse(slot) && slot.lastFrame < m_Frame && IsEnded(slot.touch.phase) &&
            timestamp - slot.timestamp > kTapTimeMicroseconds)
            ExpireTouch(slot);
    }
}

void TouchPhaseEmulation::AddTouchEvent(int platformId, float x, float y, TouchPhase phase, int64_t timestamp,
                                        int64_t ticksPerSecond)
{
    if (!m_MultiTouchEnabled && GetActiveTouchCount() > 0)
    {
        bool known = false;
        for (const Slot& slot : m_Slots)
            known = known || (InUse(slot) && slot.platformId == platformId);
        if (!known)
            return;
    }
    if (ticksPerSecond <= 0)
        return;
    const int64_t micro = ticksPerSecond > 1000000 ? timestamp / (ticksPerSecond / 1000000) : timestamp * (1000000 / ticksPerSecond);
    ExpireOld(micro);

    const Vector2f position(x, y);
    const bool began = phase == kTouchBegan;
    Slot* target = nullptr;
    int foundTapCount = 0;
    for (Slot& slot : m_Slots)
    {
        if (!InUse(slot) || slot.platformId != platformId)
            continue;
        const bool ended = IsEnded(slot.touch.phase) || IsEnded(slot.pendingPhase);
        if (began)
        {
            if (!ended)
                continue;
            if (slot.lastFrame < m_Frame)
                target = &slot;
            if (IsTapOf(slot, micro, position))
                foundTapCount = slot.touch.tapCount;
        }
        else if (!ended)
        {
            if (target != nullptr)
                ExpireTouch(*target);
            target = &slot;
        }
    }
    if (target == nullptr)
    {
        if (!began)
            return;
        target = AllocateTouch();
        if (target == nullptr)
            return;
    }

    Slot& slot = *target;
    if (began)
    {
        slot.platformId = platformId;
        slot.touch.pos = position;
        slot.touch.rawPos = position;
        slot.touch.phase = kTouchBegan;
        slot.pendingPhase = 0;
        slot.beganFrame = m_Frame;
        slot.lastFrame = m_Frame;
        slot.timestamp = micro;
        slot.touch.pressure = 1.0f;
        slot.touch.maximumPossiblePressure = 1.0f;
        slot.touch.tapCount = m_Dpi == 0.0f ? 1 : foundTapCount + 1;
        CompactFingerId(slot);
        return;
    }

    if (IsEnded(phase))
    {
        if (slot.beganFrame == m_Frame)
            slot.pendingPhase = phase;
        else
            slot.touch.phase = phase;
        if (phase == kTouchCanceled)
        {
            for (Slot& other : m_Slots)
            {
                if (&other != &slot && InUse(other) && !IsEnded(other.touch.phase))
                    other.pendingPhase = kTouchCanceled;
            }
        }
    }
    else if (phase == kTouchMoved && slot.touch.phase == kTouchStationary &&
             SquaredDistance(slot.touch.pos, position) >= kMinimumMove * kMinimumMove)
        slot.touch.phase = kTouchMoved;

    const Vector2f old = slot.touch.pos;
    if (std::fabs(old.x) > 0.00001f || std::fabs(old.y) > 0.00001f)
        slot.touch.deltaPos = position - old;
    slot.touch.pos = position;
    if (slot.timestamp != 0)
        slot.touch.deltaTime = static_cast<float>(static_cast<double>(micro - slot.timestamp) / 1000000.0);
    slot.timestamp = micro;
    slot.lastFrame = m_Frame;
}

void TouchPhaseEmulation::PreprocessTouches()
{
    ++m_Frame;
    for (Slot& slot : m_Slots)
    {
        if (!InUse(slot) || IsEnded(slot.touch.phase))
            continue;
        slot.touch.deltaPos = Vector2f(0.0f, 0.0f);
        if (slot.pendingPhase != 0)
        {
            slot.touch.phase = slot.pendingPhase;
            slot.pendingPhase = 0;
        }
        else
            slot.touch.phase = kTouchStationary;
        slot.lastFrame = m_Frame;
    }
}

void TouchPhaseEmulation::PostprocessTouches()
{
    for (Slot& a : m_Slots)
    {
        if (!InUse(a) || a.beganFrame != m_Frame || a.lastFrame != m_Frame || !IsEnded(a.pendingPhase) ||
            IsEnded(a.touch.phase))
            continue;
        Slot* replacement = nullptr;
        for (Slot& b : m_Slots)
        {
            if (&b == &a || !InUse(b) || b.beganFrame != m_Frame || b.lastFrame != m_Frame || b.platformId != a.platformId ||
                b.touch.tapCount <= a.touch.tapCount || IsEnded(b.touch.phase) || !IsTapOf(a, b.timestamp, b.touch.pos))
                continue;
            replacement = &b;
            break;
        }
        if (replacement != nullptr)
        {
            a.pendingPhase = 0;
            ExpireTouch(a);
            CompactFingerId(*replacement);
        }
        else
            CompactFingerId(a);
    }
}

int TouchPhaseEmulation::GetActiveTouchCount() const
{
    int count = 0;
    for (const Slot& slot : m_Slots)
        count += InUse(slot) && slot.lastFrame == m_Frame ? 1 : 0;
    return count;
}

bool TouchPhaseEmulation::GetTouch(int index, Touch& touch) const
{
    for (const Slot& slot : m_Slots)
    {
        if (!InUse(slot) || slot.lastFrame != m_Frame)
            continue;
        if (index-- == 0)
        {
            touch = slot.touch;
            return true;
        }
    }
    return false;
}

int TouchPhaseEmulation::GetDownTouchCount() const
{
    int count = 0;
    for (const Slot& slot : m_Slots)
        count += InUse(slot) && !IsEnded(slot.touch.phase) ? 1 : 0;
    return count;
}

int TouchPhaseEmulation::GetMaxTapCount() const
{
    int most = 0;
    for (const Slot& slot : m_Slots)
    {
        if (InUse(slot) && slot.lastFrame == m_Frame && slot.touch.tapCount > most)
            most = slot.touch.tapCount;
    }
    return most;
}
