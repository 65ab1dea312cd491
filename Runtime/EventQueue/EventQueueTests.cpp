/*
 * Drives the queue through its public calls: typically a test builds a queue, which makes the test
 * thread its owner, posts events and drains them with DispatchEvents, so the handlers run on the
 * test thread. They write to a journal or to counters, which the test compares after the drain;
 * errors and printed text are looked up in the captured log. The std::thread workers only post or
 * call the binding. Small rings let a few posts reach the full-ring paths, and the last test uses
 * the same interface from a loaded plug-in.
 */
#include "Runtime/EventQueue/EventQueue.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/EventQueue/EventQueueBindings.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Threads/TestFixtures/ThreadTestSupport.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Both types share the first word, so a lookup that ignored the second would mix them up: {0x1111,
// 1} sorts before {0x1111, 2}.
const EventTypeId kTypeA = {0x1111, 1};
const EventTypeId kTypeB = {0x1111, 2};

// Journal of handler calls: "name:value" per call, value being the payload's first word.
struct Calls
{
    std::vector<TolvaStr> entries;
};

// Keeps the journal as a reference and the name as a bare pointer, so both must outlive the
// handler; the tests pass the fixture's journal and string literals.
class RecordingHandler : public EventHandler
{
public:
    RecordingHandler(Calls& calls, const char* name, EventTypeId type, EventHandler* finalHandler = nullptr)
        : m_Calls(calls), m_Name(name), m_Type(type), m_Final(finalHandler) {}

    void HandleEvent(const EventTypeId* type, const void* payload) override
    {
        EXPECT_EQ(*type, m_Type);
        uint32_t value = 0;
        // Skipped for empty payloads, which have no bytes of their own to read; the journal then
        // shows the value 0.
        if (m_ReadsPayload)
            std::memcpy(&value, payload, sizeof(value));
        m_Calls.entries.push_back(TolvaStr(m_Name) + ":" + std::to_string(value).c_str());
        lastPayload = payload;
        // The call is journalled before the handler unlinks itself, so the removing event still
        // shows. The queue check keeps a handler that was never given a queue registered, even for
        // a value equal to the default ~0u.
        if (m_RemoveSelfOn == value && m_Queue != nullptr)
            m_Queue->RemoveHandler(this);
    }
    EventTypeId GetEventType() override
    {
        // A count of 0 shows that the queue never asked this handler for its type.
        ++typeQueries;
        return m_Type;
    }
    EventHandler* GetFinalHandler() override { return m_Final; }

    void RemoveSelfOn(EventQueue& queue, uint32_t value) { m_Queue = &queue, m_RemoveSelfOn = value; }
    void IgnorePayload() { m_ReadsPayload = false; }

    const void* lastPayload = nullptr;
    int typeQueries = 0;

private:
    Calls& m_Calls;
    const char* m_Name;
    EventTypeId m_Type;
    EventHandler* m_Final;
    EventQueue* m_Queue = nullptr;
    uint32_t m_RemoveSelfOn = ~0u;
    bool m_ReadsPayload = true;
};

// The queue copies the bytes during PostEvent, so the address of a parameter is enough.
void Post(EventQueue& queue, EventTypeId type, uint32_t value)
{
    queue.PostEvent(type, &value, sizeof(value));
}

class EventQueueTest : public LogCapture
{
protected:
    // Matches a substring, and only in lines of the given type, so a test can look for "dropped"
    // without fixing the rest of the message.
    bool Logged(LogType type, const char* text) const
    {
        for (const Line& line : s_Console)
            if (line.type == type && line.text.find(text) != TolvaStr::npos)
                return true;
        return false;
    }

    Calls m_Calls;
};
}

TEST_F(EventQueueTest, HandlersRunNewestFirstThenTheFinalHandlerInPostingOrder)
{
    EventQueue queue(4096);
    RecordingHandler finalHandler(m_Calls, "F", kTypeA);
    RecordingHandler a(m_Calls, "A", kTypeA);
    RecordingHandler b(m_Calls, "B", kTypeA);
    queue.AddHandler(&a);
    queue.AddHandler(&b);
    queue.SetFinalHandler(&finalHandler);
    for (uint32_t i = 1; i <= 4; ++i)
        Post(queue, kTypeA, i);
    // Posting alone calls nobody while the ring has room: four records of 24 bytes take 96 of its
    // 4096 bytes.
    EXPECT_TRUE(m_Calls.entries.empty());
    queue.DispatchEvents();
    // B was added last, so it heads the chain. The calls for one event are finished before the
    // next event starts: F:1 comes before B:2.
    EXPECT_EQ(m_Calls.entries, (std::vector<TolvaStr>{"B:1", "A:1", "F:1", "B:2", "A:2", "F:2", "B:3", "A:3", "F:3",
                                                      "B:4", "A:4", "F:4"}));
    m_Calls.entries.clear();
    queue.DispatchEvents();
    EXPECT_TRUE(m_Calls.entries.empty()) << "the ring is empty after a drain";
}

