/*
 * Carries typed events from any thread to handlers that run on the thread that created the queue.
 * PostEvent packs the type and a copy of the payload into one ring record; DispatchEvents takes
 * the records out and walks the chain of handlers kept for that type, then its final handler.
 * Chains are linked through the handlers themselves, so a handler must outlive its registration.
 * The handler map has no lock, so other threads add and remove handlers by posting events, which
 * built-in handlers carry out during dispatch.
 */
#include "Runtime/EventQueue/EventQueue.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstring>
#include <new>

namespace
{
const uint32_t kTypeSize = sizeof(EventTypeId);

const ProfilerInformation g_GlobalEventQueueMarker("GlobalEventQueue", kProfilerPlayerLoop);


// The global queue's block: the queue, then the label it was allocated under.
struct GlobalEventQueueBlock
{
    EventQueue queue;
    MemLabelId label;

    // The label is kept beside the queue because freeing the block needs it again.
    explicit GlobalEventQueueBlock(MemLabelId blockLabel) : queue(EventQueue::kGlobalRingCapacity), label(blockLabel) {}
};

GlobalEventQueueBlock* g_GlobalEventQueueBlock = nullptr;

EventHandler* HandlerInPayload(const void* payload)
{
    // Copied bytewise, as the payload follows the type word and need not be aligned for a pointer.
    EventHandler* handler;
    std::memcpy(&handler, payload, sizeof(handler));
    return handler;
}
}

EventQueue::EventQueue(uint32_t ringCapacity, double fullRingWaitSeconds)
    : m_Ring(ringCapacity),
      m_AddHandler(*this),
      m_RemoveHandler(*this),
      m_OwnerThread(Thread::GetCurrentThreadID()),
      m_PrintHandler(*this),
      m_FullRingWaitSeconds(fullRingWaitSeconds),
      m_DispatchDepth(0)
{
    // The built-in handlers are linked directly, since a posted add request would need
    // m_AddHandler to be in place already.
    AddHandler(&m_AddHandler);
    AddHandler(&m_RemoveHandler);
    AddHandler(&m_PrintHandler);
}

EventQueue::~EventQueue()
{
    // Takes the queue's own members out of the chains, so a foreign handler linked ahead of one is
    // not left with a next pointer into the destroyed queue.
    EventHandler* builtins[] = {&m_AddHandler, &m_RemoveHandler, &m_PrintHandler};
    for (EventHandler* handler : builtins)
    {
        auto found = m_Handlers.find(handler->GetEventType());
        if (found != m_Handlers.end())
            Unlink(found->second, handler);
    }
}

void EventQueue::Unlink(HandlerEntry& entry, EventHandler* handler)
{
    if (entry.head == handler)
    {
        entry.head = handler->next;
    }
    else
    {
        for (EventHandler* current = entry.head; current != nullptr; current = current->next)
        {
            if (current->next == handler)
            {
                current->next = handler->next;
                break;
            }
        }
    }
    handler->next = nullptr;
}

void EventQueue::AddHandler(EventHandler* handler)
{
    if (handler == nullptr)
        return;
    HandlerEntry& entry = m_Handlers[handler->GetEventType()];
    // A second link would make the chain a loop: the handler's one next word has one place.
    for (const EventHandler* current = entry.head; current != nullptr; current = current->next)
    {
        if (current == handler)
        {
            ErrorString("EventQueue: the handler is already registered; it is not added again.");
            return;
        }
    }
    // New handlers go in front: after adding A and then B, B is called first.
    handler->next = entry.head;
    entry.head = handler;
    if (EventHandler* finalHandler = handler->GetFinalHandler())
        SetFinalHandler(finalHandler);
}

void EventQueue::RemoveHandler(EventHandler* handler)
{
    if (handler == nullptr)
        return;
    auto found = m_Handlers.find(handler->GetEventType());
    if (found != m_Handlers.end())
        Unlink(found->second, handler);
}

