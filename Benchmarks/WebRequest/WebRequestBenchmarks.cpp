// 200 GETs of 64 KB from a server on the loopback interface (which answers one connection at a
// time): through TolvaWebRequest (requests with buffer handlers, sent to the job queue's workers,
// their answers taken with the per-frame step), one after another (the main thread yielding
// until each is done) and all sent at once as a game would (the main thread looking every 0.2 ms
// rather than taking a core from the workers and the server), and through the transfer library's
// easy interface called bare, one after another on one reused handle writing into a byte vector.
// The request's cost is the ratio of the rates; the goal is at least 0.8.
//
// One after another, the sides are timed in turn in every pass, so they meet the same load, the
// first side changing from pass to pass: the benchmark's time is the requests', and its counters
// give each side's microseconds per GET and the rate ratio bare/request. Every TolvaWebRequest
// benchmark is also measured against the bare run (Benchmarks/Common/Against.h).
//
// A third side hands the same bare transfers one at a time to one other thread while the main
// thread yields until each is done: the requests' own threading, without the engine. Its
// counters (handed_us, handed/request) part what the engine's code costs from what running the
// transfer off the main thread costs.

#include "Benchmarks/Common/Against.h"
#include "Benchmarks/Common/CurlIntoVector.h"
#include "Benchmarks/Common/Elapsed.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/Network/TestFixtures/LoopbackHttpServer.h"
#include "Runtime/WebRequest/TolvaWebRequest.h"
#include "Runtime/WebRequest/WebRequestManager.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
const int kRequests = 200;
const size_t kBodySize = 64 * 1024;

using TolvaBench::Clock;
using TolvaBench::MicrosecondsSince;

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

// One GET through TolvaWebRequest, waited for; false when it failed.
bool SendOne(WebRequestManager& manager, const std::string& url)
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
    const bool succeeded = request->GetError() == kWebErrorOK && handler->GetDataSize() == kBodySize;
    operation->Release();
    request->Destroy();
    return succeeded;
}

// The GETs through TolvaWebRequest, each sent once the one before is done; false when one failed.
bool SendOneAfterAnother(WebRequestManager& manager, const std::string& url)
{
    bool succeeded = true;
    for (int i = 0; i < kRequests; ++i)
        succeeded = SendOne(manager, url) && succeeded;
    return succeeded;
}

// The easy interface called bare: one handle, its options set once, writing into one vector.
// The transfer library must be set up for its lifetime.
class BareTransfers
{
public:
    explicit BareTransfers(const std::string& url) : m_Curl(curl_easy_init())
    {
        curl_easy_setopt(m_Curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(m_Curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_Curl, CURLOPT_WRITEFUNCTION, AppendToVector);
        curl_easy_setopt(m_Curl, CURLOPT_WRITEDATA, &m_Data);
    }
    ~BareTransfers() { curl_easy_cleanup(m_Curl); }
    BareTransfers(const BareTransfers&) = delete;
    BareTransfers& operator=(const BareTransfers&) = delete;

    // One GET; false when it failed.
    bool Transfer()
    {
        m_Data.clear();
        return curl_easy_perform(m_Curl) == CURLE_OK && m_Data.size() == kBodySize;
    }
    // The GETs one after another; false when one failed.
    bool Run()
    {
        bool succeeded = true;
        for (int i = 0; i < kRequests; ++i)
            succeeded = Transfer() && succeeded;
        return succeeded;
    }

private:
    CURL*             m_Curl;
    std::vector<char> m_Data;
};

// The bare transfers run on one other thread, handed over one at a time: the calling thread
// yields until each is done, as it does for a request. Between runs the thread sleeps.
class HandedTransfers
{
public:
    explicit HandedTransfers(BareTransfers& transfers) : m_Transfers(transfers), m_Thread([this] { Serve(); }) {}
    ~HandedTransfers()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_one();
        m_Thread.join();
    }
    HandedTransfers(const HandedTransfers&) = delete;
    HandedTransfers& operator=(const HandedTransfers&) = delete;

    // The GETs one after another on the other thread; false when one failed.
    bool Run()
    {
        m_Failed.store(false);
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            ++m_Runs;
        }
        m_Wake.notify_one();
        for (int i = 0; i < kRequests; ++i)
        {
            const int handed = m_Handed.load() + 1;
            m_Handed.store(handed);
            while (m_Done.load() != handed)
                std::this_thread::yield();
        }
        return !m_Failed.load();
    }

