/*
 * Runs the main thread's profiled frame and passes each result through two slots before it is
 * logged and sent. EndFrame first finalises the frame in m_PreviousFrame, then collects the
 * current one into m_CollectedFrame and moves the older one down, which leaves other threads time
 * to hand in samples through HandInThreadFrame. Finished frames wait in m_RecycleSlots for reuse.
 * Begin must precede end, and resumes and pauses between them nest through m_ResumeDepth. The free
 * functions at the end manage the one global cycle and forward the player loop's calls to it.
 */
#include "Runtime/Profiler/ProfilerFrames.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/GPUTimerQueryPool.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/ProfilerGPUDevice.h"
#include "Runtime/Profiler/TimeHelper.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// Stored with release and loaded with acquire where other threads read it, so a thread that sees
// the pointer also sees the constructed cycle.
ProfilerFrameCycle* gFrameCycle = nullptr;
ProfilerFrameStatisticsProvider gStatisticsProvider = nullptr;
ProfilerFrameSender gFrameSender = nullptr;

uint64_t FrameTicksToMicroseconds(uint64_t ticks)
{
    // The division drops the remainder, so 1999 ns become 1 us.
    return TicksToNanoseconds(ticks) / 1000;
}

void SendDeviceCommand(GfxProfilerCommand kind, int value)
{
    if (ProfilerGPUDevice* device = GetProfilerGPUDevice())
        device->ProfileControl(kind, value);
}

// The device when it can take GPU time points, else null.
ProfilerGPUDevice* MeasuringDevice()
{
    ProfilerGPUDevice* device = GetProfilerGPUDevice();
    return device != nullptr && device->HasTimerQueries() ? device : nullptr;
}

// Each bound belongs to the better rating: 25.0 is "Good" and 40.0 is "Very Good".
const char* FramerateRating(double rate)
{
    if (rate < 10.0)
        return "Very Low";
    if (rate < 20.0)
        return "Low";
    if (rate < 25.0)
        return "Okay";
    if (rate < 40.0)
        return "Good";
    return "Very Good";
}

// The root's elapsed time becomes the measured active time; the time of the frame that no
// top-level sample covers is added to the "Overhead" sample, the root's last child.
void SetRootAndOverhead(ThreadFrameData& thread, uint64_t activeTimeNS)
{
    if (thread.samples.empty())
        return;
    ProfilerSample& root = thread.samples[0];
    root.elapsedTimeUS = static_cast<uint32_t>(activeTimeNS / 1000);
    uint64_t childSum = 0;
    size_t index = 1;
    size_t lastChild = 0;
    for (uint32_t child = 0; child < root.childCount && index < thread.samples.size(); child++)
    {
        lastChild = index;
        childSum += thread.samples[index].elapsedTimeUS;
        // Skip the child's subtree: one sample, then each of its children's subtrees.
        size_t pending = 1;
        // Samples lie depth first with direct child counts. For a child with two leaf children,
        // pending goes 1, 2, 1, 0 while index moves on by three, to the root's next child.
        while (pending > 0 && index < thread.samples.size())
        {
            pending += thread.samples[index].childCount;
            pending--;
            index++;
        }
    }
    // Index 0 is the root itself, so a lastChild of 0 means that the root has no children.
    if (lastChild == 0 || thread.samples[lastChild].information != &gProfilerOverhead)
        return;
    // childSum already contains the overhead's own time. With a root of 1000 us and children of
    // 600, 300 and 5 us, the sum is 905 and the overhead grows from 5 to 100 us. The upper check
    // keeps the unsigned subtraction from wrapping.
    if (childSum != 0 && childSum <= root.elapsedTimeUS)
        thread.samples[lastChild].elapsedTimeUS += static_cast<uint32_t>(root.elapsedTimeUS - childSum);
}
}

