/*
 * Records one thread's nested begin/end pairs as a flat array in which children follow their
 * parent, whose child count lets the tree be rebuilt. BeginFrame must come first, as it puts the
 * root on the stack that the recording methods read; SetActive then turns recording on, and
 * CheckFrame drops the side lists of a frame that is not valid. Markers come from the caller, from
 * a map of copied names, or from managed methods named in an arena. Collection time from GCEvent
 * is held back until a later begin, end or deactivation turns it into a sample. The active count
 * and allocation totals are shared by all recorders.
 */
#include "Runtime/Profiler/PerThreadProfiler.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/GPUTimerQueryPool.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerGPUDevice.h"
#include "Runtime/Profiler/TimeHelper.h"
#include "Runtime/Threads/AtomicOps.h"

#include <algorithm>
#include <cstdio>

namespace
{
const size_t kArenaBlockSize = 131072;
const size_t kReservedStackDepth = 64;
const size_t kMaxManagedNameLength = 255;
const int kGCEventStart = 1;
const int kGCEventEnd = 4;

// Each arena block begins with this header; the rest is bump memory.
struct ArenaBlockHeader
{
    char* previous;
    size_t size;
};
// Markers in the arena hold pointers, so the bump pointer keeps pointer alignment.
const size_t kArenaAlignment = alignof(ProfilerInformation);
// Rounded up so that the first marker after the header is aligned too: with an alignment of 8, a
// 12-byte header would take 16 bytes.
const size_t kArenaHeaderSize = (sizeof(ArenaBlockHeader) + kArenaAlignment - 1) & ~(kArenaAlignment - 1);

ProfilerManagedAllocationStatistics gManagedAllocations = {0, 0};

// Goes through nanoseconds and truncates, so 1999 ns gives 1 and anything under 1000 ns gives 0.
uint64_t TicksToMicroseconds(uint64_t ticks)
{
    return TicksToNanoseconds(ticks) / 1000;
}
}

ProfilerManagedAllocationStatistics GetProfilerManagedAllocationStatistics()
{
    ProfilerManagedAllocationStatistics snapshot;
    // Each load is atomic by itself but the pair is not: an allocation on another thread between
    // the two loads can show up in bytes and not in count.
    snapshot.count = __atomic_load_n(&gManagedAllocations.count, __ATOMIC_ACQUIRE);
    snapshot.bytes = __atomic_load_n(&gManagedAllocations.bytes, __ATOMIC_ACQUIRE);
    return snapshot;
}

void ResetProfilerManagedAllocationStatistics()
{
    __atomic_store_n(&gManagedAllocations.count, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&gManagedAllocations.bytes, 0, __ATOMIC_RELEASE);
}

std::atomic<int> PerThreadProfiler::s_ActiveRecorderCount(0);

PerThreadProfiler::PerThreadProfiler(const char* threadGroupName, const char* threadName)
    : m_Active(false)
    , m_UsedSampleCount(0)
    , m_Samples(kMemProfiler)
    , m_Stack(kMemProfiler)
    , m_GPUSamples(kMemProfiler)
    , m_InstanceIDs(kMemProfiler)
    , m_Allocations(kMemProfiler)
    , m_Warnings(kMemProfiler)
    , m_GPUProfiling(false)
    , m_DeepProfiling(false)
    , m_OutOfSamplesReported(false)
    , m_MismatchReported(false)
    , m_Unlimited(false)
    , m_ArenaBlock(nullptr)
    , m_ArenaUsed(0)
    , m_ArenaSize(0)
    , m_GCStartTicks(0)
    , m_PendingGCTimeNS(0)
    , m_ThreadGroupName(threadGroupName)
    , m_ThreadName(threadName)
    , m_ThreadIndex(0)
{
    m_Stack.reserve(kReservedStackDepth);
    m_ListNode.owner = this;
}

PerThreadProfiler::~PerThreadProfiler()
{
    // Takes this recorder out of the shared active count; otherwise AnyRecorderActive would stay
    // true after its death.
    SetActiveFlag(false);
    ReleaseGPUQueries();
    // The keys are heap copies made by GetDynamicInformation and owned by this map. Freeing them
    // before clear() works because clearing a std::map does not compare keys, but no lookup may
    // come in between.
    for (DynamicMarkerMap::iterator it = m_DynamicMarkers.begin(); it != m_DynamicMarkers.end(); ++it)
        TOLVA_FREE(kMemProfiler, const_cast<char*>(it->first));
    m_DynamicMarkers.clear();
    m_ManagedMethods.clear();
    FreeArena();
}

