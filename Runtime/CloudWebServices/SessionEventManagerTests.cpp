/*
 * Drives the manager with a real job scheduler, a clock the tests move and a temporary archive
 * folder, then compares the folders and event records on disk with what a recording listener was
 * told. Events are added on the scheduler's thread, so a test drains the scheduler before it looks
 * at results. Listeners and some managers are locals that jobs reach through raw pointers, so
 * draining also has to come before they go out of scope. Expected records have the form length,
 * colon, flags, colon, data and line feed.
 */
#include "Runtime/CloudWebServices/CloudEventInfo.h"
#include "Runtime/CloudWebServices/CloudJobScheduler.h"
#include "Runtime/CloudWebServices/SessionEventManager.h"
#include "Runtime/CloudWebServices/TestFixtures/CloudTestSupport.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace
{
// Records what the manager tells it; takes (holds) the ready containers when asked to.
class RecordingListener : public SessionEventListener
{
public:
    explicit RecordingListener(bool hold = false) : m_Hold(hold) {}

    // Called from jobs while the test's thread may read the lists, so each access takes the mutex
    // and the getters return copies.
    void SetActiveFolder(SessionContainer& container) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_ActiveFolders.push_back(container.GetFolderName().c_str());
    }
    void OnContainerReady(SessionContainer& container) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The events are copied out as text during the call, because Flush resets a container that
        // is not held as soon as this returns. Two events "1" and "2" are recorded as "1,2".
        std::string events;
        for (size_t i = 0; i < container.GetEvents().Size(); ++i)
            events += std::string(i == 0 ? "" : ",") + std::string(container.GetEvents()[i].data);
        m_Ready.push_back(events);
        // Nothing here clears the mark again, so a held container stays occupied for the rest of
        // the test.
        if (m_Hold)
            container.m_Held = true;
    }
    std::vector<std::string> Ready()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Ready;
    }
    std::vector<std::string> ActiveFolders()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_ActiveFolders;
    }

private:
    bool m_Hold;
    std::mutex m_Mutex;
    std::vector<std::string> m_Ready;
    std::vector<std::string> m_ActiveFolders;
};

// Leaves the manager initialized but stopped, so each test picks its own limits in Start. Members
// are destroyed in reverse order: the manager goes before the scheduler, folder and clock it uses.
class SessionEventManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Scheduler.Initialize());
        ASSERT_TRUE(m_Manager.Initialize(m_Folder.Root(), &m_Scheduler));
    }
    void TearDown() override
    {
        // Closing only changes the state. The scheduler is shut down while the manager still
        // exists, because jobs hold a pointer to it.
        m_Manager.Close();
        m_Scheduler.Shutdown();
    }
    bool Queue(const char* data, uint32_t flags)
    {
        return m_Manager.QueueEvent(CloudEventInfo{data, flags});
    }
    std::vector<std::string> Folders() { return ListSessionFolders(m_Folder.Root().c_str()); }
    std::string EventsFile(const std::string& folder) { return TempDirectory::ReadFile(m_Folder.Path((folder + "/e").c_str())).c_str(); }

    FakeCloudClock m_Clock;
    TempDirectory m_Folder;
    CloudJobScheduler m_Scheduler;
    SessionEventManager m_Manager;
};
}