// The counter is incremented before use, so the first collected frame gets index 2.
ProfilerFrameCycle::ProfilerFrameCycle()
    : m_FrameEnabled(false)
    , m_InFrame(false)
    , m_Measuring(false)
    , m_GPUQueriesActive(false)
    , m_WorldPlaying(true)
    , m_ResumeDepth(0)
    , m_CollectedFrame(nullptr)
    , m_PreviousFrame(nullptr)
    , m_RecycleSlots{nullptr, nullptr}
    , m_ActiveMode(kProfilerGame)
    , m_RequestedMode(kProfilerGame)
    , m_FrameStartTicks(0)
    , m_ActiveTimeNS(0)
    , m_ResumeStartTicks(0)
    , m_FrameCounter(1)
    , m_LoggedFrameCount(0)
    , m_BinaryLog(false)
    , m_TextLog(nullptr)
    , m_DataLog(nullptr)
    , m_FrameCollected(nullptr)
{
}

ProfilerFrameCycle::~ProfilerFrameCycle()
{
    // A frame sits in one slot at a time, so none is listed twice here. Destroying a frame returns
    // the timer queries it still owns.
    ProfilerFrameData* frames[] = {m_CollectedFrame, m_PreviousFrame, m_RecycleSlots[0], m_RecycleSlots[1]};
    for (ProfilerFrameData* frame : frames)
        TOLVA_DELETE(frame, kMemProfiler);
    CloseLogFiles();
}

void ProfilerFrameCycle::SetEnabled(bool enabled)
{
    // The other mode bits are kept, so switching profiling off and on again preserves the chosen
    // areas.
    m_RequestedMode = enabled ? (m_RequestedMode | kProfilerEnabled) : (m_RequestedMode & ~static_cast<uint32_t>(kProfilerEnabled));
}

bool ProfilerFrameCycle::BeginFrame(uint32_t mask)
{
    m_ActiveMode = m_RequestedMode;
    if ((m_ActiveMode & kProfilerEnabled) == 0)
        return m_InFrame;
    BeginProfilerFrame();
    // Resuming has to follow BeginProfilerFrame, which sets m_FrameEnabled and leaves the recorder
    // inactive; before that the resume would act on the last frame's state.
    ResumeSampling(mask);
    ProfilerGPUDevice* device = MeasuringDevice();
    // The outcome is remembered so that EndFrame closes the timer queries only when they were
    // begun here.
    m_GPUQueriesActive = m_FrameEnabled && (m_RequestedMode & kProfilerGPU) != 0 && device != nullptr;
    if (m_GPUQueriesActive)
        device->BeginTimerQueries();
    m_InFrame = true;
    return m_InFrame;
}

void ProfilerFrameCycle::BeginProfilerFrame()
{
    Profiler* profiler = GetProfilerPointer();
    PerThreadProfiler* main = profiler->GetMainRecorder();
    SendDeviceCommand(kGfxProfilerSetActive, 0);
    m_ActiveMode = m_RequestedMode;
    m_FrameEnabled = (m_ActiveMode & kProfilerEnabled) != 0 && main != nullptr;
    m_Measuring = false;
    // The recorder is off while its frame is set up; the first matching ResumeSampling switches it
    // on.
    if (main != nullptr)
        main->SetActive(false);
    if (!m_FrameEnabled)
        return;
    SendDeviceCommand(kGfxProfilerBeginFrame, static_cast<int>(m_ActiveMode));
    // GPU time points only where the device can measure them.
    uint32_t recorderMode = m_ActiveMode;
    // Only the recorder's copy of the mode loses the GPU bit; m_ActiveMode keeps it.
    if (MeasuringDevice() == nullptr)
        recorderMode &= ~static_cast<uint32_t>(kProfilerGPU);
    {
        Mutex::AutoLock lock(profiler->GetProfilerLock());
        main->BeginFrame(recorderMode, profiler->GetMaxSamplesPerFrame(), profiler->IsUnlimited());
    }
    // Taken after the set-up, so that its cost stays out of the frame's duration.
    m_FrameStartTicks = GetHighResolutionTicks();
    m_ActiveTimeNS = 0;
}

