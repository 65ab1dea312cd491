/*
 * Runs an entry function on its own OS thread, and offers sleeps and CPU times. Run stores the
 * entry and sets the flags, then PlatformThread::Create starts RunThreadWrapper and blocks until
 * the new thread posts its start record. Stopping is cooperative: SignalQuit only sets a flag, and
 * WaitForExit then joins, which lasts until the entry returns by itself.
 */
#include "Runtime/Threads/Thread.h"

#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Threads/Posix/ThreadStartRecord.h"
#include "Runtime/Threads/ThreadMemoryHooks.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

std::atomic<ThreadId> Thread::mainThreadId{Thread::GetCurrentThreadID()};

namespace
{
// The longest name the system shows for a thread, without its terminator.
const size_t kMaxThreadNameLength = 15;

double ThreadTimeFromProc(ThreadId id)
{
    char path[64];
    std::snprintf(path, sizeof(path), "/proc/self/task/%" PRIu32 "/stat", id);
    FILE* file = std::fopen(path, "r");
    if (!file)
        return 0.0;
    char line[1024];
    const bool haveLine = std::fgets(line, sizeof(line), file) != nullptr;
    std::fclose(file);
    if (!haveLine)
        return 0.0;
    // The command name in parentheses may hold spaces; the fields follow its last ')'.
    const char* fields = std::strrchr(line, ')');
    unsigned long userTicks = 0;
    unsigned long systemTicks = 0;
    // After the ')' the skipped items are the state (field 3) and fields 4 to 13, which leaves
    // user and system time, fields 14 and 15. At 100 ticks per second, 250 user and 50 system
    // ticks give 3.0 seconds.
    if (!fields || std::sscanf(fields + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu",
                               &userTicks, &systemTicks) != 2)
        return 0.0;
    return static_cast<double>(userTicks + systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
}

Thread::Thread()
    : m_UserData(nullptr)
    , m_EntryPoint(nullptr)
    , m_Running(false)
    , m_QuitSignaled(false)
    , m_Priority(kNormalPriority)
    , m_Name(nullptr)
{
}

bool Thread::Run(ThreadEntryFunction entry, void* userData, size_t stackSize, int processor)
{
    m_UserData = userData;
    m_EntryPoint = entry;
    // Both flags are set before the thread exists: a short entry may finish and clear the running
    // flag before Create returns, and setting it afterwards would leave it true for good.
    AtomicStoreRelease(&m_QuitSignaled, false);
    AtomicStoreRelease(&m_Running, true);
    if (m_Thread.Create(this, stackSize, processor))
        return true;
    AtomicExchange(&m_Running, false);
    return false;
}

void Thread::WaitForExit(bool signalQuit)
{
    // After ExternalEarlySetRunningFalse this is false, so no quit is requested, and Join detaches
    // the thread instead of waiting.
    if (IsRunning() && signalQuit)
        SignalQuit();
    m_Thread.Join(this);
    AtomicStoreRelease(&m_Running, false);
}

void Thread::SignalQuit()
{
    AtomicExchange(&m_QuitSignaled, true);
}

bool Thread::IsQuitSignaled() const
{
    return AtomicLoadAcquire(&m_QuitSignaled);
}

bool Thread::IsRunning() const
{
    return AtomicLoadAcquire(&m_Running);
}

void Thread::SetPriority(ThreadPriority priority)
{
    if (priority == m_Priority)
        return;
    // Stored first because UpdatePriority reads it back through GetPriority. When no thread is
    // running, the value is applied by Enter at the next start.
    m_Priority = priority;
    if (IsRunning())
        m_Thread.UpdatePriority(this);
}

void Thread::ExternalEarlySetRunningFalse()
{
    __atomic_store_n(&m_Running, false, __ATOMIC_RELAXED);
    m_Thread.m_DetachOnJoin = true;
}

void* Thread::RunThreadWrapper(void* startRecord)
{
    ThreadStartRecord* record = static_cast<ThreadStartRecord*>(startRecord);
    Thread* thread = record->thread;
    // Must come before Enter, since UpdatePriority does nothing while the id is 0, and before the
    // entry, since Join recognises a self-join by this id.
    thread->m_Thread.m_ThreadId = PlatformThread::GetCurrentThreadID();

    // Kept as a local copy, so the cleanup after the entry needs nothing from the thread object.
    const ThreadMemoryHooks hooks = GetThreadMemoryHooks();
    if (hooks.threadInitialize)
        hooks.threadInitialize(0);
    thread->m_Thread.Enter(thread);
    if (thread->m_Name)
    {
        char name[kMaxThreadNameLength + 1];
        // strncpy writes no terminator when the name fills all 15 bytes, hence the explicit one.
        // An uncut longer name would be refused by pthread_setname_np, not shortened.
        std::strncpy(name, thread->m_Name, kMaxThreadNameLength);
        name[kMaxThreadNameLength] = '\0';
        pthread_setname_np(pthread_self(), name);
    }
    // The creator returns from Run once this is posted; the record lives on its stack.
    sem_post(&record->started);

    void* result = thread->m_EntryPoint(thread->m_UserData);

    // From here on the owner may destroy the thread object (after an early stop).
    AtomicExchange(&thread->m_Running, false);
    if (hooks.threadCleanup)
        hooks.threadCleanup();
    PlatformThread::Exit(thread, result);
    return result;
}

int Thread::SleepMilliseconds(double seconds)
{
    const double milliseconds = seconds * 1000.0;
    // Written as a negation so that NaN returns 0 too, along with zero and negative durations.
    if (!(milliseconds > 0.0))
        return 0;
    // Converting a double beyond the range of int is undefined, so large values stop here. Below,
    // 0.0019 seconds becomes 1 and 0.0005 becomes 0.
    if (milliseconds >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(milliseconds);
}

void Thread::Sleep(double seconds)
{
    const int milliseconds = SleepMilliseconds(seconds);
    if (milliseconds == 0)
    {
        sched_yield();
        return;
    }
    // A signal cuts the sleep short, as an alertable sleep returns for a completion routine.
    timespec duration;
    // tv_nsec has to stay below one second, so 1500 ms is split into 1 s and 500000000 ns.
    duration.tv_sec = milliseconds / 1000;
    duration.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    nanosleep(&duration, nullptr);
}

void Thread::SleepPrecisely(double seconds)
{
    if (!(seconds > 0.0))
        return;
    timespec wake;
    // The wake time is an absolute point on the clock, so waiting again after a signal does not
    // lengthen the sleep.
    clock_gettime(CLOCK_MONOTONIC, &wake);
    const double whole = std::floor(seconds);
    wake.tv_sec += static_cast<time_t>(std::min(whole, 1e9));
    wake.tv_nsec += static_cast<long>((seconds - whole) * 1e9);
    // Both parts are below one second, so a single carry is enough: 500000000 on the clock plus
    // 750000000 for 1.75 seconds gives 1250000000, which becomes 250000000 and one more second.
    if (wake.tv_nsec >= 1000000000L)
    {
        wake.tv_nsec -= 1000000000L;
        ++wake.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR)
    {
    }
}

ThreadId Thread::GetCurrentThreadID()
{
    return PlatformThread::GetCurrentThreadID();
}

bool Thread::EqualsCurrentThreadID(ThreadId id)
{
    return id == GetCurrentThreadID();
}

void Thread::SetCurrentThreadProcessor(int /*processor*/)
{
}

double Thread::GetThreadRunningTime(ThreadId id)
{
    if (id == 0)
        return 0.0;
    // The caller's own time comes from a nanosecond clock; for other threads it is read from /proc
    // in whole clock ticks, so the two can differ slightly for the same thread.
    if (id == GetCurrentThreadID())
    {
        timespec now;
        if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
            return 0.0;
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }
    return ThreadTimeFromProc(id);
}
