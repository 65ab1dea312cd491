/*
 * Runs real threads through the life of a Thread object: start, naming, priority, quitting,
 * joining, sleeping and CPU time. Most tests that look at a live worker block it on a semaphore,
 * read its state from outside through its kernel id, then signal and join it. Tests that expect
 * logged errors, and the fork test, run in a child process and search the text it produced. The
 * hook recorders are plain globals, so the hooks are installed for one test only and removed after
 * its join.
 */
#include "Runtime/Threads/Thread.h"

#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/TestFixtures/CaptureLogInChild.h"
#include "Runtime/Threads/TestFixtures/ThreadTestSupport.h"
#include "Runtime/Threads/ThreadMemoryHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// What a worker saw of itself.
struct WorkerRecord
{
    Thread* thread = nullptr;
    // Keeps the worker alive while the test inspects its id, name or nice value; signal it before
    // a wait that joins, or that wait never ends.
    Semaphore release;
    std::atomic<ThreadId> seenId{0};
    std::atomic<bool> sawRunning{false};
    // Starts true, the opposite of what a worker should see, so that false proves the check ran.
    std::atomic<bool> sawMainThread{true};
    std::atomic<bool> entered{false};
};

// Takes every reading before it blocks. The test reads them after the join, when they are certain
// to be complete.
void* RecordAndWait(void* data)
{
    WorkerRecord* record = static_cast<WorkerRecord*>(data);
    record->seenId = Thread::GetCurrentThreadID();
    record->sawRunning = record->thread->IsRunning();
    record->sawMainThread = Thread::CurrentThreadIsMainThread();
    record->entered = true;
    record->release.WaitForSignal();
    return nullptr;
}

void* ReturnAtOnce(void* data)
{
    static_cast<WorkerRecord*>(data)->entered = true;
    return nullptr;
}

// Memory hook calls in the order they were made, with the thread that made them.
std::vector<std::string> gHookEvents;
// Index 0 is the thread that ran the initialize hook, index 1 the one that ran cleanup.
ThreadId gHookThreads[2];

void RecordThreadInitialize(size_t blockSize)
{
    gHookThreads[0] = Thread::GetCurrentThreadID();
    gHookEvents.push_back("initialize " + std::to_string(blockSize));
}

void RecordThreadCleanup()
{
    gHookThreads[1] = Thread::GetCurrentThreadID();
    gHookEvents.push_back("cleanup");
}

void* RecordEntryEvent(void*)
{
    gHookEvents.push_back("entry");
    return nullptr;
}

// Field 19 of a Linux thread's stat line is its nice value.
int ThreadNice(ThreadId id)
{
    return std::stoi(ReadThreadStatField(id, 19));
}

// Whether this process may give a thread of its own that nice value: one below the process's
// needs the privilege to raise priorities or a nice limit that allows it.
bool ThreadMayTakeNice(int nice)
{
    bool allowed = false;
    // On Linux setpriority with a thread id changes that thread alone, so the attempt is made on a
    // throwaway thread and the test process keeps its own nice value.
    std::thread probe([&] { allowed = setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice) == 0; });
    probe.join();
    return allowed;
}
}

TEST(Thread, NewThreadIsStoppedWithNormalPriorityAndNoName)
{
    Thread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled());
    EXPECT_EQ(kNormalPriority, thread.GetPriority());
    EXPECT_EQ(nullptr, thread.GetName());
    EXPECT_EQ(0u, thread.GetThread().GetThreadId());
}

TEST(Thread, EntryRunsBetweenTheMemoryHooksOnTheNewThread)
{
    gHookEvents.clear();
    SetThreadMemoryHooks({RecordThreadInitialize, RecordThreadCleanup});
    Thread thread;
    ASSERT_TRUE(thread.Run(RecordEntryEvent, nullptr));
    thread.WaitForExit();
    // Removed only after the join, because the worker calls the cleanup hook when its entry has
    // returned.
    SetThreadMemoryHooks({nullptr, nullptr});

    // One comparison covers both the order and the count: a hook that ran twice or not at all
    // changes the vector.
    EXPECT_EQ((std::vector<std::string>{"initialize 0", "entry", "cleanup"}), gHookEvents);
    EXPECT_EQ(thread.GetThread().GetThreadId(), gHookThreads[0]);
    EXPECT_EQ(thread.GetThread().GetThreadId(), gHookThreads[1]);
    EXPECT_NE(Thread::GetCurrentThreadID(), gHookThreads[0]);
}

