/*
 * Sends whole requests to small HTTP servers on the loopback interface and checks both ends: what
 * the request reports and what the server recorded. Most tests build a request, attach handlers,
 * send it and then compare. Those that must act during a transfer call Begin themselves and poll
 * until a deadline, so that a hang becomes a failure; the script handler is pumped and ended
 * requests are completed only when the manager's Update runs. A test that shuts the manager down
 * starts it again before it ends.
 */
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/DownloadHandlerScript.h"
#include "Runtime/WebRequest/TestFixtures/WebRequestTestFixture.h"
#include "Runtime/WebRequest/TolvaWebRequest.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/WebRequestManager.h"
#include "Runtime/WebRequest/WebRequestTransport.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// "/hop/<n>" redirects to "/hop/<n-1>" down to "/hop/0", which answers "arrived".
HttpAnswer Hops(const HttpExchange& exchange)
{
    // Skips the five characters of "/hop/": "/hop/12" gives 12 and is answered with a redirect to
    // "/hop/11".
    const int left = std::atoi(exchange.path.c_str() + 5);
    return left == 0 ? Text("arrived") : Redirect(302, "/hop/" + std::to_string(left - 1));
}

// Stands for a script that takes every piece, or refuses every one.
class FixedReceiver : public DownloadHandlerScript::Receiver
{
public:
    explicit FixedReceiver(bool takes) : m_Takes(takes) {}
    // Zero sets no limit, so data comes in the pieces in which it was queued.
    size_t GetPieceLimit() const override { return 0; }
    bool ReceiveContentLength(uint32_t) override { return true; }
    bool ReceiveData(const uint8_t*, size_t) override { return m_Takes; }
    bool CompleteContent() override { return true; }
    float GetProgress() override { return 0.0f; }

private:
    bool m_Takes;
};

// Records how long the body was known to be when its first bytes arrived.
class LengthAtFirstBytes : public DownloadHandlerBuffer
{
public:
    size_t ReceiveData(const void* bytes, size_t length) override
    {
        // Read before the base class handles the bytes, and for the first piece only; a length
        // that came later would leave 0 here.
        if (m_Pieces++ == 0)
            m_KnownAtFirst = GetContentLength();
        return DownloadHandlerBuffer::ReceiveData(bytes, length);
    }
    uint32_t GetKnownAtFirst() const { return m_KnownAtFirst; }

private:
    uint32_t m_KnownAtFirst = 0;
    int      m_Pieces = 0;
};

// A handler that has the content already: no transfer is made.
class PreparedHandler : public DownloadHandlerBuffer
{
public:
    // This code ends the request as a success before any connection is made, and the request then
    // reports plain kWebErrorOK.
    WebRequestError Prepare() override { return kWebErrorOKCached; }
};
}

TEST_F(WebRequest, ANewRequestHasTheDefaults)
{
    Request request(GetWebRequestManager().CreateWebRequest());
    ASSERT_NE(nullptr, request);
    EXPECT_EQ(kWebRequestGET, request->GetMethod());
    EXPECT_EQ(32u, request->GetRedirectLimit());
    EXPECT_TRUE(request->GetChunkedTransfer());
    EXPECT_TRUE(request->GetUseHttpContinue());
    // -1 stands for a request that has not been sent; one that was sent but needed no transfer
    // reports 0 instead.
    EXPECT_EQ(-1, request->GetResponseCode());
    EXPECT_FLOAT_EQ(-1.0f, request->GetUploadProgress());
    EXPECT_FLOAT_EQ(-1.0f, request->GetDownloadProgress());
    EXPECT_TRUE(request->IsModifiable());
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(kWebErrorOK, request->GetError());
    EXPECT_EQ(nullptr, request->GetErrorString());
    // A number outside the known methods is refused, and the lines below start from an unchanged
    // request.
    EXPECT_EQ(kWebErrorInvalidMethod, request->SetMethod(5));
    // Naming a custom method also switches the method's kind, with no separate SetMethod call.
    EXPECT_EQ(kWebErrorOK, request->SetCustomMethod("PATCH"));
    EXPECT_EQ(kWebRequestCustom, request->GetMethod());
    // Going back to a built-in method drops the custom name, so "PATCH" cannot linger.
    EXPECT_EQ(kWebErrorOK, request->SetMethod(kWebRequestPUT));
    EXPECT_EQ("", request->GetCustomMethod());
}

TEST_F(WebRequest, WithoutTheManagerNoRequestIsMade)
{
    // The fixture has the manager running, so it is shut down here to reach the refusal.
    GetWebRequestManager().Cleanup();
    EXPECT_EQ(nullptr, GetWebRequestManager().CreateWebRequest());
    EXPECT_EQ((std::vector<std::string>{"Cannot create web request without initializing the system"}), Errors());
    // Started again so that the test leaves the manager as it found it.
    ASSERT_TRUE(GetWebRequestManager().Initialize());
}

