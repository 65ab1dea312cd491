#pragma once

// The render-thread side of the client device: it owns the real device when rendering is
// threaded, runs the render thread "TolvaGfxDeviceWorker" and on it executes the commands the
// client writes into the command stream, one after the other, until the quit command. It answers
// the client's waits through semaphores: the reply semaphore (one release per command with a
// reply), frame semaphore 0 (a present with its signal byte ran) and frame semaphore 2 (a CPU
// fence passed).

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <deque>
#include <memory>
#include <cstdint>
#include <vector>

class GfxDevice;
class ThreadedStreamBuffer;

class GfxDeviceWorker
{
public:
    enum { kFrameSemaphoreCount = 3, kPresentSemaphore = 0, kFenceSemaphore = 2 };

    // The worker reads mainStream (not owned) and replays display lists up to maxNestingDepth
    // levels deep.
    GfxDeviceWorker(int maxNestingDepth, ThreadedStreamBuffer* mainStream);
    // Joins the render thread (the client sent the quit command first), then destroys the real
    // device as its owner.
    virtual ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Creates the real device of the kind and, when threaded, the render thread; null (nothing
    // started) when the kind cannot be made.
    GfxDevice* Startup(int renderer, bool threaded, uint32_t flags);
    // The same for a device made elsewhere; the worker owns it from now on.
    GfxDevice* StartupWithDevice(GfxDevice* device, bool threaded);
    // Starts the render thread "TolvaGfxDeviceWorker", which takes the real device over.
    void StartRenderThread();

    // Reads and executes one command of the stream. False when the command was not known: the
    // stream is then out of step, so the worker stops (IsStopped) and executes nothing more.
    bool RunCommand(ThreadedStreamBuffer& stream);
    // Executes commands of the main stream until the quit command or a stop.
    virtual void Run();
    // Replays a display list on the calling thread (a client without render thread).
    void CallImmediate(class ThreadedDisplayList& list);

    bool IsQuit() const    { return m_Quit; }      // a quit command ran
    bool IsStopped() const { return m_Stopped; }   // an unknown command stopped the worker
    bool OwnsDevice() const { return m_OwnsDevice.load(std::memory_order_acquire); }
    uint32_t GetLastPresentedFrame() const { return m_LastPresentedFrame.load(std::memory_order_acquire); }
    int GetLastCommand() const { return m_LastCommand; }

    // --- the client's side of the replies ---
    void WaitForSignal();                           // the reply semaphore
    void Signal();                                  // releases the reply semaphore once
    void WaitForSemaphore(int index);               // frame semaphore index
    void SignalSemaphore(int index);                // releases frame semaphore index once
    // Blocks while fence - passed fences (signed 32-bit difference) is positive.
    void WaitOnCPUFence(uint32_t fence);
    uint32_t GetPassedFence() const { return m_PassedFence.load(std::memory_order_acquire); }
    // The statistics the last synchronisation copied, under the statistics lock.
    void GetFrameStats(GfxDeviceStats& out);

protected:
    enum WaitResult
    {
        kWaitSignaled,      // the semaphore was released
        kWaitIOCompletion,  // woken for an I/O completion routine: sleep 1 ms, then wait again
        kWaitFailed,        // any other end: wait again at once
    };
    // One wait on a worker semaphore. The platform's alertable wait may also end for I/O
    // completion; POSIX semaphores end only when released (or on an error).
    virtual WaitResult WaitOnce(Semaphore& semaphore);
    // Logs "Gfx command not handled: %d (Last command: %d)".
    virtual void HandleUnknownCommand(int lastCommand, int command, ThreadedStreamBuffer& stream);
    virtual int  GetThreadProcessor() const { return -1; }
    virtual ThreadPriority GetThreadPriority() const { return kNormalPriority; }

private:
    static void* RenderThreadEntry(void* data);
    // kGfxCmd_CheckCommandSize: false (logged, the worker stops) when the last command read other
    // items than its writer wrote. Names no command of its own as the last one.
    bool        CheckCommandSize(ThreadedStreamBuffer& stream);
    // A bulk block of size bytes: the caller's memory (by pointer), streamed in chunks into the
    // scratch array (larger than half the ring) or in place in the stream.
    const void* ReadBulkData(ThreadedStreamBuffer& stream, uint32_t size, bool byPointer);
    void        FreeScratch();
    // Waits until the semaphore is released, however often a single wait ends early.
    void        WaitAlertable(Semaphore& semaphore);
    // The commands of list up to its end, read from its own bytes; refused (logged) when the
    // nesting depth is reached.
    void        ReplayDisplayList(class ThreadedDisplayList& list);
    // A stage's parameter block of size bytes: in place in a display list, else copied (or,
    // when large, streamed in chunks) into the stage's scratch array.
    const uint8_t* ReadParameterBlock(ThreadedStreamBuffer& stream, uint32_t size, int stage);
    // Resolves the oldest pending timer query when its result is there (waiting for it when
    // wait); false when nothing was resolved.
    bool        PollNextTimerQuery(bool wait);
    // Resolves pending timer queries, oldest first, while their results are there.
    void        PollTimerQueries();

    std::vector<uint8_t> m_Scratch;
    std::vector<uint8_t> m_StageScratch[6];
    std::deque<struct TimerQueryRecord*> m_PendingTimerQueries;   // measured, oldest first
    Semaphore   m_FrameSemaphores[kFrameSemaphoreCount];
    Semaphore   m_ReplySemaphore;
    Mutex       m_StatsLock;
    GfxDeviceStats m_Stats;
    GfxDevice*  m_RealDevice;
    Thread*     m_Thread;
    ThreadedStreamBuffer* m_MainStream;
    int         m_MaxNestingDepth;
    int         m_NestingDepth;                 // display lists being replayed
    std::unique_ptr<ThreadedStreamBuffer[]> m_ListStreams;   // one per nesting level
    std::atomic<uint32_t> m_PassedFence;
    std::atomic<uint32_t> m_LastPresentedFrame;
    std::atomic<bool> m_OwnsDevice;
    int         m_LastCommand;
    bool        m_Quit;
    bool        m_Stopped;
    bool        m_ListEnded;                    // the innermost list's end ran
    bool        m_ProcessCommandsOpen;          // Run's "Gfx.ProcessCommands" sample is open
    double      m_FrameWaitStart;               // the stream's reader wait time at BeginFrameStats
};
