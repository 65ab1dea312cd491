#include "Runtime/Threads/Posix/PlatformThread.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Posix/ThreadStartRecord.h"
#include "Runtime/Threads/Thread.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

__thread ThreadId tCurrentThreadId = 0;

namespace
{
// Nice value per ThreadPriority (0 lowest … 4 high); 3 has no meaning and stays normal.
const int kNiceForPriority[] = {10, 5, 0, 0, -5};

// A forked child's only thread has a new kernel id; the main thread's id follows it when the
// main thread forked.
void ResetThreadIdAfterFork()
{
    const ThreadId parentId = tCurrentThreadId;
    tCurrentThreadId = static_cast<ThreadId>(gettid());
    if (parentId != 0 && parentId == Thread::mainThreadId.load(std::memory_order_relaxed))
        Thread::mainThreadId.store(tCurrentThreadId, std::memory_order_relaxed);
}

const int kThreadIdForkHandler = pthread_atfork(nullptr, nullptr, ResetThreadIdAfterFork);
}

PlatformThread::PlatformThread()
    : m_Thread()
    , m_ThreadId(0)
    , m_HasThread(false)
    , m_DetachOnJoin(false)
{
    (void)kThreadIdForkHandler;
}

ThreadId PlatformThread::GetCurrentThreadID()
{
    if (tCurrentThreadId == 0)
        tCurrentThreadId = static_cast<ThreadId>(gettid());
    return tCurrentThreadId;
}

bool PlatformThread::Create(Thread* thread, size_t stackSize, int /*processor*/)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0)
    {
        const size_t pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t minimumSize = static_cast<size_t>(PTHREAD_STACK_MIN);
        if (stackSize < minimumSize)
            stackSize = minimumSize;
        if (stackSize <= SIZE_MAX - pageSize)
            stackSize = (stackSize + pageSize - 1) / pageSize * pageSize;
        pthread_attr_setstacksize(&attributes, stackSize);
    }

    ThreadStartRecord record;
    record.thread = thread;
    sem_init(&record.started, 0, 0);
    // Set before the thread exists: its entry may join itself at once.
    m_HasThread = true;
    m_DetachOnJoin = false;
    const int result = pthread_create(&m_Thread, &attributes, Thread::RunThreadWrapper, &record);
    pthread_attr_destroy(&attributes);
    if (result != 0)
    {
        m_HasThread = false;
        sem_destroy(&record.started);
        char message[256];
        std::snprintf(message, sizeof(message), "Failed to create thread '%s' (stack size %zu): %s",
                      thread->GetName() ? thread->GetName() : "", stackSize, std::strerror(result));
        ErrorString(message);
        return false;
    }

    while (sem_wait(&record.started) != 0 && errno == EINTR)
    {
    }
    sem_destroy(&record.started);
    return true;
}

void PlatformThread::Enter(const Thread* thread)
{
    if (thread->GetPriority() != kNormalPriority)
        UpdatePriority(thread);
}

void PlatformThread::UpdatePriority(const Thread* thread) const
{
    const unsigned priority = static_cast<unsigned>(thread->GetPriority());
    if (m_ThreadId == 0 || priority >= sizeof(kNiceForPriority) / sizeof(kNiceForPriority[0]))
        return;
    // Raising a priority needs CAP_SYS_NICE; without it the thread keeps its nice value.
    setpriority(PRIO_PROCESS, static_cast<id_t>(m_ThreadId), kNiceForPriority[priority]);
}

void PlatformThread::Join(const Thread* thread)
{
    // By id: the thread's own id is known to it before the creator may have stored its pthread_t.
    if (m_HasThread && m_ThreadId == GetCurrentThreadID())
    {
        char message[256];
        std::snprintf(message, sizeof(message), "***Thread '%s' tried to join itself!***",
                      thread->GetName() ? thread->GetName() : "");
        DebugStringToFile(message, 0, "Runtime/Threads/Winapi/PlatformThread", 108, kLogModeError);
        // The thread cannot wait for its own end; let it release itself when it returns.
        pthread_detach(pthread_self());
        m_HasThread = false;
        return;
    }
    if (!m_HasThread)
        return;
    if (m_DetachOnJoin)
        pthread_detach(m_Thread);
    else
        pthread_join(m_Thread, nullptr);
    m_HasThread = false;
    m_DetachOnJoin = false;
}

void PlatformThread::Exit(const Thread* /*thread*/, void* /*result*/)
{
}
