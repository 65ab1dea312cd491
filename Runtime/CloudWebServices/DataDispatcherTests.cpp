#include "Runtime/CloudWebServices/CloudEventInfo.h"
#include "Runtime/CloudWebServices/CloudServiceHandler.h"
#include "Runtime/CloudWebServices/TestFixtures/CloudTestSupport.h"
#include "Runtime/Network/TestFixtures/LoopbackHttpServer.h"
#include "Runtime/VirtualFileSystem/LocalFileFaults.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace
{
// A handler of the analytics type on a temporary persistent-data folder, posting to a loopback
// server that answers the posts to "/events" in turn with the statuses the test lists (200 once
// the list is used up); "/moved" redirects there, "/moved-away" to a path that answers 404.
class DispatcherTest : public ::testing::Test
{
protected:
    DispatcherTest()
        : m_Server([this](const HttpExchange& exchange) { return Answer(exchange); }), m_Handler(m_Folder.Root(), nullptr)
    {
        m_Handler.SetServiceType(kAnalytics);
    }
    ~DispatcherTest() override { m_Handler.Close(); }

    HttpAnswer Answer(const HttpExchange& exchange)
    {
        HttpAnswer answer;
        if (exchange.path == "/moved" || exchange.path == "/moved-away")
        {
            answer.status = 302;
            answer.headers = {{"Location", exchange.path == "/moved" ? "/events" : "/nothing"}};
        }
        else if (exchange.path == "/nothing")
            answer.status = 404;
        else
        {
            const size_t index = m_Posted++;
            answer.status = index < m_Statuses.size() ? m_Statuses[index] : 200;
        }
        return answer;
    }

    void Start(CloudServiceConfig config, uint32_t maxEvents = 10)
    {
        ASSERT_TRUE(m_Handler.Initialize("project"));
        ASSERT_TRUE(m_Handler.StartEventHandler("{\"session\":3}", int(maxEvents), 600));
        if (config.eventsEndPoint.empty())
            config.eventsEndPoint = m_Server.Url("/events").c_str();
        ASSERT_TRUE(m_Handler.StartEventDispatcher(config, {{"X-Game", "dispatch"}}));
    }
    void Queue(const char* data, uint32_t flags, const char* group = "")
    {
        EXPECT_TRUE(m_Handler.QueueEvent(CloudEventInfo{data, flags, group}));
    }
    // Frames until the server has seen that many requests and the dispatcher waits for a retry.
    bool PumpUntilWaiting(size_t requests)
    {
        return PumpUntil([this] { m_Handler.Update(); },
                         [&] { return m_Server.Requests().size() >= requests && m_Handler.GetDispatcher().GetPendingDelay() != 0; });
    }
    // Frames until the server has seen that many requests and the dispatcher is idle, its jobs run.
    bool PumpUntilIdle(size_t requests)
    {
        return PumpUntil([this] { m_Handler.Update(); }, [&] {
            return m_Server.Requests().size() >= requests && DrainScheduler(m_Handler.GetScheduler()) && m_Handler.GetDispatcher().IsIdle();
        });
    }
    // Frames for a while after the clock moved, so that a retry that is due would have been sent.
    void PumpAFewFrames()
    {
        for (int i = 0; i < 20; ++i)
        {
            m_Handler.Update();
            DrainScheduler(m_Handler.GetScheduler());
        }
    }
    std::vector<std::string> ArchivedFolders() { return ListSessionFolders(m_Handler.GetArchiveFolder().c_str()); }
    static std::string Header(const HttpExchange& exchange, const char* name)
    {
        const std::string* value = exchange.Header(name);
        return value != nullptr ? *value : "(none)";
    }

    FakeCloudClock m_Clock;
    TempDirectory m_Folder;
    std::atomic<size_t> m_Posted{0};
    std::vector<int> m_Statuses;
    LoopbackHttpServer m_Server;
    CloudServiceHandler m_Handler;
};
}

