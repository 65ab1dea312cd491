/*
 * These tests run a service handler, and in one case a bare request, against a temporary directory
 * and a loopback HTTP server. Each HandlerTest case starts with an analytics handler that is not
 * yet initialised; the test picks the project, and the fixture closes the handler at the end.
 * Tests that fetch something call Update through PumpUntil until the queue is empty or the
 * listener is done. They then compare the files on disk and the requests the server recorded with
 * what was asked.
 */
#include "Runtime/CloudWebServices/CloudEventInfo.h"
#include "Runtime/CloudWebServices/CloudServiceHandler.h"
#include "Runtime/CloudWebServices/CloudServiceRequest.h"
#include "Runtime/CloudWebServices/TestFixtures/CloudTestSupport.h"
#include "Runtime/Network/TestFixtures/LoopbackHttpServer.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace
{
class HandlerTest : public ::testing::Test
{
protected:
    HandlerTest() : m_Handler(m_Folder.Root(), nullptr) { m_Handler.SetServiceType(kAnalytics); }
    // A test may have closed the handler already or never initialised it; Close then returns
    // false, which does not matter here.
    ~HandlerTest() override { m_Handler.Close(); }

    std::string Path(const std::string& relative) const { return m_Folder.Path(relative.c_str()).c_str(); }
    // Makes one prefix after another, since mkdir adds a single level: "Tolva/r/Cloud" gives
    // "Tolva", "Tolva/r", then "Tolva/r/Cloud". The result of mkdir is ignored, so prefixes left
    // by an earlier call do no harm.
    void MakeFolders(const std::string& relative)
    {
        std::string path;
        for (size_t start = 0; start <= relative.size();)
        {
            const size_t end = relative.find('/', start);
            // On the last component end is npos, and substr then takes the whole path.
            path = relative.substr(0, end);
            mkdir(Path(path).c_str(), 0700);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }

    // Must stay before the handler: members are built in this order, and the handler's constructor
    // is given this folder's root. Destroyed in reverse, the directory outlives the handler.
    TempDirectory m_Folder;
    CloudServiceHandler m_Handler;
};
}

TEST_F(HandlerTest, FoldersLieUnderThePersistentDataPathAndInitializeOnlyOnce)
{
    // The name is a plain one; the save fails only because there is no project yet.
    EXPECT_FALSE(m_Handler.SaveFile("early", "x"));
    ASSERT_TRUE(m_Handler.Initialize("p"));
    EXPECT_EQ(m_Folder.Root() + "/Tolva/p/Analytics", m_Handler.GetServiceFolder());
    EXPECT_TRUE(TempDirectory::IsDirectory(Path("Tolva/p/Analytics/ArchivedEvents").c_str()));
    // A refused second call must leave the first project in place, so the identifier is still "p".
    // Only after Close does "q" get through.
    EXPECT_FALSE(m_Handler.Initialize("q"));
    EXPECT_EQ("p", m_Handler.GetProjectId());
    EXPECT_TRUE(m_Handler.Close());
    EXPECT_FALSE(m_Handler.Close());
    EXPECT_TRUE(m_Handler.Initialize("q"));
    EXPECT_EQ(m_Folder.Root() + "/Tolva/q/Analytics", m_Handler.GetServiceFolder());
}

TEST_F(HandlerTest, TheEarlierLayoutMovesUnlessTheArchiveIsThere)
{
    // Project "p" has only the earlier folder, which is moved with its content. Project "r" has
    // both, and its ArchivedEvents folder in the new place stops the move, so the earlier folder
    // stays.
    MakeFolders("Tolva/p/Cloud/Analytics");
    TempDirectory::WriteFile(Path("Tolva/p/Cloud/Analytics/settings").c_str(), "kept");
    MakeFolders("Tolva/r/Analytics/ArchivedEvents");
    MakeFolders("Tolva/r/Cloud/Analytics");
    ASSERT_TRUE(m_Handler.Initialize("p"));
    EXPECT_EQ("kept", TempDirectory::ReadFile(Path("Tolva/p/Analytics/settings").c_str()));
    EXPECT_FALSE(TempDirectory::Exists(Path("Tolva/p/Cloud/Analytics").c_str()));
    m_Handler.Close();
    ASSERT_TRUE(m_Handler.Initialize("r"));
    EXPECT_TRUE(TempDirectory::IsDirectory(Path("Tolva/r/Cloud/Analytics").c_str()));
}

// Names from a script or a server are one plain component of the service folder.
TEST_F(HandlerTest, NamesThatLeaveTheirFolderAreRefused)
{
    for (const char* name : {"", ".", "..", "../p", "a/b", "/etc/passwd", "a\\b", "tab\tname"})
    {
        // A new handler for each name: if one name were accepted, a shared handler would refuse
        // all later ones as already initialised, and those checks would prove nothing.
        CloudServiceHandler handler(m_Folder.Root(), nullptr);
        handler.SetServiceType(kAnalytics);
        EXPECT_FALSE(handler.Initialize(name)) << name;
    }
    ASSERT_TRUE(m_Handler.Initialize("p"));
    for (const char* name : {"", "..", "../outside", "sub/file", "/tmp/outside"})
    {
        TolvaStr content;
        EXPECT_FALSE(m_Handler.SaveFile(name, "data")) << name;
        EXPECT_FALSE(m_Handler.RestoreFile(name, content)) << name;
        // The URL does not matter, because the name is refused before a download is queued; the
        // count of zero at the end confirms it.
        EXPECT_FALSE(m_Handler.SaveFileFromServer(name, "http://127.0.0.1:1/", {}, nullptr, "")) << name;
    }
    // This is where "../outside" would land when resolved from Tolva/p/Analytics.
    EXPECT_FALSE(TempDirectory::Exists(Path("Tolva/p/outside").c_str()));
    EXPECT_EQ(0u, m_Handler.GetQueuedDownloadCount());
}

TEST_F(HandlerTest, FilesAreSavedAndRestoredWhole)
{
    ASSERT_TRUE(m_Handler.Initialize("p"));
    // A size of zero still creates the file, although restoring it fails below just as for a
    // missing file. Neither failure touches the caller's string.
    EXPECT_TRUE(m_Handler.SaveFile("empty", "", 0));
    EXPECT_TRUE(TempDirectory::Exists(Path("Tolva/p/Analytics/empty").c_str()));
    TolvaStr content = "unchanged";
    EXPECT_FALSE(m_Handler.RestoreFile("empty", content));
    EXPECT_FALSE(m_Handler.RestoreFile("missing", content));
    EXPECT_EQ("unchanged", content);

    EXPECT_TRUE(m_Handler.SaveFile("config", "a much longer first content"));
    // The shorter text must replace the file, not overwrite its start: otherwise the restore would
    // give "shorth longer first content".
    EXPECT_TRUE(m_Handler.SaveFile("config", "short"));
    EXPECT_TRUE(m_Handler.RestoreFile("config", content));
    EXPECT_EQ("short", content);
}

// Downloads go one after another, each once the one before was answered; an answer outside 200
// to 204 (a 304 for a tag that matched) leaves the file as it was.
TEST_F(HandlerTest, ServerFilesComeOneAtATimeAndFailuresKeepTheFile)
{
    LoopbackHttpServer server([](const HttpExchange& exchange) {
        HttpAnswer answer;
        // The delay keeps each request open for a while, so that a second one sent too early would
        // show in the count taken while pumping.
        answer.delayMilliseconds = 20;
        const std::string* tag = exchange.Header("If-None-Match");
        if (tag != nullptr && *tag == "\"v1\"")
            answer.status = 304;
        else
            answer.body = "content of " + exchange.path;
        answer.headers = {{"ETag", "\"v1\""}};
        return answer;
    });
    ASSERT_TRUE(m_Handler.Initialize("p"));
    ASSERT_TRUE(m_Handler.SaveFile("second", "stored before"));
    ASSERT_TRUE(m_Handler.SaveFileFromServer("first", server.Url("/one").c_str(), {}, nullptr, ""));
    // The first two strings form one header pair; the last has no value to go with it, and the
    // download is accepted all the same.
    ASSERT_TRUE(m_Handler.SaveFileFromServer("second", server.Url("/two").c_str(), {"If-None-Match", "\"v1\"", "odd"}, nullptr, ""));
    ASSERT_TRUE(m_Handler.SaveFileFromServer("third", server.Url("/three").c_str(), {}, nullptr, ""));
    EXPECT_EQ(3u, m_Handler.GetQueuedDownloadCount());
    size_t most = 0;
    ASSERT_TRUE(PumpUntil([&] { m_Handler.Update(); }, [&] {
        const size_t sent = server.Requests().size();
        const size_t finished = 3 - m_Handler.GetQueuedDownloadCount();
        // Requests sent minus downloads finished is the number under way: with two sent and one
        // finished, 2 - 1 = 1. The largest value seen must be exactly 1.
        most = std::max(most, sent - finished);
        return m_Handler.GetQueuedDownloadCount() == 0;
    }));
    EXPECT_EQ(1u, most);
    const std::vector<HttpExchange> requests = server.Requests();
    ASSERT_EQ(3u, requests.size());
    EXPECT_EQ("/one", requests[0].path);
    EXPECT_EQ("/two", requests[1].path);
    EXPECT_EQ("GET", requests[1].method);
    EXPECT_EQ("/three", requests[2].path);
    EXPECT_EQ("content of /one", TempDirectory::ReadFile(Path("Tolva/p/Analytics/first").c_str()));
    // The request's tag matched, so the server answered 304 with an empty body; saving that body
    // would have emptied the file.
    EXPECT_EQ("stored before", TempDirectory::ReadFile(Path("Tolva/p/Analytics/second").c_str()));
    EXPECT_EQ("content of /three", TempDirectory::ReadFile(Path("Tolva/p/Analytics/third").c_str()));
}

TEST_F(HandlerTest, AnEditorAnalyticsHandlerLeavesTheFrameUpdate)
{
    CloudServiceHandler editor(m_Folder.Root(), nullptr);
    editor.SetServiceType(kEditorAnalytics);
    // An analytics handler stays in the update list once initialised, but this type leaves it both
    // before and after Initialize.
    EXPECT_TRUE(editor.Update());
    ASSERT_TRUE(editor.Initialize("p"));
    EXPECT_EQ(m_Folder.Root() + "/Tolva/p/EditorAnalytics", editor.GetServiceFolder());
    EXPECT_TRUE(editor.Update());
    ASSERT_TRUE(m_Handler.Initialize("p"));
    EXPECT_FALSE(m_Handler.Update());
    editor.Close();
}

namespace
{
// Keeps the outcome for the polling loop; the done and failed flags belong to the base class.
class DoneListener : public CloudServiceRequestListener
{
public:
    int OnData(const uint8_t* bytes, size_t length) override
    {
        body.assign(reinterpret_cast<const char*>(bytes), length);
        return int(length);
    }
    void OnSuccess() override { m_Done = true; }
    // A failure sets both flags, so a loop waiting for IsDone ends either way and HasFailed tells
    // which way it went.
    void OnFailure() override { m_Done = m_Failed = true; }
    std::string body;
};
}

// Response header names are kept upper-cased, so any spelling finds them; the code and the
// outcome come from the final response.
TEST(CloudServiceRequest, AnswersAreParsedOnce)
{
    struct Case
    {
        int status;
        bool failed;
    };
    // A 204 is a success without a body, while a 304 counts as a failure because it lies outside
    // 200 to 204. Code and headers must be readable in all four cases.
    for (const Case& test : {Case{200, false}, Case{204, false}, Case{304, true}, Case{500, true}})
    {
        // The lambda holds test by reference, which works because the server is destroyed at the
        // end of each round.
        LoopbackHttpServer server([&](const HttpExchange&) {
            HttpAnswer answer;
            answer.status = test.status;
            answer.body = test.status == 200 ? "payload" : "";
            answer.headers = {{"content-type", "text/plain"}, {"X-Mixed-Case", "yes"}};
            return answer;
        });
        CloudServiceRequest request;
        DoneListener listener;
        request.SetListener(&listener);
        request.SetUrl(server.Url("/thing").c_str());
        ASSERT_TRUE(request.Get());
        ASSERT_TRUE(PumpUntil([&] { request.Update(); }, [&] { return listener.IsDone(); })) << test.status;
        EXPECT_EQ(test.failed, listener.HasFailed()) << test.status;
        EXPECT_EQ(test.status, request.GetResponseCode());
        ASSERT_NE(nullptr, request.GetResponseHeader("Content-Type")) << test.status;
        EXPECT_EQ("text/plain", *request.GetResponseHeader("Content-Type"));
        EXPECT_NE(nullptr, request.GetResponseHeader("x-mixed-case"));
        // A header the server did not send gives null, not an empty string, so callers must check
        // before dereferencing.
        EXPECT_EQ(nullptr, request.GetResponseHeader("Missing"));
        EXPECT_EQ(test.status == 200 ? "payload" : "", listener.body);
    }
}

// A session still filling when the handler closes (the player quits) is on disk for the next run.
TEST_F(HandlerTest, ClosingKeepsTheEventsOfTheSessionStillFilling)
{
    ASSERT_TRUE(m_Handler.Initialize("p"));
    // One event reaches neither the limit of 10 events nor that of 600 seconds, so it is Close
    // that has to write it out.
    ASSERT_TRUE(m_Handler.StartEventHandler("{\"s\":1}", 10, 600));
    ASSERT_TRUE(m_Handler.QueueEvent(CloudEventInfo{"{\"kept\":1}", 0}));
    ASSERT_TRUE(m_Handler.Close());
    // The archive path can still be read after Close, and the single folder there is the session
    // that was filling.
    const std::vector<std::string> folders = ListSessionFolders(m_Handler.GetArchiveFolder().c_str());
    ASSERT_EQ(1u, folders.size());
    EXPECT_EQ("10:0:{\"kept\":1}\n", TempDirectory::ReadFile((m_Handler.GetArchiveFolder() + "/" + folders[0].c_str() + "/e")));
}
