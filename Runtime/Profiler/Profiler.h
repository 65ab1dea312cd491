#pragma once

// The profiler's process-wide part that the markers and the recorders need: the registered
// threads and their recorders, the per-frame sample limit, and the entry points the whole
// engine calls around measured sections. Every entry point acts on the calling thread's recorder
// and does nothing when the thread has none or it is not active.

#include "Runtime/Containers/ListElement.h"
#include "Runtime/Profiler/PerThreadProfiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ThreadId.h"

#include <atomic>

class Object;

class Profiler
{
public:
    static const int kDefaultMaxSamplesPerFrame = 524288;

    Profiler();
    ~Profiler();
    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;

    // Appends the recorder to the thread list and renumbers every thread index (profiler lock).
    void AddThread(PerThreadProfiler* recorder);
    // Unlinks it and renumbers (profiler lock).
    void RemoveThread(PerThreadProfiler* recorder);
    // Readable from any thread; changes under the profiler lock.
    int GetThreadCount() const { return m_ThreadCount.load(std::memory_order_acquire); }
    // Calls function on every registered recorder under the profiler lock.
    template <typename Function>
    void ForEachThread(Function function)
    {
        Mutex::AutoLock lock(m_ProfilerLock);
        for (List<PerThreadProfiler::ListNode>::iterator it = m_Threads.begin(); it != m_Threads.end(); ++it)
            function(*it->owner);
    }

    // -1 sets unlimited and keeps the maximum; 0 … 8,388,608 stores it and clears unlimited;
    // anything else is refused with an error. True when accepted.
    bool SetMaxSamplesPerFrame(int value);
    int GetMaxSamplesPerFrame() const { return m_MaxSamplesPerFrame; }
    bool IsUnlimited() const { return m_Unlimited; }

    PerThreadProfiler* GetMainRecorder() const { return m_MainRecorder; }
    void SetMainRecorder(PerThreadProfiler* recorder) { m_MainRecorder = recorder; }
    ThreadId GetMainThreadID() const { return m_MainThreadID; }
    Mutex& GetProfilerLock() { return m_ProfilerLock; } // taken before the thread lock
    Mutex& GetThreadLock() { return m_ThreadLock; }

private:
    void RenumberThreads();

    int m_MaxSamplesPerFrame;
    bool m_Unlimited;
    ThreadId m_MainThreadID;
    List<PerThreadProfiler::ListNode> m_Threads;
    Mutex m_ProfilerLock;
    std::atomic<int> m_ThreadCount;
    PerThreadProfiler* m_MainRecorder;
    Mutex m_ThreadLock;
};

// The profiler; null before profiler_initialize and after profiler_cleanup.
Profiler* GetProfilerPointer();

// Creates the profiler under its own allocation root and registers the calling thread as
// "Main Thread"; nothing when it exists.
void profiler_initialize();
// Returns the pooled GPU timer queries to the device, unregisters the calling thread and
// destroys the profiler.
void profiler_cleanup();
// Creates and registers the calling thread's recorder (names not copied; keep them alive).
void profiler_initialize_thread(const char* threadGroupName, const char* threadName);
// Unregisters and destroys the calling thread's recorder; nothing when it has none.
void profiler_cleanup_thread();
// Starts the calling thread's frame with the mode (profiler lock).
void profiler_begin_thread_frame(uint32_t mode);
// Ends the calling thread's frame of that index: hands its samples to the profiler frame of that
// index when the frame cycle exists, else checks and empties it.
void profiler_end_thread_frame(int frameIndex);
// Ends the calling thread's frame without handing it in: checks it, then empties it (profiler lock).
void profiler_discard_thread_frame();
// Switches the calling thread's sampling on (when a frame is open) or off (profiler lock).
void profiler_set_thread_active(bool on);
// The calling thread's recorder; null when it has none.
PerThreadProfiler* GetPerThreadProfiler();

// The sample entry points' halves past the test whether any recorder samples: each acts on the
// calling thread's recorder when it is active.
void profiler_begin_object_recorded(const ProfilerInformation* information, const Object* object);
void profiler_begin_instance_id_recorded(const ProfilerInformation* information, int instanceID);
void profiler_end_recorded();

// The sample entry points. While no recorder samples anywhere (no profiler running), each is a
// load and a branch where it is called.
// Begins a sample tagged with the object's instance ID (0 for a null object).
inline void profiler_begin_object(const ProfilerInformation* information, const Object* object)
{
    if (__builtin_expect(PerThreadProfiler::AnyRecorderActive(), 0))
        profiler_begin_object_recorded(information, object);
}
// Begins a sample with an instance ID (0 for none).
inline void profiler_begin_instance_id(const ProfilerInformation* information, int instanceID)
{
    if (__builtin_expect(PerThreadProfiler::AnyRecorderActive(), 0))
        profiler_begin_instance_id_recorded(information, instanceID);
}
// Begins a sample without an instance ID.
inline void profiler_begin(const ProfilerInformation* information) { profiler_begin_instance_id(information, 0); }
// Ends the innermost open sample now.
inline void profiler_end()
{
    if (__builtin_expect(PerThreadProfiler::AnyRecorderActive(), 0))
        profiler_end_recorded();
}
// The calling thread's dynamic marker of that name, made on first use; without a recorder the
// process-wide "<Unknown dynamic sample>".
const ProfilerInformation* profiler_get_dynamic_information(const char* name, ProfilerGroup group);
// The process-wide "<Unknown dynamic sample>" marker (group 11): for a thread without a recorder
// and for a name that cannot be stored.
const ProfilerInformation* GetUnknownDynamicInformation();
// Takes a GPU time point for the innermost open sample while GPU profiling is on.
void gpu_time_sample();
// Sets the GPU section that later GPU time points record.
void profiler_set_gpu_section(int section);
// The GPU section in force (0 for ordinary rendering).
int profiler_get_gpu_section();

// How the object model tells the profiler an object's instance ID.
typedef int (*ObjectInstanceIDFunction)(const Object* object);
void profiler_set_object_instance_id_function(ObjectInstanceIDFunction function);

// The profiler core's own markers.
extern const ProfilerInformation gProfilerGCCollect;       // "GC.Collect"
extern const ProfilerInformation gProfilerOverhead;        // "Overhead"
extern const ProfilerInformation gProfilerFinalizeAndSend; // "Profiler.FinalizeAndSendFrame"

// Brackets a scope with a sample of the marker.
class ProfilerAutoSample
{
public:
    explicit ProfilerAutoSample(const ProfilerInformation* information, int instanceID = 0)
    {
        profiler_begin_instance_id(information, instanceID);
    }
    ~ProfilerAutoSample() { profiler_end(); }
    ProfilerAutoSample(const ProfilerAutoSample&) = delete;
    ProfilerAutoSample& operator=(const ProfilerAutoSample&) = delete;
};
