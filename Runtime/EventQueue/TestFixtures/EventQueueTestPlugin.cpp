// A native plug-in for the event queue tests, built apart from the engine: it sees the queue
// only through the plug-in interface. It registers a handler when it receives the queue, and
// its own thread posts events and asks the owner to register a second handler.

#include "Runtime/EventQueue/EventQueueInterface.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace
{
const EventTypeId kPluginEvent = {0x7E57000000000001ULL, 1};
const EventTypeId kPluginLateEvent = {0x7E57000000000001ULL, 2};

class CountingHandler : public EventHandler
{
public:
    explicit CountingHandler(EventTypeId type) : m_Type(type) {}
    void HandleEvent(const EventTypeId* type, const void* payload) override
    {
        if (*type != m_Type)
            return;
        uint32_t value;
        std::memcpy(&value, payload, sizeof(value));
        if (value == m_Expected)
            ++m_Expected;
        else
            m_OutOfOrder = true;
        m_Count.fetch_add(1);
    }
    EventTypeId GetEventType() override { return m_Type; }
    EventHandler* GetFinalHandler() override { return nullptr; }

    int Count() const { return m_Count.load(); }
    bool InOrder() const { return !m_OutOfOrder; }

private:
    EventTypeId m_Type;
    std::atomic<int> m_Count{0};
    uint32_t m_Expected = 0;
    bool m_OutOfOrder = false;
};

CountingHandler g_Handler(kPluginEvent);
CountingHandler g_LateHandler(kPluginLateEvent);
EventQueueInterface* g_Queue = nullptr;
std::thread g_Poster;

void PostNumbered(EventTypeId type, int count)
{
    for (uint32_t i = 0; i < static_cast<uint32_t>(count); ++i)
        g_Queue->PostEvent(type, &i, sizeof(i));
}
}

extern "C"
{
__attribute__((visibility("default"))) void TolvaSetEventQueue(EventQueueInterface* queue)
{
    g_Queue = queue;
    queue->AddHandler(&g_Handler);
}

// Starts the plug-in's thread: count events for the first handler, then a request to register
// the late handler, then count events for it.
__attribute__((visibility("default"))) void TestPluginStartPosting(int count)
{
    g_Poster = std::thread([count] {
        PostNumbered(kPluginEvent, count);
        EventHandler* late = &g_LateHandler;
        g_Queue->PostEvent(kAddHandlerEvent, &late, sizeof(late));
        PostNumbered(kPluginLateEvent, count);
    });
}

__attribute__((visibility("default"))) void TestPluginJoin()
{
    if (g_Poster.joinable())
        g_Poster.join();
}

// Events each handler received, and whether they came in posting order.
__attribute__((visibility("default"))) int TestPluginReceived(int late) { return late ? g_LateHandler.Count() : g_Handler.Count(); }
__attribute__((visibility("default"))) bool TestPluginInOrder() { return g_Handler.InOrder() && g_LateHandler.InOrder(); }

// Unregisters both handlers (owner thread), before the plug-in is unloaded.
__attribute__((visibility("default"))) void TestPluginDetach()
{
    g_Queue->RemoveHandler(&g_Handler);
    g_Queue->RemoveHandler(&g_LateHandler);
    g_Queue = nullptr;
}
}
