/*
 * Owns the single Profiler object and connects each thread to its own recorder. The global pointer
 * leads to the profiler, and a thread-specific slot holds the calling thread's recorder, which is
 * also linked into the profiler's list. The sample functions go through the slot without taking a
 * lock, whereas list changes and frame starts take the profiler lock. profiler_initialize has to
 * run before a thread can register, because registration does nothing without a profiler.
 */
#include "Runtime/Profiler/Profiler.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/GPUTimerQueryPool.h"
#include "Runtime/Profiler/ProfilerFrames.h"
#include "Runtime/Profiler/TimeHelper.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadSpecificValue.h"


// The header's extern declarations give these constants external linkage; a namespace-scope const
// would otherwise be private to this source.
const ProfilerInformation gProfilerGCCollect("GC.Collect", kProfilerGC);
const ProfilerInformation gProfilerOverhead("Overhead", kProfilerOverhead);
const ProfilerInformation gProfilerFinalizeAndSend("Profiler.FinalizeAndSendFrame", kProfilerOverhead);

namespace
{
// 8,388,608 samples, the 8M of the error text; the value itself is still accepted.
const int kMaxSampleLimit = 0x800000;

Profiler* gProfiler = nullptr;
ThreadSpecificValue gRecorderSlot;
ObjectInstanceIDFunction gObjectInstanceID = nullptr;
int gGPUSection = 0;

// The calling thread's recorder while it samples; with no recorder sampling anywhere (no profiler
// running), null without reading the thread's slot.
PerThreadProfiler* ActiveRecorder()
{
    if (!PerThreadProfiler::AnyRecorderActive())
        return nullptr;
    PerThreadProfiler* recorder = static_cast<PerThreadProfiler*>(gRecorderSlot.GetValue());
    return recorder != nullptr && recorder->IsActive() ? recorder : nullptr;
}
}

Profiler::Profiler()
    : m_MaxSamplesPerFrame(kDefaultMaxSamplesPerFrame)
    , m_Unlimited(false)
    , m_MainThreadID(Thread::GetCurrentThreadID())
    , m_ThreadCount(0)
    , m_MainRecorder(nullptr)
{
}

Profiler::~Profiler()
{
    // Recorders still linked are detached but not deleted: each belongs to its thread's slot, and
    // profiler_cleanup_thread can still delete it there once the profiler is gone.
    Mutex::AutoLock lock(m_ProfilerLock);
    while (!m_Threads.empty())
        m_Threads.front().RemoveFromList();
}

void Profiler::AddThread(PerThreadProfiler* recorder)
{
    Mutex::AutoLock lock(m_ProfilerLock);
    // Appending at the end leaves the indices of the threads already listed unchanged.
    m_Threads.push_back(recorder->GetListNode());
    m_ThreadCount.fetch_add(1, std::memory_order_acq_rel);
    RenumberThreads();
}

void Profiler::RemoveThread(PerThreadProfiler* recorder)
{
    Mutex::AutoLock lock(m_ProfilerLock);
    // A recorder that is not linked ends here, so the count cannot drop twice for one thread.
    if (!recorder->GetListNode().RemoveFromList())
        return;
    m_ThreadCount.fetch_sub(1, std::memory_order_acq_rel);
    // Keeps GetMainRecorder from returning a recorder that is about to be destroyed.
    if (m_MainRecorder == recorder)
        m_MainRecorder = nullptr;
    // Closes the gap: when index 1 of 0, 1, 2 leaves, the former 2 becomes 1. An index is
    // therefore no lasting identity for a thread.
    RenumberThreads();
}

// Both callers already hold the profiler lock, which protects the list during the walk.
void Profiler::RenumberThreads()
{
    int index = 0;
    for (List<PerThreadProfiler::ListNode>::iterator it = m_Threads.begin(); it != m_Threads.end(); ++it)
        it->owner->SetThreadIndex(index++);
}