TEST(Thread, RunPublishesTheWorkerIdAndTheWorkerIsNotTheMainThread)
{
    WorkerRecord record;
    Thread thread;
    record.thread = &thread;
    ASSERT_TRUE(thread.Run(RecordAndWait, &record));
    // Read straight after Run with no wait for the worker, so Run itself must have the id ready
    // when it returns.
    const ThreadId id = thread.GetThread().GetThreadId();
    EXPECT_NE(0u, id);
    EXPECT_NE(Thread::mainThreadId.load(), id);
    // The worker cannot have ended yet, because it is blocked on release or has still to reach it.
    EXPECT_TRUE(ThreadExists(id));
    record.release.Signal();
    thread.WaitForExit();

    EXPECT_EQ(id, record.seenId.load());
    EXPECT_TRUE(record.sawRunning);
    EXPECT_FALSE(record.sawMainThread);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
    EXPECT_TRUE(Thread::EqualsCurrentThreadID(Thread::mainThreadId));
    EXPECT_FALSE(Thread::EqualsCurrentThreadIDForAssert(id));
}

// Linux keeps 16 bytes for a thread name including the terminator. "TolvaSocketReader" has 17
// characters and loses its last two; the 13 of "Worker Thread" fit.
TEST(Thread, NameIsShownCutTo15Bytes)
{
    const struct
    {
        const char* name;
        const char* shown;
    } cases[] = {
        {"Worker Thread", "Worker Thread"},
        {"TolvaSocketReader", "TolvaSocketRead"},
        {"TolvaPreload", "TolvaPreload"},
    };
    for (const auto& c : cases)
    {
        WorkerRecord record;
        Thread thread;
        record.thread = &thread;
        thread.SetName(c.name);
        ASSERT_TRUE(thread.Run(RecordAndWait, &record));
        // Nothing waits for the worker between Run and this read, so the name must be in place
        // when Run returns.
        EXPECT_EQ(c.shown, ReadThreadName(thread.GetThread().GetThreadId())) << c.name;
        record.release.Signal();
        thread.WaitForExit();
    }
}

TEST(Thread, PriorityStoredBeforeRunIsAppliedWhenTheThreadStarts)
{
    const int baseNice = getpriority(PRIO_PROCESS, 0);
    const struct
    {
        ThreadPriority priority;
        int nice;
    } cases[] = {{kLowPriority, 10}, {kBelowNormalPriority, 5}};
    for (const auto& c : cases)
    {
        WorkerRecord record;
        Thread thread;
        record.thread = &thread;
        thread.SetPriority(c.priority);
        EXPECT_EQ(c.priority, thread.GetPriority());
        ASSERT_TRUE(thread.Run(RecordAndWait, &record));
        // Going below the current nice value may be refused, and the thread then keeps what it
        // inherited. With a base of 7 and a wanted 5, the result is 5 if allowed, otherwise max(7,
        // 5) = 7. A wanted 10 is reached either way.
        const int expected = ThreadMayTakeNice(c.nice) ? c.nice : std::max(baseNice, c.nice);
        EXPECT_EQ(expected, ThreadNice(thread.GetThread().GetThreadId()));
        record.release.Signal();
        thread.WaitForExit();
    }
}

TEST(Thread, SetPriorityAppliesAtOnceOnARunningThreadAndSkipsAnUnchangedValue)
{
    // From a raised base, the step to 5 could mean lowering the nice value, which may be refused.
    if (getpriority(PRIO_PROCESS, 0) > 0)
        GTEST_SKIP() << "the test process already runs with a raised nice value";
    WorkerRecord record;
    Thread thread;
    record.thread = &thread;
    ASSERT_TRUE(thread.Run(RecordAndWait, &record));
    const ThreadId id = thread.GetThread().GetThreadId();

    thread.SetPriority(kBelowNormalPriority);
    EXPECT_EQ(5, ThreadNice(id));
    // Changed behind the thread object's back: an unchanged priority must not reapply.
    ASSERT_EQ(0, setpriority(PRIO_PROCESS, id, 7));
    // The stored priority is already this one, so the 7 set from outside stays; reapplying would
    // bring back 5.
    thread.SetPriority(kBelowNormalPriority);
    EXPECT_EQ(7, ThreadNice(id));
    // A changed priority is applied again. Going from 7 to 10 only raises the nice value, which
    // needs no privilege.
    thread.SetPriority(kLowPriority);
    EXPECT_EQ(10, ThreadNice(id));

    record.release.Signal();
    thread.WaitForExit();
}