TEST_F(EventQueueTest, EventsReachTheHandlersRegisteredWhenDispatchedAndAreDroppedWithoutAny)
{
    EventQueue queue(4096);
    RecordingHandler a(m_Calls, "A", kTypeA);
    // No handler serves kTypeB, so the drain consumes this event without a call. Event 2 is also
    // posted before A is added, but the chain is looked up at dispatch, so A gets it.
    Post(queue, kTypeB, 1);
    Post(queue, kTypeA, 2);
    queue.AddHandler(&a);
    queue.DispatchEvents();
    EXPECT_EQ(m_Calls.entries, (std::vector<TolvaStr>{"A:2"}));
}

TEST_F(EventQueueTest, AFinalHandlerFromGetFinalHandlerOutlivesItsHandler)
{
    EventQueue queue(4096);
    RecordingHandler finalHandler(m_Calls, "F", kTypeA);
    RecordingHandler a(m_Calls, "A", kTypeA, &finalHandler);
    // This one call also installs F, which AddHandler takes from A's GetFinalHandler.
    queue.AddHandler(&a);
    Post(queue, kTypeA, 1);
    queue.DispatchEvents();
    queue.RemoveHandler(&a);
    EXPECT_EQ(a.next, nullptr);
    // The final handler is stored beside the chain, not in it, so removing A leaves F in place and
    // event 2 gives F:2 alone.
    Post(queue, kTypeA, 2);
    queue.DispatchEvents();
    EXPECT_EQ(m_Calls.entries, (std::vector<TolvaStr>{"A:1", "F:1", "F:2"}));

    RecordingHandler lone(m_Calls, "L", kTypeB);
    // A final handler needs no chain: nothing was ever added for kTypeB.
    queue.SetFinalHandler(&lone);
    Post(queue, kTypeB, 3);
    Post(queue, kTypeB, 4);
    queue.DispatchEvents();
    EXPECT_EQ(m_Calls.entries, (std::vector<TolvaStr>{"A:1", "F:1", "F:2", "L:3", "L:4"}));
}

TEST_F(EventQueueTest, AHandlerThatRemovesItselfEndsTheWalkForThatEventOnly)
{
    EventQueue queue(4096);
    RecordingHandler behind(m_Calls, "Behind", kTypeA);
    RecordingHandler remover(m_Calls, "Remover", kTypeA);
    remover.RemoveSelfOn(queue, 1);
    queue.AddHandler(&behind);
    // Added last, so it runs before Behind; in the other order Behind would already have been
    // called when the removal happens.
    queue.AddHandler(&remover);
    Post(queue, kTypeA, 1);
    Post(queue, kTypeA, 2);
    queue.DispatchEvents();
    // Removal clears the handler's next, which ends the walk, so event 1 never reaches Behind.
    // Event 2 starts from the new head, which is Behind.
    EXPECT_EQ(m_Calls.entries, (std::vector<TolvaStr>{"Remover:1", "Behind:2"}));
}

TEST_F(EventQueueTest, AnEmptyPayloadPointsJustPastTheTypeInTheDispatchArea)
{
    EventQueue queue(4096);
    RecordingHandler a(m_Calls, "A", kTypeA);
    a.IgnorePayload();
    queue.AddHandler(&a);
    Post(queue, kTypeA, 5);
    queue.DispatchEvents();
    const void* withPayload = a.lastPayload;
    queue.PostEvent(kTypeA, nullptr, 0);
    queue.DispatchEvents();
    // Both drains are outermost ones and read their record into the same area, type first, so the
    // payload address is 16 bytes past its start whether or not a payload follows.
    EXPECT_EQ(a.lastPayload, withPayload);
    EXPECT_EQ(m_Calls.entries.size(), 2u);
}