int PerThreadProfiler::BeginSample(const ProfilerInformation* information, int instanceID)
{
    // Must run before the child count and index below are touched: the collection becomes a
    // complete sample of its own, an earlier sibling of the one about to begin, and takes the next
    // free slot.
    if (m_PendingGCTimeNS != 0)
        FlushGCSample();

    m_Samples[m_Stack.back().sampleIndex].childCount++;

    int index = m_UsedSampleCount;
    m_UsedSampleCount = index + 1;
    // The last slot is kept for overflow. With 4 slots the root has 0 and two samples take 1 and
    // 2; the third gets index 3, the count becomes 4 > 3, and the array must grow or the frame is
    // given up.
    if (static_cast<size_t>(m_UsedSampleCount) > m_Samples.size() - 1)
    {
        if (m_Unlimited)
        {
            // Grows by half, 4 slots to 6. The minimum of 2 set in BeginFrame matters here, since
            // 1 * 3 / 2 would stay 1. Growing can move the array, so references into it must be
            // taken afterwards.
            m_Samples.resize_uninitialized(m_Samples.size() * 3 / 2);
        }
        else
        {
            // Every further sample of the frame shares the last slot, so begin and end still pair
            // up on the stack while the contents no longer mean anything. The reported flag makes
            // HasValidFrame reject the frame.
            m_UsedSampleCount = static_cast<int32_t>(m_Samples.size() - 1);
            index = m_UsedSampleCount;
            if (!m_OutOfSamplesReported)
                ErrorString("The profiler has run out of samples for this frame. This frame will be skipped. "
                            "Increase the sample limit using Profiler.maxNumberOfSamplesPerFrame");
            m_OutOfSamplesReported = true;
        }
    }

    // The array is resized without initialization and slots are reused between frames, so every
    // field has to be set here.
    ProfilerSample& sample = m_Samples[index];
    sample.information = information;
    sample.childCount = 0;
    sample.startTimeUS = 0;
    sample.elapsedTimeUS = 0;
    if (information->warning)
        m_Warnings.push_back(index);
    if (instanceID != 0)
        m_InstanceIDs.push_back({index, instanceID});

    StackEntry& entry = m_Stack.push_back({index, 0});
    // Read last, so that the bookkeeping above is not charged to this sample.
    entry.startTicks = GetHighResolutionTicks();
    return index;
}

void PerThreadProfiler::EndSample(uint64_t ticks)
{
    if (m_Stack.size() <= 1)
    {
        if (!m_MismatchReported)
            ErrorString("Non matching Profiler.EndSample (BeginSample and EndSample count must match)");
        m_MismatchReported = true;
        return;
    }

    const StackEntry& entry = m_Stack.back();
    ProfilerSample& sample = m_Samples[entry.sampleIndex];
    // Only now are the times stored; until its end an open sample shows 0 for both. The 32-bit
    // elapsed field holds about 71 minutes of microseconds.
    sample.startTimeUS = TicksToMicroseconds(entry.startTicks);
    sample.elapsedTimeUS = static_cast<uint32_t>(TicksToMicroseconds(ticks - entry.startTicks));

    // The sample is still on the stack, so the collection becomes its child. This comes after the
    // times are written because the flush may move both arrays and leave entry and sample
    // dangling.
    if (m_PendingGCTimeNS != 0)
        FlushGCSample();

    m_Stack.pop_back();
}

int PerThreadProfiler::BeginNamedSample(const char* name, int instanceID)
{
    return BeginSample(GetDynamicInformation(name, kProfilerScripts, kProfilerInformationNative, false), instanceID);
}

