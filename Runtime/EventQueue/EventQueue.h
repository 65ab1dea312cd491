#pragma once

// A typed publish-and-subscribe channel. Any thread posts; the events are copied into a
// lock-free multi-writer ring, and the owner thread (the one that built the queue) drains it,
// handing each event to its type's handlers, newest first, then to the type's final handler.
// Handlers are added, removed and called on the owner thread only, without a lock; other
// threads post kAddHandlerEvent or kRemoveHandlerEvent instead. The queue is a trusted
// in-process interface for engine code and native plug-ins: it is not for managed code.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/EventQueue/EventQueueInterface.h"
#include "Runtime/Threads/AtomicCircularBuffer.h"
#include "Runtime/Threads/ThreadId.h"

#include <map>

struct ProfilerInformation;

class EventQueue : public EventQueueInterface
{
public:
    enum
    {
        kMaxPayloadSize = 8196,                                     // largest payload a post accepts
        kDispatchAreaSize = sizeof(EventTypeId) + kMaxPayloadSize,  // 8,212 bytes: one record
        kGlobalRingCapacity = 4 * 1024 * 1024,                      // the global queue's ring
    };

    // A queue with a ring of that many bytes (a power of two), owned by the calling thread, with
    // the three built-in handlers registered. A post from another thread that finds the ring full
    // sleeps until the owner's drain makes room; it drops the event with an error once the owner
    // has freed no space for fullRingWaitSeconds.
    explicit EventQueue(uint32_t ringCapacity, double fullRingWaitSeconds = 2.0);
    // Unlinks the built-in handlers and drops the events still queued; no handler is called.
    ~EventQueue() override;
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Pushes the handler at the front of its type's chain and installs its final handler, if any;
    // a handler already in the chain is refused with an error.
    void AddHandler(EventHandler* handler) override;
    // Unlinks the handler and clears its next; nothing when it is not registered.
    void RemoveHandler(EventHandler* handler) override;
    // Copies the event into the ring. The owner thread drains a full ring first; other threads
    // wait for its drain (the bounded wait above). Refused with an error: payloads over kMaxPayloadSize, a null
    // payload with a count, and handler events without a whole pointer.
    void PostEvent(EventTypeId type, const void* payload, uint32_t count) override;
    // Makes the handler its type's final handler (the one replaced is not told).
    void SetFinalHandler(EventHandler* handler) override;
    // Drains the ring and calls the handlers (owner thread only), also for events they post. A
    // payload stays unchanged until its handler returns, also when the handler's own post drains
    // a full ring.
    void DispatchEvents();

    ThreadId GetOwnerThread() const { return m_OwnerThread; } // the thread that built the queue
    // Whether the handler is in some chain (a linear walk: for checks, not for every event).
    bool IsRegistered(const EventHandler* handler) const;

private:
    struct HandlerEntry
    {
        EventHandler* head = nullptr;
        EventHandler* finalHandler = nullptr;
    };

    // A handler of the queue's own, with its owner.
    class BuiltinHandler : public EventHandler
    {
    public:
        BuiltinHandler(EventQueue& owner, EventTypeId type) : m_Owner(owner), m_Type(type) {}
        EventTypeId GetEventType() override { return m_Type; }
        EventHandler* GetFinalHandler() override { return nullptr; }

    protected:
        EventQueue& m_Owner;
        EventTypeId m_Type;
    };
    class AddHandlerHandler : public BuiltinHandler
    {
    public:
        explicit AddHandlerHandler(EventQueue& owner) : BuiltinHandler(owner, kAddHandlerEvent) {}
        void HandleEvent(const EventTypeId* type, const void* payload) override;
    };
    class RemoveHandlerHandler : public BuiltinHandler
    {
    public:
        explicit RemoveHandlerHandler(EventQueue& owner) : BuiltinHandler(owner, kRemoveHandlerEvent) {}
        void HandleEvent(const EventTypeId* type, const void* payload) override;
    };
    class PrintHandler : public BuiltinHandler
    {
    public:
        explicit PrintHandler(EventQueue& owner) : BuiltinHandler(owner, kPrintToConsoleEvent) {}
        void HandleEvent(const EventTypeId* type, const void* payload) override;
    };

    static void Unlink(HandlerEntry& entry, EventHandler* handler);
    void* ReserveRecord(uint32_t size);
    // Reads every record into area (one record at a time) and calls its handlers.
    void DispatchInto(unsigned char* area);

    alignas(8) unsigned char m_DispatchArea[kDispatchAreaSize];
    MultiWriterSingleReaderAtomicCircularBuffer m_Ring;
    std::map<EventTypeId, HandlerEntry> m_Handlers;
    AddHandlerHandler m_AddHandler;
    RemoveHandlerHandler m_RemoveHandler;
    ThreadId m_OwnerThread;
    PrintHandler m_PrintHandler;
    double m_FullRingWaitSeconds;
    int m_DispatchDepth;  // drains running on the owner thread, nested by handlers' posts
};

// Allocates the global queue's block under the label (16-byte aligned), builds the queue with
// the 4 MiB ring on the calling thread (its owner) and publishes it.
void CreateGlobalEventQueue(MemLabelId label);
// Destroys the global queue and frees its block under its label; the pointer becomes null.
void DestroyGlobalEventQueue();
// The global queue; null before CreateGlobalEventQueue and after DestroyGlobalEventQueue.
EventQueue* GetGlobalEventQueue();
// The marker "GlobalEventQueue" (player-loop group) the frame samples DispatchEvents under.
const ProfilerInformation* GetGlobalEventQueueMarker();
