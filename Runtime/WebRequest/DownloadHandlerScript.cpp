/*
 * Moves body bytes from the request's worker to a receiver on the main thread. ReceiveData copies
 * them into a queue, and Pump takes them out, cuts them to the receiver's piece limit and hands
 * them over. The announced length and the completion travel beside the queue as atomics, which
 * Pump collects at fixed points so the receiver sees length, bytes and completion in that order.
 * m_QueueMutex guards the queue with its byte count and is not held while the receiver runs. Stop
 * is final: it empties the queue, and later bytes are refused.
 */
#include "Runtime/WebRequest/DownloadHandlerScript.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/WebRequest/WebRequestManager.h"

#include <chrono>
#include <cstring>

// The bound script object's ReceiveContentLength, ReceiveData, CompleteContent and GetProgress
// (the script's overrides of DownloadHandlerScript's). Both objects are held weakly: the script's
// request keeps its handler alive, the handler its array.
class DownloadHandlerScript::ScriptReceiver : public DownloadHandlerScript::Receiver
{
public:
    explicit ScriptReceiver(ScriptingObjectPtr object) { m_Object.Bind(object); }
    ~ScriptReceiver() override { SetBuffer(nullptr); }

    // Frees the previous handle before taking a new one; 0 stands for no buffer. The length is
    // stored next to it, so GetPieceLimit need not reach for the array. A null buffer leaves the
    // limit at 0, and messages are then handed over whole.
    void SetBuffer(ScriptingArrayPtr buffer)
    {
        if (m_Buffer != 0)
            scripting_gchandle_free(m_Buffer);
        m_Buffer = buffer != nullptr ? scripting_gchandle_new(reinterpret_cast<ScriptingObjectPtr>(buffer)) : 0;
        m_BufferLength = scripting_array_length_safe(buffer);
    }

    size_t GetPieceLimit() const override { return m_BufferLength; }

    bool ReceiveContentLength(uint32_t length) override
    {
        ScriptingObjectPtr object = m_Object.Get();
        if (object == nullptr)
            return false;
        ScriptingInvocation call(object, "ReceiveContentLength");
        call.arguments.AddInt(int(length));
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
        return exception == nullptr;
    }

    bool ReceiveData(const uint8_t* bytes, size_t length) override
    {
        ScriptingObjectPtr object = m_Object.Get();
        if (object == nullptr)
            return false;
        // The copy below fits either way: a preallocated array gets pieces cut to its length by
        // DeliverMessage, and a new one is made for this length.
        ScriptingArrayPtr array = m_Buffer != 0 ? reinterpret_cast<ScriptingArrayPtr>(scripting_gchandle_get_target(m_Buffer))
                                                : scripting_array_new(GetScriptingManagerPtr()->GetCommonClasses().byteClass, 1, length);
        if (array == nullptr)
            return false;
        if (length != 0)
            std::memcpy(scripting_array_element_ptr(array, 0, 1), bytes, length);
        ScriptingInvocation call(object, "ReceiveData");
        call.arguments.AddArray(array);
        // The script needs the count because a preallocated array may be longer than the piece;
        // elements past it keep what an earlier piece left there.
        call.arguments.AddInt(int(length));
        return call.InvokeBoolean();
    }

    bool CompleteContent() override
    {
        ScriptingObjectPtr object = m_Object.Get();
        if (object == nullptr)
            return false;
        ScriptingInvocation call(object, "CompleteContent");
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
        return exception == nullptr;
    }

    float GetProgress() override
    {
        ScriptingObjectPtr object = m_Object.Get();
        if (object == nullptr)
            return 0.0f;
        ScriptingInvocation call(object, "GetProgress");
        ScriptingExceptionPtr exception = nullptr;
        ScriptingObjectPtr result = call.Invoke(&exception);
        if (exception != nullptr || result == nullptr)
            return 0.0f;
        float value = 0.0f;
        // The invocation returns a boxed float, whose value lies behind the object's header at the
        // runtime's offset. The result is then clamped, so a script that answers 1.5 reports 1.
        std::memcpy(&value, reinterpret_cast<const char*>(result) + scripting_layout().boxedValueOffset, sizeof(value));
        return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    }

private:
    WeakScriptObject  m_Object;
    ScriptingGCHandle m_Buffer = 0;
    size_t            m_BufferLength = 0;
};

DownloadHandlerScript::~DownloadHandlerScript()
{
    if (m_Receiver != nullptr)
        TOLVA_DELETE(m_Receiver, kMemWebRequest);
}

// The old receiver is deleted before the new one is stored, so the one already held must not be
// passed in again.
void DownloadHandlerScript::SetReceiver(Receiver* receiver)
{
    if (m_Receiver != nullptr)
        TOLVA_DELETE(m_Receiver, kMemWebRequest);
    m_Receiver = receiver;
    // Cleared because it may point at the receiver just deleted. BindScriptObject therefore sets
    // it after this call, not before.
    m_ScriptReceiver = nullptr;
}

void DownloadHandlerScript::BindScriptObject(ScriptingObjectPtr object)
{
    if (object == nullptr)
    {
        WarningString("DownloadHandlerScript::OnBindScriptingObject - bound to NULL scripting object");
        UnbindScriptObject();
        return;
    }
    DownloadHandler::BindScriptObject(object);
    ScriptReceiver* receiver = TOLVA_NEW(ScriptReceiver, kMemWebRequest)(object);
    SetReceiver(receiver);
    m_ScriptReceiver = receiver;
    // Comes last: a Pump that found no receiver would report the handler as finished.
    GetWebRequestManager().AddScriptHandler(this);
}

