/*
 * Runs each test against a live manager: the test builds a request through small factories, sends
 * it, waits, then reads the request or its handler. Server answers come from two builders, the
 * redirect one layered on the plain one. The request holder calls Destroy instead of deleting, so
 * a job that still runs keeps its own reference. Handlers have to be set before the request is
 * sent, since the setters refuse afterwards.
 */
#pragma once

// The web-request tests' world: the module's manager running, requests made, sent and waited for
// (bounded) as the main thread does, and answers of a loopback server. Tests only.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/Network/TestFixtures/LoopbackHttpServer.h"
#include "Runtime/WebRequest/TestFixtures/Released.h"
#include "Runtime/WebRequest/TolvaWebRequest.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/WebRequestManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

struct DestroyRequest
{
    void operator()(TolvaWebRequest* request) const { request->Destroy(); }
};
typedef std::unique_ptr<TolvaWebRequest, DestroyRequest> Request;


inline HttpAnswer Text(const std::string& body, int status = 200)
{
    HttpAnswer answer;
    answer.status = status;
    answer.body = body;
    answer.headers = {{"X-Served", "yes"}};
    return answer;
}

inline HttpAnswer Redirect(int status, const std::string& location)
{
    // An empty location leaves the header out, which leads FollowRedirect to
    // kWebErrorInvalidRedirect.
    HttpAnswer answer = Text("the redirect's own body", status);
    if (!location.empty())
        answer.headers.emplace_back("Location", location);
    return answer;
}

inline std::string TextOf(DownloadHandlerBuffer& handler)
{
    const std::vector<uint8_t> data = handler.CopyData();
    return std::string(data.begin(), data.end());
}

class WebRequest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        ASSERT_TRUE(GetWebRequestManager().Initialize());
    }
    void TearDown() override
    {
        // The reverse of SetUp's order, so the log is still captured while the manager shuts down.
        GetWebRequestManager().Cleanup();
        LogCapture::TearDown();
    }

    static Request NewRequest(const std::string& url, int method = kWebRequestGET)
    {
        Request request(GetWebRequestManager().CreateWebRequest());
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function with a
        // result cannot do.
        EXPECT_EQ(kWebErrorOK, request->SetUrl(url.c_str()));
        EXPECT_EQ(kWebErrorOK, request->SetMethod(method));
        return request;
    }
    // A new buffer handler on the request; the request holds it.
    static DownloadHandlerBuffer* Buffer(TolvaWebRequest& request)
    {
        // The holder drops the creator's reference on return; the request's own reference then
        // keeps the handler alive, so the raw pointer is good while the request holds it.
        Released<DownloadHandlerBuffer> handler(TOLVA_NEW(DownloadHandlerBuffer, kMemWebRequest)());
        request.SetDownloadHandler(handler.get());
        return handler.get();
    }
    static void Upload(TolvaWebRequest& request, const std::string& body, const char* contentType = "")
    {
        Released<UploadHandlerRaw> handler(
            TOLVA_NEW(UploadHandlerRaw, kMemWebRequest)(body.data(), uint32_t(body.size())));
        handler->SetContentType(contentType);
        request.SetUploadHandler(handler.get());
    }
    // Sends the request and waits for it (bounded), then runs the main thread's step.
    static void Send(TolvaWebRequest& request)
    {
        Released<WebRequestAsyncOperation> operation(request.Begin());
        // Begin gives null for a request that was already sent. A failed assertion leaves only
        // this function; the calling test goes on.
        ASSERT_NE(nullptr, operation);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!operation->IsDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(operation->IsDone());
        // a buffer's progress is whole once its request succeeded
        if (request.GetState() == TolvaWebRequest::kStateDone)
        {
            // Without a download handler the operation reports 1 once done, so this holds for such
            // requests too.
            EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
        }
        GetWebRequestManager().Update();
    }
};