TEST_F(WebRequest, AGetBringsTheBodyStatusAndHeadersAndSendsTheEnginesOwn)
{
    LoopbackHttpServer server([](const HttpExchange&) { return Text("hello there", 201); });
    Request request = NewRequest(server.Url("/greeting"));
    DownloadHandlerBuffer* body = Buffer(*request);
    ASSERT_EQ(kWebErrorOK, request->SetRequestHeader("X-Game", "demo"));
    Send(*request);

    EXPECT_EQ(TolvaWebRequest::kStateDone, request->GetState());
    EXPECT_EQ(201, request->GetResponseCode());
    EXPECT_EQ("hello there", TextOf(*body));
    EXPECT_TRUE(body->IsDone());
    EXPECT_EQ(11u, request->GetDownloadedBytes());
    TolvaStr value;
    // Asked for in lower case while the server sends "X-Served": response headers are found
    // whatever their case.
    ASSERT_TRUE(request->GetResponseHeader("x-served", value));
    EXPECT_EQ("yes", value);
    EXPECT_EQ((std::vector<TolvaStr>{"Connection", "Content-Length", "X-Served"}), request->GetResponseHeaderKeys());
    // A header that the answer lacks gives false, which tells it apart from one with an empty
    // value.
    EXPECT_FALSE(request->GetResponseHeader("Location", value));

    const std::vector<HttpExchange> seen = server.Requests();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("GET", seen[0].method);
    EXPECT_EQ("/greeting", seen[0].path);
    ASSERT_NE(nullptr, seen[0].Header("X-Tolva-Version"));
    EXPECT_EQ(TOLVA_ENGINE_VERSION, *seen[0].Header("X-Tolva-Version"));
    ASSERT_NE(nullptr, seen[0].Header("User-Agent"));
    // The version macro is joined to its neighbours at compile time, so it has to be a string
    // literal.
    EXPECT_EQ("TolvaPlayer/" TOLVA_ENGINE_VERSION " (TolvaWebRequest/1.0, libcurl/7.38.0-DEV)", *seen[0].Header("User-Agent"));
    ASSERT_NE(nullptr, seen[0].Header("X-Game"));
    // The request allows the "100-continue" handshake by default, but a GET without a body has no
    // use for it.
    EXPECT_EQ(nullptr, seen[0].Header("Expect"));
    ASSERT_NE(nullptr, seen[0].Header("Accept-Encoding"));
    // "identity" asks for an uncompressed body, so the lengths the handler sees are those of the
    // content itself.
    EXPECT_EQ("identity", *seen[0].Header("Accept-Encoding"));
}

TEST_F(WebRequest, RequestHeadersGoOutInTheMapsCaseInsensitiveOrder)
{
    LoopbackHttpServer server([](const HttpExchange&) { return Text("ok"); });
    Request request = NewRequest(server.Url("/"));
    // Set in the reverse of the expected order, so headers sent in the order of these calls would
    // fail the test.
    ASSERT_EQ(kWebErrorOK, request->SetRequestHeader("b-two", "2"));
    ASSERT_EQ(kWebErrorOK, request->SetRequestHeader("A-one", "1"));
    Send(*request);
    const std::vector<HttpExchange> seen = server.Requests();
    ASSERT_EQ(1u, seen.size());
    // The library and the engine add headers of their own, so only the two set here are compared.
    std::vector<std::string> ours;
    for (const auto& header : seen[0].headers)
        if (header.first == "A-one" || header.first == "b-two")
            ours.push_back(header.first);
    EXPECT_EQ((std::vector<std::string>{"A-one", "b-two"}), ours);
}

TEST_F(WebRequest, BodiesGoOutWithTheirMethodAndContentType)
{
    struct Case
    {
        int method;
        const char* custom;
        bool chunked;
        const char* contentType;
        const char* expectedMethod;
        const char* expectedType;
    };
    // An empty content type falls back to "application/octet-stream", for a custom method as well
    // as for POST. The chunked flag is varied for POST alone, which is where the Transfer-Encoding
    // header is checked.
    const Case cases[] = {
        {kWebRequestPOST, "", true, "", "POST", "application/octet-stream"},
        {kWebRequestPOST, "", false, "application/json", "POST", "application/json"},
        {kWebRequestPUT, "", true, "text/plain", "PUT", "text/plain"},
        {kWebRequestCustom, "PATCH", true, "", "PATCH", "application/octet-stream"},
    };
    for (const Case& c : cases)
    {
        // The body is echoed, so the handler's text shows that the upload arrived whole. A new
        // server for each case keeps its record to one exchange.
        LoopbackHttpServer server([](const HttpExchange& exchange) { return Text("got " + exchange.body); });
        Request request = NewRequest(server.Url("/upload"), c.method);
        if (c.custom[0] != '\0')
            request->SetCustomMethod(c.custom);
        request->SetChunkedTransfer(c.chunked);
        Upload(*request, "0123456789", c.contentType);
        DownloadHandlerBuffer* body = Buffer(*request);
        Send(*request);
        EXPECT_EQ(TolvaWebRequest::kStateDone, request->GetState()) << c.expectedMethod;
        EXPECT_EQ("got 0123456789", TextOf(*body)) << c.expectedMethod;
        EXPECT_EQ(10u, request->GetUploadedBytes());
        EXPECT_FLOAT_EQ(1.0f, request->GetUploadProgress());
        const std::vector<HttpExchange> seen = server.Requests();
        ASSERT_EQ(1u, seen.size());
        EXPECT_EQ(c.expectedMethod, seen[0].method);
        ASSERT_NE(nullptr, seen[0].Header("Content-Type"));
        EXPECT_EQ(c.expectedType, *seen[0].Header("Content-Type"));
        TolvaStr requestType;
        // The type can be read back from the request too, including in the cases where nobody
        // chose one and the default went out.
        EXPECT_TRUE(request->GetRequestHeader("Content-Type", requestType));
        if (c.method == kWebRequestPOST)
        {
            ASSERT_NE(nullptr, seen[0].Header("Transfer-Encoding"));
            // With chunking off, a POST still carries the header, now with the value "identity".
            EXPECT_EQ(c.chunked ? "chunked" : "identity", *seen[0].Header("Transfer-Encoding"));
        }
    }
}

