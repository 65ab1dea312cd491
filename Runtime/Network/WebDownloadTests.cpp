/*
 * Tests WebDownload from outside, through Create and the public getters, against temporary files
 * and servers on the loopback address. The servers differ in how far they answer: SilentServer
 * never does, HeldAnswerServer stops halfway until told to go on, and LoopbackHttpServer answers
 * from a handler. Since the bytes arrive on another thread, a test either calls a getter that
 * waits for the end, such as GetSize, or polls one that does not, such as IsDownloadingDone. The
 * Download wrapper gives back the reference that Create returned, which also stops a transfer
 * still waiting.
 */
#include "Runtime/Network/WebDownload.h"

#include "Runtime/Network/TestFixtures/LoopbackHttpServer.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Released at the end of the scope.
struct Download
{
    // Takes over the creator's reference without retaining it, so one wrapper stands for one
    // reference and must not be copied: a copy's destructor would release the same reference
    // again.
    explicit Download(WebDownload* download) : get(download) {}
    ~Download() { get->Release(); }
    WebDownload* operator->() const { return get; }
    WebDownload* get;
};

// A loopback port that takes connections and never answers.
class SilentServer
{
public:
    // ListenOnLoopback supplies the port through its first argument. Nothing calls accept: the
    // system completes connections to a listening socket by itself, so a client connects, sends
    // its request and then waits.
    SilentServer() : m_Socket(ListenOnLoopback(m_Port, 4)) {}
    ~SilentServer() { close(m_Socket); }
    TolvaStr Url() const { return "http://127.0.0.1:" + TolvaStr(std::to_string(m_Port).c_str()) + "/"; }

private:
    int m_Port;
    int m_Socket;
};
}

TEST(WebDownload, ALocalFileArrivesWholeWithoutAnEngineHeader)
{
    TempDirectory folder;
    // The length is given because of the NUL in the middle; without it the text would end after
    // "ab" and the test could not tell a whole file from a cut one.
    TempDirectory::WriteFile(folder.Path("data.bin"), TolvaStr("ab\0cd", 5));
    Download download(WebDownload::Create("file://" + folder.Path("data.bin"), nullptr, -1, WebRequestHeaders()));
    // GetSize waits for the transfer to end, so the checks below see the final state without
    // polling.
    ASSERT_EQ(5u, download->GetSize());
    EXPECT_EQ(TolvaStr("ab\0cd", 5), TolvaStr(reinterpret_cast<const char*>(download->GetData()), 5));
    EXPECT_TRUE(download->IsDone());
    EXPECT_EQ(1.0f, download->GetProgress());
    EXPECT_EQ("", download->GetError());
    EXPECT_TRUE(download->HasDownloadedOrMayBlock());
    EXPECT_TRUE(download->GetRequestHeaders().empty());
}

