#include "Runtime/File/AsyncReadManager.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <mutex>

namespace
{
const size_t kReservedQueue = 16;

std::atomic<AsyncReadManager*> gAsyncReadManager{nullptr};
std::mutex gCreateLock;

AsyncReadManager& GetOrCreateAsyncReadManager()
{
    AsyncReadManager* manager = gAsyncReadManager.load(std::memory_order_acquire);
    if (manager == nullptr)
    {
        CreateAsyncReadManager();
        manager = gAsyncReadManager.load(std::memory_order_acquire);
    }
    return *manager;
}
}

void AutoResetEvent::Signal()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Signalled = true;
    m_Condition.notify_one();
}

void AutoResetEvent::Wait()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Condition.wait(lock, [this] { return m_Signalled; });
    m_Signalled = false;
}

AsyncReadManager::AsyncReadManager() : m_Queue(kMemFile)
{
    m_Queue.reserve(kReservedQueue);
    m_Thread.SetName("AsyncReadManager");
    m_Thread.Run(ThreadEntry, this);
}

AsyncReadManager::~AsyncReadManager()
{
    m_Thread.SignalQuit();
    m_Wakeup.Signal();
    m_Thread.WaitForExit();

    // Nobody serves these any more: fail them so their waiters return.
    dynamic_array<AsyncReadCommand*> left(kMemFile);
    {
        Mutex::AutoLock lock(m_Lock);
        left = m_Queue;
        m_Queue.clear();
    }
    for (size_t i = 0; i < left.size(); ++i)
        Publish(*left[i], kAsyncReadFailed);
    m_Cache.CloseAll();
}

void* AsyncReadManager::ThreadEntry(void* manager)
{
    static_cast<AsyncReadManager*>(manager)->Run();
    return nullptr;
}

void AsyncReadManager::Run()
{
    dynamic_array<AsyncReadCommand*> batch(kMemFile);
    batch.reserve(kReservedQueue);
    while (!m_Thread.IsQuitSignaled())
    {
        m_Wakeup.WaitForSignal();
        {
            Mutex::AutoLock lock(m_Lock);
            batch = m_Queue;
            m_Queue.clear();
        }
        for (size_t i = 0; i < batch.size(); ++i)
            Process(*batch[i]);
        batch.clear();
    }
}

void AsyncReadManager::Process(AsyncReadCommand& command)
{
    switch (command.type)
    {
    case kAsyncReadFile:
    {
        File* file = m_Cache.OpenFile(command.fileName);
        const bool read = file != nullptr && file->Read(command.offset, command.buffer, command.size) == command.size;
        Publish(command, read ? kAsyncReadDone : kAsyncReadFailed);
        break;
    }
    case kAsyncCloseFile:
        m_Cache.ForgetFile(command.fileName);
        Publish(command, kAsyncReadDone);
        break;
    case kAsyncCloseAllFiles:
        m_Cache.CloseAll();
        Publish(command, kAsyncReadDone);
        break;
    default:
        Publish(command, kAsyncReadFailed);
        break;
    }
}

void AsyncReadManager::Publish(AsyncReadCommand& command, AsyncReadStatus status)
{
    Mutex::AutoLock lock(m_Lock);
    // Read before the status: once it is published a requester that does not wait may free
    // the command, while one that waits keeps it alive until the event is signalled.
    const bool wake = command.waiting;
    command.status.store(status, std::memory_order_release);
    if (wake)
        command.doneEvent.Signal();
}

void AsyncReadManager::Request(AsyncReadCommand& command)
{
    {
        Mutex::AutoLock lock(m_Lock);
        command.status.store(kAsyncReadPending, std::memory_order_relaxed);
        m_Queue.push_back(&command);
    }
    m_Wakeup.Signal();
}

void AsyncReadManager::Wait(AsyncReadCommand& command)
{
    if (command.status.load(std::memory_order_acquire) != kAsyncReadPending)
        return;
    m_Lock.Lock();
    if (command.status.load(std::memory_order_acquire) != kAsyncReadPending)
    {
        m_Lock.Unlock();
        return;
    }
    command.waiting = true;
    m_Lock.Unlock();
    command.doneEvent.Wait();
    Mutex::AutoLock lock(m_Lock);
    command.waiting = false;
}

void AsyncReadManager::CloseFile(const TolvaStr& path)
{
    AsyncReadCommand command;
    command.fileName = path;
    command.type = kAsyncCloseFile;
    Request(command);
    Wait(command);
}

void CreateAsyncReadManager()
{
    std::lock_guard<std::mutex> lock(gCreateLock);
    if (gAsyncReadManager.load(std::memory_order_relaxed) == nullptr)
        gAsyncReadManager.store(TOLVA_NEW(AsyncReadManager, kMemFile)(), std::memory_order_release);
}

void DestroyAsyncReadManager()
{
    std::lock_guard<std::mutex> lock(gCreateLock);
    AsyncReadManager* manager = gAsyncReadManager.exchange(nullptr, std::memory_order_acq_rel);
    if (manager != nullptr)
        TOLVA_DELETE(manager, kMemFile);
}

AsyncReadManager* GetAsyncReadManager()
{
    return gAsyncReadManager.load(std::memory_order_acquire);
}

void AsyncReadRequest(AsyncReadCommand& command)
{
    GetOrCreateAsyncReadManager().Request(command);
}

void AsyncReadWait(AsyncReadCommand& command)
{
    GetOrCreateAsyncReadManager().Wait(command);
}

void AsyncReadCloseFile(const TolvaStr& path)
{
    GetOrCreateAsyncReadManager().CloseFile(path);
}