void EventQueue::SetFinalHandler(EventHandler* handler)
{
    // One final handler per type, and a later one replaces it. RemoveHandler does not clear it, so
    // it must live as long as events of its type are dispatched.
    if (handler != nullptr)
        m_Handlers[handler->GetEventType()].finalHandler = handler;
}

// Compares addresses only and never looks into the handler, so even a stale pointer can be asked
// about.
bool EventQueue::IsRegistered(const EventHandler* handler) const
{
    for (const auto& typeAndEntry : m_Handlers)
        for (const EventHandler* current = typeAndEntry.second.head; current != nullptr; current = current->next)
            if (current == handler)
                return true;
    return false;
}

// Null comes back only to a thread other than the owner, after a wait in vain. On the owner's
// thread, handlers may run inside this call, and so inside PostEvent.
void* EventQueue::ReserveRecord(uint32_t size)
{
    void* header = m_Ring.ReserveSpace(size);
    if (header != nullptr)
        return header;
    if (Thread::EqualsCurrentThreadID(m_OwnerThread))
    {
        // The owner is the only reader: it makes the room itself.
        while (header == nullptr)
        {
            DispatchEvents();
            header = m_Ring.ReserveSpace(size);
        }
        return header;
    }
    // Another thread sleeps until the owner's drain frees space, for as long as the owner keeps
    // freeing some, but not for ever: the owner may itself be waiting for this thread.
    while (header == nullptr)
    {
        if (!m_Ring.WaitForSpace(size, m_FullRingWaitSeconds))
            return nullptr;
        // Another poster may take the freed space first, so this can fail and the loop waits
        // again.
        header = m_Ring.ReserveSpace(size);
    }
    return header;
}

void EventQueue::PostEvent(EventTypeId type, const void* payload, uint32_t count)
{
    if (count > kMaxPayloadSize || (count > 0 && payload == nullptr))
    {
        ErrorString(Format("EventQueue: event payload of %u bytes refused (at most %u bytes, and a payload is needed)",
                           count, static_cast<uint32_t>(kMaxPayloadSize)).c_str());
        return;
    }
    // The handlers for these two types read a whole pointer from the payload, so a shorter one
    // must not get into the ring.
    if ((type == kAddHandlerEvent || type == kRemoveHandlerEvent) && count < sizeof(EventHandler*))
    {
        ErrorString("EventQueue: a handler event needs the handler's pointer as its payload; refused.");
        return;
    }
    // Text to print always ends inside its record, so the printer never reads past the payload.
    const bool printText = type == kPrintToConsoleEvent;
    uint32_t textCount = count;
    bool addTerminator = false;
    if (printText && (count == 0 || std::memchr(payload, 0, count) == nullptr))
    {
        addTerminator = true;
        // A text of the full size without a zero gives up its last byte, so that the terminator
        // still fits within the limit.
        if (textCount == kMaxPayloadSize)
            --textCount;
    }
    const uint32_t recordSize = kTypeSize + textCount + (addTerminator ? 1 : 0);
    // Must be refused before ReserveRecord: on the owner's thread that loop ends only when space
    // is found, and for such a record it never would be.
    if (recordSize + 8 > m_Ring.GetCapacity())
    {
        ErrorString(Format("EventQueue: an event of %u bytes can never fit the %u-byte ring; refused.", recordSize,
                           m_Ring.GetCapacity()).c_str());
        return;
    }
    void* header = ReserveRecord(recordSize);
    if (header == nullptr)
    {
        ErrorString("EventQueue: the ring stayed full while the owner thread did not drain it; the event is dropped.");
        return;
    }
    // The type goes first at offset 0, and Commit comes last in both paths, carrying the record's
    // final bytes.
    m_Ring.WriteData(header, &type, 0, kTypeSize);
    if (addTerminator)
    {
        if (textCount > 0)
            m_Ring.WriteData(header, payload, kTypeSize, textCount);
        const char terminator = '\0';
        m_Ring.Commit(header, &terminator, kTypeSize + textCount, 1);
    }
    else
    {
        m_Ring.Commit(header, payload, kTypeSize, count);
    }
}