// Only resumes whose mask shares a bit with the active mode count. The pending collection is
// cleared before the depth is checked, so a nested resume drops it too.
void ProfilerFrameCycle::ResumeSampling(uint32_t mask)
{
    if ((mask & m_ActiveMode) == 0)
        return;
    // A collection that ran while sampling was paused is no part of the measured time.
    if (PerThreadProfiler* main = GetProfilerPointer()->GetMainRecorder())
        main->ClearPendingGCTime();
    if (!m_FrameEnabled)
        return;
    // For resume, resume, pause, pause the depth goes 1, 2, 1, 0, and only the first and last
    // calls switch anything.
    if (++m_ResumeDepth != 1)
        return;
    m_Measuring = true;
    GetProfilerPointer()->GetMainRecorder()->SetActive(true);
    SendDeviceCommand(kGfxProfilerSetActive, 1);
    // The clock is read last here and first in PauseSampling, which keeps the cost of switching
    // out of the active time.
    m_ResumeStartTicks = GetHighResolutionTicks();
}

void ProfilerFrameCycle::PauseSampling(uint32_t mask)
{
    // A pause without a matching resume is ignored, so the depth cannot go below zero.
    if ((mask & m_ActiveMode) == 0 || !m_FrameEnabled || m_ResumeDepth == 0)
        return;
    if (--m_ResumeDepth != 0)
        return;
    if (m_Measuring)
        m_ActiveTimeNS += TicksToNanoseconds(GetHighResolutionTicks() - m_ResumeStartTicks);
    m_Measuring = false;
    GetProfilerPointer()->GetMainRecorder()->SetActive(false);
    SendDeviceCommand(kGfxProfilerSetActive, 0);
}

void ProfilerFrameCycle::EndFrame(uint32_t mask)
{
    if (!m_InFrame)
        return;
    if (m_GPUQueriesActive)
    {
        // Called while the device's timer queries are still open; EndTimerQueries follows.
        gpu_time_sample();
        if (ProfilerGPUDevice* device = GetProfilerGPUDevice())
            device->EndTimerQueries();
        m_GPUQueriesActive = false;
    }
    // The pause closes the last interval, so it must come before EndProfilerFrame reads
    // m_ActiveTimeNS.
    PauseSampling(mask);
    EndProfilerFrame();
    m_InFrame = false;
}

void ProfilerFrameCycle::EndProfilerFrame()
{
    Profiler* profiler = GetProfilerPointer();
    ProfilerFrameData* finished = nullptr;
    {
        // Once the frame is out of its slot, HandInThreadFrame can no longer find it, so it can be
        // finalised below without holding the lock.
        Mutex::AutoLock lock(profiler->GetThreadLock());
        finished = m_PreviousFrame;
        m_PreviousFrame = nullptr;
    }
    if (finished != nullptr)
        FinalizeAndSendFrame(finished);
    if (!m_FrameEnabled)
        return;

    PerThreadProfiler* main = profiler->GetMainRecorder();
    // Read after the older frame was finalised, so sampled time spent there counts, but before the
    // overhead sample, whose resume adds to the member and not to this copy.
    const uint64_t activeTimeNS = m_ActiveTimeNS;
    if (main->HasValidFrame())
    {
        // The overhead sample is measured like the rest of the frame.
        ResumeSampling(kProfilerGame);
        main->BeginSample(&gProfilerOverhead, 0);
        main->EndSample(GetHighResolutionTicks());
        PauseSampling(kProfilerGame);
    }
    main->CheckFrame();
    ProfilerFrameData* collected = main->HasValidFrame() ? CollectFrame(activeTimeNS) : nullptr;
    // CollectFrame moves the slots itself when it succeeds. Without a new frame they are moved
    // here, so that the waiting frame still reaches its finalisation.
    if (collected == nullptr)
    {
        Mutex::AutoLock lock(profiler->GetThreadLock());
        m_PreviousFrame = m_CollectedFrame;
        m_CollectedFrame = nullptr;
    }
    // The recorder is emptied only after CollectFrame has copied its samples.
    main->ResetFrame();
    m_FrameEnabled = false;
    m_Measuring = false;
    // The frame collected a frame ago is finalised at the next frame's end: the results that
    // have arrived by now free their queries early, so that the pool stays small.
    Mutex::AutoLock lock(profiler->GetThreadLock());
    if (m_PreviousFrame != nullptr && m_PreviousFrame->threadCount > 0)
    {
        ThreadFrameData& thread = m_PreviousFrame->threads[0];
        ResolveGPUTimePoints(thread.gpuSamples.data(), thread.gpuSamples.size(), false);
    }
}

