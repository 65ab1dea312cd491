#include "Runtime/Jobs/JobQueue.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/JobWaitEvent.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/LockFreeMemory.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

#include <cstring>
#include <ctime>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace
{
const uint32_t kQueueEntryBit = 0x80000000u;
const uint32_t kCountMask = 0x7FFFFFFFu;
const uint32_t kForEachBit = 0x80000000u;
const int32_t kSemaphoreLowest = -2147483647;
// For-each groups of more indices than this get one job per thread, each claiming indices in
// small runs from the group until none is left, instead of a job record per index.
const unsigned kClaimedForEachMin = 256;
const unsigned kClaimedForEachMax = 1u << 30;
const unsigned kClaimsPerJob = 32; // runs a job of an evenly loaded group claims
// Entries of already taken groups a waiter that ran its own group takes from the queue's head.
const int kTakenEntriesReleasedPerWait = 2;
// How long an idle worker keeps looking for work before it sleeps on the semaphore: a job
// scheduled meanwhile starts without a wake-up through the system, which on a virtual machine
// costs the waking thread some ten microseconds and the woken one far more.
const uint64_t kIdleSpinNanoseconds = 100000;
// Pause rounds between two looks at the clock while looking for work.
const unsigned kRoundsPerClockRead = 16;
// Workers per worker looking for work at once; the others sleep, so that a new job is not
// chased by every idle worker at once.
const unsigned kWorkersPerSpinner = 4;

// Workers that may look for work at once, whatever the processors.
int32_t SpinnerShare(unsigned workerCount)
{
    return static_cast<int32_t>(workerCount > kWorkersPerSpinner ? workerCount / kWorkersPerSpinner : 1);
}

// How often a worker about to sleep reads the usable processors again: a process's affinity
// changes seldom (a container's limit, a mask set from outside), and the read is a system call.
const uint64_t kProcessorsReadNanoseconds = 250000000;

// Empty rounds a thread waiting for a group spins before it sleeps until a group finishes or
// jobs become ready: long enough for a running job of a few microseconds to end, short enough
// that a waiter does not hold a processor the worker it waits for needs on a busy machine.
const int kWaiterSpinRounds = 256;

// The queue whose workers count the calling worker as looking for work; null when they do not.
thread_local JobQueue* tSpinningIn = nullptr;

// Waiters of every queue sleep here: a group may depend on, or be finished by, another queue's
// thread, and its finish wakes them all the same.
JobWaitEvent gJobWaiters;

// Counts a waiter's empty rounds; after the spin it sleeps while stillWaiting() holds.
class IdleWaiter
{
public:
    void Reset() { m_Rounds = 0; }
    template <class StillWaiting>
    void Idle(StillWaiting stillWaiting)
    {
        if (++m_Rounds < kWaiterSpinRounds)
        {
            AtomicPause();
            return;
        }
        m_Rounds = 0;
        const uint32_t ticket = gJobWaiters.Prepare();
        if (stillWaiting())
            gJobWaiters.Sleep(ticket);
        else
            gJobWaiters.Cancel();
    }

private:
    int m_Rounds = 0;
};

// Raises *destination to value when it is lower.
void AtomicRaise(int32_t* destination, int32_t value)
{
    int32_t current = AtomicLoadAcquire(destination);
    while (current < value &&
           !__atomic_compare_exchange_n(destination, &current, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
    {
    }
}

uint64_t MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

const ProfilerInformation kWaitingForJob("WaitingForJob", kProfilerOther);

// The free records of every queue. They live as long as the process uses any queue: a queue's
// shutdown gives its records back here, and the pools are freed only once no queue is alive.
AtomicStack* gJobPool = nullptr;
AtomicStack* gGroupPool = nullptr;
Mutex& PoolLock()
{
    static Mutex lock;
    return lock;
}
int gLiveQueues = 0;
bool gPoolReleaseRequested = false;
// A queue's placeholder changes with every group taken from it: it is a node that has been in
// the group pool, which the workers of any queue may still be reading. A queue that shuts down
// leaves its last placeholders here, linked through their nodes, for the next queue's lists;
// they are freed with the pools. Under the pool lock.
AtomicNode* gSparePlaceholders = nullptr;

void AcquirePools()
{
    Mutex::AutoLock lock(PoolLock());
    if (gJobPool == nullptr)
    {
        gJobPool = CreateAtomicStack();
        gGroupPool = CreateAtomicStack();
    }
    gPoolReleaseRequested = false;
    gLiveQueues++;
}

// With the pool lock held and no queue alive.
void FreePools()
{
    for (AtomicNode* node = gGroupPool->PopAll(); node != nullptr;)
    {
        AtomicNode* next = node->Next();
        TOLVA_FREE(kMemThread, static_cast<JobGroup*>(node->m_Data[0]));
        FreeLockFreeMemory(node);
        node = next;
    }
    for (AtomicNode* node = gJobPool->PopAll(); node != nullptr;)
    {
        AtomicNode* next = node->Next();
        TOLVA_FREE(kMemThread, node);
        node = next;
    }
    for (AtomicNode* node = gSparePlaceholders; node != nullptr;)
    {
        AtomicNode* next = node->Next();
        FreeLockFreeMemory(node);
        node = next;
    }
    gSparePlaceholders = nullptr;
    DestroyAtomicStack(gGroupPool);
    DestroyAtomicStack(gJobPool);
    gGroupPool = gJobPool = nullptr;
    gPoolReleaseRequested = false;
}

// A list of groups around a spare placeholder when there is one.
AtomicQueue* CreateGroupQueue()
{
    Mutex::AutoLock lock(PoolLock());
    AtomicNode* placeholder = gSparePlaceholders;
    if (placeholder == nullptr)
        return CreateAtomicQueue();
    AtomicNode* next = placeholder->Next();
    AtomicQueue* queue = CreateAtomicQueue(placeholder);
    if (queue == nullptr)
        return nullptr;
    gSparePlaceholders = next;
    return queue;
}

void DestroyGroupQueue(AtomicQueue* queue)
{
    if (queue == nullptr)
        return;
    Mutex::AutoLock lock(PoolLock());
    AtomicNode* placeholder = DestroyAtomicQueueKeepingPlaceholder(queue);
    placeholder->SetNext(gSparePlaceholders);
    gSparePlaceholders = placeholder;
}

void ReleasePoolUser()
{
    Mutex::AutoLock lock(PoolLock());
    if (--gLiveQueues == 0 && gPoolReleaseRequested)
        FreePools();
}

// Read as the whole snapshot: the pointer word's acquire load is what pairs with the finishing
// thread's 16-byte swap for tools that track atomics per address.
uint32_t LoadVersion(const JobGroup* group)
{
    return static_cast<uint32_t>(AtomicLoadTagged(&group->state).tag);
}

JobInfo* LoadJobs(const JobGroup* group)
{
    return static_cast<JobInfo*>(AtomicLoadAcquire(&group->state.pointer));
}

AtomicTaggedPointer Tagged(void* pointer, uint32_t version)
{
    AtomicTaggedPointer word;
    word.pointer = pointer;
    word.tag = version;
    return word;
}

bool SwapState(JobGroup* group, AtomicTaggedPointer expected, void* pointer, uint32_t version)
{
    return AtomicCompareExchangeTagged(&group->state, &expected, Tagged(pointer, version));
}

JobGroup* GroupOf(AtomicNode* node)
{
    return static_cast<JobGroup*>(node->m_Data[0]);
}

JobInfo* NextJob(const JobInfo* job)
{
    return static_cast<JobInfo*>(job->Next());
}

uint32_t SubtractCount(JobGroup* group, uint32_t value)
{
    return __atomic_sub_fetch(&group->count, value, __ATOMIC_SEQ_CST);
}

void SetPriority(JobGroup* group, int priority)
{
    __atomic_store_n(&group->priority, priority, __ATOMIC_RELAXED);
}

JobInfo* AllocateJob()
{
    if (AtomicNode* node = gJobPool->Pop())
        return static_cast<JobInfo*>(node);
    void* memory = TOLVA_MALLOC_ALIGNED(kMemThread, sizeof(JobInfo), alignof(JobInfo));
    return memory != nullptr ? new (memory) JobInfo() : nullptr;
}

AtomicNode* AllocateGroupNode()
{
    if (AtomicNode* node = gGroupPool->Pop())
        return node;
    void* nodeMemory = AllocateLockFreeMemory(sizeof(AtomicNode), alignof(AtomicNode));
    void* groupMemory = TOLVA_MALLOC_ALIGNED(kMemThread, sizeof(JobGroup), alignof(JobGroup));
    if (nodeMemory == nullptr || groupMemory == nullptr)
    {
        FreeLockFreeMemory(nodeMemory);
        TOLVA_FREE(kMemThread, groupMemory);
        return nullptr;
    }
    JobGroup* group = new (groupMemory) JobGroup();
    AtomicStoreTaggedUnshared(&group->state, nullptr, 0);
    AtomicNode* node = new (nodeMemory) AtomicNode();
    node->m_Data[0] = group;
    return node;
}

// Records a worker gives back, kept in chains of its own and pooled a chain at a time: one swap
// of a shared pool head per chain instead of one per record. Only workers keep them, and they
// pool what they hold whenever they run out of work and when they stop.
struct FreedChain
{
    AtomicNode* first;
    AtomicNode* last;
    unsigned count;
};
struct FreedRecords
{
    FreedChain jobs;
    FreedChain groups;
};
const unsigned kFreedChainLength = 32;
thread_local FreedRecords* tFreedRecords = nullptr;

void PoolChain(AtomicStack* pool, FreedChain& chain)
{
    if (chain.first == nullptr)
        return;
    pool->PushAll(chain.first, chain.last);
    chain.first = chain.last = nullptr;
    chain.count = 0;
}

void FreeRecord(AtomicStack* pool, FreedChain FreedRecords::*chainOf, AtomicNode* node)
{
    FreedRecords* records = tFreedRecords;
    if (records == nullptr)
    {
        pool->Push(node);
        return;
    }
    FreedChain& chain = records->*chainOf;
    node->SetNext(chain.first);
    if (chain.first == nullptr)
        chain.last = node;
    chain.first = node;
    if (++chain.count == kFreedChainLength)
        PoolChain(pool, chain);
}

void FreeJobRecord(JobInfo* job)
{
    FreeRecord(gJobPool, &FreedRecords::jobs, job);
}

void FreeGroupRecord(JobGroup* group)
{
    FreeRecord(gGroupPool, &FreedRecords::groups, group->node);
}

void PoolFreedRecords()
{
    if (FreedRecords* records = tFreedRecords)
    {
        PoolChain(gJobPool, records->jobs);
        PoolChain(gGroupPool, records->groups);
    }
}

// Waits until the finishing thread has published the even version, then pools the node.
void RecycleFinishedGroup(JobGroup* group)
{
    while (LoadVersion(group) & 1)
        AtomicPause();
    FreeGroupRecord(group);
}

// Runs claimed runs of its group's indices until every index is claimed.
void RunClaimedIndices(const JobInfo* job)
{
    JobGroup* group = job->group;
    const uint32_t count = group->indexCount;
    for (;;)
    {
        const uint32_t start = __atomic_fetch_add(&group->nextIndex, job->grain, __ATOMIC_RELAXED);
        if (start >= count)
            return;
        const uint32_t end = count - start > job->grain ? start + job->grain : count;
        for (uint32_t index = start; index < end; ++index)
            job->function.forEach(job->userData, index);
    }
}

void ExecuteJobFunc(const JobInfo* job)
{
    if (job->grain != 0)
        RunClaimedIndices(job);
    else if (job->index & kForEachBit)
        job->function.forEach(job->userData, job->index & ~kForEachBit);
    else
        job->function.plain(job->userData);
}

unsigned CountChain(const JobInfo* first, const JobInfo** last)
{
    unsigned count = 1;
    while (const JobInfo* next = NextJob(first))
    {
        first = next;
        count++;
    }
    *last = first;
    return count;
}
}

// ---------------------------------------------------------------------------------------------
// Wake-up semaphore

bool JobSemaphore::Signal()
{
    AtomicFullBarrier();
    for (;;)
    {
        int32_t count = AtomicLoadAcquire(&m_Count);
        if (count >= m_Limit)
            return false;
        if (__atomic_compare_exchange_n(&m_Count, &count, count + 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
        {
            if (count < 0)
                m_Semaphore.Signal();
            return true;
        }
    }
}

void JobSemaphore::WaitForSignal()
{
    for (;;)
    {
        int32_t count = AtomicLoadAcquire(&m_Count);
        if (count == kSemaphoreLowest)
            return;
        if (__atomic_compare_exchange_n(&m_Count, &count, count - 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
        {
            if (count - 1 < 0)
                m_Semaphore.WaitForSignal();
            break;
        }
    }
    AtomicFullBarrier();
}

// ---------------------------------------------------------------------------------------------
// Construction and shutdown

JobQueue::JobQueue(unsigned workerCount, int firstProcessor, int flags, const char* profilerThreadGroupName,
                   const char* workerName)
    : m_HighPriorityStack(nullptr)
    , m_JobQueue(nullptr)
    , m_MainThreadQueue(nullptr)
    , m_AnyGroup(nullptr)
    , m_AnyGroupID(kNullJobGroupID)
    , m_ThreadCount(workerCount)
    , m_SpinLimit(0)
    , m_AwakeLimit(0)
    , m_ProcessorsReadTime(0)
    , m_Threads(nullptr)
    , m_Semaphore(static_cast<int>(workerCount))
    , m_SpinningCount(0)
    , m_AwakeCount(static_cast<int32_t>(workerCount))
    , m_WakePending(0)
    , m_WakeRequest(0)
    , m_WakeNextOnTake(1)
    , m_ShutdownMode(kShutdownNone)
    , m_ProfilerRecords(nullptr)
    , m_NextProfilerRecord(-1)
    , m_ProfilerThreadGroupName(profilerThreadGroupName)
    , m_WorkerThreadName(workerName)
    , m_StoredFlag((flags & kJobQueueStoredFlag) != 0)
{
    const int processors = CountUsableProcessors();
    m_SpinLimit = CalculateSpinLimit(workerCount, processors);
    m_AwakeLimit = CalculateAwakeLimit(workerCount, processors);
    m_ProcessorsReadTime = MonotonicNanoseconds();
    AcquirePools();
    m_HighPriorityStack = CreateAtomicStack();
    m_JobQueue = CreateGroupQueue();
    m_MainThreadQueue = CreateGroupQueue();
    m_AnyGroup = CreateGroup(0, kNullJobGroupID);
    if (m_AnyGroup != nullptr)
        m_AnyGroupID = GetJobGroupID(m_AnyGroup);

    if (workerCount == 0)
        return;
    if (flags & kJobQueueProfilerRecords)
    {
        m_ProfilerRecords = static_cast<WorkerProfilerInfo*>(
            TOLVA_MALLOC_ALIGNED(kMemThread, sizeof(WorkerProfilerInfo) * workerCount, alignof(WorkerProfilerInfo)));
        if (m_ProfilerRecords != nullptr)
            std::memset(static_cast<void*>(m_ProfilerRecords), 0xFF, sizeof(WorkerProfilerInfo) * workerCount);
        AtomicFullBarrier();
    }
    m_Threads = static_cast<Thread*>(TOLVA_MALLOC_ALIGNED(kMemThread, sizeof(Thread) * workerCount, alignof(Thread)));
    if (m_Threads == nullptr)
    {
        m_ThreadCount = 0;
        return;
    }
    for (unsigned j = 0; j < workerCount; ++j)
        new (&m_Threads[j]) Thread();
    for (unsigned j = 0; j < workerCount; ++j)
    {
        m_Threads[j].SetName(workerName);
        m_Threads[j].Run(WorkLoop, this, 0, firstProcessor < 0 ? -1 : 1 << ((firstProcessor + j) % 32));
    }
}

JobQueue::~JobQueue()
{
    Shutdown(kShutdownImmediate);
}

void JobQueue::Shutdown(ShutdownMode mode)
{
    int32_t running = kShutdownNone;
    if (!__atomic_compare_exchange_n(&m_ShutdownMode, &running, static_cast<int32_t>(mode), false, __ATOMIC_SEQ_CST,
                                     __ATOMIC_SEQ_CST))
        return;
    for (unsigned j = 0; j < m_ThreadCount; ++j)
        m_Semaphore.Signal();
    for (unsigned j = 0; j < m_ThreadCount; ++j)
        m_Threads[j].WaitForExit(true);
    for (unsigned j = 0; j < m_ThreadCount; ++j)
        m_Threads[j].~Thread();
    TOLVA_FREE(kMemThread, m_Threads);
    m_Threads = nullptr;
    m_ThreadCount = 0;

    // What the workers left is run here, so that no waiter hangs and every record returns to
    // the pools.
    while (ExecuteJobFromMainQueue() || ExecuteJobFromHighPriorityStack() || !m_JobQueue->IsEmpty())
        Cleanup();

    if (m_AnyGroup != nullptr)
        gGroupPool->Push(m_AnyGroup->node);
    m_AnyGroup = nullptr;
    DestroyGroupQueue(m_JobQueue);
    DestroyGroupQueue(m_MainThreadQueue);
    DestroyAtomicStack(m_HighPriorityStack);
    m_JobQueue = m_MainThreadQueue = nullptr;
    m_HighPriorityStack = nullptr;
    TOLVA_FREE(kMemThread, m_ProfilerRecords);
    m_ProfilerRecords = nullptr;
    ReleasePoolUser();
}

bool JobQueue::ReleasePoolsWhenUnused()
{
    Mutex::AutoLock lock(PoolLock());
    if (gJobPool == nullptr)
        return false;
    gPoolReleaseRequested = true;
    if (gLiveQueues != 0)
        return false;
    FreePools();
    return true;
}

Thread* JobQueue::GetWorkerThread(unsigned index) const
{
    return index < m_ThreadCount && m_Threads != nullptr ? &m_Threads[index] : nullptr;
}

void JobQueue::GetPoolSizes(unsigned* jobs, unsigned* groups)
{
    Mutex::AutoLock lock(PoolLock());
    *jobs = *groups = 0;
    if (gJobPool == nullptr)
        return;
    // Taken and put back whole: only while no queue runs work.
    AtomicNode* all = gJobPool->PopAll();
    AtomicNode* last = nullptr;
    for (AtomicNode* node = all; node != nullptr; node = node->Next(), ++*jobs)
        last = node;
    if (all != nullptr)
        gJobPool->PushAll(all, last);
    all = gGroupPool->PopAll();
    last = nullptr;
    for (AtomicNode* node = all; node != nullptr; node = node->Next(), ++*groups)
        last = node;
    if (all != nullptr)
        gGroupPool->PushAll(all, last);
}

int JobQueue::GetSleepingWaiterCount()
{
    return gJobWaiters.GetSleeperCount();
}

int JobQueue::CountUsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(getpid(), sizeof(set), &set) != 0)
        return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? count : 1;
}

int32_t JobQueue::CalculateAwakeLimit(unsigned workerCount, int processors)
{
    if (workerCount == 0)
        return 0;
    const unsigned room = processors > 2 ? static_cast<unsigned>(processors - 1) : 1u;
    return static_cast<int32_t>(room < workerCount ? room : workerCount);
}

int32_t JobQueue::CalculateSpinLimit(unsigned workerCount, int processors)
{
    if (workerCount == 0 || processors <= 1)
        return 0;
    const int32_t share = SpinnerShare(workerCount);
    const int32_t room = CalculateAwakeLimit(workerCount, processors);
    return share < room ? share : room;
}

void JobQueue::RefreshProcessorLimits()
{
    const uint64_t now = MonotonicNanoseconds();
    uint64_t last = __atomic_load_n(&m_ProcessorsReadTime, __ATOMIC_RELAXED);
    if (now - last < kProcessorsReadNanoseconds ||
        !__atomic_compare_exchange_n(&m_ProcessorsReadTime, &last, now, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
        return;
    const int processors = CountUsableProcessors();
    __atomic_store_n(&m_SpinLimit, CalculateSpinLimit(m_ThreadCount, processors), __ATOMIC_RELAXED);
    __atomic_store_n(&m_AwakeLimit, CalculateAwakeLimit(m_ThreadCount, processors), __ATOMIC_RELAXED);
}

unsigned JobQueue::GetRunnableWorkerCount() const
{
    if (AtomicLoadAcquire(&m_WakeNextOnTake) == 0)
        return m_ThreadCount;
    return static_cast<unsigned>(__atomic_load_n(&m_AwakeLimit, __ATOMIC_RELAXED));
}

void JobQueue::SetThreadPriority(ThreadPriority priority)
{
    for (unsigned j = 0; j < m_ThreadCount; ++j)
        m_Threads[j].SetPriority(priority);
}

void JobQueue::SetJobsMostlyWait(bool mostlyWait)
{
    AtomicStoreRelease(&m_WakeNextOnTake, mostlyWait ? 0 : 1);
}

void JobQueue::EndProfilerFrame(int frameIndex)
{
    if (m_ProfilerRecords == nullptr)
        return;
    for (unsigned j = 0; j < m_ThreadCount; ++j)
        AtomicStoreRelease(&m_ProfilerRecords[j].frameIndex, static_cast<int32_t>(frameIndex));
    AtomicFullBarrier();
}

// ---------------------------------------------------------------------------------------------
// Creating groups

JobGroup* JobQueue::CreateGroup(unsigned jobCount, JobGroupID dependency)
{
    AtomicNode* node = AllocateGroupNode();
    if (node == nullptr)
        return nullptr;
    JobGroup* group = GroupOf(node);
    node->m_Data[1] = node->m_Data[2] = nullptr;
    node->SetNext(nullptr);
    group->node = node;
    group->completion = nullptr;
    group->completionData = nullptr;
    group->dependency = dependency;
    SetPriority(group, kNormalJobPriority);
    const uint32_t version = LoadVersion(group);

    if (jobCount == 0)
    {
        group->count = 0;
        group->lastJob = nullptr;
        return group;
    }

    JobInfo* first = nullptr;
    JobInfo* last = nullptr;
    unsigned made = 0;
    for (; made < jobCount; ++made)
    {
        JobInfo* job = AllocateJob();
        if (job == nullptr)
            break;
        job->group = group;
        job->index = 0;
        job->grain = 0;
        job->SetNext(nullptr);
        if (last != nullptr)
            last->SetNext(job);
        else
            first = job;
        last = job;
    }
    group->lastJob = last;
    group->count = made;
    AtomicStoreTaggedUnshared(&group->state, first, version);
    return group;
}

JobInfo* JobQueue::GetFirstJob(JobGroup* group)
{
    return LoadJobs(group);
}

JobInfo* JobQueue::SetJob(JobInfo* job, JobFunc function, void* userData)
{
    job->function.plain = function;
    job->userData = userData;
    job->index = 0;
    job->grain = 0;
    return NextJob(job);
}

JobGroup* JobQueue::CreateJob(JobFunc function, void* userData, JobGroupID dependency)
{
    JobGroup* group = CreateGroup(1, dependency);
    if (group != nullptr && GetFirstJob(group) != nullptr)
        SetJob(GetFirstJob(group), function, userData);
    return group;
}

JobGroup* JobQueue::CreateJobsForEach(JobForEachFunc function, void* userData, unsigned count, JobFunc completion,
                                      JobGroupID dependency)
{
    const bool claimed = count > kClaimedForEachMin && count < kClaimedForEachMax;
    const unsigned jobCount = claimed ? m_ThreadCount + 1 : count;
    JobGroup* group = CreateGroup(jobCount, dependency);
    if (group == nullptr)
        return nullptr;
    const unsigned grain = claimed ? (count / (jobCount * kClaimsPerJob) > 0 ? count / (jobCount * kClaimsPerJob) : 1) : 0;
    group->nextIndex = 0;
    group->indexCount = claimed ? count : 0;
    unsigned index = 0;
    for (JobInfo* job = GetFirstJob(group); job != nullptr; job = NextJob(job))
    {
        job->function.forEach = function;
        job->userData = userData;
        job->index = index++ | kForEachBit;
        job->grain = grain;
    }
    group->completion = completion;
    group->completionData = userData;
    return group;
}

JobGroup* JobQueue::LinkBatchedJob(JobGroup* group, JobGroup* previous)
{
    if (group == nullptr)
        return nullptr;
    if (previous != nullptr)
        previous->node->SetNext(group->node);
    group->count |= kQueueEntryBit;
    return group;
}

JobGroup* JobQueue::CreateJobBatch(JobFunc function, void* userData, JobGroupID dependency, JobGroup* previous)
{
    return LinkBatchedJob(CreateJob(function, userData, dependency), previous);
}

JobGroup* JobQueue::CreateForEachJobBatch(JobForEachFunc function, void* userData, unsigned count, JobFunc completion,
                                          JobGroupID dependency, JobGroup* previous)
{
    return LinkBatchedJob(CreateJobsForEach(function, userData, count, completion, dependency), previous);
}

// ---------------------------------------------------------------------------------------------
// Scheduling

JobGroupID JobQueue::GetJobGroupID(JobGroup* group)
{
    JobGroupID id = {group, LoadVersion(group) + 2};
    return id;
}

bool JobQueue::HasJobGroupCompleted(JobGroupID id)
{
    if (id.group == nullptr)
        return true;
    const uint32_t version = LoadVersion(id.group);
    return version != id.version - 2 && version != id.version - 1;
}

bool JobQueue::HasRealDependency(const JobGroup* group) const
{
    return group->dependency.group != nullptr && group->dependency.group != m_AnyGroup;
}

void JobQueue::Wake(unsigned jobCount)
{
    const unsigned signals = jobCount < m_ThreadCount ? jobCount : m_ThreadCount;
    for (unsigned i = 0; i < signals; ++i)
    {
        AtomicAdd(&m_AwakeCount, 1);
        if (!m_Semaphore.Signal())
            AtomicAdd(&m_AwakeCount, -1);
    }
}

void JobQueue::WakeForJobs(unsigned jobCount)
{
    // The jobs are published before the counts are read; a worker that stops looking, or that
    // was woken, looks for work after its own change of them, so one of the two sees the other.
    AtomicFullBarrier();
    const unsigned spinning = static_cast<unsigned>(AtomicLoadAcquire(&m_SpinningCount));
    const unsigned wanted = jobCount < m_ThreadCount ? jobCount : m_ThreadCount;
    if (spinning >= wanted || !MayWakeAnother())
        return;
    // A wake-up through the system costs its sender some ten microseconds on a virtual machine,
    // so this thread sends one at most: the first worker to look for the new jobs sends the
    // others wanted before it takes one.
    if (wanted > 1)
        AtomicRaise(&m_WakeRequest, static_cast<int32_t>(wanted));
    if (spinning == 0)
        WakeOneWorker();
}

void JobQueue::SendRequestedWakes()
{
    if (AtomicLoadAcquire(&m_WakeRequest) == 0)
        return;
    const int32_t request = AtomicExchange(&m_WakeRequest, 0);
    // Workers looking now, this one among them, need none.
    const int32_t signals = request - AtomicLoadAcquire(&m_SpinningCount);
    for (int32_t i = 0; i < signals && SignalAwake(); ++i)
    {
    }
}

void JobQueue::WakeOneWorker()
{
    if (ClaimWake() && !SignalAwake())
        AtomicExchange(&m_WakePending, 0);
}

bool JobQueue::ClaimWake()
{
    return AtomicLoadAcquire(&m_WakePending) == 0 && AtomicExchange(&m_WakePending, 1) == 0;
}

bool JobQueue::MayWakeAnother() const
{
    return AtomicLoadAcquire(&m_WakeNextOnTake) == 0 ||
           AtomicLoadAcquire(&m_AwakeCount) < __atomic_load_n(&m_AwakeLimit, __ATOMIC_RELAXED);
}

bool JobQueue::SignalAwake()
{
    // Counted before the signal, so that no other waker sees room that this one takes.
    if (AtomicLoadAcquire(&m_WakeNextOnTake) == 0)
        AtomicAdd(&m_AwakeCount, 1);
    else
    {
        const int32_t limit = __atomic_load_n(&m_AwakeLimit, __ATOMIC_RELAXED);
        int32_t awake = AtomicLoadAcquire(&m_AwakeCount);
        do
        {
            if (awake >= limit)
                return false;
        } while (!__atomic_compare_exchange_n(&m_AwakeCount, &awake, awake + 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST));
    }
    // A wake-up beyond the semaphore's limit is not stored: nobody takes it.
    if (!m_Semaphore.Signal())
        AtomicAdd(&m_AwakeCount, -1);
    return true;
}

bool JobQueue::LeaveAwake()
{
    AtomicAdd(&m_AwakeCount, -1);
    // A schedule that read the count before this change sent no wake-up: its jobs are visible now.
    AtomicFullBarrier();
    if (!MayHaveWork() || AtomicLoadAcquire(&m_ShutdownMode) != kShutdownNone)
        return true;
    AtomicAdd(&m_AwakeCount, 1);
    return false;
}

JobGroupID JobQueue::ScheduleGroup(JobGroup* group, JobQueuePriority priority)
{
    JobInfo* first = LoadJobs(group);
    if (first == nullptr)
        return kNullJobGroupID;
    const uint32_t version = LoadVersion(group);
    const JobGroupID id = {group, version + 2};
    SetPriority(group, priority);
    const uint32_t jobCount = group->count & kCountMask;

    if (priority == kMainThreadJobPriority)
    {
        __atomic_or_fetch(&group->count, kQueueEntryBit, __ATOMIC_SEQ_CST);
        m_MainThreadQueue->Enqueue(group->node);
        gJobWaiters.Notify();
        return id;
    }
    if (priority == kHighJobPriority)
    {
        AtomicStoreTaggedUnshared(&group->state, nullptr, version + 1);
        if (HasRealDependency(group))
            ScheduleDependencies(group, first, group->lastJob);
        else
            PushReady(first, group->lastJob);
    }
    else
    {
        __atomic_or_fetch(&group->count, kQueueEntryBit, __ATOMIC_SEQ_CST);
        m_JobQueue->Enqueue(group->node);
    }
    WakeForJobs(jobCount);
    return id;
}

JobGroupID JobQueue::ScheduleJob(JobFunc function, void* userData, JobGroupID dependency, JobQueuePriority priority)
{
    JobGroup* group = CreateJob(function, userData, dependency);
    return group != nullptr ? ScheduleGroup(group, priority) : kNullJobGroupID;
}

JobGroupID JobQueue::ScheduleJobsForEach(JobForEachFunc function, void* userData, unsigned count, JobFunc completion,
                                         JobGroupID dependency, JobQueuePriority priority)
{
    JobGroup* group = CreateJobsForEach(function, userData, count, completion, dependency);
    if (group == nullptr)
        return kNullJobGroupID;
    const JobGroupID id = ScheduleGroup(group, priority);
    if (id.IsNull())
        gGroupPool->Push(group->node);
    return id;
}

void JobQueue::ScheduleGroups(JobGroup* first, JobGroup* last)
{
    EnqueueAll(first, last);
}

void JobQueue::EnqueueAll(JobGroup* first, JobGroup* last)
{
    // Every group of the chain goes to the workers' queue, so each gets the normal priority: a
    // recycled record must not keep the main-thread priority of its former life.
    unsigned jobCount = 0;
    for (AtomicNode* node = first->node;; node = node->Next())
    {
        JobGroup* group = GroupOf(node);
        SetPriority(group, kNormalJobPriority);
        jobCount += group->count & kCountMask;
        if (group == last || node->Next() == nullptr)
            break;
    }
    m_JobQueue->EnqueueAll(first->node, last->node);
    WakeForJobs(jobCount);
}

// ---------------------------------------------------------------------------------------------
// Running

int JobQueue::Exec(JobInfo* job, uint32_t finishedVersion, uint32_t decrement)
{
    JobGroup* group = job->group;
    const JobFunc completion = group->completion;
    void* const completionData = group->completionData;

    if (tSpinningIn == this)
        StopSpinning();
    if (HasRealDependency(group))
        ResolveDependency(group);
    ExecuteJobFunc(job);

    const uint32_t count = SubtractCount(group, decrement);
    int result = 0;
    if ((count & kCountMask) == 0)
    {
        if (completion != nullptr)
            completion(completionData);
        AtomicTaggedPointer old = AtomicLoadTagged(&group->state);
        while (!AtomicCompareExchangeTagged(&group->state, &old, Tagged(nullptr, finishedVersion)))
        {
        }
        if (JobInfo* parked = static_cast<JobInfo*>(old.pointer))
        {
            const JobInfo* last = nullptr;
            const unsigned parkedCount = CountChain(parked, &last);
            m_HighPriorityStack->PushAll(parked, const_cast<JobInfo*>(last));
            WakeForJobs(parkedCount);
        }
        // Waiters sleep until a group finishes or jobs are ready: this covers both.
        gJobWaiters.Notify();
        if (count == 0)
            FreeGroupRecord(group);
        result = 1;
    }
    FreeJobRecord(job);
    return result;
}

void JobQueue::PushReady(JobInfo* first, JobInfo* last)
{
    m_HighPriorityStack->PushAll(first, last);
    gJobWaiters.Notify();
}

void JobQueue::ReleaseQueueEntry(JobGroup* group)
{
    const uint32_t old = SubtractCount(group, kQueueEntryBit) + kQueueEntryBit;
    if (old == kQueueEntryBit)
        RecycleFinishedGroup(group);
}

int JobQueue::Steal(JobGroup* group, JobInfo* first, uint32_t version, uint32_t decrement)
{
    if (SwapState(group, Tagged(first, version), nullptr, version + 1))
    {
        if (!HasRealDependency(group))
        {
            // The other jobs go where every thread looks. The schedule woke workers for them;
            // should the last worker looking have given up before they appeared, one is woken,
            // and each worker that takes one with none left looking wakes the next.
            JobInfo* second = NextJob(first);
            if (second != nullptr)
            {
                PushReady(second, group->lastJob);
                WakeForJobs(1);
            }
            const int result = second != nullptr ? -1 : 1;
            Exec(first, version + 2, decrement);
            return result;
        }
        ScheduleDependencies(group, first, group->lastJob);
    }
    if (decrement & kQueueEntryBit)
        ReleaseQueueEntry(group);
    return 0;
}

namespace
{
// Links first … last in front of the jobs parked on a group running at version; false when the
// group has moved on (finished), so the caller must push them itself.
bool ParkJobs(JobGroup* group, JobInfo* first, JobInfo* last, uint32_t version)
{
    AtomicTaggedPointer snapshot = AtomicLoadTagged(&group->state);
    while (static_cast<uint32_t>(snapshot.tag) == version)
    {
        last->SetNext(static_cast<AtomicNode*>(snapshot.pointer));
        if (AtomicCompareExchangeTagged(&group->state, &snapshot, Tagged(first, version)))
            return true;
    }
    last->SetNext(nullptr);
    return false;
}
}

void JobQueue::ScheduleDependencies(JobGroup* group, JobInfo* first, JobInfo* last)
{
    JobGroupID dependency = group->dependency;
    for (;;)
    {
        JobGroup* other = dependency.group;
        if (other == nullptr || other == m_AnyGroup)
            break;
        const uint32_t expected = dependency.version;
        const AtomicTaggedPointer snapshot = AtomicLoadTagged(&other->state);
        const uint32_t version = static_cast<uint32_t>(snapshot.tag);
        if (version == expected - 2)
        {
            JobInfo* otherJobs = static_cast<JobInfo*>(snapshot.pointer);
            if (otherJobs != nullptr && SwapState(other, snapshot, nullptr, version + 1))
            {
                // The dependency is ours to start: our jobs wait on it, and its jobs are placed
                // after its own dependency in turn.
                ParkJobs(other, first, last, version + 1);
                first = otherJobs;
                last = other->lastJob;
                dependency = other->dependency;
                continue;
            }
            if (ParkJobs(other, first, last, version + 1))
                return;
            break;
        }
        if (version == expected - 1 && ParkJobs(other, first, last, version))
            return;
        break;
    }
    PushReady(first, last);
}

bool JobQueue::RunStackJob(JobGroup** finishedGroup)
{
    AtomicNode* node = m_HighPriorityStack->Pop();
    if (node == nullptr)
        return false;
    JobInfo* job = static_cast<JobInfo*>(node);
    JobGroup* group = job->group;
    *finishedGroup = Exec(job, LoadVersion(group) + 1, 1) ? group : nullptr;
    return true;
}

void JobQueue::ResolveDependency(JobGroup* group)
{
    JobGroup* other = group->dependency.group;
    const uint32_t expected = group->dependency.version;
    const AtomicTaggedPointer snapshot = AtomicLoadTagged(&other->state);
    if (static_cast<uint32_t>(snapshot.tag) == expected - 2 && snapshot.pointer != nullptr)
    {
        if (Steal(other, static_cast<JobInfo*>(snapshot.pointer), expected - 2, 1) > 0)
            return;
    }
    IdleWaiter idle;
    while (LoadVersion(other) == expected - 1)
    {
        JobGroup* finished = nullptr;
        if (RunStackJob(&finished))
        {
            if (finished == other)
                break;
            idle.Reset();
            continue;
        }
        idle.Idle([&] { return LoadVersion(other) == expected - 1 && m_HighPriorityStack->IsEmpty(); });
    }
}

bool JobQueue::ExecuteJobFromHighPriorityStack()
{
    JobGroup* finished = nullptr;
    return RunStackJob(&finished);
}

bool JobQueue::ExecuteJobFromQueue()
{
    AtomicNode* node = m_JobQueue->Dequeue();
    if (node == nullptr)
        return false;
    JobGroup* group = GroupOf(node);
    group->node = node;
    const AtomicTaggedPointer snapshot = AtomicLoadTagged(&group->state);
    const uint32_t version = static_cast<uint32_t>(snapshot.tag);
    if (snapshot.pointer != nullptr && (version & 1) == 0)
        Steal(group, static_cast<JobInfo*>(snapshot.pointer), version, kQueueEntryBit | 1);
    else
        ReleaseQueueEntry(group);
    return true;
}

bool JobQueue::ExecuteJobFromMainQueue()
{
    AtomicNode* node = m_MainThreadQueue->Dequeue();
    if (node == nullptr)
        return false;
    JobGroup* group = GroupOf(node);
    group->node = node;
    // Taken as running (odd version), so that groups depending on it park on it.
    const AtomicTaggedPointer snapshot = AtomicLoadTagged(&group->state);
    const uint32_t version = static_cast<uint32_t>(snapshot.tag);
    if (snapshot.pointer != nullptr && (version & 1) == 0 && SwapState(group, snapshot, nullptr, version + 1))
        Exec(static_cast<JobInfo*>(snapshot.pointer), version + 2, kQueueEntryBit | 1);
    else
        ReleaseQueueEntry(group);
    return true;
}

bool JobQueue::ExecuteOneJob()
{
    return ExecuteJobFromHighPriorityStack() || ExecuteJobFromQueue();
}

bool JobQueue::ExecuteOneJobOnMainThread()
{
    return ExecuteJobFromMainQueue();
}

void JobQueue::Cleanup()
{
    AtomicNode* node = m_JobQueue->Dequeue();
    if (node == nullptr)
        return;
    JobGroup* group = GroupOf(node);
    group->node = node;
    const AtomicTaggedPointer snapshot = AtomicLoadTagged(&group->state);
    const uint32_t version = static_cast<uint32_t>(snapshot.tag);
    if (snapshot.pointer != nullptr && (version & 1) == 0 && SwapState(group, snapshot, nullptr, version + 1))
    {
        // Jobs reach the stack only once their dependency has finished: a job that had to wait
        // there could wait for a job further up its own thread's stack.
        JobInfo* first = static_cast<JobInfo*>(snapshot.pointer);
        if (HasRealDependency(group))
            ScheduleDependencies(group, first, group->lastJob);
        else
            PushReady(first, group->lastJob);
        WakeForJobs(1);
    }
    ReleaseQueueEntry(group);
}

void JobQueue::ReleaseTakenQueueEntries()
{
    for (int taken = 0; taken < kTakenEntriesReleasedPerWait; ++taken)
    {
        const JobGroup* group = static_cast<const JobGroup*>(m_JobQueue->PeekFirstPayload());
        if (group == nullptr)
            return;
        const AtomicTaggedPointer snapshot = AtomicLoadTagged(&group->state);
        if (snapshot.pointer != nullptr && (snapshot.tag & 1) == 0)
            return; // pending: the workers' to run
        // Should another thread have taken this entry first, the next one may be pending: its
        // jobs then go to the stack for the workers, not to this waiter.
        Cleanup();
    }
}

void JobQueue::WaitForJobGroup(JobGroupID id, bool helpMainThreadQueue)
{
    JobGroup* group = id.group;
    if (group == nullptr)
        return;
    const bool mainThread = Thread::CurrentThreadIsMainThread();
    const uint32_t pending = id.version - 2;
    const uint32_t running = id.version - 1;
    bool sampling = false;
    auto beginSample = [&sampling] {
        if (!sampling)
            profiler_begin(&kWaitingForJob);
        sampling = true;
    };

    uint32_t version = LoadVersion(group);
    if (__atomic_load_n(&group->priority, __ATOMIC_RELAXED) == kMainThreadJobPriority &&
        (version == pending || version == running))
    {
        beginSample();
        IdleWaiter idle;
        auto unfinished = [&] {
            const uint32_t now = LoadVersion(group);
            return now == pending || now == running;
        };
        while (version == pending || version == running)
        {
            if (mainThread)
            {
                if (ExecuteJobFromMainQueue())
                    idle.Reset();
                else
                    idle.Idle([&] { return unfinished() && m_MainThreadQueue->IsEmpty(); });
            }
            else
            {
                JobGroup* finished = nullptr;
                if (!RunStackJob(&finished))
                    idle.Idle([&] { return unfinished() && m_HighPriorityStack->IsEmpty(); });
                else if (finished == group)
                    break;
                else
                    idle.Reset();
            }
            version = LoadVersion(group);
        }
    }
    else
    {
        bool done = false;
        if (version == pending)
        {
            beginSample();
            const AtomicTaggedPointer snapshot = AtomicLoadTagged(&group->state);
            if (static_cast<uint32_t>(snapshot.tag) == pending && snapshot.pointer != nullptr)
                done = Steal(group, static_cast<JobInfo*>(snapshot.pointer), pending, 1) > 0;
            if (done && m_ThreadCount != 0)
                ReleaseTakenQueueEntries();
        }
        const bool helpMain = mainThread && helpMainThreadQueue;
        IdleWaiter idle;
        while (!done && LoadVersion(group) == running)
        {
            beginSample();
            const bool ranMain = helpMain && ExecuteJobFromMainQueue();
            JobGroup* finished = nullptr;
            if (RunStackJob(&finished))
            {
                if (finished == group)
                    break;
                idle.Reset();
            }
            else if (ranMain)
                idle.Reset();
            else
                idle.Idle([&] {
                    return LoadVersion(group) == running && m_HighPriorityStack->IsEmpty() &&
                           !(helpMain && !m_MainThreadQueue->IsEmpty());
                });
        }
    }
    if (sampling)
        profiler_end();
    if (m_ThreadCount == 0)
        Cleanup();
}

// ---------------------------------------------------------------------------------------------
// Workers

void JobQueue::HandleProfilerFrames(WorkerProfilerInfo* record, bool& frameOpen)
{
    if (record == nullptr)
        return;
    const int32_t frameIndex = AtomicLoadAcquire(&record->frameIndex);
    if (frameIndex == -1)
        return;
    if (frameOpen)
    {
        profiler_set_thread_active(false);
        profiler_end_thread_frame(frameIndex);
    }
    profiler_begin_thread_frame(kProfilerGame);
    profiler_set_thread_active(true);
    frameOpen = true;
    AtomicStoreRelease(&record->frameIndex, static_cast<int32_t>(-1));
    AtomicFullBarrier();
}

bool JobQueue::MayHaveWork() const
{
    return !m_HighPriorityStack->IsEmpty() || !m_JobQueue->IsEmpty();
}

void JobQueue::ProcessJobs(WorkerProfilerInfo* record, bool& frameOpen)
{
    while (AtomicLoadAcquire(&m_ShutdownMode) != kShutdownImmediate)
    {
        HandleProfilerFrames(record, frameOpen);
        if (MayHaveWork())
        {
            SendRequestedWakes();
            if (ExecuteJobFromHighPriorityStack() || ExecuteJobFromQueue())
                continue;
        }
        PoolFreedRecords();
        if (AtomicLoadAcquire(&m_ShutdownMode) == kShutdownWhenIdle)
            break;
        if (!SpinForWork(record, frameOpen))
        {
            RefreshProcessorLimits();
            if (!LeaveAwake())
                continue;
            // The wake-up's sender counted this worker awake again.
            m_Semaphore.WaitForSignal();
            // Counted as looking before the wake-up is taken back: a schedule meanwhile sees one
            // or the other and leaves the work to this worker.
            StartSpinning();
            if (AtomicLoadAcquire(&m_WakePending) != 0)
                AtomicExchange(&m_WakePending, 0);
            AtomicFullBarrier();
        }
    }
    if (tSpinningIn == this)
        StopSpinning();
}

bool JobQueue::SpinForWork(WorkerProfilerInfo* record, bool& frameOpen)
{
    if (tSpinningIn != this)
    {
        // Lookers of a queue whose jobs mostly wait give their processor up between looks, so
        // their number does not follow the processors.
        const int32_t limit = AtomicLoadAcquire(&m_WakeNextOnTake) == 0 ? SpinnerShare(m_ThreadCount)
                                                                         : __atomic_load_n(&m_SpinLimit, __ATOMIC_RELAXED);
        int32_t spinning = AtomicLoadAcquire(&m_SpinningCount);
        if (spinning >= limit || !__atomic_compare_exchange_n(&m_SpinningCount, &spinning, spinning + 1, false,
                                                              __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            return false;
        tSpinningIn = this;
    }
    uint64_t start = MonotonicNanoseconds();
    for (unsigned round = 1;; ++round)
    {
        HandleProfilerFrames(record, frameOpen);
        if (AtomicLoadAcquire(&m_ShutdownMode) != kShutdownNone)
            return true;
        if (MayHaveWork())
        {
            // The last worker looking draws in the next before it takes a job, so that the job
            // does not wait in its hands while the system wakes another.
            SendRequestedWakes();
            if (AtomicLoadAcquire(&m_SpinningCount) == 1 && AtomicLoadAcquire(&m_WakeNextOnTake) != 0 &&
                MayWakeAnother())
                WakeOneWorker();
            ExecuteJobFromHighPriorityStack() || ExecuteJobFromQueue();
            if (tSpinningIn != this)
                return true;
            PoolFreedRecords();
            // Only a finished group's queue entry, or another thread was first: look on.
            start = MonotonicNanoseconds();
            continue;
        }
        AtomicPause();
        if (round % kRoundsPerClockRead != 0)
            continue;
        // A queue whose jobs mostly wait gives the processor up between looks, still counted as
        // looking: a job scheduled by the thread that ran instead waits for this worker rather
        // than for a wake-up.
        if (AtomicLoadAcquire(&m_WakeNextOnTake) == 0)
            sched_yield();
        if (MonotonicNanoseconds() - start > kIdleSpinNanoseconds)
            break;
    }
    LeaveSpinning();
    // Schedules that counted this worker as looking sent no wake-up for their jobs: it takes one
    // counted as looking again, so that its take wakes the next as any looker's does (left out,
    // the others stayed queued while every other worker slept).
    if (!MayHaveWork())
        return false;
    StartSpinning();
    return true;
}

void JobQueue::StartSpinning()
{
    AtomicAdd(&m_SpinningCount, 1);
    tSpinningIn = this;
}

void JobQueue::LeaveSpinning()
{
    tSpinningIn = nullptr;
    AtomicAdd(&m_SpinningCount, -1);
    AtomicFullBarrier();
}

void JobQueue::StopSpinning()
{
    LeaveSpinning();
    // Work scheduled while this worker still counted as looking got no wake-up for it.
    if (AtomicLoadAcquire(&m_SpinningCount) == 0 && MayHaveWork() && MayWakeAnother())
        WakeOneWorker();
}

void* JobQueue::WorkLoop(void* userData)
{
    JobQueue* queue = static_cast<JobQueue*>(userData);
    // Batch scheduling: a worker the system wakes does not preempt the thread that woke it (often
    // the main thread, which then goes on with its own share of the work); it runs on an idle
    // processor, or at the next tick. Its nice value, which SetThreadPriority sets, is kept.
    const sched_param batch = {};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
    WorkerProfilerInfo* record = nullptr;
    if (queue->m_ProfilerRecords != nullptr)
    {
        profiler_initialize_thread(queue->m_ProfilerThreadGroupName, queue->m_WorkerThreadName);
        record = &queue->m_ProfilerRecords[AtomicAdd(&queue->m_NextProfilerRecord, 1)];
    }
    bool frameOpen = false;
    FreedRecords freed = {};
    tFreedRecords = &freed;
    queue->ProcessJobs(record, frameOpen);
    PoolFreedRecords();
    tFreedRecords = nullptr;
    if (record != nullptr)
    {
        if (frameOpen)
        {
            profiler_set_thread_active(false);
            profiler_end_thread_frame(0);
        }
        profiler_cleanup_thread();
    }
    return nullptr;
}