TEST_F(EventQueueTest, PrintEventsAreBoundedByTheirPayload)
{
    EventQueue queue(4096);
    std::thread poster([&queue] { queue.PostEvent(kPrintToConsoleEvent, "abc", 4); });
    // Joining before the next post fixes the order of the four printed lines.
    poster.join();
    queue.PostEvent(kPrintToConsoleEvent, "longer text", 12);
    queue.PostEvent(kPrintToConsoleEvent, "xyzzy", 2); // no terminator within the payload
    queue.PostEvent(kPrintToConsoleEvent, nullptr, 0);
    queue.DispatchEvents();
    std::vector<TolvaStr> printed;
    for (const Line& line : s_Console)
        if (line.type == LogType_Console)
            printed.push_back(line.text);
    // A text ends at its terminator or at its count, whichever comes first, and gets a newline:
    // two bytes of "xyzzy" print "xy", and an empty payload prints the newline alone.
    EXPECT_EQ(printed, (std::vector<TolvaStr>{"abc\n", "longer text\n", "xy\n", "\n"}));
}

TEST_F(EventQueueTest, AddHandlerEventsFromAnotherThreadRegisterWhenReached)
{
    EventQueue queue(4096);
    RecordingHandler late(m_Calls, "Late", kTypeA);
    std::thread poster([&queue, &late] {
        Post(queue, kTypeA, 1);
        // The payload is the pointer's own bytes, hence the address of this local. The local may
        // go once the post returns, but the handler it names must live until the owner reaches the
        // request.
        EventHandler* handler = &late;
        queue.PostEvent(kAddHandlerEvent, &handler, sizeof(handler));
        Post(queue, kTypeA, 2);
    });
    poster.join();
    queue.DispatchEvents();
    // The request takes its turn among the events: event 1 finds no handler and is dropped, the
    // request registers Late, and event 2 finds it.
    EXPECT_EQ(m_Calls.entries, (std::vector<TolvaStr>{"Late:2"}));

    std::thread remover([&queue, &late] {
        EventHandler* handler = &late;
        queue.PostEvent(kRemoveHandlerEvent, &handler, sizeof(handler));
        Post(queue, kTypeA, 3);
    });
    remover.join();
    queue.DispatchEvents();
    // Event 3 comes behind the removal request, so it adds nothing to the journal.
    EXPECT_EQ(m_Calls.entries, (std::vector<TolvaStr>{"Late:2"}));
}

TEST_F(EventQueueTest, RemoveRequestsForUnregisteredHandlersAreIgnored)
{
    EventQueue queue(4096);
    RecordingHandler stranger(m_Calls, "S", kTypeA);
    EventHandler* handler = &stranger;
    queue.PostEvent(kRemoveHandlerEvent, &handler, sizeof(handler));
    queue.DispatchEvents();
    // The posted address could belong to a handler already destroyed, so it has to be found in a
    // chain before anything is called through it.
    EXPECT_EQ(stranger.typeQueries, 0) << "an unregistered pointer is never called";
    EXPECT_TRUE(Logged(LogType_Error, "not registered"));
}

TEST_F(EventQueueTest, AHandlerAddedTwiceIsCalledOnce)
{
    EventQueue queue(4096);
    RecordingHandler a(m_Calls, "A", kTypeA);
    queue.AddHandler(&a);
    // Pushing the same handler at the front again would make its next point to itself, and the
    // walk would never end.
    queue.AddHandler(&a);
    EXPECT_TRUE(Logged(LogType_Error, "already registered"));
    Post(queue, kTypeA, 1);
    queue.DispatchEvents();
    EXPECT_EQ(m_Calls.entries, (std::vector<TolvaStr>{"A:1"}));
}

TEST_F(EventQueueTest, MalformedPostsAreRefused)
{
    EventQueue queue(4096);
    RecordingHandler a(m_Calls, "A", kTypeA);
    queue.AddHandler(&a);
    // One byte over the limit: 8197.
    std::vector<uint8_t> big(EventQueue::kMaxPayloadSize + 1);
    queue.PostEvent(kTypeA, big.data(), static_cast<uint32_t>(big.size()));
    queue.PostEvent(kTypeA, nullptr, 4);
    const uint32_t shortPointer = 1;
    queue.PostEvent(kAddHandlerEvent, &shortPointer, sizeof(shortPointer));
    // 4090 bytes pass the payload limit, but with the 16-byte type they make 4106, more than the
    // 4096 of the ring. No drain could make room, so the post has to be refused rather than wait.
    queue.PostEvent(kTypeA, big.data(), 4090); // never fits a 4 KiB ring
    queue.DispatchEvents();
    EXPECT_TRUE(m_Calls.entries.empty());
    int refusals = 0;
    for (const Line& line : s_Console)
        refusals += line.type == LogType_Error && line.text.find("refused") != TolvaStr::npos;
    EXPECT_EQ(refusals, 4);

    // The largest accepted payload, 8196 bytes, makes 8212 with its type and fills the dispatch
    // area exactly; a 32 KiB ring has room for it.
    EventQueue roomy(1 << 15);
    RecordingHandler b(m_Calls, "B", kTypeA);
    roomy.AddHandler(&b);
    big.assign(EventQueue::kMaxPayloadSize, 0);
    roomy.PostEvent(kTypeA, big.data(), static_cast<uint32_t>(big.size()));
    roomy.DispatchEvents();
    EXPECT_EQ(m_Calls.entries, (std::vector<TolvaStr>{"B:0"}));
}