// May run on the collector's thread while the main thread pumps (holding a reference): the
// receiver stays until the handler goes.
void DownloadHandlerScript::UnbindScriptObject()
{
    // Once this returns, a Pump still under way finds the queue empty, and ReceiveData accepts
    // nothing new.
    Stop();
    GetWebRequestManager().RemoveScriptHandler(this);
    DownloadHandler::UnbindScriptObject();
}

void DownloadHandlerScript::SetPreallocatedBuffer(ScriptingArrayPtr buffer)
{
    // Without a bound script object the buffer is ignored, so it has to be set after
    // BindScriptObject.
    if (m_ScriptReceiver != nullptr)
        m_ScriptReceiver->SetBuffer(buffer);
}

void DownloadHandlerScript::Stop()
{
    // The flag changes under the queue's lock, so ReceiveData either sees it or has its message
    // cleared here. No message can enter the queue after this.
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    m_Stopped.store(true);
    m_Queue.clear();
    m_QueuedBytes = 0;
    m_QueueSpace.notify_all();
}

// Returns the whole length, or 0 as a refusal once the handler stopped or the manager shuts down.
// With 60000 bytes waiting, 5536 more fit exactly and 6000 have to wait. An empty queue takes a
// message of any size, since one above the capacity would otherwise wait forever. The wait is
// timed so that a shutdown is noticed even when nothing signals m_QueueSpace.
size_t DownloadHandlerScript::ReceiveData(const void* bytes, size_t length)
{
    std::unique_lock<std::mutex> lock(m_QueueMutex);
    // A full queue waits for the main thread, which may also stop the handler or shut down.
    while (!m_Stopped.load() && !m_Queue.empty() && m_QueuedBytes + length > kQueueCapacity &&
           !GetWebRequestManager().IsShuttingDown())
        m_QueueSpace.wait_for(lock, std::chrono::milliseconds(10));
    if (m_Stopped.load() || GetWebRequestManager().IsShuttingDown())
        return 0;
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    // The bytes are copied, so the caller may reuse its buffer at once.
    m_Queue.emplace_back(first, first + length);
    m_QueuedBytes += length;
    return length;
}

bool DownloadHandlerScript::IsBusy() const
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    // Pump leaves a message's entry in the queue until its delivery is over, so this stays true
    // while the last one is being handed over.
    return !m_Stopped.load() && !m_Queue.empty();
}

float DownloadHandlerScript::GetProgress() const
{
    // Completion ends in Stop as well, so a finished handler answers 0 here.
    return m_Receiver != nullptr && !m_Stopped.load() ? m_Receiver->GetProgress() : 0.0f;
}

// With a limit of 1024, a message of 2500 bytes goes over as 1024, 1024 and 452. The loop tests at
// its end, so an empty message still reaches the receiver once, with length 0.
bool DownloadHandlerScript::DeliverMessage(const std::vector<uint8_t>& message)
{
    const size_t limit = m_Receiver->GetPieceLimit();
    size_t offset = 0;
    do
    {
        size_t piece = message.size() - offset;
        if (limit != 0 && piece > limit)
            piece = limit;
        if (!m_Receiver->ReceiveData(message.data() + offset, piece))
            return false;
        // Counted after the receiver accepted the piece; a refused one does not enter the total.
        AddBytesReceived(piece);
        offset += piece;
    }
    while (offset < message.size());
    return true;
}

bool DownloadHandlerScript::DeliverPendingContentLength()
{
    // The exchange takes the length out, so one announcement is handed over once. 0 means nothing
    // is pending, so an announced length of 0 does not reach the receiver.
    const uint32_t length = m_PendingContentLength.exchange(0);
    return length == 0 || m_Receiver->ReceiveContentLength(length);
}

bool DownloadHandlerScript::Pump()
{
    if (m_Stopped.load() || m_Receiver == nullptr)
        return true;
    if (!DeliverPendingContentLength())
    {
        Stop();
        return true;
    }
    for (;;)
    {
        std::vector<uint8_t> message;
        {
            std::lock_guard<std::mutex> lock(m_QueueMutex);
            if (m_Queue.empty())
                break;
            // The swap takes the bytes but leaves an empty entry at the front. The lock can then
            // be dropped while the receiver runs, and the worker can go on queueing behind that
            // entry.
            message.swap(m_Queue.front());
        }
        // The worker announces the length before it queues the body: a length that arrived
        // while this pump ran goes to the script before the bytes that came after it.
        if (!DeliverPendingContentLength())
        {
            Stop();
            return true;
        }
        const bool delivered = DeliverMessage(message);
        {
            std::lock_guard<std::mutex> lock(m_QueueMutex);
            // Stop may have run during the delivery. It has then cleared the queue and set the
            // byte count to 0, and subtracting here would wrap the count around. A queue that is
            // not empty still has this message's entry in front.
            if (!m_Queue.empty())
            {
                m_QueuedBytes -= message.size();
                m_Queue.pop_front();
            }
            m_QueueSpace.notify_all();
        }
        if (!delivered)
        {
            Stop();
            return true;
        }
    }
    if (m_CompletionPending.exchange(false))
    {
        // The answer is not used, because the handler stops here whether or not the receiver
        // raised an exception.
        m_Receiver->CompleteContent();
        Stop();
        return true;
    }
    // Not finished: the queue is drained for now, and more bytes or the completion may still come.
    return false;
}