// Each block is hashed with SpookyHash (seeds 0) for its "data_block_id": the values were worked
// by TestData/spooky_short.py from the bodies.
TEST_F(DispatcherTest, ASessionGoesOneEventABlockAndItsFolderIsDeleted)
{
    CloudServiceConfig config;
    Start(config, 3);
    Queue("{\"n\":1}", 0);
    Queue("{\"n\":2}", 0);
    Queue("{\"n\":3}", 0);
    ASSERT_TRUE(PumpUntilIdle(3));
    const std::vector<HttpExchange> posts = m_Server.Requests();
    ASSERT_EQ(3u, posts.size());
    const char* const blockIds[] = {"9c48aa67cb6d49fa7bfe91abb2362140", "3b019fda6e781e7a06e7bb12f9eb4065", "6c5a13d3853d773e0e593cb2695e76a9"};
    for (size_t i = 0; i < posts.size(); ++i)
    {
        const HttpExchange& post = posts[i];
        EXPECT_EQ("POST", post.method);
        EXPECT_EQ("/events", post.path);
        EXPECT_EQ("{\"header\":{\"session\":3},\"events\":[{\"n\":" + std::to_string(i + 1) + "}]}", post.body);
        EXPECT_EQ("*/*", Header(post, "Accept"));
        EXPECT_EQ("application/json", Header(post, "Content-Type"));
        EXPECT_EQ("dispatch", Header(post, "X-Game"));
        EXPECT_EQ("1", Header(post, "event_count"));
        EXPECT_EQ(blockIds[i], Header(post, "data_block_id"));
        EXPECT_EQ("0", Header(post, "expired_session_dropped"));
        EXPECT_EQ("1", Header(post, "data_retry_count"));
        EXPECT_EQ(std::to_string(i + 1), Header(post, "continuous_request"));
    }
    EXPECT_TRUE(ArchivedFolders().empty());
}

// After a success the first failure waits the second delay of the list; the last one repeats, and
// a reset of the retry index shortens a wait to the first delay.
TEST_F(DispatcherTest, FailedPostsAreRetriedAfterTheListedWaits)
{
    m_Statuses = {500, 503, 500};
    CloudServiceConfig config;
    config.networkFailureRetryTimeoutInSec = {5, 30, 120};
    Start(config);
    Queue("{\"n\":1}", kEventFlagHighPriority);
    struct Wait
    {
        int seconds;
        bool reset;
    };
    size_t requests = 1;
    for (const Wait& wait : {Wait{30, false}, Wait{120, false}, Wait{120, true}})
    {
        ASSERT_TRUE(PumpUntilWaiting(requests));
        int seconds = wait.seconds;
        if (wait.reset)
        {
            m_Handler.ResetNetworkRetryIndex();
            seconds = 5;
        }
        EXPECT_EQ(seconds, m_Handler.GetDispatcher().GetPendingDelay());
        FakeCloudClock::Now() += seconds - 0.5;
        PumpAFewFrames();
        EXPECT_EQ(requests, m_Server.Requests().size()) << "retried before " << seconds << " seconds";
        FakeCloudClock::Now() += 0.5;
        ++requests;
    }
    ASSERT_TRUE(PumpUntilIdle(requests));
    const std::vector<HttpExchange> posts = m_Server.Requests();
    ASSERT_EQ(4u, posts.size());
    for (size_t i = 0; i < posts.size(); ++i)
    {
        EXPECT_EQ(std::to_string(i + 1), Header(posts[i], "data_retry_count"));
        EXPECT_EQ(posts[0].body, posts[i].body);
        EXPECT_EQ(Header(posts[0], "data_block_id"), Header(posts[i], "data_block_id"));
    }
    EXPECT_TRUE(ArchivedFolders().empty());
}