TEST_F(EventQueueTest, TheOwnerDrainsAFullRingInsideItsPost)
{
    EventQueue queue(256);
    RecordingHandler a(m_Calls, "A", kTypeA);
    queue.AddHandler(&a);
    const uint32_t kPosts = 40; // 24 bytes a record: far more than 256 bytes
    for (uint32_t i = 0; i < kPosts; ++i)
        Post(queue, kTypeA, i);
    // The ring holds ten records, so a later post had to drain and call the handler. The records
    // posted after the last such drain are still queued, which keeps the count below 40.
    EXPECT_GT(m_Calls.entries.size(), 0u);
    EXPECT_LT(m_Calls.entries.size(), size_t(kPosts));
    queue.DispatchEvents();
    ASSERT_EQ(m_Calls.entries.size(), size_t(kPosts));
    // Drains inside posts and the final one together deliver each event once and in posting order.
    for (uint32_t i = 0; i < kPosts; ++i)
        EXPECT_EQ(m_Calls.entries[i], TolvaStr("A:") + std::to_string(i).c_str());
}

TEST_F(EventQueueTest, APayloadStaysUnchangedWhileItsHandlerPostsIntoAFullRing)
{
    // The handler's posts fill the ring, so the owner drains it inside them, calling this same
    // handler for the events it posted; its own payload must not change meanwhile.
    struct Poster : EventHandler
    {
        EventQueue* queue = nullptr;
        std::vector<uint32_t> nested;
        bool unchanged = false;
        void HandleEvent(const EventTypeId*, const void* payload) override
        {
            uint32_t before[2];
            std::memcpy(before, payload, sizeof(before));
            // Only the first event carries 1000. The nested ones, 0 to 39, return here without
            // posting, so the recursion goes no deeper.
            if (before[0] != 1000)
            {
                nested.push_back(before[0]);
                return;
            }
            for (uint32_t i = 0; i < 40; ++i)
            {
                // Neither word can equal its counterpart in {1000, 2000}, so a nested record
                // written over the outer payload would show in both.
                const uint32_t words[2] = {i, ~i};
                queue->PostEvent(kTypeA, words, sizeof(words));
            }
            uint32_t after[2];
            std::memcpy(after, payload, sizeof(after));
            unchanged = after[0] == before[0] && after[1] == before[1];
        }
        EventTypeId GetEventType() override { return kTypeA; }
        EventHandler* GetFinalHandler() override { return nullptr; }
    } poster;
    EventQueue queue(256);
    poster.queue = &queue;
    queue.AddHandler(&poster);
    const uint32_t first[2] = {1000, 2000};
    queue.PostEvent(kTypeA, first, sizeof(first));
    queue.DispatchEvents();
    EXPECT_TRUE(poster.unchanged);
    // Some of the 40 are handled inside the posts and the rest by the outer drain once the first
    // call returns, still in posting order.
    ASSERT_EQ(poster.nested.size(), 40u);
    for (uint32_t i = 0; i < 40; ++i)
        EXPECT_EQ(poster.nested[i], i);
}

TEST_F(EventQueueTest, AnotherThreadDropsItsPostAfterABoundedWaitOnAFullRing)
{
    EventQueue queue(256, 0.05);
    RecordingHandler a(m_Calls, "A", kTypeA);
    queue.AddHandler(&a);
    const uint32_t kPosts = 12; // 24 bytes a record: the ring holds ten
    std::thread poster([&queue] {
        for (uint32_t i = 0; i < kPosts; ++i)
            Post(queue, kTypeA, i);
    });
    // The owner is blocked in this join and drains nothing, so the posts after the tenth each wait
    // 0.05 s and are then dropped.
    poster.join();
    EXPECT_TRUE(Logged(LogType_Error, "dropped"));
    queue.DispatchEvents();
    ASSERT_GT(m_Calls.entries.size(), 0u);
    EXPECT_LT(m_Calls.entries.size(), size_t(kPosts));
    // A full ring costs the new event, not the queued ones, so the oldest is still first.
    EXPECT_EQ(m_Calls.entries.front(), "A:0");
}