// Names are compared by content, and group, flags and warning count only on the first use of a
// name; later calls get the existing marker unchanged. Map nodes do not move, so the pointer stays
// valid until the recorder is destroyed.
const ProfilerInformation* PerThreadProfiler::GetDynamicInformation(const char* name, ProfilerGroup group, uint8_t flags, bool warning)
{
    DynamicMarkerMap::iterator found = m_DynamicMarkers.find(name);
    if (found != m_DynamicMarkers.end())
        return &found->second;

    const size_t length = std::strlen(name);
    char* copy = static_cast<char*>(TOLVA_MALLOC(kMemProfiler, length + 1));
    if (copy == nullptr)
        return GetUnknownDynamicInformation();
    std::memcpy(copy, name, length + 1);
    return &m_DynamicMarkers.emplace(copy, ProfilerInformation(copy, group, flags, warning)).first->second;
}

const ProfilerSample* PerThreadProfiler::GetSampleFromTop(int depth) const
{
    // Depth 0 is the innermost sample and size - 1 the root. The pointer returned lasts only until
    // the sample array is next resized.
    if (depth < 0 || static_cast<size_t>(depth) >= m_Stack.size())
        return nullptr;
    return &m_Samples[m_Stack[m_Stack.size() - 1 - depth].sampleIndex];
}

void PerThreadProfiler::FlushGCSample()
{
    const uint64_t collectionNS = m_PendingGCTimeNS;
    // Cleared before BeginSample and EndSample, which both flush while it is nonzero and would
    // otherwise recurse without end.
    m_PendingGCTimeNS = 0;
    const int index = BeginSample(&gProfilerGCCollect, 0);
    EndSample(GetHighResolutionTicks());
    // Replaces the tiny time just measured with the collected total, 1500000 ns giving 1500 us.
    // The start time stays that of the flush, not of the collection.
    m_Samples[index].elapsedTimeUS = static_cast<uint32_t>(collectionNS / 1000);
}

void PerThreadProfiler::ClearManagedMarkers()
{
    m_ManagedMethods.clear();
}

void PerThreadProfiler::BeginFrame(uint32_t mode, int sampleLimit, bool unlimited)
{
    m_Unlimited = unlimited;
    // A limit of 1000 gives 8000 slots with deep profiling; a negative limit counts as 0 and is
    // raised to 2 below.
    size_t limit = static_cast<size_t>(std::max(sampleLimit, 0)) * ((mode & kProfilerDeepScripts) ? 8 : 1);
    // The root and one further slot at least, so that an exhausted frame still has a slot to reuse.
    limit = std::max<size_t>(limit, 2);
    // Swapping with an empty array gives back memory left from a larger or unlimited frame, which
    // shrinking the size alone would keep.
    if (!m_Unlimited && m_Samples.capacity() > limit)
    {
        dynamic_array<ProfilerSample> smaller(kMemProfiler);
        m_Samples.swap(smaller);
    }
    m_Samples.resize_uninitialized(limit);
    m_GPUProfiling = (mode & kProfilerGPU) != 0;
    m_DeepProfiling = (mode & kProfilerDeepScripts) != 0;

    ProfilerSample& root = m_Samples[0];
    root = ProfilerSample();
    root.startTimeUS = TicksToMicroseconds(GetHighResolutionTicks());
    m_UsedSampleCount = 1;

    ReleaseGPUQueries();
    m_Allocations.clear();
    m_InstanceIDs.clear();
    m_Warnings.clear();
    m_Stack.clear();
    // The root's start ticks can be 0 because EndSample refuses to close the root and so never
    // reads them.
    m_Stack.push_back({0, 0});
    m_PendingGCTimeNS = 0;
    m_OutOfSamplesReported = false;
    m_MismatchReported = false;
    ResetProfilerManagedAllocationStatistics();
}

bool PerThreadProfiler::HasValidFrame() const
{
    return m_UsedSampleCount > 0 && !m_Samples.empty() && m_Samples[0].childCount > 0 && !m_OutOfSamplesReported &&
           !m_MismatchReported;
}

void PerThreadProfiler::CheckFrame()
{
    // Anything above the root is a sample that was begun and not ended. Setting the flag also
    // makes the check below fail, so the lists are dropped.
    if (m_UsedSampleCount > 0 && m_Stack.size() > 1)
    {
        if (!m_MismatchReported)
            ErrorString("Too many Profiler.BeginSample (BeginSample and EndSample count must match)");
        m_MismatchReported = true;
    }
    if (HasValidFrame())
        return;
    ReleaseGPUQueries();
    m_Allocations.clear();
    m_InstanceIDs.clear();
    m_Warnings.clear();
}