TEST_F(WebRequest, AHeadAsksForNoBody)
{
    // The server gives the same answer to any method, so the empty text below comes from asking
    // with HEAD.
    LoopbackHttpServer server([](const HttpExchange&) { return Text("not sent for a head"); });
    Request request = NewRequest(server.Url("/"), kWebRequestHEAD);
    DownloadHandlerBuffer* body = Buffer(*request);
    Send(*request);
    EXPECT_EQ(200, request->GetResponseCode());
    EXPECT_EQ("", TextOf(*body));
    ASSERT_EQ(1u, server.Requests().size());
    EXPECT_EQ("HEAD", server.Requests()[0].method);
}

TEST_F(WebRequest, RedirectsAreFollowedUpToTheLimit)
{
    struct Case
    {
        int hops;
        int limit;
        WebRequestError expected;
        size_t transfers;
    };
    // The limit counts redirects followed, not transfers. By default it is 32: "/hop/32" takes the
    // first transfer and 32 more, 33 in all, while "/hop/33" also stops after 33, because its 33rd
    // answer is one redirect too many. A limit of 0 lifts the bound, so 40 hops make 41 transfers.
    // Here -1 only means that the test leaves the limit alone.
    const Case cases[] = {
        {32, -1, kWebErrorOK, 33},
        {33, -1, kWebErrorTooManyRedirects, 33},
        {3, 2, kWebErrorTooManyRedirects, 3},
        {40, 0, kWebErrorOK, 41},
    };
    LoopbackHttpServer server(&Hops);
    // One server serves all cases and its record keeps growing, so each case counts what was added
    // since the last.
    size_t before = 0;
    for (const Case& c : cases)
    {
        Request request = NewRequest(server.Url("/hop/" + std::to_string(c.hops)));
        if (c.limit >= 0)
        {
            ASSERT_EQ(kWebErrorOK, request->SetRedirectLimit(uint32_t(c.limit)));
        }
        DownloadHandlerBuffer* body = Buffer(*request);
        Send(*request);
        EXPECT_EQ(c.expected, request->GetError()) << c.hops << " hops";
        const size_t made = server.Requests().size() - before;
        before += made;
        EXPECT_EQ(c.transfers, made) << c.hops << " hops";
        // Each answer counts as a response, the redirects included.
        EXPECT_EQ(c.transfers, request->GetResponseCount());
        if (c.expected == kWebErrorOK)
        {
            EXPECT_EQ(200, request->GetResponseCode());
            EXPECT_EQ("arrived", TextOf(*body));
            // After redirects the request's URL is the one that finally answered, not the one it
            // was given.
            EXPECT_EQ(server.Url("/hop/0"), request->GetUrl().c_str());
        }
        else
        {
            // The status of the last answer stays readable after the failure: here the redirect
            // that was not followed.
            EXPECT_EQ(302, request->GetResponseCode());
            EXPECT_STREQ("Redirect limit exceeded", request->GetErrorString());
            // no redirect's body reaches the handler
            EXPECT_EQ("", TextOf(*body));
        }
    }
}

TEST_F(WebRequest, RedirectLocationsResolveAgainstTheURLThatAnswered)
{
    // The two forms of reference resolve differently: "next?x=1" replaces only the last segment of
    // "/a/start" and gives "/a/next?x=1", while "/b/final" starts with a slash and replaces the
    // whole path.
    LoopbackHttpServer server([](const HttpExchange& exchange) {
        if (exchange.path == "/a/start")
            return Redirect(301, "next?x=1");
        if (exchange.path == "/a/next?x=1")
            return Redirect(307, "/b/final");
        return Text("at " + exchange.path);
    });
    Request request = NewRequest(server.Url("/a/start"));
    DownloadHandlerBuffer* body = Buffer(*request);
    Send(*request);
    EXPECT_EQ(kWebErrorOK, request->GetError());
    EXPECT_EQ("at /b/final", TextOf(*body));
    EXPECT_EQ(3u, server.Requests().size());
}

TEST_F(WebRequest, RedirectsThatCannotBeFollowedEndTheRequest)
{
    struct Case
    {
        const char* location;       // null: none
        int status;
        WebRequestError expected;
    };
    // A redirect without a target and one that leaves for another protocol are told apart by their
    // codes. The same protocols are refused when the request itself names them.
    const Case cases[] = {
        {nullptr, 302, kWebErrorInvalidRedirect},
        {"file:///etc/hostname", 302, kWebErrorUnsupportedProtocol},
        {"ftp://127.0.0.1/x", 301, kWebErrorUnsupportedProtocol},
        {"gopher://127.0.0.1/x", 307, kWebErrorUnsupportedProtocol},
    };
    for (const Case& c : cases)
    {
        // The null case is turned into an empty string, since a null pointer cannot be made into a
        // std::string.
        LoopbackHttpServer server([&c](const HttpExchange&) { return Redirect(c.status, c.location != nullptr ? c.location : ""); });
        Request request = NewRequest(server.Url("/"));
        DownloadHandlerBuffer* body = Buffer(*request);
        Send(*request);
        EXPECT_EQ(TolvaWebRequest::kStateError, request->GetState());
        EXPECT_EQ(c.expected, request->GetError()) << (c.location ? c.location : "no Location");
        // The answer itself arrived, so its status is kept although the request ended in an error.
        EXPECT_EQ(c.status, request->GetResponseCode());
        EXPECT_EQ("", TextOf(*body));
        EXPECT_EQ(1u, server.Requests().size());
    }
}