TEST_F(EventQueueTest, AnotherThreadWaitsOnAFullRingForAsLongAsTheOwnerKeepsDraining)
{
    // The ring is full of ten events that take the owner 0.25 s each; the other thread's event
    // needs the whole ring, so it waits 2.5 s, far past the 1 s wait, while every event drained
    // frees space: it is not dropped.
    struct Handler : EventHandler
    {
        explicit Handler(EventTypeId handled) : type(handled) {}
        EventTypeId type;
        std::atomic<int> count{0};
        void HandleEvent(const EventTypeId* eventType, const void*) override
        {
            // Only kTypeA events are slow, so the time the ring takes to empty is 10 times 0.25 s.
            if (*eventType == kTypeA)
                Thread::Sleep(0.25);
            ++count;
        }
        EventTypeId GetEventType() override { return type; }
        EventHandler* GetFinalHandler() override { return nullptr; }
    } slow(kTypeA), whole(kTypeB);
    EventQueue queue(256, 1.0);
    queue.AddHandler(&slow);
    queue.AddHandler(&whole);
    for (uint32_t i = 0; i < 10; ++i)
        Post(queue, kTypeA, i); // 24 bytes a record: the ring holds ten
    std::atomic<bool> posted{false};
    std::thread poster([&queue, &posted] {
        const std::vector<uint8_t> payload(232, 0x5A); // with its type and header: the whole ring
        queue.PostEvent(kTypeB, payload.data(), static_cast<uint32_t>(payload.size()));
        // Set once the post returns, whether the event was queued or dropped; the count and the
        // log checked at the end tell which.
        posted = true;
    });
    EXPECT_TRUE(WaitUntil(
        [&] {
            // The test thread owns the queue, so it has to keep draining here; merely waiting for
            // the flag would leave the ring full until the post gave up.
            queue.DispatchEvents();
            return posted.load();
        },
        300.0));
    poster.join();
    // The flag may have been set after the last drain in the loop, with the event still in the
    // ring.
    queue.DispatchEvents();
    EXPECT_EQ(10, slow.count.load());
    EXPECT_EQ(1, whole.count.load());
    EXPECT_FALSE(Logged(LogType_Error, "dropped"));
}

TEST_F(EventQueueTest, ManyThreadsPostWhileTheOwnerDrains)
{
    const int kThreads = 4;
    const uint32_t kPerThread = 2000;
    struct Tally : EventHandler
    {
        // The index expected next from each poster. Events of different threads may interleave
        // freely, but those of one thread must keep their order.
        uint32_t next[kThreads] = {};
        int count = 0;
        bool inOrder = true;
        void HandleEvent(const EventTypeId*, const void* payload) override
        {
            uint32_t words[2];
            std::memcpy(words, payload, sizeof(words));
            inOrder = inOrder && words[1] == next[words[0]];
            // After {2, 5} the entry for thread 2 is 6; if {2, 7} came next, inOrder would turn
            // false and stay so.
            next[words[0]] = words[1] + 1;
            ++count;
        }
        EventTypeId GetEventType() override { return kTypeB; }
        EventHandler* GetFinalHandler() override { return nullptr; }
    } tally;
    // 8000 events of at least 24 bytes are far more than 4096 bytes can hold at once, so the posts
    // depend on the drains going on beside them.
    EventQueue queue(1 << 12);
    queue.AddHandler(&tally);
    // Set when the owner gives up, so that the posters stop instead of each waiting out a full
    // ring that is no longer drained.
    std::atomic<bool> stop{false};
    std::vector<std::thread> posters;
    for (uint32_t t = 0; t < kThreads; ++t)
        posters.emplace_back([&queue, &stop, t] {
            for (uint32_t i = 0; i < kPerThread && !stop.load(); ++i)
            {
                const uint32_t words[2] = {t, i};
                queue.PostEvent(kTypeB, words, sizeof(words));
            }
        });
    EXPECT_TRUE(WaitUntil(
        [&] {
            queue.DispatchEvents();
            // The tally needs no atomics: its handler runs inside DispatchEvents on this same
            // thread.
            return tally.count == int(kThreads * kPerThread);
        },
        300.0));
    stop = true;
    for (std::thread& poster : posters)
        poster.join();
    EXPECT_TRUE(tally.inOrder);
    EXPECT_FALSE(Logged(LogType_Error, "dropped"));
}

