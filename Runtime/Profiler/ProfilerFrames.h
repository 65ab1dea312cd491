#pragma once

// The profiler's frame cycle: the main thread's frame begin and end for the player loop, the
// sampling pauses within a frame, the collection of each frame into a ProfilerFrameData (frame N
// is collected at the end of frame N and finalised at the end of frame N + 2, so that GPU times
// and other threads' samples can arrive), the other threads' hand-in of their samples, the
// profile log, and the hand-over of each finished frame to the frame sender.
//
// What a frame needs of the areas above the profiler's core (the statistics of the graphics
// device, the rendering and the modules; the editor connection) comes through the providers of
// profiler_set_frame_providers, which the profiler's statistics part installs.
//
// Locks: the profiler lock before the thread lock. Frames in flight change slots, grow their
// thread arrays and are recycled under the thread lock, so a late thread never copies into a
// frame that is being finalised or into a slot beyond its thread array.

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

class ProfilerFrameData;

// Fills a collected frame's statistics and module records (main thread, at collection).
typedef void (*ProfilerFrameStatisticsProvider)(ProfilerFrameData& frame);
// Takes a finished frame (GPU times in) before it is recycled (main thread).
typedef void (*ProfilerFrameSender)(const ProfilerFrameData& frame);

class ProfilerFrameCycle
{
public:
    // Told each collected frame's index, so that the job workers hand in their samples for it.
    typedef void (*FrameCollectedCallback)(int frameIndex);

    ProfilerFrameCycle();
    ~ProfilerFrameCycle();
    ProfilerFrameCycle(const ProfilerFrameCycle&) = delete;
    ProfilerFrameCycle& operator=(const ProfilerFrameCycle&) = delete;

    // --- main-thread frame cycle ---
    // Takes the requested mode; with profiling on begins the frame and resumes sampling.
    // Whether the frame is profiled.
    bool        BeginFrame(uint32_t mask);
    // Pauses sampling, finalises frame N - 2 and collects this one.
    void        EndFrame(uint32_t mask);
    // Main-thread sampling on (nested; the first resume of the frame switches it on).
    void        ResumeSampling(uint32_t mask);
    // The last pause of the frame switches it off and adds the measured time.
    void        PauseSampling(uint32_t mask);
    // Another thread's frame of frameIndex ends: checked, copied into that frame when it is still
    // in flight, then the recorder is emptied.
    void        HandInThreadFrame(int frameIndex);

    // --- mode ---
    uint32_t    GetActiveMode() const               { return m_ActiveMode; }
    uint32_t    GetRequestedMode() const            { return m_RequestedMode; }
    void        SetRequestedMode(uint32_t mode)     { m_RequestedMode = mode; }   // from the next frame
    void        SetEnabled(bool enabled);           // bit 0 of the requested mode
    bool        IsEnabled() const                   { return (m_ActiveMode & 1) != 0; }
    void        SetWorldPlaying(bool playing)       { m_WorldPlaying = playing; }
    int         GetLastCollectedFrameIndex() const  { return m_FrameCounter; }
    void        SetFrameCollectedCallback(FrameCollectedCallback callback) { m_FrameCollected = callback; }

    // --- profile log ---
    // Opens the text log at path and the binary log at path + ".data"; an empty path closes both.
    void        SetLogFile(const TolvaStr& path);
    const TolvaStr& GetLogFile() const              { return m_LogPath; }
    void        SetBinaryLogEnabled(bool enabled)   { m_BinaryLog = enabled; }
    bool        IsBinaryLogEnabled() const          { return m_BinaryLog; }
    // The frame's text line and, with binary logging, its ".data" record.
    void        WriteFrameToLog(const ProfilerFrameData& frame);

private:
    void        BeginProfilerFrame();
    void        EndProfilerFrame();
    ProfilerFrameData* CollectFrame(uint64_t activeTimeNS);
    void        FinalizeAndSendFrame(ProfilerFrameData* frame);
    void        RecycleFrame(ProfilerFrameData* frame);
    void        CloseLogFiles();

    bool                m_FrameEnabled;
    bool                m_InFrame;
    bool                m_Measuring;
    bool                m_GPUQueriesActive;
    bool                m_WorldPlaying;
    int                 m_ResumeDepth;
    ProfilerFrameData*  m_CollectedFrame;
    ProfilerFrameData*  m_PreviousFrame;
    ProfilerFrameData*  m_RecycleSlots[2];
    uint32_t            m_ActiveMode;
    uint32_t            m_RequestedMode;
    uint64_t            m_FrameStartTicks;
    uint64_t            m_ActiveTimeNS;
    uint64_t            m_ResumeStartTicks;
    int                 m_FrameCounter;
    TolvaStr            m_LogPath;
    int                 m_LoggedFrameCount;
    bool                m_BinaryLog;
    FILE*               m_TextLog;
    FILE*               m_DataLog;
    FrameCollectedCallback m_FrameCollected;
};

// The memory manager's total allocated bytes (the script property usedHeapSize).
size_t GetUsedHeapSize();

// The frame cycle of the profiler; made on first use while the profiler exists, null otherwise.
ProfilerFrameCycle* GetProfilerFrameCycle();
// The frame cycle when it has been made; never makes it.
ProfilerFrameCycle* GetExistingProfilerFrameCycle();
// Installs the providers (null: none; statistics then stay zero and frames go nowhere).
void profiler_set_frame_providers(ProfilerFrameStatisticsProvider statistics, ProfilerFrameSender sender);
// Destroys the frame cycle (with its frames and log files); before profiler_cleanup.
void profiler_cleanup_frames();

// The player loop's frame begin and end (mask 2); begin returns whether the frame is profiled.
bool profiler_begin_frame(uint32_t mask);
void profiler_end_frame(uint32_t mask);
// The end of another thread's frame of frameIndex, handing its samples to that frame.
void profiler_hand_in_thread_frame(int frameIndex);