TEST_F(SessionEventManagerTest, StatesGateTheOperations)
{
    // Never initialized, so it is still kNotReady and refuses both calls, while the fixture's
    // manager refuses events because it is stopped.
    SessionEventManager fresh;
    EXPECT_FALSE(fresh.Start("{}", 1, 1));
    EXPECT_FALSE(fresh.QueueEvent(CloudEventInfo{"{}", 0}));
    EXPECT_FALSE(Queue("{}", 0));                    // stopped
    EXPECT_FALSE(m_Manager.Pause(false));
    EXPECT_FALSE(m_Manager.Initialize(m_Folder.Root(), &m_Scheduler));
    EXPECT_TRUE(m_Manager.Start("{}", 1, 1));
    // Returns true although the new maximum and time-out are not taken over.
    EXPECT_TRUE(m_Manager.Start("{\"other\":1}", 5, 5)); // started: no change
    EXPECT_TRUE(m_Manager.Pause(false));
    EXPECT_EQ(kPaused, m_Manager.GetState());
    EXPECT_TRUE(Queue("{}", 0));                     // paused still gathers
    EXPECT_TRUE(m_Manager.Stop());
    EXPECT_FALSE(m_Manager.Stop());
    EXPECT_TRUE(DrainScheduler(m_Scheduler));
    EXPECT_TRUE(m_Manager.Close());
    EXPECT_FALSE(m_Manager.Close());
}

// The maximum of events per container decides how many sessions the events make.
TEST_F(SessionEventManagerTest, TheMaximumDecidesTheFolders)
{
    struct Case
    {
        uint32_t maximum;
        size_t folders;
    };
    // With a maximum of 2, the second event flushes a container and the third stays in memory,
    // which makes one folder. With 10 nothing is flushed, so no folder appears. With 0 each
    // container is flushed at its first event, as with 1.
    for (const Case& test : {Case{1, 3}, Case{0, 3}, Case{2, 1}, Case{10, 0}})
    {
        TempDirectory folder;
        SessionEventManager manager;
        ASSERT_TRUE(manager.Initialize(folder.Root(), &m_Scheduler));
        ASSERT_TRUE(manager.Start("{\"session\":1}", test.maximum, 600));
        for (const char* data : {"{\"n\":1}", "{\"n\":2}", "{\"n\":3}"})
        {
            EXPECT_TRUE(manager.QueueEvent(CloudEventInfo{data, 0}));
        }
        // The local manager shares the fixture's scheduler, so its jobs must finish before it
        // leaves scope.
        ASSERT_TRUE(DrainScheduler(m_Scheduler));
        const std::vector<std::string> folders = ListSessionFolders(folder.Root().c_str());
        EXPECT_EQ(test.folders, folders.size()) << "maximum " << test.maximum;
        for (const std::string& name : folders)
            EXPECT_EQ("{\"session\":1}", TempDirectory::ReadFile(folder.Path((name + "/s").c_str())));
        manager.Close();
    }
}

// The folder is written at the first event although the container is far from its maximum of 10.
// The second event rewrites the same folder's events, and the listener hears of the folder once,
// since that call is made only while the container holds a single event.
TEST_F(SessionEventManagerTest, CacheImmediatelyWritesTheFolderWhileItFills)
{
    RecordingListener listener;
    m_Manager.SetListener(&listener);
    ASSERT_TRUE(m_Manager.Start("{\"session\":2}", 10, 600));
    ASSERT_TRUE(Queue("{\"first\":1}", kEventFlagCacheImmediately));
    ASSERT_TRUE(DrainScheduler(m_Scheduler));
    std::vector<std::string> folders = Folders();
    ASSERT_EQ(1u, folders.size());
    // The data is 11 bytes long and the flag's value is 2, hence "11:2:".
    EXPECT_EQ("11:2:{\"first\":1}\n", EventsFile(folders[0]));
    EXPECT_EQ(std::vector<std::string>{folders[0]}, listener.ActiveFolders());

    ASSERT_TRUE(Queue("{\"second\":2}", kEventFlagCacheImmediately));
    ASSERT_TRUE(DrainScheduler(m_Scheduler));
    EXPECT_EQ(folders, Folders());
    EXPECT_EQ("11:2:{\"first\":1}\n12:2:{\"second\":2}\n", EventsFile(folders[0]));
    EXPECT_EQ(1u, listener.ActiveFolders().size());
    EXPECT_TRUE(listener.Ready().empty());
}

