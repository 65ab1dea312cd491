#pragma once

// The event queue as native plug-ins see it. Plug-ins are built apart from the engine and call
// through these virtual tables, so the declaration order of the virtual functions is fixed.
// The slot order is that of the GCC (Itanium) C++ ABI, where a virtual destructor takes two
// entries: plug-ins must be built by a compiler of that family. Only standard headers here.
//
// A plug-in exports   extern "C" void TolvaSetEventQueue(EventQueueInterface* queue);
// and receives the player's queue once, on the main thread, after its load entry point ran.

#include <cstdint>

// A 128-bit event type: ordered by first, then second (unsigned).
struct EventTypeId
{
    uint64_t first;
    uint64_t second;

    bool operator==(const EventTypeId& other) const { return first == other.first && second == other.second; }
    bool operator!=(const EventTypeId& other) const { return !(*this == other); }
    bool operator<(const EventTypeId& other) const
    {
        return first != other.first ? first < other.first : second < other.second;
    }
};

// A subscriber. The queue owns next while the handler is registered, so a handler sits in one
// chain at a time; the queue never destroys a handler: remove it before destroying it, and never
// destroy it inside its own HandleEvent.
class EventHandler
{
public:
    EventHandler() : next(nullptr) {}
    virtual ~EventHandler() {}
    // Runs on the queue's owner thread; type and payload stay unchanged until the call returns.
    virtual void HandleEvent(const EventTypeId* type, const void* payload) = 0;
    // The type served; must not change while registered.
    virtual EventTypeId GetEventType() = 0;
    // A handler to install as the type's final handler when this one is added, or null.
    virtual EventHandler* GetFinalHandler() = 0;

    EventHandler* next;
};

class EventQueueInterface
{
public:
    virtual ~EventQueueInterface() {}
    // Registers the handler at the front of its type's chain (owner thread).
    virtual void AddHandler(EventHandler* handler) = 0;
    // Unlinks the handler from its type's chain (owner thread).
    virtual void RemoveHandler(EventHandler* handler) = 0;
    // Copies the event into the queue (any thread); payload may be null when count is 0.
    virtual void PostEvent(EventTypeId type, const void* payload, uint32_t count) = 0;
    // Makes the handler the final handler of its type, called after the chain (owner thread).
    virtual void SetFinalHandler(EventHandler* handler) = 0;
};

// Built-in event types. Another thread asks the owner to register or unregister a handler by
// posting its pointer (the payload's first pointer-sized word); the print event carries text.
const EventTypeId kAddHandlerEvent = {0x19D736400584B24BULL, 0x98B9EFBE26D3F3C9ULL};
const EventTypeId kRemoveHandlerEvent = {0x8D4A317C4F577F4AULL, 0x851D6E457566A905ULL};
const EventTypeId kPrintToConsoleEvent = {0x8F0D898251731644ULL, 0x904C3F1D04BAB17CULL};

typedef void (*TolvaSetEventQueueFunction)(EventQueueInterface* queue);