void EventQueue::DispatchEvents()
{
    // A handler's post into a full ring drains the ring from inside the handler: that drain
    // reads into an area of its own, so the running handler's payload stays as it is.
    unsigned char* area = m_DispatchArea;
    dynamic_array<unsigned char> nestedArea(kMemTempAlloc);
    // Depth 0 is the outermost drain and uses the member area; each deeper one pays for a
    // temporary area.
    if (m_DispatchDepth > 0)
    {
        nestedArea.resize_uninitialized(kDispatchAreaSize);
        area = nestedArea.data();
    }
    ++m_DispatchDepth;
    DispatchInto(area);
    --m_DispatchDepth;
}

void EventQueue::DispatchInto(unsigned char* area)
{
    // Runs until no record is left, so events posted by handlers on the way are delivered in the
    // same call.
    for (;;)
    {
        if (!m_Ring.Read(area, kDispatchAreaSize))
            return;
        EventTypeId type;
        std::memcpy(&type, area, kTypeSize);
        auto found = m_Handlers.find(type);
        // An event whose type was never registered is dropped without a message.
        if (found == m_Handlers.end())
            continue;
        const void* payload = area + kTypeSize;
        // next is read after the call: a handler that removes itself ends the walk.
        for (EventHandler* handler = found->second.head; handler != nullptr; handler = handler->next)
            handler->HandleEvent(&type, payload);
        if (EventHandler* finalHandler = found->second.finalHandler)
            finalHandler->HandleEvent(&type, payload);
    }
}

void EventQueue::AddHandlerHandler::HandleEvent(const EventTypeId*, const void* payload)
{
    m_Owner.AddHandler(HandlerInPayload(payload));
}

void EventQueue::RemoveHandlerHandler::HandleEvent(const EventTypeId*, const void* payload)
{
    // Only a registered handler is asked for its type: any other pointer is not called.
    EventHandler* handler = HandlerInPayload(payload);
    if (!m_Owner.IsRegistered(handler))
    {
        ErrorString("EventQueue: a request removed a handler that is not registered; ignored.");
        return;
    }
    m_Owner.RemoveHandler(handler);
}

void EventQueue::PrintHandler::HandleEvent(const EventTypeId*, const void* payload)
{
    const char* text = static_cast<const char*>(payload);
    printf_console("%.*s\n", static_cast<int>(strnlen(text, kMaxPayloadSize)), text);
}

void CreateGlobalEventQueue(MemLabelId label)
{
    if (g_GlobalEventQueueBlock != nullptr)
        return;
    // Does nothing when the queue exists. If the allocation fails the pointer stays null, and
    // GetGlobalEventQueue returns null. The thread that calls this becomes the owner.
    void* block = malloc_internal(sizeof(GlobalEventQueueBlock), 16, label, kAllocateOptionNone, "Runtime/Utilities/Singleton", 30);
    if (block != nullptr)
        g_GlobalEventQueueBlock = new (block) GlobalEventQueueBlock(label);
}

void DestroyGlobalEventQueue()
{
    GlobalEventQueueBlock* block = g_GlobalEventQueueBlock;
    if (block == nullptr)
        return;
    // Cleared before the destructor runs, so code called from there gets null instead of a
    // half-destroyed queue.
    g_GlobalEventQueueBlock = nullptr;
    // Copied out first, because the label lies inside the block that is about to be destroyed.
    const MemLabelId label = block->label;
    block->~GlobalEventQueueBlock();
    free_alloc_internal(block, label);
}

EventQueue* GetGlobalEventQueue()
{
    return g_GlobalEventQueueBlock != nullptr ? &g_GlobalEventQueueBlock->queue : nullptr;
}

const ProfilerInformation* GetGlobalEventQueueMarker()
{
    return &g_GlobalEventQueueMarker;
}
