#pragma once

// The GI kit's thread group in the player: "EnlightenWorker" threads below normal priority, each
// blocked on its start semaphore between tasks. Run hands worker i the kit's task entry i,
// releases its start semaphore and waits for every done semaphore; the calling kit worker does
// no task itself. Each semaphore is made anew by the side that waits on it next, so no count
// carries over from one run to the next. Start and Stop are called on the kit's worker; Run
// only there.

#include "External/Enlighten/EnlightenThreadGroup.h"
#include "Runtime/Utilities/dynamic_array.h"

class Semaphore;
class Thread;

class HLRTThreadGroup : public Enlighten::IThreadGroup
{
public:
    // Worker records hold their thread and task pointer-sized here, where the designed record
    // kept four 32-bit words.
    struct WorkerRecord
    {
        Thread*                     thread = nullptr;
        const Enlighten::TaskEntry* task = nullptr;
        Semaphore*                  start = nullptr;
        Semaphore*                  done = nullptr;
        Enlighten::TaskStep         step = nullptr;
    };

    static HLRTThreadGroup* Create(int threadCount);        // at least one thread; none started
    void Release() override;
    ~HLRTThreadGroup() override;                            // stops the workers
    // Makes and starts the workers (printing "Setting up %d worker threads for Enlighten.").
    void Start() override;
    // Wakes each idle worker with quit signalled and joins it; frees threads and records.
    void Stop() override;
    int  GetNumThreads() const override                     { return m_ThreadCount; }
    void Run(Enlighten::TaskStep step, const Enlighten::TaskEntry* tasks) override;

private:
    explicit HLRTThreadGroup(int threadCount);
    static void* WorkerProcedure(void* record);

    int                             m_ThreadCount;
    dynamic_array<Thread*>          m_Threads;
    dynamic_array<WorkerRecord*>    m_Workers;
};