TEST(Thread, WaitForExitOnAThreadNeverRunOnlyClearsTheFlag)
{
    Thread thread;
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled());
}

// Two rounds on one object show that a join leaves it ready for another Run.
TEST(Thread, AThreadWhoseEntryReturnedIsJoinedAndCanRunAgain)
{
    WorkerRecord record;
    Thread thread;
    for (int run = 0; run < 2; ++run)
    {
        // Cleared each round, so the second run cannot pass on the first one's mark.
        record.entered = false;
        ASSERT_TRUE(thread.Run(ReturnAtOnce, &record));
        // The running flag drops when the entry is done, while the thread handle stays until the
        // join below. The two states are checked separately for that reason.
        ASSERT_TRUE(WaitUntil([&] { return !thread.IsRunning(); }));
        EXPECT_TRUE(record.entered);
        EXPECT_TRUE(thread.GetThread().HasThread());
        // With false no quit is signalled, which the check after it confirms.
        thread.WaitForExit(false);
        EXPECT_FALSE(thread.GetThread().HasThread());
        EXPECT_FALSE(thread.IsQuitSignaled());
    }
}

// The entry loops until it sees the quit flag, so a WaitForExit(true) that joined without
// signalling would hang here.
TEST(Thread, WaitForExitSignalsQuitToAPollingEntry)
{
    Thread thread;
    ASSERT_TRUE(thread.Run(
        [](void* data) -> void* {
            Thread* self = static_cast<Thread*>(data);
            while (!self->IsQuitSignaled())
                Thread::Sleep(0.0);
            return nullptr;
        },
        &thread));
    thread.WaitForExit(true);
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());
    // Signalling a thread that has already ended is harmless, and the flag stays set.
    thread.SignalQuit();
    EXPECT_TRUE(thread.IsQuitSignaled());
}

TEST(Thread, RunThatTheSystemRefusesReportsFailureAndIsNotRunning)
{
    const std::string log = CaptureLogInChild([] {
        WorkerRecord record;
        Thread thread;
        thread.SetName("TooLarge");
        // A stack larger than the address space cannot be mapped.
        const bool started = thread.Run(ReturnAtOnce, &record, size_t(1) << 50);
        // The results travel back as text, since variables changed in the child are not visible to
        // the parent.
        std::printf("started=%d running=%d entered=%d\n", started, thread.IsRunning(), record.entered.load());
        thread.WaitForExit();
    });
    EXPECT_NE(std::string::npos, log.find("started=0 running=0 entered=0")) << log;
    EXPECT_NE(std::string::npos, log.find("Failed to create thread 'TooLarge'")) << log;
}

TEST(Thread, JoiningItselfLogsAndDoesNotWait)
{
    const std::string log = CaptureLogInChild([] {
        Thread thread;
        thread.SetName("SelfJoiner");
        thread.Run(
            [](void* data) -> void* {
                // Runs on the thread that it asks to wait for; a real join here could never
                // finish.
                static_cast<Thread*>(data)->WaitForExit(false);
                return nullptr;
            },
            &thread);
        const ThreadId id = thread.GetThread().GetThreadId();
        // The thread let itself go; it must be gone before its object is.
        std::printf("ended=%d\n", WaitUntil([&] { return !ThreadExists(id); }));
        thread.WaitForExit();
    });
    EXPECT_NE(std::string::npos, log.find("***Thread 'SelfJoiner' tried to join itself!***")) << log;
    // The location is matched literally, so a change to the logged path or line number fails this
    // test.
    EXPECT_NE(std::string::npos, log.find("(Filename: Runtime/Threads/Winapi/PlatformThread Line: 108)")) << log;
    EXPECT_NE(std::string::npos, log.find("ended=1")) << log;
}

TEST(Thread, EarlyStoppedThreadIsNotWaitedForAndEndsOnItsOwn)
{
    // The thread still clears its running flag when it ends, so its object outlives the test.
    static WorkerRecord record;
    static Thread thread;
    record.thread = &thread;
    ASSERT_TRUE(thread.Run(RecordAndWait, &record));
    const ThreadId id = thread.GetThread().GetThreadId();
    // Clears the running flag while the entry is still blocked; the wait below must then return
    // without joining.
    thread.ExternalEarlySetRunningFalse();
    EXPECT_FALSE(thread.IsRunning());
    thread.WaitForExit(false); // returns although the entry is still blocked
    EXPECT_TRUE(ThreadExists(id));
    record.release.Signal();
    // Nobody joins this thread, so its end is seen by its kernel id disappearing.
    EXPECT_TRUE(WaitUntil([&] { return !ThreadExists(id); }));
}