TEST_F(EventQueueTest, DestroyingAQueueWithQueuedEventsCallsNoHandler)
{
    // Declared outside the inner scope so that it outlives the queue it is registered with.
    RecordingHandler a(m_Calls, "A", kTypeA);
    {
        EventQueue queue(4096);
        queue.AddHandler(&a);
        Post(queue, kTypeA, 1);
        // Removing and adding again has to leave one clean registration; the event stays queued
        // meanwhile and is dropped with the queue.
        queue.RemoveHandler(&a);
        queue.AddHandler(&a);
    }
    EXPECT_TRUE(m_Calls.entries.empty());
}

TEST_F(EventQueueTest, TheGlobalQueueBelongsToTheThreadThatCreatedIt)
{
    EXPECT_EQ(GetGlobalEventQueue(), nullptr);
    CreateGlobalEventQueue(kMemManager);
    ASSERT_NE(GetGlobalEventQueue(), nullptr);
    EXPECT_EQ(GetGlobalEventQueue()->GetOwnerThread(), Thread::GetCurrentThreadID());
    EXPECT_EQ(TolvaEventQueueSystem_GetGlobalEventQueue(), GetGlobalEventQueue());

    // Starts non-null, so the null checked below can only come from the worker's call.
    EventQueueInterface* fromWorker = GetGlobalEventQueue();
    std::thread worker([&fromWorker] { fromWorker = TolvaEventQueueSystem_GetGlobalEventQueue(); });
    worker.join();
    EXPECT_EQ(fromWorker, nullptr);
    EXPECT_TRUE(Logged(LogType_Error, kGetGlobalEventQueueThreadError));

    DestroyGlobalEventQueue();
    EXPECT_EQ(GetGlobalEventQueue(), nullptr);
    // On the main thread the binding passes on the missing queue as null.
    EXPECT_EQ(TolvaEventQueueSystem_GetGlobalEventQueue(), nullptr);
    // A second destroy finds no queue and has to do nothing.
    DestroyGlobalEventQueue();

    EXPECT_STREQ(GetGlobalEventQueueMarker()->name, "GlobalEventQueue");
    EXPECT_EQ(GetGlobalEventQueueMarker()->group, kProfilerPlayerLoop);
}

TEST_F(EventQueueTest, ANativePluginRegistersAndPostsFromItsOwnThread)
{
    struct Unloader
    {
        void operator()(void* module) const { dlclose(module); }
    };
    // Declared before the queue, so the module is unloaded after the queue is destroyed and its
    // handler code stays mapped until then. An early return from a failed assertion unloads it
    // too.
    std::unique_ptr<void, Unloader> module(dlopen(TOLVA_EVENT_QUEUE_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL));
    ASSERT_NE(module, nullptr) << dlerror();
    auto setQueue = reinterpret_cast<TolvaSetEventQueueFunction>(dlsym(module.get(), "TolvaSetEventQueue"));
    auto start = reinterpret_cast<void (*)(int)>(dlsym(module.get(), "TestPluginStartPosting"));
    auto join = reinterpret_cast<void (*)()>(dlsym(module.get(), "TestPluginJoin"));
    auto received = reinterpret_cast<int (*)(int)>(dlsym(module.get(), "TestPluginReceived"));
    auto inOrder = reinterpret_cast<bool (*)()>(dlsym(module.get(), "TestPluginInOrder"));
    auto detach = reinterpret_cast<void (*)()>(dlsym(module.get(), "TestPluginDetach"));
    // dlsym gives null for a name it can't find; calling through one would crash, so all six are
    // checked first.
    ASSERT_TRUE(setQueue && start && join && received && inOrder && detach);

    EventQueue queue(1 << 16);
    setQueue(&queue);
    const int kEvents = 300;
    start(kEvents);
    EXPECT_TRUE(WaitUntil([&] {
        // This thread owns the queue, so events the plug-in posts reach handlers only through
        // these drains.
        queue.DispatchEvents();
        return received(0) == kEvents && received(1) == kEvents;
    }));
    join();
    // One more drain before the counts are read again, so an event delivered beyond the expected
    // 300 would show.
    queue.DispatchEvents();
    EXPECT_EQ(received(0), kEvents);
    EXPECT_EQ(received(1), kEvents);
    EXPECT_TRUE(inOrder());
    detach();
}