TEST_F(DispatcherTest, BackToBackRequestsPauseAfterTheMaximum)
{
    CloudServiceConfig config;
    config.maxContinuousRequest = 2;
    config.maxContinuousRequestTimeoutInSec = 60;
    Start(config, 3);
    Queue("{\"n\":1}", 0);
    Queue("{\"n\":2}", 0);
    Queue("{\"n\":3}", 0);
    ASSERT_TRUE(PumpUntilWaiting(2));
    EXPECT_EQ(60, m_Handler.GetDispatcher().GetPendingDelay());
    FakeCloudClock::Now() += 59;
    PumpAFewFrames();
    EXPECT_EQ(2u, m_Server.Requests().size());
    FakeCloudClock::Now() += 1;
    ASSERT_TRUE(PumpUntilIdle(3));
    const std::vector<HttpExchange> posts = m_Server.Requests();
    ASSERT_EQ(3u, posts.size());
    EXPECT_EQ("1", Header(posts[2], "continuous_request"));
    EXPECT_EQ("1", Header(posts[2], "data_retry_count"));
}

// Archived folders of earlier runs: one older than the maximum age is dropped unsent and counted
// in the next block; one marked "d" is deleted unsent.
TEST_F(DispatcherTest, OldAndMarkedFoldersAreDroppedUnsent)
{
    FakeCloudClock::Epoch() = int64_t(std::time(nullptr));
    ASSERT_TRUE(m_Handler.Initialize("project"));
    SessionContainer earlier;
    earlier.Setup(0, nullptr, m_Handler.GetArchiveFolder());
    for (const char* header : {"{\"old\":1}", "{\"marked\":1}"})
    {
        earlier.ResetDataContainer();
        earlier.SetHeader(header);
        earlier.AddEvent("{\"old\":1}", 0);
        ASSERT_TRUE(earlier.ArchiveContainer());
        if (std::string(header) == "{\"marked\":1}")
            earlier.MarkDeleted(earlier.GetFolderName());
        else
        {
            const std::string path = (m_Handler.GetArchiveFolder() + "/" + earlier.GetFolderName()).c_str();
            const timeval old[2] = {{std::time(nullptr) - 31 * 86400, 0}, {std::time(nullptr) - 31 * 86400, 0}};
            ASSERT_EQ(0, utimes(path.c_str(), old));
        }
    }
    ASSERT_EQ(2u, ArchivedFolders().size());

    ASSERT_TRUE(m_Handler.StartEventHandler("{\"session\":3}", 10, 600));
    ASSERT_TRUE(m_Handler.StartEventDispatcher(CloudServiceConfig{1, 2592000, 20, 60, "header", "events", m_Server.Url("/events").c_str(), {}}, {}));
    ASSERT_TRUE(DrainScheduler(m_Handler.GetScheduler()));
    EXPECT_TRUE(ArchivedFolders().empty());
    Queue("{\"new\":1}", kEventFlagHighPriority);
    ASSERT_TRUE(PumpUntilIdle(1));
    const std::vector<HttpExchange> posts = m_Server.Requests();
    ASSERT_EQ(1u, posts.size());
    EXPECT_EQ("{\"header\":{\"session\":3},\"events\":[{\"new\":1}]}", posts[0].body);
    EXPECT_EQ("1", Header(posts[0], "expired_session_dropped"));
}

// An empty events key posts each event alone, to the endpoint and the session's group.
TEST_F(DispatcherTest, WithoutAnEventsKeyEachEventGoesAlone)
{
    CloudServiceConfig config;
    config.eventsHeaderName = "";
    config.maxNumberOfEventInGroup = 0;
    Start(config);
    Queue("{\"n\":1}", 0, "level-2");
    Queue("{\"n\":2}", kEventFlagHighPriority, "level-2");
    ASSERT_TRUE(PumpUntilIdle(2));
    const std::vector<HttpExchange> posts = m_Server.Requests();
    ASSERT_EQ(2u, posts.size());
    EXPECT_EQ("/events/level-2", posts[0].path);
    EXPECT_EQ("{\"n\":1}", posts[0].body);
    EXPECT_EQ("{\"n\":2}", posts[1].body);
    EXPECT_EQ("1", Header(posts[1], "event_count"));
}

