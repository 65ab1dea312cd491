/*
 * Tests the job queue with real threads: worker count and priority, jobs that schedule jobs,
 * callback order, and final shutdown. Jobs and callbacks append text to a Record passed as user
 * data, and the tests compare its entries. Where workers are involved, a test waits on the Record
 * for the expected number of entries before reading them.
 */
#include "Runtime/AssetBundles/BackgroundJobQueue.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// What the jobs and callbacks did, with a wait for a count of records.
struct Record
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> entries;
    // Set by tests whose job or callback schedules further work; the others leave it null.
    BackgroundJobQueue* queue = nullptr;

    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back(entry);
        changed.notify_all();
    }
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate is checked before waiting, so entries added earlier count and spurious
        // wake-ups do not. After 30 seconds without enough entries the result is false, so a lost
        // job fails the test instead of hanging it.
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return entries.size() >= count; });
    }
};

std::string ThreadName()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

void SecondJob(void* user)
{
    static_cast<Record*>(user)->Add("second on " + ThreadName());
}

void FirstJob(void* user)
{
    Record* record = static_cast<Record*>(user);
    // Recorded before the second job is scheduled, which fixes the order of the entries even when
    // another worker picks that job up at once.
    record->Add("first on " + ThreadName());
    record->queue->ScheduleBackgroundJob(SecondJob, record);
}

void CallbackA(void* user) { static_cast<Record*>(user)->Add("a"); }
void CallbackC(void* user) { static_cast<Record*>(user)->Add("c"); }
void CallbackB(void* user)
{
    Record* record = static_cast<Record*>(user);
    record->Add("b");
    // Queued while the current batch is running, so "c" must not appear until the next
    // RunMainThreadCallbacks.
    record->queue->AddMainThreadCallback(CallbackC, record);
}
}

TEST(BackgroundJobQueue, OneLowPriorityWorkerPerLogicalProcessor)
{
    BackgroundJobQueue queue;
    ASSERT_TRUE(queue.StartWorkers());
    EXPECT_FALSE(queue.StartWorkers()) << "already running";
    ASSERT_NE(nullptr, queue.GetJobQueue());
    EXPECT_EQ(unsigned(sysconf(_SC_NPROCESSORS_ONLN)), queue.GetJobQueue()->GetThreadCount());
    EXPECT_EQ(kLowPriority, queue.GetJobQueue()->GetWorkerThread(0)->GetPriority());
}

TEST(BackgroundJobQueue, AJobScheduledFromAWorkerRunsToo)
{
    BackgroundJobQueue queue;
    queue.StartWorkers();
    Record record;
    record.queue = &queue;
    queue.ScheduleBackgroundJob(FirstJob, &record);
    // Both jobs have added their entries once this returns true, so the entries can be read below
    // without the mutex.
    ASSERT_TRUE(record.WaitFor(2));
    EXPECT_EQ("first on BgWorker", record.entries[0]);
    EXPECT_EQ("second on BgWorker", record.entries[1]);
}

TEST(BackgroundJobQueue, MainThreadCallbacksRunInOrderAndLaterOnesNextTime)
{
    BackgroundJobQueue queue;
    queue.StartWorkers();
    Record record;
    record.queue = &queue;
    queue.AddMainThreadCallback(CallbackA, &record);
    std::thread other([&] { queue.AddMainThreadCallback(CallbackB, &record); });
    // Joining before the callbacks run ensures that B is queued, and queued after A, so the order
    // "a", "b" is certain.
    other.join();
    queue.RunMainThreadCallbacks();
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), record.entries);
    queue.RunMainThreadCallbacks();
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), record.entries);
}

TEST(BackgroundJobQueue, ShutdownIsFinal)
{
    BackgroundJobQueue queue;
    queue.StartWorkers();
    Record record;
    queue.ShutdownWorkers();
    // A second shutdown must do nothing; the destructor makes a third call.
    queue.ShutdownWorkers();
    EXPECT_FALSE(queue.IsRunning());
    EXPECT_FALSE(queue.StartWorkers()) << "nothing restarts the workers";
    queue.ScheduleBackgroundJob(CallbackA, &record);
    queue.AddMainThreadCallback(CallbackA, &record);
    // The job was dropped when it was scheduled. The callback is still in the list, but a stopped
    // queue does not run it, so the record stays empty.
    queue.RunMainThreadCallbacks();
    EXPECT_TRUE(record.entries.empty());
}

TEST(BackgroundJobQueue, TheProcessQueueIsMadeOnce)
{
    BackgroundJobQueue& queue = GetBackgroundJobQueue();
    // Comparing addresses shows that the second call returns the existing instance instead of
    // creating another.
    EXPECT_EQ(&queue, &GetBackgroundJobQueue());
    EXPECT_TRUE(queue.IsRunning());
}