// The fraction is dropped, not rounded: 0.0015 s is 1.5 ms and gives 1, 0.0009 s gives 0. Negative
// times give 0, and 1e12 s, which is 1e15 ms, is held at the largest 32-bit int.
TEST(Thread, SleepMillisecondsTruncatesAndYieldsBelowOneMillisecond)
{
    const struct
    {
        double seconds;
        int milliseconds;
    } cases[] = {{0.0, 0}, {1e-6, 0}, {0.0009, 0}, {0.0015, 1}, {0.25, 250}, {2.0, 2000}, {-1.0, 0}, {1e12, 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(c.milliseconds, Thread::SleepMilliseconds(c.seconds)) << c.seconds;
}

namespace
{
// The monotonic clock does not jump when the wall clock is set, so differences between readings
// are real elapsed time.
double MonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
}

TEST(Thread, SleepPreciselyWaitsTheFractionOfAMillisecondThatSleepDrops)
{
    // Sleep waits 2 ms for 2.7 ms, and yields for 0.7 ms; the precise sleep waits at least the whole.
    for (const double seconds : {0.0027, 0.0007})
    {
        const double start = MonotonicSeconds();
        Thread::SleepPrecisely(seconds);
        // Only a lower bound is checked, because the scheduler may wake a thread late by any
        // amount.
        EXPECT_GE(MonotonicSeconds() - start, seconds) << seconds;
    }
    // NaN compares false with every number, so a plain test for seconds <= 0 would let it through.
    for (const double seconds : {0.0, -1.0, std::nan("")})
        Thread::SleepPrecisely(seconds); // returns at once: nothing to wait for
}

TEST(Thread, RunningTimeCountsCpuTimeOfTheCallerAndOfOtherThreads)
{
    // The argument is a reading of the calling thread's CPU clock to reach, not a duration. That
    // is why the caller below passes before + 0.02, while a new thread, whose clock starts near 0,
    // can pass 0.1.
    auto spinFor = [](double seconds) {
        timespec now;
        do
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        while (now.tv_sec + now.tv_nsec * 1e-9 < seconds);
    };
    const double before = Thread::GetThreadRunningTime(Thread::GetCurrentThreadID());
    spinFor(before + 0.02);
    EXPECT_GE(Thread::GetThreadRunningTime(Thread::GetCurrentThreadID()), before + 0.02);

    struct Spinner
    {
        Semaphore spun;
        Semaphore release;
        void (*spin)(double);
    } spinner;
    // The unary plus turns the captureless lambda into a plain function pointer.
    spinner.spin = +spinFor;
    Thread thread;
    ASSERT_TRUE(thread.Run(
        [](void* data) -> void* {
            Spinner* s = static_cast<Spinner*>(data);
            s->spin(0.1);
            s->spun.Signal();
            // Stays alive after spinning, so that its CPU clock can still be read by id.
            s->release.WaitForSignal();
            return nullptr;
        },
        &spinner));
    spinner.spun.WaitForSignal();
    const double workerTime = Thread::GetThreadRunningTime(thread.GetThread().GetThreadId());
    // Half of the 0.1 s spun leaves room for a coarse clock. The upper bound catches a wrong unit:
    // 0.1 s given in milliseconds would read 100.
    EXPECT_GT(workerTime, 0.05);
    EXPECT_LT(workerTime, 10.0);
    spinner.release.Signal();
    thread.WaitForExit();
}

TEST(Thread, RunningTimeOfAnUnknownThreadIsZero)
{
    EXPECT_EQ(0.0, Thread::GetThreadRunningTime(0));
    // Far above the highest thread id Linux hands out, so no thread can have it.
    EXPECT_EQ(0.0, Thread::GetThreadRunningTime(0x7FFFFFF0u));
}

// A forked child goes on with a copy of the calling thread under a new kernel id, so an id
// remembered from before the fork would be wrong. gettid() asks the kernel and serves as the
// reference.
TEST(Thread, AForkedChildKnowsItsOwnIdAndKeepsItsMainThread)
{
    const ThreadId parentId = Thread::GetCurrentThreadID();
    const std::string log = CaptureLogInChild([&] {
        std::printf("own=%d main=%d differs=%d\n", Thread::GetCurrentThreadID() == ThreadId(gettid()),
                    Thread::CurrentThreadIsMainThread(), Thread::GetCurrentThreadID() != parentId);
    });
    EXPECT_NE(std::string::npos, log.find("own=1 main=1 differs=1")) << log;
}