// The status of a redirected post is the final response's: a redirect to a 200 is a success, a
// redirect to a 404 a failure.
TEST_F(DispatcherTest, TheFinalResponseOfARedirectDecides)
{
    struct Case
    {
        const char* path;
        bool retried;
    };
    for (const Case& test : {Case{"/moved", false}, Case{"/moved-away", true}})
    {
        TempDirectory folder;
        CloudServiceHandler handler(folder.Root(), nullptr);
        handler.SetServiceType(kAnalytics);
        ASSERT_TRUE(handler.Initialize("project"));
        ASSERT_TRUE(handler.StartEventHandler("{}", 1, 600));
        CloudServiceConfig config;
        config.eventsEndPoint = m_Server.Url(test.path).c_str();
        ASSERT_TRUE(handler.StartEventDispatcher(config, {}));
        ASSERT_TRUE(handler.QueueEvent(CloudEventInfo{"{\"n\":1}", 0}));
        const size_t before = m_Server.Requests().size();
        ASSERT_TRUE(PumpUntil([&] { handler.Update(); }, [&] {
            return m_Server.Requests().size() >= before + 2 && DrainScheduler(handler.GetScheduler()) &&
                   (handler.GetDispatcher().IsIdle() || handler.GetDispatcher().GetPendingDelay() != 0);
        })) << test.path;
        EXPECT_EQ(test.retried, handler.GetDispatcher().GetPendingDelay() != 0) << test.path;
        EXPECT_EQ(test.retried ? 1u : 0u, ListSessionFolders(handler.GetArchiveFolder().c_str()).size()) << test.path;
        handler.Close();
    }
}

namespace
{
std::atomic<bool> gRefuseDeletes{false};

int RefuseDeletesUnderArchives(LocalFileOperation operation, const char* path, void*)
{
    return operation == kLocalFileDelete && gRefuseDeletes.load() && std::strstr(path, "/ArchivedEvents/") != nullptr ? EACCES : 0;
}
}

// A posted session whose folder cannot be deleted is marked "d", reported once with a
// delete_failed block, never posted again, and deleted at a later scan once deleting works.
TEST_F(DispatcherTest, AFolderThatCannotBeDeletedIsReportedOnceAndDeletedLater)
{
    CloudServiceConfig config;
    config.maxNumberOfEventInGroup = 0;
    Start(config);
    gRefuseDeletes.store(true);
    SetLocalFileFaultHook(&RefuseDeletesUnderArchives, nullptr);
    Queue("{\"n\":1}", kEventFlagHighPriority);
    const bool reported = PumpUntilIdle(2);
    std::vector<std::string> folders = ArchivedFolders();
    gRefuseDeletes.store(false);
    ASSERT_TRUE(reported);
    ASSERT_EQ(1u, folders.size());
    EXPECT_TRUE(TempDirectory::Exists((m_Handler.GetArchiveFolder() + "/" + folders[0].c_str() + "/d")));

    std::vector<HttpExchange> posts = m_Server.Requests();
    ASSERT_EQ(2u, posts.size());
    EXPECT_EQ("{\"header\":{\"session\":3},\"events\":[{\"n\":1}]}", posts[0].body);
    rapidjson::Document report;
    report.Parse(posts[1].body.c_str());
    ASSERT_FALSE(report.HasParseError()) << posts[1].body;
    EXPECT_STREQ("delete_failed", report["events"]["name"].GetString());
    const rapidjson::Value& params = report["events"]["custom_params"];
    EXPECT_EQ(std::string(m_Handler.GetArchiveFolder().c_str()), params["path"].GetString());
    EXPECT_EQ(folders[0], params["folder"].GetString());
    EXPECT_EQ(0, params["files"][0]["result"].GetInt());
    EXPECT_EQ(0, params["files"][1]["result"].GetInt());
    EXPECT_EQ("1", Header(posts[1], "event_count"));

    // Deleting works again: the next scan (after the next session) deletes the marked folder unsent.
    Queue("{\"n\":2}", kEventFlagHighPriority);
    ASSERT_TRUE(PumpUntilIdle(3));
    SetLocalFileFaultHook(nullptr, nullptr);
    posts = m_Server.Requests();
    ASSERT_EQ(3u, posts.size());
    EXPECT_EQ("{\"header\":{\"session\":3},\"events\":[{\"n\":2}]}", posts[2].body);
    EXPECT_TRUE(ArchivedFolders().empty());
}
