/*
 * These tests check what a CloudServiceListener hears from a handler, and on which thread. The
 * fixture attaches one recording listener to an analytics handler. Reports of fetched files come
 * on the test's own thread while it pumps Update; reports of restores come on the scheduler thread
 * and are gathered under a mutex. A test therefore waits for the download queue, the scheduler or
 * Close to finish before it compares the recorded calls.
 */
#include "Runtime/CloudWebServices/CloudServiceHandler.h"
#include "Runtime/CloudWebServices/CloudServiceListener.h"
#include "Runtime/CloudWebServices/TestFixtures/CloudTestSupport.h"
#include "Runtime/Network/TestFixtures/LoopbackHttpServer.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Holds its own copies of the strings, because the test looks at them after the callback has
// returned.
struct ServerFileSavedCall
{
    std::string fileName;
    std::string entityTag;
    bool changed;
    int responseCode;
};

struct FileRestoredCall
{
    std::string fileName;
    std::string content;
    bool success;
    // The thread the callback ran on, compared later with the test's own thread.
    std::thread::id thread;
};

// Records what the handler tells it; restores arrive on the scheduler thread.
class RecordingServiceListener : public CloudServiceListener
{
public:
    void OnServerFileSaved(const TolvaStr& fileName, const TolvaStr& entityTag, bool changed, int responseCode) override
    {
        saved.push_back(ServerFileSavedCall{fileName.c_str(), entityTag.c_str(), changed, responseCode});
        // Closes the handler from inside its own callback, while its Update is still on the stack.
        // The pointer is null unless a test sets it.
        if (closeOnSaved != nullptr)
            closeOnSaved->Close();
    }
    void OnFileRestored(const TolvaStr& fileName, const TolvaStr& content, bool success) override
    {
        // The scheduler thread writes the list while the test thread may be reading it through
        // Restored.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Restored.push_back(FileRestoredCall{fileName.c_str(), content.c_str(), success, std::this_thread::get_id()});
    }
    // Returns a copy made under the lock, so a test can walk through it while further restores
    // arrive.
    std::vector<FileRestoredCall> Restored()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Restored;
    }

    std::vector<ServerFileSavedCall> saved;
    // Not owned; set by the test that needs the handler closed on the first report.
    CloudServiceHandler* closeOnSaved = nullptr;

private:
    std::mutex m_Mutex;
    std::vector<FileRestoredCall> m_Restored;
};

class ListenerTest : public ::testing::Test
{
protected:
    ListenerTest() : m_Handler(m_Folder.Root(), nullptr)
    {
        m_Handler.SetServiceType(kAnalytics);
        m_Handler.SetListener(&m_Listener);
    }
    // Closing runs the restores still queued, and these call the listener, so it has to happen
    // while all members are alive.
    ~ListenerTest() override { m_Handler.Close(); }

    std::string ServiceFile(const char* name) const
    {
        return m_Folder.Path((std::string("Tolva/p/Analytics/") + name).c_str()).c_str();
    }
    // A finished download leaves the queue before its callbacks run, but on this same thread. Once
    // the count is seen as zero between two Updates, the last report has been made.
    bool PumpDownloads()
    {
        return PumpUntil([&] { m_Handler.Update(); }, [&] { return m_Handler.GetQueuedDownloadCount() == 0; });
    }

    TempDirectory m_Folder;
    // Declared before the handler so that it is destroyed after it: the handler keeps a plain
    // pointer to the listener.
    RecordingServiceListener m_Listener;
    CloudServiceHandler m_Handler;
};
}