void PerThreadProfiler::ResetFrame()
{
    m_UsedSampleCount = 0;
    m_GPUSamples.clear();
    m_Allocations.clear();
    m_InstanceIDs.clear();
    m_Warnings.clear();
    m_Stack.clear();
    SetActiveFlag(false);
    m_GPUProfiling = false;
    m_OutOfSamplesReported = false;
    m_MismatchReported = false;
}

void PerThreadProfiler::SetActive(bool on)
{
    if (on)
    {
        // Active therefore implies a non-empty stack, which AddManagedAllocation relies on when it
        // reads the innermost entry.
        SetActiveFlag(!m_Stack.empty());
        return;
    }
    // Has to precede the flag change and needs an open frame, since the flush adds a sample under
    // the innermost open one.
    if (m_Active && m_PendingGCTimeNS != 0)
        FlushGCSample();
    SetActiveFlag(false);
}

void PerThreadProfiler::SetActiveFlag(bool active)
{
    // Counts changes only, so repeated calls with the same value leave each recorder contributing
    // at most 1.
    if (active != m_Active)
        s_ActiveRecorderCount.fetch_add(active ? 1 : -1, std::memory_order_relaxed);
    m_Active = active;
}

void PerThreadProfiler::GCEvent(int event)
{
    // Only stores times and adds no sample during the collection. Times add up: collections of 2
    // ms and 3 ms before the next flush become one sample of 5 ms.
    if (event == kGCEventStart)
        m_GCStartTicks = GetHighResolutionTicks();
    else if (event == kGCEventEnd)
        m_PendingGCTimeNS += TicksToNanoseconds(GetHighResolutionTicks() - m_GCStartTicks);
}

void PerThreadProfiler::AddManagedAllocation(int size)
{
    if (!m_Active)
        return;
    m_Allocations.push_back({m_Stack.back().sampleIndex, size});
    AtomicAdd(&gManagedAllocations.count, 1);
    AtomicAdd(&gManagedAllocations.bytes, size);
}

int PerThreadProfiler::BeginManagedCall(ScriptingMethodMono method, MonoClass* coroutineOwner, MonoObject* target)
{
    // No sample is begun in this mode; the token just marks the stack position that EndManagedCall
    // unwinds to.
    if (m_DeepProfiling)
        return m_Stack.back().sampleIndex;

    const ProfilerScriptingServices* services = profiler_get_scripting_services();
    int instanceID = 0;
    // The instance ID is asked for only when the target's class derives from the engine object
    // class; other targets are recorded with 0, meaning none.
    if (target != nullptr && services != nullptr &&
        services->classIsSubclassOf(services->objectGetClass(target), services->engineObjectClass))
        instanceID = services->objectGetInstanceID(target);

    const ProfilerInformation* information;
    // The method alone is the key, so the name built on the first call, coroutine owner included,
    // is reused until ClearManagedMarkers.
    ManagedMethodMap::iterator found = m_ManagedMethods.find(method.monoMethod);
    if (found != m_ManagedMethods.end())
        information = found->second;
    else
        information = MakeManagedMarker(method, coroutineOwner);
    if (information == nullptr)
        return -1;
    return BeginSample(information, instanceID);
}

void PerThreadProfiler::EndManagedCall(int token)
{
    // Closes samples left open inside the call, for example when an exception skipped their ends.
    // The token's own sample stays open here and is ended below, except in deep profiling, where
    // this call did not begin it.
    while (m_Stack.size() > 1 && m_Stack.back().sampleIndex != token)
        EndSample(GetHighResolutionTicks());
    if (!m_DeepProfiling)
        EndSample(GetHighResolutionTicks());
}

