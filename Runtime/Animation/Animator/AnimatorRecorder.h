#pragma once

// An animator's recording: its avatar memory and its controller memory, each copied as one
// relocatable block per frame into a ring of frames (or an unbounded list), with the frame's time;
// a seek finds the frame at or before a time. The animator's own recorder state beside it: the
// mode, the playback time and what the next evaluation still has to advance after a seek.

#include "Runtime/kinetra/RuntimeAllocator.h"

#include <cstddef>
#include <vector>

namespace kinetra { struct AvatarMemory; struct ControllerMemory; }

class AvatarPlayback
{
public:
    static const int kMaxFrames = 10000;

    struct RecordedFrame
    {
        kinetra::AvatarMemory*      m_AvatarMemory = nullptr;
        kinetra::ControllerMemory*  m_ControllerMemory = nullptr;   // none without controller memory
        size_t                      m_ControllerMemorySize = 0;
        float                       m_Time = 0.0f;
    };

    AvatarPlayback() = default;
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // Drops every frame; below 1 records without limit, else a ring of that many (at most 10000,
    // warned).
    void    StartRecording(int frameCount);
    // One frame at the latest frame's time + delta (0 for the first); the oldest frame of a full
    // ring goes. Warned and nothing recorded before StartRecording or when memory fails.
    void    RecordFrame(float delta, const kinetra::AvatarMemory& avatar, const kinetra::ControllerMemory* controller);
    // The frame at or before time (the first when all are later, the last when none is), which
    // becomes the current one; null with nothing recorded.
    const RecordedFrame* Seek(float time);
    // The current, oldest and newest frame's time; -1 while no frame is current.
    float   GetCurrentTime() const;
    float   GetStartTime() const;
    float   GetStopTime() const;
    int     GetStartIndex() const                   { return m_StartIndex; }
    void    Clear();                                // frees every frame's blocks; indices kept

private:
    float   TimeAt(int index) const                 { return m_Frames[size_t(index)].m_Time; }
    void    FreeFrame(RecordedFrame& frame);

    std::vector<RecordedFrame>      m_Frames;
    int                             m_Capacity = -1;    // -1 never started, 0 unbounded, else the ring's size
    int                             m_StartIndex = -1;
    int                             m_StopIndex = -1;
    int                             m_CurrentIndex = -1;
    kinetra::HeapRuntimeAllocator   m_Allocator;
};

struct AnimatorRecorder
{
    AvatarPlayback  m_Playback;
    int             m_Mode = 0;                     // Animator::RecorderMode
    float           m_PendingDelta = 0.0f;          // seconds the next first pass evaluates after a seek
    float           m_PlaybackTime = 0.0f;
};
