#pragma once

#include "Runtime/Math/Vector2.h"

#include <cstdint>

// Touch contacts as scripts see them: the system's contact events (down, move, up) become 32
// touch slots with small stable finger ids (0 to 31), a phase per frame, per-frame deltas and
// tap counts. Main thread only.

enum TouchPhase
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

// The record scripts read.
struct Touch
{
    int32_t     id;                         // finger id, -1 for a free slot
    Vector2f    pos;
    Vector2f    rawPos;                     // where the touch began
    Vector2f    deltaPos;                   // movement since the previous frame
    float       deltaTime;                  // seconds between the last two events
    int32_t     tapCount;
    int32_t     phase;                      // TouchPhase
    int32_t     type;                       // 0 direct; 1 indirect (left out of the mouse position)
    float       pressure;                   // 1
    float       maximumPossiblePressure;    // 1
    float       radius, radiusVariance, altitudeAngle, azimuthAngle;   // 0
};

class TouchPhaseEmulation
{
public:
    enum { kMaxTouches = 32 };

    // Multi-touch is on unless singleTouchOnly is set.
    TouchPhaseEmulation(float dpi, bool singleTouchOnly);

    // One contact event; timestamp in ticks of ticksPerSecond.
    void    AddTouchEvent(int platformId, float x, float y, TouchPhase phase, int64_t timestamp, int64_t ticksPerSecond);
    void    PreprocessTouches();            // start of a frame: ages the phases
    void    PostprocessTouches();           // after the frame's events: replaces repeated taps
    int     GetActiveTouchCount() const;    // touches updated this frame
    bool    GetTouch(int index, Touch& touch) const;    // the index-th of those, in slot order
    int     GetDownTouchCount() const;      // touches neither ended nor canceled
    int     GetMaxTapCount() const;         // the largest tap count of this frame's touches, 0 for none
    bool    IsMultiTouchEnabled() const     { return m_MultiTouchEnabled; }
    void    SetMultiTouchEnabled(bool enabled);     // ignored when single touch only
    void    InitTouches();                  // frees every slot; the frame counter restarts at 1

private:
    struct Slot
    {
        Touch       touch;
        int64_t     timestamp;              // microseconds of the last event
        int32_t     platformId;             // -1 when free
        int32_t     lastFrame;
        int32_t     beganFrame;
        int32_t     pendingPhase;           // 0, or an end phase deferred to the next frame
    };

    static void ClearSlot(Slot& slot);
    static bool IsEnded(int phase)          { return phase == kTouchEnded || phase == kTouchCanceled; }
    bool    InUse(const Slot& slot) const   { return slot.touch.id != -1; }
    bool    IsTapOf(const Slot& ended, int64_t timestamp, const Vector2f& position) const;
    Slot*   AllocateTouch();
    void    ExpireTouch(Slot& slot);
    void    CompactFingerId(Slot& slot);
    void    ExpireOld(int64_t timestamp);

    Slot        m_Slots[kMaxTouches];
    uint32_t    m_UsedIds = 0;
    int32_t     m_Frame = 1;
    float       m_Dpi;
    float       m_TapRadiusSquared;
    bool        m_MultiTouchEnabled;
    bool        m_SingleTouchOnly;
};