TEST(WebDownload, RefusedRequestsEndAtOnceWithTheirReason)
{
    // Gives the empty post a pointer that is not null: with length 0 that is a post without data,
    // whereas null with -1 is a GET.
    const char zero = 0;
    struct Case
    {
        const char* url;
        WebRequestHeaders headers;
        const void* post;
        int postLength;
        const char* error;
    };
    // The first three rows also break the rule for printable text, yet expect the line break
    // message, so the line break has to be tested first. The last two rows are the mismatches of
    // pointer and length: data with length 0, and no data with length 4.
    const Case cases[] = {
        {"http://127.0.0.1/", {{"X-A", "1\r\nX-B: 2"}}, nullptr, -1,
         "The request header 'X-A' is refused: header names and values may not hold a line break."},
        {"http://127.0.0.1/", {{"X-A", "1\n"}}, nullptr, -1,
         "The request header 'X-A' is refused: header names and values may not hold a line break."},
        {"http://127.0.0.1/", {{"X-\rA", "1"}}, nullptr, -1,
         "The request header 'X-\rA' is refused: header names and values may not hold a line break."},
        {"http://127.0.0.1/", {{"X-A", TolvaStr("a\0b", 3)}}, nullptr, -1,
         "The request header 'X-A' is refused: a name is a token and a value printable ASCII text."},
        {"http://127.0.0.1/", {{"X-A", "\"open"}}, nullptr, -1,
         "The request header 'X-A' is refused: a name is a token and a value printable ASCII text."},
        {"http://127.0.0.1/", {{"X A", "1"}}, nullptr, -1,
         "The request header 'X A' is refused: a name is a token and a value printable ASCII text."},
        {"http://127.0.0.1/", {{"", "1"}}, nullptr, -1,
         "The request header '' is refused: a name is a token and a value printable ASCII text."},
        {"ftp://127.0.0.1/x", {}, nullptr, -1, "The URL 'ftp://127.0.0.1/x' is refused: only http, https and file URLs are downloaded."},
        {"127.0.0.1/x", {}, nullptr, -1, "The URL '127.0.0.1/x' is refused: only http, https and file URLs are downloaded."},
        {"http://127.0.0.1/", {}, &zero, 0, "Error when creating request. POST request with a zero-sized post buffer is not supported."},
        {"http://127.0.0.1/", {}, nullptr, 4, "Internal error when creating request. Post data is NULL but length is larger than 0"},
    };
    for (const Case& c : cases)
    {
        Download download(WebDownload::Create(c.url, c.post, c.postLength, c.headers));
        // Asked before GetSize, which would wait: a refused download has to be done as soon as
        // Create returns.
        EXPECT_TRUE(download->IsDone()) << c.error;
        EXPECT_EQ(c.error, download->GetError());
        EXPECT_TRUE(download->GetRequestHeaders().empty()) << c.error;
        EXPECT_EQ(0u, download->GetSize());
    }
}

// The engine's version goes with http and https requests beside the script's own headers.
TEST(WebDownload, NetworkRequestsCarryTheEngineVersion)
{
    // No answer is needed here, as the headers are complete when Create returns. The whole map is
    // compared, so an additional engine header would fail the test too.
    SilentServer server;
    Download download(WebDownload::Create(server.Url(), nullptr, -1, {{"X-Game", "1"}}));
    const WebRequestHeaders expected = {{"X-Game", "1"}, {"X-Tolva-Version", TOLVA_ENGINE_VERSION}};
    EXPECT_EQ(expected, download->GetRequestHeaders());
}

// A transfer that waits for an answer stops when cancelled, and says so; a download released
// while its transfer waits stops it too.
TEST(WebDownload, CancellingStopsAWaitingTransfer)
{
    // Declared before the download and therefore destroyed after it, so the port still listens
    // while the transfer is being stopped.
    SilentServer server;
    Download download(WebDownload::Create(server.Url(), nullptr, -1, WebRequestHeaders()));
    EXPECT_FALSE(download->IsDone());
    EXPECT_FALSE(download->HasDownloadedOrMayBlock()) << "a network download that has not ended";
    download->Cancel();
    // There is no wait after Cancel: by the time it returns, the transfer has to have ended and
    // the error has to be set.
    EXPECT_TRUE(download->IsDone());
    EXPECT_EQ("WWW request was cancelled", download->GetError());

    // Drops the only reference without a cancel. The last release waits for the transfer thread,
    // so this line would hang on the silent server if releasing did not stop the transfer first.
    WebDownload::Create(server.Url(), nullptr, -1, WebRequestHeaders())->Release();
}

