/*
 * Runs the kit's tasks on a fixed set of threads, one task entry per thread in each run. Every
 * worker shares a record with the caller: the caller fills in task and step and signals start, and
 * the worker executes, clears the task and signals done. Start must come before Run, which hands
 * out nothing while there are no workers.
 */
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>

namespace
{
// Takes the pointer by reference so the record sees the new semaphore. Nobody may be waiting on
// the old one, as it is deleted first.
void Renew(Semaphore*& semaphore)
{
    TOLVA_DELETE(semaphore, kMemGI);
    semaphore = TOLVA_NEW(Semaphore, kMemGI)();
}
}

HLRTThreadGroup* HLRTThreadGroup::Create(int threadCount)
{
    return TOLVA_NEW(HLRTThreadGroup, kMemGI)(threadCount);
}

HLRTThreadGroup::HLRTThreadGroup(int threadCount)
    : m_ThreadCount(std::max(1, threadCount)), m_Threads(kMemDynamicArray), m_Workers(kMemDynamicArray)
{
}

void HLRTThreadGroup::Release()
{
    TOLVA_DELETE(this, kMemGI);
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    Stop();
}

// Does nothing while workers exist; after Stop has emptied the lists it can build them again.
void HLRTThreadGroup::Start()
{
    if (!m_Workers.empty())
        return;
    m_Threads.resize_initialized(size_t(m_ThreadCount), nullptr);
    m_Workers.resize_initialized(size_t(m_ThreadCount), nullptr);
    for (int i = 0; i < m_ThreadCount; ++i)
    {
        m_Threads[size_t(i)] = TOLVA_NEW(Thread, kMemGI)();
        WorkerRecord* worker = TOLVA_NEW(WorkerRecord, kMemGI)();
        worker->start = TOLVA_NEW(Semaphore, kMemGI)();
        worker->done = TOLVA_NEW(Semaphore, kMemGI)();
        m_Workers[size_t(i)] = worker;
    }
    printf_console("Setting up %d worker threads for Enlighten.\n", m_ThreadCount);
    for (int i = 0; i < m_ThreadCount; ++i)
    {
        WorkerRecord& worker = *m_Workers[size_t(i)];
        worker.thread = m_Threads[size_t(i)];
        worker.task = nullptr;
        Renew(worker.start);
        worker.thread->SetName("EnlightenWorker");
        worker.thread->Run(&WorkerProcedure, &worker, 0, -1);
    }
}

void HLRTThreadGroup::Stop()
{
    for (WorkerRecord* worker : m_Workers)
    {
        // Quit is set before the wake-up. The other way round, a worker could wake, see no quit,
        // and block again, and the join would never end.
        worker->thread->SignalQuit();
        worker->start->Signal();
        worker->thread->WaitForExit(true);
    }
    for (size_t i = 0; i < m_Workers.size(); ++i)
    {
        TOLVA_DELETE(m_Threads[i], kMemGI);
        TOLVA_DELETE(m_Workers[i]->done, kMemGI);
        TOLVA_DELETE(m_Workers[i]->start, kMemGI);
        TOLVA_DELETE(m_Workers[i], kMemGI);
    }
    m_Threads.clear();
    m_Workers.clear();
}

void* HLRTThreadGroup::WorkerProcedure(void* record)
{
    WorkerRecord& worker = *static_cast<WorkerRecord*>(record);
    worker.thread->SetPriority(kBelowNormalPriority);
    printf_console("  Thread -> id: %lx -> priority: %d \n", static_cast<unsigned long>(Thread::GetCurrentThreadID()),
                   static_cast<int>(worker.thread->GetPriority()));
    while (!worker.thread->IsQuitSignaled())
    {
        if (!worker.start->WaitForSignal())
            break;                                  // logged; a failed wait must not spin
        if (worker.thread->IsQuitSignaled())
            break;
        if (worker.task != nullptr)
            Enlighten::ExecuteTask(worker.step, *worker.task);
        worker.task = nullptr;
        // Must come before done is signalled: after that the caller may start another run, and
        // replacing the semaphore then could lose its start signal.
        Renew(worker.start);
        worker.done->Signal();
    }
    return nullptr;
}

// The array needs an entry for each worker. Task, step and the new done semaphore are in place
// before start is signalled, since the worker may read them at once.
void HLRTThreadGroup::Run(Enlighten::TaskStep step, const Enlighten::TaskEntry* tasks)
{
    for (size_t i = 0; i < m_Workers.size(); ++i)
    {
        WorkerRecord& worker = *m_Workers[i];
        worker.task = &tasks[i];
        worker.step = step;
        Renew(worker.done);
        worker.start->Signal();
    }
    for (WorkerRecord* worker : m_Workers)
        worker->done->WaitForSignal();
}
