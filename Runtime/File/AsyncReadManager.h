#pragma once

// Queued file reads served by one background thread, "AsyncReadManager", through an open-file
// cache. Requesters on any thread hand in commands they own (and keep alive until done) and
// wait for them. Offsets and sizes are 64-bit, so resources beyond 4 GiB are read in place.

#include "Runtime/File/OpenFileCache.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// An event that stays signalled until one wait takes it.
class AutoResetEvent
{
public:
    AutoResetEvent() : m_Signalled(false) {}
    void Signal();
    void Wait();

private:
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    bool m_Signalled;
};

enum AsyncReadStatus
{
    kAsyncReadDone = 0,
    kAsyncReadPending = 1,  // queued or being processed
    kAsyncReadFailed = 2,
};

enum AsyncReadType
{
    kAsyncReadFile = 0,       // size bytes at offset into buffer
    kAsyncCloseFile = 1,      // closes the cached file named fileName
    kAsyncCloseAllFiles = 2,  // closes every cached file
};

struct AsyncReadCommand
{
    AsyncReadCommand() : buffer(nullptr), size(0), offset(0), status(kAsyncReadDone), type(kAsyncReadFile), waiting(false) {}

    TolvaStr fileName;
    void* buffer;
    uint64_t size;
    uint64_t offset;
    std::atomic<int> status;  // AsyncReadStatus
    int type;                 // AsyncReadType; other values fail
    bool waiting;             // guarded by the manager's lock
    AutoResetEvent doneEvent;
};

class AsyncReadManager
{
public:
    AsyncReadManager();           // starts the thread
    ~AsyncReadManager();          // stops it; commands still queued fail; closes the cached files

    void Request(AsyncReadCommand& command);     // marks it pending and queues it
    void Wait(AsyncReadCommand& command);        // returns once it is done or failed
    void CloseFile(const TolvaStr& path);        // queues a close of the cached file and waits for it
    const Thread& GetThread() const { return m_Thread; }

private:
    static void* ThreadEntry(void* manager);
    void Run();
    void Process(AsyncReadCommand& command);
    void Publish(AsyncReadCommand& command, AsyncReadStatus status);

    dynamic_array<AsyncReadCommand*> m_Queue;
    Mutex m_Lock;
    Thread m_Thread;
    Semaphore m_Wakeup;
    OpenFileCache m_Cache;        // the thread's own
};

void CreateAsyncReadManager();     // at start-up; nothing when it exists
void DestroyAsyncReadManager();
AsyncReadManager* GetAsyncReadManager();   // null before creation

// The process's manager (created on first use when start-up has not made it).
void AsyncReadRequest(AsyncReadCommand& command);
void AsyncReadWait(AsyncReadCommand& command);
inline void WaitForAsyncRead(AsyncReadCommand& command) { AsyncReadWait(command); }
void AsyncReadCloseFile(const TolvaStr& path);