ProfilerFrameData* ProfilerFrameCycle::CollectFrame(uint64_t activeTimeNS)
{
    Profiler* profiler = GetProfilerPointer();
    PerThreadProfiler* main = profiler->GetMainRecorder();
    const int frameIndex = ++m_FrameCounter;
    ProfilerFrameData* frame = nullptr;
    {
        Mutex::AutoLock lock(profiler->GetThreadLock());
        // Takes the first stored frame and leaves the other in its slot.
        for (ProfilerFrameData*& slot : m_RecycleSlots)
            if (slot != nullptr && frame == nullptr)
            {
                frame = slot;
                slot = nullptr;
            }
    }
    if (frame != nullptr)
        frame->Reset(frameIndex);
    else
    {
        const bool pushed = push_allocation_root(profiler, nullptr, false);
        frame = TOLVA_NEW(ProfilerFrameData, kMemProfiler)(profiler->GetThreadCount(), frameIndex);
        if (pushed)
            pop_allocation_root();
        if (frame == nullptr)
            return nullptr;
    }
    {
        // The thread array follows the threads registered now; the frame enters the collected
        // slot before any other thread is told its index.
        Mutex::AutoLock lock(profiler->GetThreadLock());
        // The count must cover this recorder's own index as well: with one registered thread and
        // index 2, the array needs three entries.
        frame->EnsureThreadCount(std::max(profiler->GetThreadCount(), main->GetThreadIndex() + 1));
        ThreadFrameData& thread = frame->threads[main->GetThreadIndex()];
        thread.CopyFrom(*main);
        SetRootAndOverhead(thread, activeTimeNS);
        m_PreviousFrame = m_CollectedFrame;
        m_CollectedFrame = frame;
    }
    // The pointer is loaded once, so the null check and the call use the same provider. It runs
    // after the thread lock has been released.
    if (ProfilerFrameStatisticsProvider statistics = __atomic_load_n(&gStatisticsProvider, __ATOMIC_ACQUIRE))
        statistics(*frame);
    SendDeviceCommand(kGfxProfilerEndFrame, frameIndex);
    if (m_FrameCollected != nullptr)
        m_FrameCollected(frameIndex);
    frame->startTimeUS = FrameTicksToMicroseconds(m_FrameStartTicks);
    // This is wall time since the frame's start, including pauses and the collection so far,
    // unlike the root sample's active time.
    frame->durationUS = static_cast<uint32_t>(FrameTicksToMicroseconds(GetHighResolutionTicks() - m_FrameStartTicks));
    return frame;
}

void ProfilerFrameCycle::HandInThreadFrame(int frameIndex)
{
    Profiler* profiler = GetProfilerPointer();
    PerThreadProfiler* recorder = GetPerThreadProfiler();
    if (profiler == nullptr || recorder == nullptr)
        return;
    // Taken before the thread lock below; the opposite order in another place could deadlock.
    Mutex::AutoLock profilerLock(profiler->GetProfilerLock());
    recorder->CheckFrame();
    bool copied = false;
    if (recorder->HasValidFrame())
    {
        Mutex::AutoLock threadLock(profiler->GetThreadLock());
        ProfilerFrameData* inFlight[] = {m_CollectedFrame, m_PreviousFrame};
        for (ProfilerFrameData* frame : inFlight)
        {
            // A thread that comes too late finds its index in neither slot, and its samples are
            // dropped.
            if (frame == nullptr || frame->frameIndex != frameIndex || copied)
                continue;
            if (!frame->EnsureThreadCount(std::max(profiler->GetThreadCount(), recorder->GetThreadIndex() + 1)))
                continue;
            ThreadFrameData& thread = frame->threads[recorder->GetThreadIndex()];
            // Returns the queries of an earlier hand-in by this thread, which CopyFrom would
            // otherwise overwrite and lose.
            thread.Clear();
            thread.CopyFrom(*recorder);
            copied = true;
        }
    }
    // Queries copied into a frame belong to it now; the others go back to the pool.
    if (!copied)
        recorder->ReleaseGPUQueries();
    recorder->ResetFrame();
}