TEST_F(WebRequest, ASeeOtherAfterAPostIsFollowedWithAGet)
{
    LoopbackHttpServer server([](const HttpExchange& exchange) {
        // The second answer spells out the method and the body it received, so "GET []" shows both
        // that the method changed and that the form data was not sent again.
        return exchange.path == "/form" ? Redirect(303, "/result") : Text(exchange.method + " [" + exchange.body + "]");
    });
    Request request = NewRequest(server.Url("/form"), kWebRequestPOST);
    Upload(*request, "field=1");
    DownloadHandlerBuffer* body = Buffer(*request);
    Send(*request);
    EXPECT_EQ("GET []", TextOf(*body));
    const std::vector<HttpExchange> seen = server.Requests();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("POST", seen[0].method);
    EXPECT_EQ("field=1", seen[0].body);
    EXPECT_EQ("GET", seen[1].method);
    EXPECT_NE(nullptr, seen[0].Header("Content-Type"));
    // Content-Type described the dropped body, so it must go with it.
    EXPECT_EQ(nullptr, seen[1].Header("Content-Type"));
}

TEST_F(WebRequest, CredentialsStayWithTheirOrigin)
{
    // Started first because the other server's redirect needs its URL. Both run on the loopback
    // host and differ in port, which is enough to make them two origins.
    LoopbackHttpServer other([](const HttpExchange&) { return Text("elsewhere"); });
    const std::string away = other.Url("/landing");
    LoopbackHttpServer home([&away](const HttpExchange& exchange) {
        if (exchange.path == "/start")
            return Redirect(302, "/again");
        if (exchange.path == "/again")
            return Redirect(302, away);
        return Text("home");
    });
    Request request = NewRequest(home.Url("/start"));
    ASSERT_EQ(kWebErrorOK, request->SetRequestHeader("Authorization", "Bearer secret"));
    ASSERT_EQ(kWebErrorOK, request->SetRequestHeader("Cookie", "session=1"));
    ASSERT_EQ(kWebErrorOK, request->SetRequestHeader("X-Other", "kept"));
    Send(*request);
    EXPECT_EQ(kWebErrorOK, request->GetError());
    const std::vector<HttpExchange> homeSeen = home.Requests();
    ASSERT_EQ(2u, homeSeen.size());
    // The first redirect stays on the same origin, so both exchanges must still carry the
    // credentials.
    for (const HttpExchange& exchange : homeSeen)
    {
        EXPECT_NE(nullptr, exchange.Header("Authorization")) << exchange.path;
        EXPECT_NE(nullptr, exchange.Header("Cookie")) << exchange.path;
    }
    const std::vector<HttpExchange> otherSeen = other.Requests();
    ASSERT_EQ(1u, otherSeen.size());
    EXPECT_EQ(nullptr, otherSeen[0].Header("Authorization"));
    EXPECT_EQ(nullptr, otherSeen[0].Header("Cookie"));
    // Only the credentials are held back: an ordinary header follows the request to the new
    // origin.
    EXPECT_NE(nullptr, otherSeen[0].Header("X-Other"));
}