bool Profiler::SetMaxSamplesPerFrame(int value)
{
    // Has to come before the range test, where -1 would turn into 4294967295 and be refused.
    if (value == -1)
    {
        m_Unlimited = true;
        return true;
    }
    // The unsigned comparison covers both ends of the range at once: -2 becomes 4294967294, far
    // above the limit.
    if (static_cast<unsigned>(value) > static_cast<unsigned>(kMaxSampleLimit))
    {
        ErrorString("Profiler.maxNumberOfSamplesPerFrame has to be within the range 0-8M");
        return false;
    }
    m_MaxSamplesPerFrame = value;
    m_Unlimited = false;
    return true;
}

Profiler* GetProfilerPointer()
{
    // Pairs with the release store in profiler_initialize, so a thread that sees the pointer also
    // sees the constructed object.
    return __atomic_load_n(&gProfiler, __ATOMIC_ACQUIRE);
}

void profiler_initialize()
{
    if (GetProfilerPointer() != nullptr)
        return;
    Profiler* profiler = TOLVA_NEW_AS_ROOT(Profiler, kMemProfiler, "Profiler", "Profiler");
    if (profiler == nullptr)
        return;
    // Published before the thread registers, since profiler_initialize_thread returns at once
    // while the pointer is null.
    __atomic_store_n(&gProfiler, profiler, __ATOMIC_RELEASE);
    profiler_initialize_thread("", "Main Thread");
    profiler->SetMainRecorder(GetPerThreadProfiler());
}

void profiler_cleanup()
{
    Profiler* profiler = GetProfilerPointer();
    if (profiler == nullptr)
        return;
    // The frames go first; then the recorder gives its queries back to the pool, so that the
    // pool frees them all.
    profiler_cleanup_frames();
    // The pointer is still set here because unregistering goes through it. It is cleared before
    // the delete, so that later calls find null.
    profiler_cleanup_thread();
    DestroyGPUTimerQueries();
    __atomic_store_n(&gProfiler, static_cast<Profiler*>(nullptr), __ATOMIC_RELEASE);
    TOLVA_DELETE(profiler, kMemProfiler);
}

void profiler_initialize_thread(const char* threadGroupName, const char* threadName)
{
    Profiler* profiler = GetProfilerPointer();
    // A thread that already has a recorder keeps it, and the new names are ignored.
    if (profiler == nullptr || GetPerThreadProfiler() != nullptr)
        return;
    // Places the recorder's memory under the profiler's allocation root. The pop depends on the
    // result, as an unmatched pop would disturb the caller's root.
    const bool pushed = push_allocation_root(profiler, nullptr, false);
    PerThreadProfiler* recorder = TOLVA_NEW(PerThreadProfiler, kMemProfiler)(threadGroupName, threadName);
    if (pushed)
        pop_allocation_root();
    if (recorder == nullptr)
        return;
    gRecorderSlot.SetValue(recorder);
    profiler->AddThread(recorder);
}

void profiler_cleanup_thread()
{
    PerThreadProfiler* recorder = GetPerThreadProfiler();
    if (recorder == nullptr)
        return;
    Profiler* profiler = GetProfilerPointer();
    // Unlinked before it is deleted, because ForEachThread may reach the recorder from another
    // thread as long as it is listed.
    if (profiler != nullptr)
        profiler->RemoveThread(recorder);
    gRecorderSlot.SetValue(nullptr);
    TOLVA_DELETE(recorder, kMemProfiler);
}

void profiler_begin_thread_frame(uint32_t mode)
{
    Profiler* profiler = GetProfilerPointer();
    PerThreadProfiler* recorder = GetPerThreadProfiler();
    if (profiler == nullptr || recorder == nullptr)
        return;
    Mutex::AutoLock lock(profiler->GetProfilerLock());
    recorder->BeginFrame(mode, profiler->GetMaxSamplesPerFrame(), profiler->IsUnlimited());
}