// At the player's quit a download still held has its transfer thread waited for: one waiting for
// an answer is stopped as a cancel stops it, one that ended keeps what it had. Both stay held.
TEST(WebDownload, QuittingWaitsForTheTransfersOfDownloadsStillHeld)
{
    SilentServer server;
    TempDirectory folder;
    TempDirectory::WriteFile(folder.Path("data.bin"), TolvaStr("ab\0cd", 5));
    Download waiting(WebDownload::Create(server.Url(), nullptr, -1, WebRequestHeaders()));
    Download ended(WebDownload::Create("file://" + folder.Path("data.bin"), nullptr, -1, WebRequestHeaders()));
    // The file's transfer has to be over before StopAllTransfers runs; otherwise it could be
    // cancelled as well, and the empty error expected below would not be certain.
    while (!ended->IsDownloadingDone())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(waiting->IsDownloadingDone());

    // Joins both threads but releases nothing, so the getters below are still valid and the
    // wrappers give up their references afterwards.
    WebDownload::StopAllTransfers();
    EXPECT_TRUE(waiting->IsDownloadingDone());
    EXPECT_EQ("WWW request was cancelled", waiting->GetError());
    EXPECT_EQ("", ended->GetError());
    ASSERT_EQ(5u, ended->GetSize());
    EXPECT_EQ(TolvaStr("ab\0cd", 5), TolvaStr(reinterpret_cast<const char*>(ended->GetData()), 5));
}

// The version header depends on the URL's first letters as written: "HTTP" in capitals is
// downloaded like "http" but carries no engine version.
TEST(WebDownload, OnlyALowerCaseHttpUrlCarriesTheEngineVersion)
{
    SilentServer server;
    const TolvaStr tail = server.Url().substr(4);
    struct Case { TolvaStr url; bool versioned; };
    const Case cases[] = {{"http" + tail, true}, {"HTTP" + tail, false}, {"Http" + tail, false}};
    for (const Case& c : cases)
    {
        Download download(WebDownload::Create(c.url, nullptr, -1, WebRequestHeaders()));
        // An empty error right after Create shows that the capitals did not get the URL refused
        // for its scheme.
        EXPECT_EQ("", download->GetError()) << c.url.c_str();
        EXPECT_EQ(c.versioned ? 1u : 0u, download->GetRequestHeaders().count("X-Tolva-Version")) << c.url.c_str();
        download->Cancel();
    }
}

// Answers that a loopback server gives: the body whole whatever its announced length, and the
// last response's status after the version as the error of a failed one.
TEST(WebDownload, TheBodyArrivesWholeAndAFailedStatusIsTheError)
{
    // The bytes step by 7 and wrap at 256, so byte 36 is 252 and byte 37 is 3. As 7 and 256 share
    // no factor, each byte value occurs within 256 steps, including NUL at the very start, where a
    // copy made as text would end.
    std::string body(1000, 0);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = char(i * 7);
    // The handler holds the body by reference, so the body is declared first and outlives the
    // server. "/absent" has no branch of its own and gets the 404 at the end, which is also where
    // "/moved" leads.
    LoopbackHttpServer server([&body](const HttpExchange& exchange) {
        HttpAnswer answer;
        if (exchange.path == "/thousand")
            answer.body = body;
        else if (exchange.path == "/moved")
        {
            answer.status = 302;
            answer.headers = {{"Location", "/absent"}};
        }
        else if (exchange.path == "/to-ok")
        {
            answer.status = 301;
            answer.headers = {{"Location", "/thousand"}};
        }
        else
        {
            answer.status = 404;
            answer.body = "nothing here";
        }
        return answer;
    });
    // The expected error is the status line after its version, with the carriage return that ended
    // the line still attached, hence "404 Status\r".
    struct Case { const char* path; const char* error; std::string body; };
    const Case cases[] = {
        {"/thousand", "", body},
        {"/absent", "404 Status\r", "nothing here"},
        {"/moved", "404 Status\r", "nothing here"},     // the redirect's own status does not count
        {"/to-ok", "", body},
    };
    for (const Case& c : cases)
    {
        Download download(WebDownload::Create(server.Url(c.path).c_str(), nullptr, -1, WebRequestHeaders()));
        ASSERT_EQ(c.body.size(), download->GetSize()) << c.path;
        EXPECT_EQ(c.body, std::string(reinterpret_cast<const char*>(download->GetData()), download->GetSize())) << c.path;
        EXPECT_EQ(c.error, download->GetError()) << c.path;
        // A failed status makes the download unreadable for scripts even though its body arrived
        // whole, as the two lines above have just shown.
        EXPECT_EQ(c.error[0] == '\0', download->HasDownloadedOrMayBlock()) << c.path;
    }
}