// The high-priority event joins the container already filling and then completes it, so both
// events arrive together. The third event opens another container, which stays in memory and adds
// no folder.
TEST_F(SessionEventManagerTest, HighPriorityCompletesTheContainer)
{
    RecordingListener listener;
    m_Manager.SetListener(&listener);
    ASSERT_TRUE(m_Manager.Start("{}", 10, 600));
    ASSERT_TRUE(Queue("{\"a\":1}", 0));
    ASSERT_TRUE(Queue("{\"b\":1}", kEventFlagHighPriority));
    ASSERT_TRUE(Queue("{\"c\":1}", 0));
    ASSERT_TRUE(DrainScheduler(m_Scheduler));
    EXPECT_EQ(std::vector<std::string>{"{\"a\":1},{\"b\":1}"}, listener.Ready());
    const std::vector<std::string> folders = Folders();
    ASSERT_EQ(1u, folders.size());
    EXPECT_EQ("7:0:{\"a\":1}\n7:1:{\"b\":1}\n", EventsFile(folders[0]));
}

// Containers the listener holds stay in use: with all four held, an event finds none and is dropped.
TEST_F(SessionEventManagerTest, EventsFindingNoFreeContainerAreDropped)
{
    RecordingListener listener(true);
    m_Manager.SetListener(&listener);
    ASSERT_TRUE(m_Manager.Start("{}", 1, 600));
    // With a maximum of 1 each event completes a container. The fifth is accepted by the queue,
    // which cannot know yet that no container is free; the adding job drops it.
    for (const char* data : {"1", "2", "3", "4", "5"})
        ASSERT_TRUE(Queue(data, 0));
    ASSERT_TRUE(DrainScheduler(m_Scheduler));
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), listener.Ready());
    EXPECT_EQ(4u, Folders().size());
    // A dropped event still leaves the pending count, which would otherwise make a later Stop wait
    // for it.
    EXPECT_EQ(0, m_Manager.GetPendingJobCount());
}

// Stopped while events still wait for their jobs: the last of them writes the container, which
// no listener takes any more.
TEST_F(SessionEventManagerTest, StoppingWithEventsPendingStillWritesThem)
{
    RecordingListener listener;
    m_Manager.SetListener(&listener);
    ASSERT_TRUE(m_Manager.Start("{}", 10, 600));
    CloudLatch gate;
    // Blocks the scheduler's thread so that both events are certain to be pending when Stop is
    // called. They share one adding job, yet the count is 2 because it counts events.
    HoldScheduler(m_Scheduler, gate);
    ASSERT_TRUE(Queue("{\"a\":1}", 0));
    ASSERT_TRUE(Queue("{\"b\":1}", 0));
    EXPECT_EQ(2, m_Manager.GetPendingJobCount());
    ASSERT_TRUE(m_Manager.Stop());
    gate.Open();
    ASSERT_TRUE(DrainScheduler(m_Scheduler));
    const std::vector<std::string> folders = Folders();
    ASSERT_EQ(1u, folders.size());
    // The first event sees 2 - 0 pending and does not flush; the second sees 2 - 1 and writes
    // both.
    EXPECT_EQ("7:0:{\"a\":1}\n7:0:{\"b\":1}\n", EventsFile(folders[0]));
    EXPECT_TRUE(listener.Ready().empty());
}

// The time-out counts whole seconds of the real-time clock from the frame that first sees the
// armed container.
TEST_F(SessionEventManagerTest, TheTimeOutCompletesAContainer)
{
    RecordingListener listener;
    m_Manager.SetListener(&listener);
    ASSERT_TRUE(m_Manager.Start("{}", 10, 30));
    ASSERT_TRUE(Queue("{\"a\":1}", 0));
    // The timer is armed by the adding job, so it has to run before the first update can see the
    // container.
    ASSERT_TRUE(DrainScheduler(m_Scheduler));
    // Starts the time-out at the fake clock's 1000 seconds. At 1029.9 the elapsed time floors to
    // 29, below 30; the further 0.1 completes the thirtieth second.
    m_Manager.Update();
    FakeCloudClock::Now() += 29.9;
    m_Manager.Update();
    ASSERT_TRUE(DrainScheduler(m_Scheduler));
    EXPECT_TRUE(listener.Ready().empty());
    FakeCloudClock::Now() += 0.1;
    m_Manager.Update();
    // The update only schedules the flush; draining runs it.
    ASSERT_TRUE(DrainScheduler(m_Scheduler));
    EXPECT_EQ(std::vector<std::string>{"{\"a\":1}"}, listener.Ready());
}