private:
    void Serve()
    {
        int done = 0, runs = 0;
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [&] { return m_Stop || m_Runs != runs; });
            if (m_Stop)
                return;
            ++runs;
            lock.unlock();
            // A run's GETs follow one another closely: the thread looks for the next one
            // rather than sleeping, as a looking worker does.
            for (int i = 0; i < kRequests; ++i)
            {
                while (m_Handed.load() == done)
                    std::this_thread::yield();
                if (!m_Transfers.Transfer())
                    m_Failed.store(true);
                m_Done.store(++done);
            }
            lock.lock();
        }
    }

    BareTransfers&          m_Transfers;
    std::atomic<int>        m_Handed{0};
    std::atomic<int>        m_Done{0};
    std::atomic<bool>       m_Failed{false};
    std::mutex              m_Mutex;
    std::condition_variable m_Wake;
    int                     m_Runs = 0;
    bool                    m_Stop = false;
    std::thread             m_Thread;
};

void BM_TolvaWebRequest(benchmark::State& state)
{
    LoopbackHttpServer server(&Body);
    const std::string url = server.Url("/body");
    WebRequestManager& manager = GetWebRequestManager();
    if (!StartManager(state))
        return;
    double requests = 0.0, bare = 0.0, handed = 0.0;
    {
        // The manager's hold on the transfer library covers the bare handle's life.
        BareTransfers transfers(url);
        HandedTransfers handedTransfers(transfers);
        // Neither side's first GET is timed: the requests' first starts the job queue's workers
        // and gives back the easy handle that the others take, the bare side's first sets up its
        // handle's buffers.
        const bool warmed = SendOne(manager, url) && transfers.Transfer();
        if (!warmed)
            state.SkipWithError("the first GET failed");
        int pass = 0;
        for (auto _ : state)
        {
            // The sides take turns going first from pass to pass (the requests, the bare
            // transfers and the handed ones in turn): a side that follows another runs slower,
            // and none is to follow the same one every time.
            bool sent = true, transferred = true, handedOver = true;
            double passRequests = 0.0;
            for (int turn = 0; turn < 3; ++turn)
            {
                const int side = (turn + pass) % 3;
                const Clock::time_point start = Clock::now();
                if (side == 0)
                {
                    sent = SendOneAfterAnother(manager, url);
                    passRequests = MicrosecondsSince(start);
                }
                else if (side == 1)
                {
                    transferred = transfers.Run();
                    bare += MicrosecondsSince(start);
                }
                else
                {
                    handedOver = handedTransfers.Run();
                    handed += MicrosecondsSince(start);
                }
            }
            ++pass;
            requests += passRequests;
            state.SetIterationTime(passRequests / 1e6);
            if (!sent || !transferred || !handedOver)
            {
                state.SkipWithError(!sent ? "a request failed" : "a bare transfer failed");
                break;
            }
        }
    }
    manager.Cleanup();
    const double gets = double(state.iterations()) * kRequests;
    state.counters["request_us"] = requests / gets;
    state.counters["bare_us"] = bare / gets;
    state.counters["bare/request"] = bare / requests;
    state.counters["handed_us"] = handed / gets;
    state.counters["handed/request"] = handed / requests;
    state.SetItemsProcessed(int64_t(gets));
    state.SetBytesProcessed(int64_t(gets) * int64_t(kBodySize));
    TolvaBench::MeasureAgainst(state, "BM_CurlEasyBare");
}
BENCHMARK(BM_TolvaWebRequest)->Unit(benchmark::kMillisecond)->UseManualTime();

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
    // The first GET, untimed, starts the workers.
    if (!SendOne(manager, url))
        state.SkipWithError("the first GET failed");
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
    TolvaBench::MeasureAgainst(state, "BM_CurlEasyBare");
}
BENCHMARK(BM_TolvaWebRequestAllAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlEasyBare(benchmark::State& state)
{
    LoopbackHttpServer server(&Body);
    const std::string url = server.Url("/body");
    curl_global_init(CURL_GLOBAL_SSL);
    {
        BareTransfers transfers(url);
        // As for the requests, the first GET is not timed.
        if (!transfers.Transfer())
            state.SkipWithError("the first GET failed");
        for (auto _ : state)
        {
            if (!transfers.Run())
            {
                state.SkipWithError("a transfer failed");
                break;
            }
        }
    }
    curl_global_cleanup();
    state.SetItemsProcessed(state.iterations() * kRequests);
    state.SetBytesProcessed(state.iterations() * kRequests * int64_t(kBodySize));
}
BENCHMARK(BM_CurlEasyBare)->Unit(benchmark::kMillisecond)->UseRealTime();
}