// The listener hears of each fetched file after its answer, in the order asked: the server's tag,
// whether it differs from the one the request sent as "If-None-Match", and the status.
TEST_F(ListenerTest, EachFetchedFileIsReportedWithItsTagAndCode)
{
    LoopbackHttpServer server([](const HttpExchange& exchange) {
        HttpAnswer answer;
        if (exchange.path == "/newer")
            answer = HttpAnswer{200, {{"ETag", "\"v2\""}}, "second version"};
        else if (exchange.path == "/same")
            answer = HttpAnswer{304, {{"ETag", "\"v1\""}}, ""};
        else if (exchange.path == "/untagged")
            answer = HttpAnswer{200, {}, "no tag"};
        else
            answer = HttpAnswer{404, {}, "not here"};
        return answer;
    });
    ASSERT_TRUE(m_Handler.Initialize("p"));
    ASSERT_TRUE(m_Handler.SaveFile("same", "first version"));
    ASSERT_TRUE(m_Handler.SaveFile("gone", "kept content"));
    // Sent with three of the four downloads; "untagged" goes out without it, so it has no tag to
    // compare.
    const std::vector<TolvaStr> asked = {"If-None-Match", "\"v1\""};
    ASSERT_TRUE(m_Handler.SaveFileFromServer("newer", server.Url("/newer").c_str(), asked, nullptr, ""));
    ASSERT_TRUE(m_Handler.SaveFileFromServer("same", server.Url("/same").c_str(), asked, nullptr, ""));
    ASSERT_TRUE(m_Handler.SaveFileFromServer("untagged", server.Url("/untagged").c_str(), {}, nullptr, ""));
    ASSERT_TRUE(m_Handler.SaveFileFromServer("gone", server.Url("/gone").c_str(), asked, nullptr, ""));
    ASSERT_TRUE(PumpDownloads());

    struct ExpectedSave
    {
        const char* fileName;
        const char* entityTag;
        bool changed;
        int responseCode;
        const char* content;
    };
    // The changed flag follows the tags, not the status. Only "same" gets back the tag it sent, so
    // only it is false. "gone" is a 404 without a tag and still counts as changed, though its file
    // keeps the earlier content. A listener must therefore look at the response code as well.
    const ExpectedSave expected[] = {
        {"newer", "\"v2\"", true, 200, "second version"},
        {"same", "\"v1\"", false, 304, "first version"},
        {"untagged", "", true, 200, "no tag"},
        {"gone", "", true, 404, "kept content"},
    };
    ASSERT_EQ(4u, m_Listener.saved.size());
    for (size_t i = 0; i < 4; ++i)
    {
        const ServerFileSavedCall& call = m_Listener.saved[i];
        EXPECT_EQ(expected[i].fileName, call.fileName) << i;
        EXPECT_EQ(expected[i].entityTag, call.entityTag) << i;
        EXPECT_EQ(expected[i].changed, call.changed) << i;
        EXPECT_EQ(expected[i].responseCode, call.responseCode) << i;
        // The content is read from disk, so each report is checked against what really happened to
        // the file.
        EXPECT_EQ(expected[i].content, TempDirectory::ReadFile(ServiceFile(expected[i].fileName).c_str())) << i;
    }
    // Fetching a file does not count as restoring it.
    EXPECT_TRUE(m_Listener.Restored().empty());
}

// A listener that closes the handler when told of a file stops the downloads still queued.
TEST_F(ListenerTest, ClosingFromTheListenerDropsTheQueuedDownloads)
{
    LoopbackHttpServer server([](const HttpExchange&) { return HttpAnswer{200, {}, "body"}; });
    ASSERT_TRUE(m_Handler.Initialize("p"));
    m_Listener.closeOnSaved = &m_Handler;
    ASSERT_TRUE(m_Handler.SaveFileFromServer("first", server.Url("/first").c_str(), {}, nullptr, ""));
    // Queued behind the first download, so it is still waiting when the listener closes the
    // handler.
    ASSERT_TRUE(m_Handler.SaveFileFromServer("second", server.Url("/second").c_str(), {}, nullptr, ""));
    // Waits for the report itself; the close happens inside that callback, so it is complete when
    // the loop ends.
    ASSERT_TRUE(PumpUntil([&] { m_Handler.Update(); }, [&] { return !m_Listener.saved.empty(); }));
    EXPECT_FALSE(m_Handler.IsInitialized());
    EXPECT_EQ(0u, m_Handler.GetQueuedDownloadCount());
    // On a closed handler Update does no more than ask to leave the update list.
    EXPECT_TRUE(m_Handler.Update());
    ASSERT_EQ(1u, m_Listener.saved.size());
    EXPECT_EQ("first", m_Listener.saved[0].fileName);
    const std::vector<HttpExchange> requests = server.Requests();
    // The server saw one request, so the second download was dropped before it was sent, not
    // merely left unreported.
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("/first", requests[0].path);
}

