/*
 * Checks that the message loop runs queued messages in posting order, destroys them and takes
 * their nodes back into its free list. Test messages write their runs, and RecordingMessage also
 * its destruction, into a journal owned by the test, which is then compared with what was posted.
 * The last test drives the process-wide loop in a child process; the others build a loop on the
 * stack and act as its main thread.
 */
#include "Runtime/Misc/MessageLoop.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Misc/ConcurrentFreeList.h"
#include "Runtime/Threads/TestFixtures/ThreadTestSupport.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Records its runs and destruction in a shared journal.
struct Journal
{
    // A plain vector: Run pushes to it on the draining thread, and the tests read it on that same
    // thread.
    std::vector<int> runs;
    std::atomic<int> runCount{0};
    // Atomic, since a post that gets no node destroys its message on the posting thread.
    std::atomic<int> destroyed{0};
};

class RecordingMessage : public MessageLoopMessage
{
public:
    RecordingMessage(Journal& journal, int id) : m_Journal(journal), m_Id(id) {}
    ~RecordingMessage() override { ++m_Journal.destroyed; }
    void Run() override
    {
        m_Journal.runs.push_back(m_Id);
        ++m_Journal.runCount;
    }

private:
    Journal& m_Journal;
    int m_Id;
};

// Posts a follow-up message the first time it runs.
class ChainingMessage : public MessageLoopMessage
{
public:
    ChainingMessage(MessageLoop& loop, Journal& journal) : m_Loop(loop), m_Journal(journal) {}
    // Journals 0 itself and leaves 1 to the follow-up, so the order of both runs can be read from
    // the journal.
    void Run() override
    {
        m_Journal.runs.push_back(0);
        m_Loop.PostMessage(TOLVA_NEW(RecordingMessage, kMemMessageLoop)(m_Journal, 1));
    }

private:
    MessageLoop& m_Loop;
    Journal& m_Journal;
};

// The result must go to a loop, which then owns and frees it; hence the kMemMessageLoop label.
MessageLoopMessage* NewMessage(Journal& journal, int id)
{
    return TOLVA_NEW(RecordingMessage, kMemMessageLoop)(journal, id);
}
}

TEST(MessageLoopTest, DrainingAnEmptyLoopDoesNothing)
{
    MessageLoop loop;
    EXPECT_EQ(loop.GetFreeList().GetSpareCount(), ConcurrentFreeList::kInitialNodes);
    loop.ProcessMessages();
    EXPECT_EQ(loop.GetFreeList().GetSpareCount(), ConcurrentFreeList::kInitialNodes);
}

TEST(MessageLoopTest, RunsMessagesInOrderThenDestroysThemAndRecyclesTheirNodes)
{
    for (int count : {3, 8, 20})
    {
        MessageLoop loop;
        Journal journal;
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(loop.PostMessage(NewMessage(journal, i)));
        EXPECT_EQ(journal.runCount, 0);
        loop.ProcessMessages();
        std::vector<int> expected(count);
        for (int i = 0; i < count; ++i)
            expected[i] = i;
        EXPECT_EQ(journal.runs, expected);
        EXPECT_EQ(journal.destroyed, count);
        // Beyond kInitialNodes the loop has to make extra nodes, and these stay in the free list
        // after the drain, hence the maximum.
        EXPECT_EQ(loop.GetFreeList().GetSpareCount(), std::max<int>(ConcurrentFreeList::kInitialNodes, count)) << count;
    }
}

TEST(MessageLoopTest, AMessagePostedWhileDrainingRunsInTheSameDrain)
{
    MessageLoop loop;
    Journal journal;
    loop.PostMessage(TOLVA_NEW(ChainingMessage, kMemMessageLoop)(loop, journal));
    loop.ProcessMessages();
    EXPECT_EQ(journal.runs, (std::vector<int>{0, 1}));
}

TEST(MessageLoopTest, MessagesQueuedAtDestructionAreDestroyedWithoutRunning)
{
    // Declared outside the loop's block, because the loop's destructor destroys the messages and
    // their destructors still write to the journal.
    Journal journal;
    {
        MessageLoop loop;
        for (int i = 0; i < 3; ++i)
            loop.PostMessage(NewMessage(journal, i));
    }
    EXPECT_EQ(journal.runCount, 0);
    EXPECT_EQ(journal.destroyed, 3);
}

TEST(MessageLoopTest, ThreadsPostWhileTheMainThreadDrains)
{
    const int kThreads = 4;
    const int kPerThread = 500;
    MessageLoop loop;
    Journal journal;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&loop, &journal, t] {
            for (int i = 0; i < kPerThread; ++i)
                loop.PostMessage(NewMessage(journal, t * kPerThread + i));
        });
    // The condition itself drains, so each poll makes progress while the posters are still
    // running.
    EXPECT_TRUE(WaitUntil([&] {
        loop.ProcessMessages();
        return journal.runCount == kThreads * kPerThread;
    }));
    // Joined even when the wait failed: destroying a joinable std::thread would terminate the
    // process.
    for (std::thread& poster : posters)
        poster.join();
    loop.ProcessMessages();
    std::vector<int> runs = journal.runs;
    std::sort(runs.begin(), runs.end());
    // Posters interleave, so only the set of ids is fixed: thread 2's message 10 has id 2 * 500 +
    // 10 = 1010. After sorting, the right size and runs[i] == i together rule out lost and doubled
    // messages.
    ASSERT_EQ(runs.size(), size_t(kThreads * kPerThread));
    for (int i = 0; i < kThreads * kPerThread; ++i)
        ASSERT_EQ(runs[i], i);
}

TEST(MessageLoopTest, TheProcessLoopLivesFromTheInitPassToTheCleanupPass)
{
    // The registry passes touch every file-scope object of the process: run them in a child that
    // starts afresh, whatever other tests of this process ran before.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the child executes the test binary anew instead of continuing from a fork of
    // the current state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells which step failed: 1 for a loop before the init pass, 2 for none after
    // it, 3 for wrong runs, 4 for a loop left after cleanup.
    EXPECT_EXIT(
        {
            if (GetMessageLoop() != nullptr)
                _exit(1);
            ExecuteInitializations();
            MessageLoop* loop = GetMessageLoop();
            if (loop == nullptr)
                _exit(2);
            Journal journal;
            loop->PostMessage(NewMessage(journal, 7));
            loop->ProcessMessages();
            if (journal.runs != std::vector<int>{7})
                _exit(3);
            ExecuteCleanups();
            _exit(GetMessageLoop() == nullptr ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}