void ProfilerFrameCycle::FinalizeAndSendFrame(ProfilerFrameData* frame)
{
    // When this mask is not part of the active mode, the resume and the pause below do nothing,
    // and IsActive decides whether the work gets a sample.
    const uint32_t mask = m_WorldPlaying ? kProfilerGame : kProfilerEditor;
    ResumeSampling(mask);
    PerThreadProfiler* main = GetProfilerPointer()->GetMainRecorder();
    const bool sampled = main != nullptr && main->IsActive();
    if (sampled)
        main->BeginSample(&gProfilerFinalizeAndSend, 0);
    // The GPU total has to be set before logging and sending, since both can serialize it.
    if (frame->threadCount > 0)
        frame->gpuTimeUS = GetGPUTimePointsTotal(frame->threads[0].gpuSamples.data(), frame->threads[0].gpuSamples.size());
    WriteFrameToLog(*frame);
    if (ProfilerFrameSender sender = __atomic_load_n(&gFrameSender, __ATOMIC_ACQUIRE))
        sender(*frame);
    // Recycling comes last, because the frame may be reset or deleted from here on.
    RecycleFrame(frame);
    if (sampled)
        main->EndSample(GetHighResolutionTicks());
    PauseSampling(mask);
}

void ProfilerFrameCycle::RecycleFrame(ProfilerFrameData* frame)
{
    {
        Mutex::AutoLock lock(GetProfilerPointer()->GetThreadLock());
        for (ProfilerFrameData*& slot : m_RecycleSlots)
            if (slot == nullptr)
            {
                slot = frame;
                return;
            }
    }
    // Reached only when both slots are taken. The lock's scope has ended, so logging and deletion
    // do not hold up other threads.
    ErrorString("No slots free for storing ProfilerFrameData*");
    TOLVA_DELETE(frame, kMemProfiler);
}

void ProfilerFrameCycle::WriteFrameToLog(const ProfilerFrameData& frame)
{
    if (m_LogPath.empty())
        return;
    if (m_TextLog != nullptr)
    {
        const uint32_t rootUS = frame.threadCount > 0 && !frame.threads[0].samples.empty() ? frame.threads[0].samples[0].elapsedTimeUS : 0;
        // The rate follows from the root's active time: 20000 us give 50.0, "Very Good". A frame
        // without samples logs 0.0, "Very Low".
        const double rate = rootUS != 0 ? 1000000.0 / rootUS : 0.0;
        m_LoggedFrameCount++;
        std::fprintf(m_TextLog, " -- Frame %d Framerate: %.1f [%s Framerate]\n", m_LoggedFrameCount, rate, FramerateRating(rate));
        std::fflush(m_TextLog);
    }
    if (m_BinaryLog && m_DataLog != nullptr)
    {
        dynamic_array<uint32_t> words(kMemTempAlloc);
        frame.Serialize(words);
        // The third word is the size in bytes of the data that follows, so 100 words give 400 and
        // a reader can skip a record without parsing it.
        const uint32_t header[4] = {1, ProfilerFrameData::kFormatVersion,
                                    static_cast<uint32_t>(words.size() * sizeof(uint32_t)),
                                    static_cast<uint32_t>(frame.threadCount)};
        std::fwrite(header, sizeof(header), 1, m_DataLog);
        std::fwrite(words.data(), sizeof(uint32_t), words.size(), m_DataLog);
        std::fflush(m_DataLog);
    }
}

