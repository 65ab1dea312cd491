// 200 GETs of 64 KB from a server on the loopback interface (which answers one connection at a
// time): through TolvaWebRequest (requests with buffer handlers, sent to the job queue's workers,
// their answers taken with the per-frame step), one after another (the main thread yielding
// until each is done) and all sent at once as a game would (the main thread looking every 0.2 ms
// rather than taking a core from the workers and the server), and through the transfer library's
// easy interface called bare, one after another on one reused handle writing into a byte vector.
// The request's cost is the ratio of the rates; the goal is at least 0.8.

#include "Benchmarks/Common/CurlIntoVector.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/Network/TestFixtures/LoopbackHttpServer.h"
#include "Runtime/WebRequest/TolvaWebRequest.h"
#include "Runtime/WebRequest/WebRequestManager.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{
const int kRequests = 200;
const size_t kBodySize = 64 * 1024;

HttpAnswer Body(const HttpExchange&)
{
    HttpAnswer answer;
    answer.body.assign(kBodySize, 'w');
    return answer;
}

bool StartManager(benchmark::State& state)
{
    if (GetWebRequestManager().Initialize())
        return true;
    state.SkipWithError("the transfer library did not start");
    return false;
}

void BM_TolvaWebRequest(benchmark::State& state)
{
    LoopbackHttpServer server(&Body);
    const std::string url = server.Url("/body");
    WebRequestManager& manager = GetWebRequestManager();
    if (!StartManager(state))
        return;
    for (auto _ : state)
    {
        for (int i = 0; i < kRequests; ++i)
        {
            TolvaWebRequest* request = manager.CreateWebRequest();
            DownloadHandlerBuffer* handler = TOLVA_NEW(DownloadHandlerBuffer, kMemWebRequest)();
            request->SetUrl(url.c_str());
            request->SetDownloadHandler(handler);
            handler->Release();
            WebRequestAsyncOperation* operation = request->Begin();
            while (!request->IsDone())
                std::this_thread::yield();
            manager.Update();
            if (request->GetError() != kWebErrorOK || handler->GetDataSize() != kBodySize)
                state.SkipWithError("a request failed");
            operation->Release();
            request->Destroy();
        }
    }
    manager.Cleanup();
    state.SetItemsProcessed(state.iterations() * kRequests);
    state.SetBytesProcessed(state.iterations() * kRequests * int64_t(kBodySize));
}
BENCHMARK(BM_TolvaWebRequest)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TolvaWebRequestAllAtOnce(benchmark::State& state)
{
    LoopbackHttpServer server(&Body);
    const std::string url = server.Url("/body");
    WebRequestManager& manager = GetWebRequestManager();
    if (!StartManager(state))
        return;
    std::vector<TolvaWebRequest*> requests(kRequests);
    std::vector<WebRequestAsyncOperation*> operations(kRequests);
    std::vector<DownloadHandlerBuffer*> handlers(kRequests);
    for (auto _ : state)
    {
        for (int i = 0; i < kRequests; ++i)
        {
            requests[i] = manager.CreateWebRequest();
            handlers[i] = TOLVA_NEW(DownloadHandlerBuffer, kMemWebRequest)();
            requests[i]->SetUrl(url.c_str());
            requests[i]->SetDownloadHandler(handlers[i]);
            operations[i] = requests[i]->Begin();
        }
        for (int i = 0; i < kRequests; ++i)
        {
            while (!requests[i]->IsDone())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (requests[i]->GetError() != kWebErrorOK || handlers[i]->GetDataSize() != kBodySize)
                state.SkipWithError("a request failed");
        }
        manager.Update();
        for (int i = 0; i < kRequests; ++i)
        {
            handlers[i]->Release();
            operations[i]->Release();
            requests[i]->Destroy();
        }
    }
    manager.Cleanup();
    state.SetItemsProcessed(state.iterations() * kRequests);
    state.SetBytesProcessed(state.iterations() * kRequests * int64_t(kBodySize));
}
BENCHMARK(BM_TolvaWebRequestAllAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlEasyBare(benchmark::State& state)
{
    LoopbackHttpServer server(&Body);
    const std::string url = server.Url("/body");
    curl_global_init(CURL_GLOBAL_SSL);
    CURL* curl = curl_easy_init();
    std::vector<char> data;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendToVector);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &data);
    for (auto _ : state)
    {
        for (int i = 0; i < kRequests; ++i)
        {
            data.clear();
            if (curl_easy_perform(curl) != CURLE_OK || data.size() != kBodySize)
                state.SkipWithError("a transfer failed");
        }
    }
    curl_easy_cleanup(curl);
    curl_global_cleanup();
    state.SetItemsProcessed(state.iterations() * kRequests);
    state.SetBytesProcessed(state.iterations() * kRequests * int64_t(kBodySize));
}
BENCHMARK(BM_CurlEasyBare)->Unit(benchmark::kMillisecond)->UseRealTime();
}