// With TOLVA_PROXYSERVER set, the request goes to the proxy, which is asked for the whole URL.
TEST(WebDownload, TheEnvironmentsProxyCarriesTheRequest)
{
    LoopbackHttpServer proxy([](const HttpExchange&) {
        HttpAnswer answer;
        answer.body = "through the proxy";
        return answer;
    });
    // Only the http entry names the fixture's port; a request that took the https entry would go
    // to port 1 and miss it. The variable stays set until the transfer has ended, so it does not
    // matter at which moment it is read.
    setenv("TOLVA_PROXYSERVER", ("http=127.0.0.1:" + std::to_string(proxy.Port()) + ";https=127.0.0.1:1").c_str(), 1);
    // Names under "invalid" are reserved and do not resolve, so an answer can only have come
    // through the proxy.
    Download download(WebDownload::Create("http://downloads.invalid/asked?x=1", nullptr, -1, WebRequestHeaders()));
    download->BlockUntilDone();
    // Unset before the assertion below, which leaves the test when it fails and would otherwise
    // pass the proxy on to later tests.
    unsetenv("TOLVA_PROXYSERVER");
    EXPECT_EQ("", download->GetError());
    EXPECT_EQ("through the proxy", std::string(reinterpret_cast<const char*>(download->GetData()), download->GetSize()));
    const std::vector<HttpExchange> requests = proxy.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("http://downloads.invalid/asked?x=1", requests[0].path);
}

TEST(WebDownload, TheEstimateIsTheBytesLeftAtTheAverageRate)
{
    const double kInfinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        int64_t downloaded, total;
        double elapsed, seconds;
    };
    // In the fifth row 0.05 seconds count as 0.1, so 25 bytes make 250 a second and the 75 to come
    // take 0.3 seconds. In the last row 500000 bytes a second leave 40 seconds for 20000000 bytes.
    const Case cases[] = {
        {50, 100, 5.0, 5.0},            // 10 bytes a second, 50 to come
        {100, 100, 3.0, 0.0},
        {120, 100, 1.0, 0.0},           // more than announced: nothing left, not less
        {10, 100, 0.0, 0.9},            // the elapsed time counts as a tenth of a second at least
        {25, 100, 0.05, 0.3},
        {1000000, 21000000, 2.0, 40.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.seconds, EstimateSecondsLeft(c.downloaded, c.total, c.elapsed), 1e-9)
            << c.downloaded << " of " << c.total << " in " << c.elapsed;
    EXPECT_EQ(kInfinity, EstimateSecondsLeft(0, 100, 5.0)) << "no rate before the first bytes";
}