const ProfilerInformation* PerThreadProfiler::MakeManagedMarker(ScriptingMethodMono method, MonoClass* coroutineOwner)
{
    const ProfilerScriptingServices* services = profiler_get_scripting_services();
    if (services == nullptr)
        return nullptr;
    const char* methodName = services->methodGetName(method.monoMethod);
    const char* className = services->classGetName(services->methodGetClass(method.monoMethod));

    char name[kMaxManagedNameLength + 1];
    if (coroutineOwner == nullptr)
    {
        // A longer name is cut to 255 characters and still terminated; only a negative result, an
        // encoding error, gives up.
        if (std::snprintf(name, sizeof(name), "%s.%s()", className, methodName) < 0)
            return nullptr;
    }
    else
    {
        // The iterator class of a coroutine is named "<Method>c__Iterator0": keep "Method".
        char cut[kMaxManagedNameLength + 1];
        const char* begin = className;
        size_t length = std::strlen(className);
        const char* close = std::strchr(className, '>');
        // For "<Spawn>c__Iterator0" the '>' is at index 6, so 5 characters from index 1 are kept:
        // "Spawn". A class name without this form is used whole.
        if (className[0] == '<' && close != nullptr)
        {
            begin = className + 1;
            length = static_cast<size_t>(close - begin);
        }
        length = std::min(length, kMaxManagedNameLength);
        std::memcpy(cut, begin, length);
        cut[length] = '\0';
        // Cut to 255 characters like the name itself.
        if (std::snprintf(name, sizeof(name), "%s.%s() [Coroutine: %s]", services->classGetName(coroutineOwner), cut, methodName) < 0)
            return nullptr;
    }

    const size_t nameBytes = std::strlen(name) + 1;
    // One allocation holds the marker followed by its name, so both live until FreeArena, even
    // after ClearManagedMarkers. Samples that still point to the marker stay readable.
    void* memory = AllocateFromArena(sizeof(ProfilerInformation) + nameBytes);
    if (memory == nullptr)
        return nullptr;
    char* storedName = static_cast<char*>(memory) + sizeof(ProfilerInformation);
    std::memcpy(storedName, name, nameBytes);
    ProfilerInformation* information =
        new (memory) ProfilerInformation(storedName, kProfilerScripts, kProfilerInformationManagedMethod, false);
    m_ManagedMethods[method.monoMethod] = information;
    return information;
}

void PerThreadProfiler::TakeGPUTimePoint(int gpuSection)
{
    if (!m_GPUProfiling || m_Stack.empty())
        return;
    // Without a query the time point is simply left out; the sample itself is unaffected.
    GfxTimerQuery* query = TakeGPUTimerQuery();
    if (query == nullptr)
        return;
    query->Issue();
    m_GPUSamples.push_back({m_Stack.back().sampleIndex, query, -1, gpuSection});
}

void PerThreadProfiler::ReleaseGPUQueries()
{
    for (const ProfilerGPUSample& sample : m_GPUSamples)
        ReturnGPUTimerQuery(sample.timerQuery);
    m_GPUSamples.clear();
}

void* PerThreadProfiler::AllocateFromArena(size_t size)
{
    // Rounding each size up keeps the next allocation aligned: with an alignment of 8, 45 bytes
    // take 48.
    size = (size + kArenaAlignment - 1) & ~(kArenaAlignment - 1);
    if (m_ArenaBlock == nullptr || m_ArenaSize - m_ArenaUsed < size)
    {
        // A request too big for a standard block gets one of exactly its size plus the header. The
        // unused rest of the previous block is not returned to.
        const size_t blockSize = std::max(kArenaBlockSize, size + kArenaHeaderSize);
        char* block = static_cast<char*>(TOLVA_MALLOC(kMemProfiler, blockSize));
        if (block == nullptr)
            return nullptr;
        ArenaBlockHeader* header = reinterpret_cast<ArenaBlockHeader*>(block);
        // Links the blocks into a list from newest to oldest, which FreeArena follows; the fields
        // change only after the allocation has succeeded.
        header->previous = m_ArenaBlock;
        header->size = blockSize;
        m_ArenaBlock = block;
        m_ArenaSize = blockSize;
        m_ArenaUsed = kArenaHeaderSize;
    }
    void* memory = m_ArenaBlock + m_ArenaUsed;
    m_ArenaUsed += size;
    return memory;
}

void PerThreadProfiler::FreeArena()
{
    while (m_ArenaBlock != nullptr)
    {
        // The link lies inside the block, so it has to be read before the block is freed.
        char* previous = reinterpret_cast<ArenaBlockHeader*>(m_ArenaBlock)->previous;
        TOLVA_FREE(kMemProfiler, m_ArenaBlock);
        m_ArenaBlock = previous;
    }
    m_ArenaUsed = m_ArenaSize = 0;
}
