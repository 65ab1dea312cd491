#pragma once

// The recorder of one thread: turns begin/end pairs into a pre-order array of timed samples for
// the current frame, with the lists the frame data takes along (GPU time points, instance IDs,
// managed allocations, warnings). Written only by its own thread except under the profiler's
// locks.

#include "Runtime/Containers/ListElement.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Profiler/ProfilerScripting.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>

class GfxTimerQuery;

struct ProfilerSample
{
    uint64_t startTimeUS;                    // microseconds of the profiler clock
    uint32_t elapsedTimeUS;                  // microseconds
    const ProfilerInformation* information;  // null for the root sample
    uint32_t childCount;                     // samples begun while this was the innermost open one
};

struct ProfilerGPUSample
{
    int32_t sampleIndex;     // the innermost open sample when the point was taken
    GfxTimerQuery* timerQuery;  // owned while in the list
    int32_t elapsedTimeUS;   // -1 until measured
    int32_t gpuSection;      // the section the rendering code had set
};

struct ProfilerSampleIndexPair
{
    int32_t sampleIndex;
    int32_t value;           // an instance ID or a byte count
};

// Profiler mode bits a thread frame is begun with.
enum ProfilerMode
{
    kProfilerEnabled = 1 << 0,
    kProfilerGame = 1 << 1,
    kProfilerDeepScripts = 1 << 2,
    kProfilerEditor = 1 << 3,
    kProfilerGPU = 1 << 4,
};

class PerThreadProfiler
{
public:
    PerThreadProfiler(const char* threadGroupName, const char* threadName);
    ~PerThreadProfiler();
    PerThreadProfiler(const PerThreadProfiler&) = delete;
    PerThreadProfiler& operator=(const PerThreadProfiler&) = delete;

    // Begins a sample of the marker (instance ID 0 for none); returns its index.
    int BeginSample(const ProfilerInformation* information, int instanceID);
    // Ends the innermost open sample at ticks; refused (logged once per frame) when only the
    // root is open.
    void EndSample(uint64_t ticks);
    // Begins a sample of the group-1 dynamic marker of that name.
    int BeginNamedSample(const char* name, int instanceID);
    // The marker of that name on this thread, made with these values on first use; the unknown
    // marker when the name cannot be copied.
    const ProfilerInformation* GetDynamicInformation(const char* name, ProfilerGroup group, uint8_t flags, bool warning);
    // The open sample depth places below the innermost one; null when the stack is not that deep.
    const ProfilerSample* GetSampleFromTop(int depth) const;
    // Turns the pending garbage-collection time into a "GC.Collect" sample here.
    void FlushGCSample();
    // Drops the pending garbage-collection time (a collection outside measured time).
    void ClearPendingGCTime() { m_PendingGCTimeNS = 0; }
    // Forgets the managed-method markers (their names stay in the arena).
    void ClearManagedMarkers();

    // Starts a frame with only the root open: sampleLimit samples (8 times as many with deep
    // profiling), flags copied from mode, every list emptied.
    void BeginFrame(uint32_t mode, int sampleLimit, bool unlimited);
    // At the end of a thread frame: logs unclosed samples; drops the frame's data unless valid.
    void CheckFrame();
    // Empties the frame: no samples, lists and stack empty, inactive, reported flags cleared.
    void ResetFrame();
    // Whether the frame holds samples worth collecting (a root with children, nothing reported).
    bool HasValidFrame() const;

    // Makes the recorder active exactly when a frame is open (on) or inactive (off, flushing
    // pending garbage-collection time).
    void SetActive(bool on);
    bool IsActive() const { return m_Active; }
    // Whether any thread's recorder is active: managed calls ask this first, so that they reach
    // for their thread's recorder only while someone records.
    static bool AnyRecorderActive() { return s_ActiveRecorderCount.load(std::memory_order_relaxed) != 0; }

    // Garbage-collection event of the managed runtime (1 start, 4 end).
    void GCEvent(int event);
    // Charges a managed allocation of size bytes to the innermost open sample.
    void AddManagedAllocation(int size);
    // Begins the sample of a managed call (see mono_profiler_begin).
    int BeginManagedCall(ScriptingMethodMono method, MonoClass* coroutineOwner, MonoObject* target);
    // Ends it (see mono_profiler_end).
    void EndManagedCall(int token);
    // Takes a GPU time point for the innermost open sample (only with GPU profiling on).
    void TakeGPUTimePoint(int gpuSection);
    // Returns the GPU time points' queries to the pool and empties their list.
    void ReleaseGPUQueries();

