#pragma once

// Hands a response's bytes to a script's own handler (a managed subclass of
// DownloadHandlerScript) on the main thread: the worker queues what arrives (at most 64 KB
// waiting; a full queue holds the worker back), and the manager's per-frame step pumps it into
// the script's ReceiveContentLength, ReceiveData and, after the last byte of a request that
// succeeded, CompleteContent. A script's false from ReceiveData, an exception, or the handler's
// destruction stops it: nothing more reaches the script and the transfer ends with 11.

#include "Runtime/WebRequest/DownloadHandler.h"

#include <condition_variable>
#include <deque>
#include <mutex>

class DownloadHandlerScript : public DownloadHandler
{
public:
    static const size_t kQueueCapacity = 65536;

    DownloadHandlerScript() = default;
    ~DownloadHandlerScript() override;

    // A null object logs a warning and unbinds; otherwise the handler is pumped from now on.
    void BindScriptObject(ScriptingObjectPtr object) override;
    // Stops the handler, lets the waiting worker go and leaves the manager's list.
    void UnbindScriptObject() override;

    size_t ReceiveData(const void* bytes, size_t length) override;
    void   OnContentLength(uint32_t total) override     { m_PendingContentLength.store(total); }
    void   OnCompleteContent() override                 { m_CompletionPending.store(true); }
    // A request that failed hands nothing more over.
    void   OnAbort() override                           { Stop(); }
    float  GetProgress() const override;
    bool   IsBusy() const override;

    // The script's array the bytes are handed in, in pieces of its length (null: a new array of
    // each message's size). Main thread.
    void SetPreallocatedBuffer(ScriptingArrayPtr buffer);
    // Main thread: hands over what is queued; true once finished (stopped, or completed).
    bool Pump();
    bool IsStopped() const                              { return m_Stopped.load(); }

    // The side that takes the bytes: the bound script object, through its four methods.
    class Receiver
    {
    public:
        virtual ~Receiver() {}
        virtual size_t GetPieceLimit() const = 0;                      // 0: each message whole
        // Each false: the script refused, or raised an exception (logged).
        virtual bool ReceiveContentLength(uint32_t length) = 0;
        virtual bool ReceiveData(const uint8_t* bytes, size_t length) = 0;
        virtual bool CompleteContent() = 0;
        virtual float GetProgress() = 0;                               // 0 to 1
    };
    // Main thread, before the handler is pumped: the receiver (owned by the handler), replacing any.
    void SetReceiver(Receiver* receiver);

private:
    class ScriptReceiver;
    void Stop();
    // Hands one queued message over in pieces; false when the receiver stopped it.
    bool DeliverMessage(const std::vector<uint8_t>& message);
    // Hands an announced content length over; false when the receiver stopped it.
    bool DeliverPendingContentLength();

    mutable std::mutex               m_QueueMutex;
    std::condition_variable          m_QueueSpace;
    std::deque<std::vector<uint8_t>> m_Queue;
    size_t                           m_QueuedBytes = 0;
    std::atomic<uint32_t>            m_PendingContentLength{0};
    std::atomic<bool>                m_CompletionPending{false};
    std::atomic<bool>                m_Stopped{false};
    Receiver*                        m_Receiver = nullptr;
    ScriptReceiver*                  m_ScriptReceiver = nullptr;   // m_Receiver when bound to a script
};