void ProfilerFrameCycle::CloseLogFiles()
{
    if (m_TextLog != nullptr)
        std::fclose(m_TextLog);
    if (m_DataLog != nullptr)
        std::fclose(m_DataLog);
    // Nulled because SetLogFile and the destructor both come through here, and a file must not be
    // closed twice.
    m_TextLog = nullptr;
    m_DataLog = nullptr;
}

void ProfilerFrameCycle::SetLogFile(const TolvaStr& path)
{
    // Setting the same path again keeps the open files and the frame count; reopening with "wb"
    // would truncate the log.
    if (path == m_LogPath)
        return;
    m_LogPath = path;
    CloseLogFiles();
    if (path.empty())
        return;
    m_LoggedFrameCount = 0;
    m_TextLog = std::fopen(path.c_str(), "wb");
    if (m_TextLog != nullptr)
        printf_console("Opening profile log at '%s'\n", path.c_str());
    else
        ErrorString(Format("Failed to open '%s'", path.c_str()).c_str());
    const TolvaStr dataPath = path + ".data";
    // Opened whether or not binary logging is on, so that it can be switched on later without
    // setting the path again. Either file can fail to open alone; WriteFrameToLog checks each
    // pointer.
    m_DataLog = std::fopen(dataPath.c_str(), "wb");
    if (m_DataLog != nullptr)
        printf_console("Opening profile log data at '%s.data'\n", path.c_str());
    else
        ErrorString(Format("Failed to open '%s.data'", path.c_str()).c_str());
}

size_t GetUsedHeapSize()
{
    return GetMemoryManager().GetTotalAllocatedMemory();
}

ProfilerFrameCycle* GetProfilerFrameCycle()
{
    Profiler* profiler = GetProfilerPointer();
    if (profiler == nullptr)
        return nullptr;
    if (gFrameCycle == nullptr)
    {
        const bool pushed = push_allocation_root(profiler, nullptr, false);
        __atomic_store_n(&gFrameCycle, TOLVA_NEW(ProfilerFrameCycle, kMemProfiler)(), __ATOMIC_RELEASE);
        if (pushed)
            pop_allocation_root();
    }
    return gFrameCycle;
}

ProfilerFrameCycle* GetExistingProfilerFrameCycle()
{
    return __atomic_load_n(&gFrameCycle, __ATOMIC_ACQUIRE);
}

void profiler_set_frame_providers(ProfilerFrameStatisticsProvider statistics, ProfilerFrameSender sender)
{
    __atomic_store_n(&gStatisticsProvider, statistics, __ATOMIC_RELEASE);
    __atomic_store_n(&gFrameSender, sender, __ATOMIC_RELEASE);
}

void profiler_cleanup_frames()
{
    // The pointer is taken out of the global before the cycle is destroyed, so later lookups do
    // not find it. While the profiler exists, the next GetProfilerFrameCycle makes a new one.
    ProfilerFrameCycle* cycle = __atomic_exchange_n(&gFrameCycle, static_cast<ProfilerFrameCycle*>(nullptr), __ATOMIC_ACQ_REL);
    TOLVA_DELETE(cycle, kMemProfiler);
}

bool profiler_begin_frame(uint32_t mask)
{
    ProfilerFrameCycle* cycle = GetProfilerFrameCycle();
    return cycle != nullptr && cycle->BeginFrame(mask);
}

void profiler_end_frame(uint32_t mask)
{
    // A cycle first made by this call is not in a frame, so its EndFrame returns at once.
    if (ProfilerFrameCycle* cycle = GetProfilerFrameCycle())
        cycle->EndFrame(mask);
}

void profiler_hand_in_thread_frame(int frameIndex)
{
    // Other threads never make the cycle; the main thread does at its first frame.
    ProfilerFrameCycle* cycle = __atomic_load_n(&gFrameCycle, __ATOMIC_ACQUIRE);
    if (cycle != nullptr)
        cycle->HandInThreadFrame(frameIndex);
    else
        profiler_discard_thread_frame();
}