// Nothing is pending by the time of Stop, so the flush comes from the job Stop schedules rather
// than from the last event. The empty folder list beforehand shows that the event was in memory
// only.
TEST_F(SessionEventManagerTest, StoppingWritesTheContainerStillFilling)
{
    RecordingListener listener;
    m_Manager.SetListener(&listener);
    ASSERT_TRUE(m_Manager.Start("{}", 10, 600));
    ASSERT_TRUE(Queue("{\"a\":1}", 0));
    ASSERT_TRUE(DrainScheduler(m_Scheduler));
    EXPECT_TRUE(Folders().empty());
    ASSERT_TRUE(m_Manager.Stop());
    ASSERT_TRUE(DrainScheduler(m_Scheduler));
    const std::vector<std::string> folders = Folders();
    ASSERT_EQ(1u, folders.size());
    EXPECT_EQ("7:0:{\"a\":1}\n", EventsFile(folders[0]));
    EXPECT_TRUE(listener.Ready().empty());
}

// Each queued event reaches the events file as its own record, whatever its bytes: line feeds, a
// leading "(n)", colons, an empty text and large flags (records worked by hand).
TEST_F(SessionEventManagerTest, QueuedEventsReachTheFileAsTheirRecords)
{
    ASSERT_TRUE(m_Manager.Start("{}", 10, 600));
    struct Case
    {
        const char* data;
        uint32_t flags;
    };
    // The flags value 4000000000 needs all 32 unsigned bits but is a multiple of 4, so neither the
    // high-priority flag 1 nor the cache flag 2 is set and the container keeps filling. The last
    // event carries 2 and is written early, with no listener set.
    for (const Case& event : {Case{"a\nb", 0}, Case{"(3){}", 0}, Case{"", 0}, Case{"1:2:", 4000000000u}, Case{"{\"n\":1}", 2}})
        ASSERT_TRUE(Queue(event.data, event.flags)) << event.data;
    ASSERT_TRUE(DrainScheduler(m_Scheduler));
    ASSERT_TRUE(m_Manager.Stop());
    ASSERT_TRUE(DrainScheduler(m_Scheduler));
    const std::vector<std::string> folders = Folders();
    ASSERT_EQ(1u, folders.size());
    // The length in front frames each record, so the line feed inside the first data and the
    // colons in the fourth are plain content. The empty event still has its own record, "0:0:" and
    // a line feed.
    EXPECT_EQ("3:0:a\nb\n5:0:(3){}\n0:0:\n4:4000000000:1:2:\n7:2:{\"n\":1}\n", EventsFile(folders[0]));
}

// A scheduler that is not running refuses the adding job: the event is not queued and nothing is
// left pending.
TEST_F(SessionEventManagerTest, ARefusedJobLeavesNothingPending)
{
    // Left uninitialized, so it refuses jobs.
    CloudJobScheduler idle;
    SessionEventManager manager;
    ASSERT_TRUE(manager.Initialize(m_Folder.Root(), &idle));
    ASSERT_TRUE(manager.Start("{}", 10, 600));
    EXPECT_FALSE(manager.QueueEvent(CloudEventInfo("{\"a\":1}", 0)));
    // The first refusal also cleared the scheduled mark; otherwise this event would be accepted
    // and wait for a job that does not exist. Its group bytes have to be skipped when the
    // discarded events are counted.
    EXPECT_FALSE(manager.QueueEvent(CloudEventInfo("{\"b\":1}", 1, "level")));
    EXPECT_EQ(0, manager.GetPendingJobCount());
    manager.Close();
}