void profiler_end_thread_frame(int frameIndex)
{
    profiler_hand_in_thread_frame(frameIndex);
}

void profiler_discard_thread_frame()
{
    Profiler* profiler = GetProfilerPointer();
    PerThreadProfiler* recorder = GetPerThreadProfiler();
    if (profiler == nullptr || recorder == nullptr)
        return;
    Mutex::AutoLock lock(profiler->GetProfilerLock());
    // The check needs the frame's samples, so it runs before ResetFrame empties them.
    recorder->CheckFrame();
    // No frame in flight takes this thread's data yet, so its timer queries go back to the pool.
    recorder->ReleaseGPUQueries();
    recorder->ResetFrame();
}

void profiler_set_thread_active(bool on)
{
    Profiler* profiler = GetProfilerPointer();
    PerThreadProfiler* recorder = GetPerThreadProfiler();
    if (profiler == nullptr || recorder == nullptr)
        return;
    Mutex::AutoLock lock(profiler->GetProfilerLock());
    recorder->SetActive(on);
}

PerThreadProfiler* GetPerThreadProfiler()
{
    return static_cast<PerThreadProfiler*>(gRecorderSlot.GetValue());
}

void profiler_set_object_instance_id_function(ObjectInstanceIDFunction function)
{
    __atomic_store_n(&gObjectInstanceID, function, __ATOMIC_RELEASE);
}

void profiler_begin_object_recorded(const ProfilerInformation* information, const Object* object)
{
    PerThreadProfiler* recorder = ActiveRecorder();
    if (recorder == nullptr)
        return;
    ObjectInstanceIDFunction instanceID = __atomic_load_n(&gObjectInstanceID, __ATOMIC_ACQUIRE);
    // The lookup runs just for a recorder that samples; a null object or an unset function gives
    // 0, meaning no ID.
    recorder->BeginSample(information, object != nullptr && instanceID != nullptr ? instanceID(object) : 0);
}

void profiler_begin_instance_id_recorded(const ProfilerInformation* information, int instanceID)
{
    PerThreadProfiler* recorder = ActiveRecorder();
    if (recorder != nullptr)
        recorder->BeginSample(information, instanceID);
}

void profiler_end_recorded()
{
    PerThreadProfiler* recorder = ActiveRecorder();
    // The clock is read after the recorder is found, so a thread that is not sampling does not pay
    // for it.
    if (recorder != nullptr)
        recorder->EndSample(GetHighResolutionTicks());
}

const ProfilerInformation* profiler_get_dynamic_information(const char* name, ProfilerGroup group)
{
    // Takes the recorder whether or not it is active, so markers can be made before sampling
    // starts.
    PerThreadProfiler* recorder = GetPerThreadProfiler();
    if (recorder != nullptr)
        return recorder->GetDynamicInformation(name, group, kProfilerInformationNative, false);
    return GetUnknownDynamicInformation();
}

const ProfilerInformation* GetUnknownDynamicInformation()
{
    // Built once on the first call, even if several threads arrive together, and its address stays
    // the same, so callers can compare pointers.
    static const ProfilerInformation fallback("<Unknown dynamic sample>", kProfilerOther);
    return &fallback;
}

void profiler_set_gpu_section(int section)
{
    // Relaxed order is enough because the number stands alone and no other data is published with
    // it.
    __atomic_store_n(&gGPUSection, section, __ATOMIC_RELAXED);
}

int profiler_get_gpu_section()
{
    return __atomic_load_n(&gGPUSection, __ATOMIC_RELAXED);
}

void gpu_time_sample()
{
    PerThreadProfiler* recorder = GetPerThreadProfiler();
    // Passes on the section in force at this moment; a later change does not affect this call.
    if (recorder != nullptr)
        recorder->TakeGPUTimePoint(__atomic_load_n(&gGPUSection, __ATOMIC_RELAXED));
}