    int GetUsedSampleCount() const { return m_UsedSampleCount; }
    const dynamic_array<ProfilerSample>& GetSamples() const { return m_Samples; }
    const dynamic_array<ProfilerGPUSample>& GetGPUSamples() const { return m_GPUSamples; }
    const dynamic_array<ProfilerSampleIndexPair>& GetInstanceIDs() const { return m_InstanceIDs; }
    const dynamic_array<ProfilerSampleIndexPair>& GetAllocations() const { return m_Allocations; }
    const dynamic_array<int32_t>& GetWarnings() const { return m_Warnings; }
    int GetOpenSampleCount() const { return static_cast<int>(m_Stack.size()); }
    bool IsOutOfSamplesReported() const { return m_OutOfSamplesReported; }
    bool IsMismatchReported() const { return m_MismatchReported; }
    const char* GetThreadGroupName() const { return m_ThreadGroupName; }
    const char* GetThreadName() const { return m_ThreadName; }
    int GetThreadIndex() const { return m_ThreadIndex; }
    void SetThreadIndex(int index) { m_ThreadIndex = index; }

    // The link in the profiler's thread list.
    struct ListNode : public ListElement
    {
        PerThreadProfiler* owner;
    };
    ListNode& GetListNode() { return m_ListNode; }

private:
    struct StackEntry
    {
        int32_t sampleIndex;
        uint64_t startTicks;
    };
    struct NameLess
    {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    typedef std::map<const MonoMethod*, ProfilerInformation*, std::less<const MonoMethod*>,
                     stl_allocator<std::pair<const MonoMethod* const, ProfilerInformation*>, MemLabelIdentifier_Profiler>> ManagedMethodMap;
    typedef std::map<const char*, ProfilerInformation, NameLess,
                     stl_allocator<std::pair<const char* const, ProfilerInformation>, MemLabelIdentifier_Profiler>> DynamicMarkerMap;

    // Bump memory of the name arena, pointer-aligned; null when out of memory.
    void* AllocateFromArena(size_t size);
    void FreeArena();
    const ProfilerInformation* MakeManagedMarker(ScriptingMethodMono method, MonoClass* coroutineOwner);

    void SetActiveFlag(bool active);                 // m_Active, keeping the count of active recorders

    static std::atomic<int> s_ActiveRecorderCount;
    bool m_Active;
    int32_t m_UsedSampleCount;
    dynamic_array<ProfilerSample> m_Samples;
    dynamic_array<StackEntry> m_Stack;
    dynamic_array<ProfilerGPUSample> m_GPUSamples;
    dynamic_array<ProfilerSampleIndexPair> m_InstanceIDs;
    dynamic_array<ProfilerSampleIndexPair> m_Allocations;
    dynamic_array<int32_t> m_Warnings;
    bool m_GPUProfiling;
    bool m_DeepProfiling;
    bool m_OutOfSamplesReported;
    bool m_MismatchReported;
    bool m_Unlimited;
    char* m_ArenaBlock;       // current block; its first word links the previous block
    size_t m_ArenaUsed;
    size_t m_ArenaSize;
    ManagedMethodMap m_ManagedMethods;
    DynamicMarkerMap m_DynamicMarkers;
    uint64_t m_GCStartTicks;
    uint64_t m_PendingGCTimeNS;
    ListNode m_ListNode;
    const char* m_ThreadGroupName;
    const char* m_ThreadName;
    int32_t m_ThreadIndex;
};

// The frame's managed allocations so far (changed atomically by every thread).
struct ProfilerManagedAllocationStatistics
{
    int64_t count;
    int64_t bytes;
};
// A snapshot of the frame's managed allocation statistics.
ProfilerManagedAllocationStatistics GetProfilerManagedAllocationStatistics();
// Sets both counters to 0 (at the main thread's frame begin).
void ResetProfilerManagedAllocationStatistics();