namespace
{
// Answers one request with a body of ten bytes, of which the first six come once the test lets the
// answer start and the rest once it lets them go.
class HeldAnswerServer
{
public:
    HeldAnswerServer() : m_Socket(ListenOnLoopback(m_Port, 4))
    {
        // Started in the constructor's body, when the mutex, the condition variable and the stage
        // that Serve uses have all been constructed.
        m_Thread = std::thread([this] { Serve(); });
    }
    ~HeldAnswerServer()
    {
        // Opens both stages, so that Serve can finish even when a test ended early; without it the
        // join would wait forever. Serve must also have had its one connection, since accept
        // blocks until a client comes.
        LetTheRestGo();
        m_Thread.join();
        close(m_Socket);
    }
    TolvaStr Url() const { return "http://127.0.0.1:" + TolvaStr(std::to_string(m_Port).c_str()) + "/held"; }
    void LetTheAnswerStart() { Allow(1); }
    void LetTheRestGo() { Allow(2); }

private:
    void Serve()
    {
        const int client = accept(m_Socket, nullptr, nullptr);
        if (client < 0)
            return;
        std::string request;
        char block[512];
        // The request may come in pieces, and its closing blank line may be split between two of
        // them, so the search runs over all that was gathered. Reading it to the end matters
        // because closing a socket with unread bytes can reset the connection and lose the answer.
        while (request.find("\r\n\r\n") == std::string::npos)
        {
            const ssize_t got = recv(client, block, sizeof(block), 0);
            if (got <= 0)
                break;
            request.append(block, size_t(got));
        }
        // Announces ten bytes but carries only the six of "first.", so the client knows the total
        // and reports 6 of 10 while it waits for "rest".
        const std::string first = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\nfirst.";
        AwaitStage(1);
        // MSG_NOSIGNAL turns a write to a client that has gone into an error result; otherwise the
        // signal for a broken pipe would end the test process.
        send(client, first.data(), first.size(), MSG_NOSIGNAL);
        AwaitStage(2);
        send(client, "rest", 4, MSG_NOSIGNAL);
        close(client);
    }

    void Allow(int stage)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The stage only rises: after Allow(2) a late Allow(1) leaves it at 2, so the calls may
        // come in either order and be repeated.
        m_Stage = std::max(m_Stage, stage);
        m_Wake.notify_all();
    }
    void AwaitStage(int stage)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // The condition is tested before sleeping, so a stage allowed earlier is not missed, and
        // stage 2 also satisfies a wait for stage 1.
        m_Wake.wait(lock, [this, stage] { return m_Stage >= stage; });
    }

    int m_Port;
    int m_Socket;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    int m_Stage = 0;
    std::thread m_Thread;
};
}

// The bytes that came so far are there while the rest is awaited, with the progress and an
// estimate; the whole once the transfer ends.
TEST(WebDownload, TheBytesSoFarAreReadWhileTheRestIsAwaited)
{
    HeldAnswerServer server;
    Download download(WebDownload::Create(server.Url(), nullptr, -1, WebRequestHeaders()));
    // Certain at this point, because the server sends nothing before LetTheAnswerStart.
    EXPECT_EQ(std::numeric_limits<double>::infinity(), download->GetETA()) << "nothing known at the start";
    server.LetTheAnswerStart();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Bytes and progress are reported by separate callbacks, so six bytes may be there before the
    // progress says 0.6; both are awaited. The deadline makes a stuck transfer fail at the
    // assertion below instead of hanging.
    while ((download->GetPartialSize() < 6 || download->GetProgress() < 0.6f) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(6u, download->GetPartialSize());
    EXPECT_EQ(0.6f, download->GetProgress());
    EXPECT_FALSE(download->IsDownloadingDone());
    EXPECT_FALSE(download->IsDone());
    // The transfer is still running and its thread may change the buffer, so the pointer is used
    // only while the lock is held.
    download->LockPartialData();
    EXPECT_EQ("first.", std::string(reinterpret_cast<const char*>(download->GetPartialData()), 6));
    download->UnlockPartialData();
    const double eta = download->GetETA();
    // Six bytes give a rate and four are still to come, so the estimate must be above zero and
    // finite; its exact value depends on the time the test took.
    EXPECT_GT(eta, 0.0);
    EXPECT_LT(eta, std::numeric_limits<double>::infinity());

    server.LetTheRestGo();
    // Waits for the end of the transfer, so the rest must have been let go before this call; the
    // other way round it would block.
    ASSERT_EQ(10u, download->GetSize());
    EXPECT_EQ("first.rest", std::string(reinterpret_cast<const char*>(download->GetData()), 10));
    EXPECT_TRUE(download->IsDownloadingDone());
    EXPECT_EQ(0.0, download->GetETA());
    EXPECT_EQ(10u, download->GetPartialSize());
    EXPECT_FALSE(download->IsCached()) << "a plain download keeps nothing in the cache";
}