TEST_F(WebRequest, OriginsCompareSchemeHostAndPort)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool same;
    };
    // A missing port counts as the scheme's default, 80 for http and 443 for https, and the host
    // is compared without regard to case. Path and query play no part, whereas a different
    // subdomain is a different host.
    const Case cases[] = {
        {"http://Example.com/a", "http://example.com:80/b", true},
        {"http://example.com/a", "https://example.com/a", false},
        {"http://example.com:8080/", "http://example.com:8081/", false},
        {"https://example.com/", "https://example.com:443/x?y", true},
        {"http://a.example.com/", "http://b.example.com/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.same, UrlOrigin(c.a) == UrlOrigin(c.b)) << c.a << " " << c.b;
}

TEST_F(WebRequest, SendingRefusesChangesAndASecondSend)
{
    LoopbackHttpServer server([](const HttpExchange&) { return Text("ok"); });
    Request request = NewRequest(server.Url("/"));
    Send(*request);
    EXPECT_FALSE(request->IsModifiable());
    // A second Begin returns null instead of an operation, so a caller has to check the result
    // before using it.
    EXPECT_EQ(nullptr, request->Begin());
    EXPECT_EQ(kWebErrorCannotModifyRequest, request->SetUrl("http://127.0.0.1/other"));
    EXPECT_EQ(kWebErrorCannotModifyRequest, request->SetMethod(kWebRequestPOST));
    EXPECT_EQ(kWebErrorCannotModifyRequest, request->SetRequestHeader("X-Late", "1"));
    EXPECT_EQ(kWebErrorCannotModifyRequest, request->SetRedirectLimit(3));
    // Even taking the handler away counts as a change and is refused once the request was sent.
    EXPECT_EQ(kWebErrorCannotModifyRequest, request->SetDownloadHandler(nullptr));
    // The refused SetUrl left no trace, and the refused Begin made no second transfer.
    EXPECT_EQ(server.Url("/"), request->GetUrl().c_str());
    EXPECT_EQ(1u, server.Requests().size());
}

TEST_F(WebRequest, FailuresBeforeAnyTransferMakeNone)
{
    struct Case
    {
        bool abort;
        const char* custom;
        WebRequestError expected;
    };
    // A null name leaves the method alone, while an empty one is set as the custom method; the
    // request then fails when it is sent.
    const Case cases[] = {
        {true, nullptr, kWebErrorAborted},
        {false, "", kWebErrorInvalidMethod},
    };
    for (const Case& c : cases)
    {
        LoopbackHttpServer server([](const HttpExchange&) { return Text("ok"); });
        Request request = NewRequest(server.Url("/"));
        if (c.custom != nullptr)
            request->SetCustomMethod(c.custom);
        // Aborted before it is sent: the abort is remembered, and sending ends in an error instead
        // of starting a transfer.
        if (c.abort)
            request->Abort();
        Send(*request);
        EXPECT_EQ(TolvaWebRequest::kStateError, request->GetState());
        EXPECT_EQ(c.expected, request->GetError());
        EXPECT_TRUE(server.Requests().empty());
    }
}

TEST_F(WebRequest, AHandlerKnowsTheBodysLengthBeforeItsFirstBytes)
{
    // Larger than one piece of the transfer library, so that the body arrives in several.
    const std::string content(300000, 'b');
    LoopbackHttpServer server([&content](const HttpExchange& exchange) {
        return exchange.path == "/moved" ? Redirect(302, "/body") : Text(content);
    });
    // The second path goes through a redirect first, so the length the handler hears must be that
    // of the final answer and not of the redirect.
    for (const char* path : {"/body", "/moved"})
    {
        Request request = NewRequest(server.Url(path));
        Released<LengthAtFirstBytes> handler(TOLVA_NEW(LengthAtFirstBytes, kMemWebRequest)());
        request->SetDownloadHandler(handler.get());
        Send(*request);
        EXPECT_EQ(TolvaWebRequest::kStateDone, request->GetState()) << path;
        // Equal to the full 300000 already at the first piece, so a handler can make room once
        // instead of growing as data comes.
        EXPECT_EQ(content.size(), handler->GetKnownAtFirst()) << path;
        EXPECT_EQ(content.size(), handler->GetContentLength()) << path;
        EXPECT_EQ(content, TextOf(*handler)) << path;
    }
}

TEST_F(WebRequest, AHandlerThatHasTheContentMakesNoTransfer)
{
    LoopbackHttpServer server([](const HttpExchange&) { return Text("ok"); });
    Request request = NewRequest(server.Url("/"));
    Released<PreparedHandler> handler(TOLVA_NEW(PreparedHandler, kMemWebRequest)());
    request->SetDownloadHandler(handler.get());
    Send(*request);
    EXPECT_EQ(TolvaWebRequest::kStateDone, request->GetState());
    // No server answered, so there is no status; 0 also shows that the request is past the -1 of
    // one not yet sent.
    EXPECT_EQ(0, request->GetResponseCode());
    EXPECT_EQ(kWebErrorOK, request->GetError());
    // The handler is completed as after a real transfer, so code that waits on it needs no special
    // case.
    EXPECT_TRUE(handler->IsDone());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebRequest, TransportFailuresMapToTheirCodes)
{
    // A port held by a socket that does not listen: connections to it are refused.
    const int holder = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which lets the system choose a free one in bind.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(0, bind(holder, reinterpret_cast<sockaddr*>(&address), length));
    // Reads back the port that was chosen; the structure still held zero until now.
    ASSERT_EQ(0, getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length));
    const int closedPort = ntohs(address.sin_port);
    struct Case
    {
        std::string url;
        WebRequestError expected;
    };
    // The last address never closes its bracket, so it fails as malformed rather than as a host
    // that cannot be reached.
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", kWebErrorCannotConnectToHost},
        {"gopher://127.0.0.1/", kWebErrorUnsupportedProtocol},
        {"file:///etc/hostname", kWebErrorUnsupportedProtocol},
        {"http://[::1", kWebErrorMalformattedUrl},
    };
    for (const Case& c : cases)
    {
        Request request = NewRequest(c.url);
        DownloadHandlerBuffer* body = Buffer(*request);
        Send(*request);
        EXPECT_EQ(c.expected, request->GetError()) << c.url;
        EXPECT_EQ("", TextOf(*body)) << c.url;
    }
    // Closed only after the loop, because the open socket keeps another program from taking the
    // port and listening on it.
    close(holder);
}

TEST_F(WebRequest, TheTimeOutIsGivenInWholeSecondsOfAtLeastOne)
{
    struct Case
    {
        uint32_t milliseconds;
        long seconds;
    };
    // Fractions are cut off, so 1999 gives 1 and 2500 gives 2, but a nonzero time below a second
    // is raised to 1. Without that, 500 would become 0, which the transfer library takes as no
    // time-out at all.
    const Case cases[] = {{0, 0}, {1, 1}, {500, 1}, {999, 1}, {1000, 1}, {1999, 1}, {2500, 2}, {60000, 60}};
    for (const Case& c : cases)
        EXPECT_EQ(c.seconds, WebRequestTransport::TimeoutSeconds(c.milliseconds)) << c.milliseconds;

    LoopbackHttpServer slow([](const HttpExchange&) {
        HttpAnswer answer = Text("late");
        // Ten seconds is far beyond the one second that the 500 milliseconds below turn into, so
        // the time-out wins even on a slow machine.
        answer.delayMilliseconds = 10000;
        return answer;
    });
    Request request = NewRequest(slow.Url("/"));
    request->SetTimeout(500);
    Send(*request);
    EXPECT_EQ(kWebErrorTimeout, request->GetError());
}