// Restores run on the scheduler thread in the order asked, and end with the file's whole content
// or a failure with no content.
TEST_F(ListenerTest, RestoresEndOnTheSchedulerThreadInOrder)
{
    ASSERT_TRUE(m_Handler.Initialize("p"));
    ASSERT_TRUE(m_Handler.SaveFile("config", "{\"enabled\":true}\nsecond line"));
    ASSERT_TRUE(m_Handler.SaveFile("empty", "", 0));
    // Asking for "config" again after two failures shows that a failure neither stops the later
    // restores nor leaves its empty content behind.
    for (const char* name : {"config", "missing", "empty", "config"})
        ASSERT_TRUE(m_Handler.RestoreFileAsync(name)) << name;
    // Without this wait the list could still be short when it is read.
    ASSERT_TRUE(DrainScheduler(m_Handler.GetScheduler()));

    struct ExpectedRestore
    {
        const char* fileName;
        const char* content;
        bool success;
    };
    const ExpectedRestore expected[] = {
        {"config", "{\"enabled\":true}\nsecond line", true},
        {"missing", "", false},
        {"empty", "", false},
        {"config", "{\"enabled\":true}\nsecond line", true},
    };
    const std::vector<FileRestoredCall> restored = m_Listener.Restored();
    ASSERT_EQ(4u, restored.size());
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expected[i].fileName, restored[i].fileName) << i;
        EXPECT_EQ(expected[i].content, restored[i].content) << i;
        EXPECT_EQ(expected[i].success, restored[i].success) << i;
        // No restore may run on the calling thread, and all of them must share one other thread,
        // which is what keeps their order.
        EXPECT_NE(std::this_thread::get_id(), restored[i].thread) << i;
        EXPECT_EQ(restored[0].thread, restored[i].thread) << i;
    }
}

// Nothing is scheduled for a closed handler or a name outside the service folder; without a
// listener a restore still runs and tells no one.
TEST_F(ListenerTest, RefusedRestoresAndRestoresWithoutAListenerTellNoOne)
{
    // The handler has no project yet, so even a plain name is refused.
    EXPECT_FALSE(m_Handler.RestoreFileAsync("config"));
    ASSERT_TRUE(m_Handler.Initialize("p"));
    ASSERT_TRUE(m_Handler.SaveFile("config", "value"));
    // "../Analytics/config" would lead back to the very file just saved and is refused all the
    // same: the rule is about the name, not about where the path ends up.
    for (const char* name : {"", "..", "../Analytics/config", "sub/config", "/etc/hostname"})
        EXPECT_FALSE(m_Handler.RestoreFileAsync(name)) << name;
    m_Handler.SetListener(nullptr);
    EXPECT_TRUE(m_Handler.RestoreFileAsync("config"));
    ASSERT_TRUE(DrainScheduler(m_Handler.GetScheduler()));
    // Covers the refused names too: a refusal shows only in the return value and is not reported
    // as a failed restore.
    EXPECT_TRUE(m_Listener.Restored().empty());

    m_Handler.SetListener(&m_Listener);
    EXPECT_TRUE(m_Handler.RestoreFileAsync("config"));
    ASSERT_TRUE(DrainScheduler(m_Handler.GetScheduler()));
    const std::vector<FileRestoredCall> restored = m_Listener.Restored();
    // One call, not two: the restore that ran without a listener is not delivered afterwards.
    ASSERT_EQ(1u, restored.size());
    EXPECT_EQ("value", restored[0].content);
}

// A restore still queued when the handler closes runs during the close and ends as a failure.
TEST_F(ListenerTest, ARestoreQueuedAtCloseEndsAsAFailure)
{
    ASSERT_TRUE(m_Handler.Initialize("p"));
    ASSERT_TRUE(m_Handler.SaveFile("config", "value"));
    CloudLatch gate;
    // Keeps the scheduler busy until the gate opens, so the restore asked for next has to stay in
    // the queue.
    HoldScheduler(m_Handler.GetScheduler(), gate);
    ASSERT_TRUE(m_Handler.RestoreFileAsync("config"));
    // Close waits for the scheduler, which waits for the gate, so another thread must open it or
    // the test would hang. It does so only once the handler is no longer initialised; opened
    // earlier, the restore could still read "value" and succeed.
    std::thread opener([&] {
        while (m_Handler.IsInitialized())
            std::this_thread::yield();
        gate.Open();
    });
    EXPECT_TRUE(m_Handler.Close());
    opener.join();
    // No drain is needed, since Close returns only after the queued restore has ended.
    const std::vector<FileRestoredCall> restored = m_Listener.Restored();
    ASSERT_EQ(1u, restored.size());
    EXPECT_EQ("config", restored[0].fileName);
    EXPECT_EQ("", restored[0].content);
    EXPECT_FALSE(restored[0].success);
}