TEST_F(WebRequest, LibraryResultsMapOntoTheRequestsCodes)
{
    struct Case
    {
        CURLcode result;
        WebRequestError expected;
    };
    // The mapping is not one to one: two different SSL results share kWebErrorSSLNotSupported, and
    // a result without a counterpart, such as a range error, becomes kWebErrorUnknown.
    const Case cases[] = {
        {CURLE_OK, kWebErrorOK},
        {CURLE_UNSUPPORTED_PROTOCOL, kWebErrorUnsupportedProtocol},
        {CURLE_COULDNT_RESOLVE_HOST, kWebErrorCannotResolveHost},
        {CURLE_WRITE_ERROR, kWebErrorWriteError},
        {CURLE_OPERATION_TIMEDOUT, kWebErrorTimeout},
        {CURLE_ABORTED_BY_CALLBACK, kWebErrorAborted},
        {CURLE_USE_SSL_FAILED, kWebErrorSSLNotSupported},
        {CURLE_SSL_ENGINE_INITFAILED, kWebErrorSSLNotSupported},
        {CURLE_PEER_FAILED_VERIFICATION, kWebErrorSSLCACertError},
        {CURLE_SSL_SHUTDOWN_FAILED, kWebErrorSSLShutdownFailed},
        {CURLE_RANGE_ERROR, kWebErrorUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, WebRequestTransport::MapResult(c.result)) << c.result;
}

TEST_F(WebRequest, AScriptHandlerThatRefusesEndsTheRequestWithAWriteError)
{
    LoopbackHttpServer server([](const HttpExchange&) { return Text(std::string(200000, 'z')); });
    Request request = NewRequest(server.Url("/big"));
    Released<DownloadHandlerScript> handler(TOLVA_NEW(DownloadHandlerScript, kMemWebRequest)());
    // This receiver refuses its first piece, and the refusal takes effect only when the main
    // thread pumps.
    handler->SetReceiver(TOLVA_NEW(FixedReceiver, kMemWebRequest)(false));
    request->SetDownloadHandler(handler.get());
    // Registered by hand, since Update pumps only handlers on the manager's list.
    GetWebRequestManager().AddScriptHandler(handler.get());
    Released<WebRequestAsyncOperation> operation(request->Begin());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The loop has to call Update: the refusal happens inside it, and until then the worker has no
    // word from the script.
    while (!request->IsDone() && std::chrono::steady_clock::now() < deadline)
    {
        GetWebRequestManager().Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The request can turn done just after the loop's last Update, so one more collects its
    // completion.
    GetWebRequestManager().Update();
    // The list keeps a bare pointer, so the handler is taken off before the test lets it go.
    GetWebRequestManager().RemoveScriptHandler(handler.get());
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(kWebErrorWriteError, request->GetError());
    EXPECT_STREQ("Unable to write data", request->GetErrorString());
}

TEST_F(WebRequest, CleanupEndsAJobThatWaitsForAScriptHandlerNobodyPumps)
{
    // More than the handler's queue holds: the worker waits for the main thread, which never
    // pumps; shutting the module down must still end the job.
    LoopbackHttpServer server([](const HttpExchange&) { return Text(std::string(300000, 'q')); });
    Request request = NewRequest(server.Url("/big"));
    Released<DownloadHandlerScript> handler(TOLVA_NEW(DownloadHandlerScript, kMemWebRequest)());
    // This receiver would take everything, and it is not on the manager's list, so the end of the
    // job cannot come from a script's refusal.
    handler->SetReceiver(TOLVA_NEW(FixedReceiver, kMemWebRequest)(true));
    request->SetDownloadHandler(handler.get());
    Released<WebRequestAsyncOperation> operation(request->Begin());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits without calling Update until data is queued, so that Cleanup meets a transfer already
    // under way.
    while (!handler->IsBusy() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(handler->IsBusy());
    // Returns only when the job has ended; a worker left waiting would hang the test here.
    GetWebRequestManager().Cleanup();
    EXPECT_TRUE(request->IsError());
    // the abort, or the refusal of the handler that no longer waits, whichever the transfer met first
    EXPECT_TRUE(request->GetError() == kWebErrorAborted || request->GetError() == kWebErrorWriteError) << request->GetError();
    ASSERT_TRUE(GetWebRequestManager().Initialize());
}

TEST_F(WebRequest, ABufferReadWhileTheBodyArrivesIsAlwaysAPrefixOfIt)
{
    std::string content;
    // The repeating alphabet gives neighbouring bytes different values, so pieces out of place
    // show up unless they are shifted by a multiple of 26.
    for (int i = 0; i < 400000; ++i)
        content += char('a' + i % 26);
    LoopbackHttpServer server([&content](const HttpExchange&) { return Text(content); });
    Request request = NewRequest(server.Url("/"));
    DownloadHandlerBuffer* body = Buffer(*request);
    Released<WebRequestAsyncOperation> operation(request->Begin());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Reads the buffer on this thread while a worker fills it, with no wait between rounds, to
    // catch as many half-filled states as possible.
    while (!request->IsDone() && std::chrono::steady_clock::now() < deadline)
    {
        const std::vector<uint8_t> seen = body->CopyData();
        // An empty copy passes as well, as the prefix of length 0 before any data came.
        ASSERT_EQ(content.substr(0, seen.size()), std::string(seen.begin(), seen.end()));
        const float progress = request->GetDownloadProgress();
        EXPECT_TRUE(progress >= 0.0f && progress <= 1.0f) << progress;
    }
    GetWebRequestManager().Update();
    EXPECT_EQ(content, TextOf(*body));
}

TEST_F(WebRequest, LetGoWhileRunningTheRequestEndsAndLeavesTheLiveList)
{
    LoopbackHttpServer server([](const HttpExchange&) {
        HttpAnswer answer = Text("late");
        answer.delayMilliseconds = 10000;
        return answer;
    });
    // Counted first and compared as a difference, so other requests still alive do not disturb the
    // test.
    const size_t before = GetWebRequestManager().GetLiveRequestCount();
    Request request = NewRequest(server.Url("/"));
    // A request is on the live list from its creation, before it is sent.
    EXPECT_EQ(before + 1, GetWebRequestManager().GetLiveRequestCount());
    WebRequestAsyncOperation* operation = request->Begin();
    // With the operation and then the request let go, what keeps the request alive is the
    // reference held by its job.
    operation->Release();
    request.reset();        // the script's destroy: aborts
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Update is needed here because a job's reference is dropped on the main thread: the worker
    // only queues it.
    while (GetWebRequestManager().GetLiveRequestCount() != before && std::chrono::steady_clock::now() < deadline)
    {
        GetWebRequestManager().Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(before, GetWebRequestManager().GetLiveRequestCount());
}

TEST_F(WebRequest, ARequestAfterAnotherCarriesNothingOfItsSettings)
{
    // Requests one after another share the transfer library's handles; each begins from the
    // defaults whatever the one before it set.
    LoopbackHttpServer server([](const HttpExchange& exchange) { return Text("answer to " + exchange.method); });
    struct Case
    {
        int method;
        const char* header;                     // set on the request, or null
        const char* body;                       // uploaded, or null
        const char* seenMethod;
        const char* seenBody;
        const char* text;                       // the body that came back
    };
    // The rows alternate so that each kind of request follows others that could leave something
    // behind: a GET after an upload, after a HEAD and after a custom method, a POST straight after
    // a DELETE without a body, and a HEAD after a POST. A leftover method, body or header would
    // show in the next row's exchange.
    const Case cases[] = {
        { kWebRequestPUT, "X-Secret", "the first body", "PUT", "the first body", "answer to PUT" },
        { kWebRequestGET, nullptr, nullptr, "GET", "", "answer to GET" },
        { kWebRequestHEAD, "X-Secret", nullptr, "HEAD", "", "" },
        { kWebRequestGET, nullptr, nullptr, "GET", "", "answer to GET" },
        { kWebRequestPOST, nullptr, "posted", "POST", "posted", "answer to POST" },
        { kWebRequestGET, nullptr, nullptr, "GET", "", "answer to GET" },
        { kWebRequestCustom, nullptr, "patched", "PATCH", "patched", "answer to PATCH" },
        { kWebRequestGET, nullptr, nullptr, "GET", "", "answer to GET" },
        { kWebRequestPUT, nullptr, "put again", "PUT", "put again", "answer to PUT" },
        { kWebRequestHEAD, nullptr, nullptr, "HEAD", "", "" },
        { kWebRequestPOST, "X-Secret", "posted again", "POST", "posted again", "answer to POST" },
        { kWebRequestCustom, nullptr, "patched again", "PATCH", "patched again", "answer to PATCH" },
        { kWebRequestPUT, nullptr, "put last", "PUT", "put last", "answer to PUT" },
        { kWebRequestCustom, nullptr, nullptr, "DELETE", "", "answer to DELETE" },
        { kWebRequestPOST, nullptr, "posted last", "POST", "posted last", "answer to POST" },
        { kWebRequestHEAD, nullptr, nullptr, "HEAD", "", "" },
        { kWebRequestGET, nullptr, nullptr, "GET", "", "answer to GET" },
    };
    for (const Case& c : cases)
    {
        // Taken before sending, so the test can tell that this row added exactly one exchange to
        // the shared server's record.
        const size_t before = server.Requests().size();
        {
            // A custom request starts as a GET and becomes custom when its name is set below.
            Request request = NewRequest(server.Url("/again"), c.method == kWebRequestCustom ? kWebRequestGET : c.method);
            if (c.method == kWebRequestCustom)
            {
                ASSERT_EQ(kWebErrorOK, request->SetCustomMethod(c.seenMethod));
            }
            DownloadHandlerBuffer* body = Buffer(*request);
            if (c.header != nullptr)
            {
                ASSERT_EQ(kWebErrorOK, request->SetRequestHeader(c.header, "kept to itself"));
            }
            if (c.body != nullptr)
                Upload(*request, c.body, "text/plain");
            Send(*request);
            EXPECT_EQ(200, request->GetResponseCode());
            EXPECT_EQ(c.text, TextOf(*body)) << c.seenMethod;
        }
        const std::vector<HttpExchange> seen = server.Requests();
        ASSERT_EQ(before + 1, seen.size());
        const HttpExchange& last = seen.back();
        EXPECT_EQ(c.seenMethod, last.method);
        EXPECT_EQ(c.seenBody, last.body) << c.seenMethod;
        // Checked both ways: the header must be there in rows that set it and absent in the
        // others, even right after a row that had it.
        EXPECT_EQ(c.header != nullptr, last.Header("X-Secret") != nullptr) << c.seenMethod;
        // A Content-Type goes out only with an upload, so a body-less row after an upload shows
        // whether the old one stuck.
        EXPECT_EQ(c.body != nullptr, last.Header("Content-Type") != nullptr) << c.seenMethod;
    }
}

TEST_F(WebRequest, ARequestAfterOneWithATimeOutHasNone)
{
    // The answer comes after the first request's second: that request gives up, the next one,
    // which names no time-out, waits for it.
    LoopbackHttpServer slow([](const HttpExchange&) {
        HttpAnswer answer = Text("late");
        // Longer than the one second to which the first request's 500 milliseconds are raised, yet
        // short enough for the second to wait out.
        answer.delayMilliseconds = 1500;
        return answer;
    });
    {
        Request hurried = NewRequest(slow.Url("/"));
        hurried->SetTimeout(500);
        Send(*hurried);
        EXPECT_EQ(kWebErrorTimeout, hurried->GetError());
    }
    Request patient = NewRequest(slow.Url("/"));
    DownloadHandlerBuffer* body = Buffer(*patient);
    Send(*patient);
    EXPECT_EQ(kWebErrorOK, patient->GetError());
    EXPECT_EQ("late", TextOf(*body));
}

TEST_F(WebRequest, ABodyMethodWithoutAnUploadHandlerSendsAnEmptyBodyThatEnds)
{
    // Whatever the process's standard input holds stays there.
    int input[2];
    // The transfer library reads standard input when it wants a body and no source was given. A
    // pipe with known text takes its place, so any byte read from it will be missed at the end.
    ASSERT_EQ(0, pipe(input));
    const char kInput[] = "not for the server";
    ASSERT_EQ(ssize_t(sizeof(kInput) - 1), write(input[1], kInput, sizeof(kInput) - 1));
    // With the write end closed, a read past the text meets the end of the input instead of
    // blocking.
    close(input[1]);
    // A duplicate of the real input, so that it can be put back after the loop.
    const int savedInput = dup(STDIN_FILENO);
    ASSERT_EQ(STDIN_FILENO, dup2(input[0], STDIN_FILENO));
    close(input[0]);

    LoopbackHttpServer server([](const HttpExchange& exchange) { return Text("got '" + exchange.body + "'"); });
    struct Case
    {
        int method;
        bool chunked;
        const char* seenMethod;
    };
    // PUT, POST and a custom method are all covered, as each may expect a body; POST is tried with
    // and without chunking because the end of an empty body is marked differently.
    const Case cases[] = {
        {kWebRequestPOST, true, "POST"},
        {kWebRequestPOST, false, "POST"},
        {kWebRequestPUT, true, "PUT"},
        {kWebRequestCustom, true, "PATCH"},
    };
    for (const Case& c : cases)
    {
        Request request = NewRequest(server.Url("/empty"), c.method == kWebRequestCustom ? kWebRequestGET : c.method);
        if (c.method == kWebRequestCustom)
            request->SetCustomMethod(c.seenMethod);
        request->SetChunkedTransfer(c.chunked);
        // The server answers once the body has ended: a body that never ends runs into this.
        request->SetTimeout(5000);
        DownloadHandlerBuffer* body = Buffer(*request);
        Send(*request);
        EXPECT_EQ(kWebErrorOK, request->GetError()) << c.seenMethod << c.chunked;
        EXPECT_EQ("got ''", TextOf(*body)) << c.seenMethod << c.chunked;
        ASSERT_FALSE(server.Requests().empty());
        EXPECT_EQ(c.seenMethod, server.Requests().back().method);
    }

    char left[sizeof(kInput)] = {};
    // Reads whatever the requests left in the pipe; the buffer is one byte longer than the text,
    // so its last byte stays zero.
    const ssize_t kept = read(STDIN_FILENO, left, sizeof(left) - 1);
    // Restored before the comparison, so the process has its own input back whatever the outcome.
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);
    // A failed read gives -1, which is turned into an empty string and so fails the comparison
    // instead of building a string of huge length.
    EXPECT_EQ(std::string(kInput), std::string(left, kept > 0 ? size_t(kept) : 0));
}

// Every request takes two holds on the transfer library and drops them wherever its last
// reference goes, so holds are taken and dropped on many threads at once: they must balance,
// from a library that is set up as from none.
TEST_F(WebRequest, HoldsOnTheLibraryTakenAndDroppedOnManyThreadsBalance)
{
    const int kThreads = 8;
    const int kRounds = 2000;
    const auto takeAndDrop = [] {
        // Each round holds two at once, like a request, so the count on one thread goes up by two
        // before it comes down. Eight threads of 2000 rounds make 32000 holds in all.
        for (int i = 0; i < kRounds; ++i)
        {
            const bool first = AcquireCurl();
            const bool second = AcquireCurl();
            EXPECT_TRUE(first && second);
            ReleaseCurl();
            ReleaseCurl();
        }
    };
    const auto onThreads = [&] {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(takeAndDrop);
        // Joined before returning, so the count read by the caller is final.
        for (std::thread& thread : threads)
            thread.join();
    };
    // The manager's hold keeps the library up.
    const int held = GetCurlAcquisitionCount();
    // Needs at least one hold to begin with, or the first run would also set the library up and
    // tear it down.
    ASSERT_GE(held, 1);
    onThreads();
    EXPECT_EQ(held, GetCurlAcquisitionCount());

    // Without it, the threads race to set the library up and to tear it down.
    GetWebRequestManager().Cleanup();
    // Zero is required here: a hold left by anything else would keep the library up and the race
    // would not take place.
    ASSERT_EQ(0, GetCurlAcquisitionCount());
    onThreads();
    EXPECT_EQ(0, GetCurlAcquisitionCount());
    // A release without a hold changes nothing.
    ReleaseCurl();
    EXPECT_EQ(0, GetCurlAcquisitionCount());

    ASSERT_TRUE(GetWebRequestManager().Initialize());
    // Exactly one hold, the manager's own, shows that the extra release above left nothing behind.
    EXPECT_EQ(1, GetCurlAcquisitionCount());
}
