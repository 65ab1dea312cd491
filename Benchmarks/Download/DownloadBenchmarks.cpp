// One download of 100 MB from a server on the loopback interface: through WWW's native side (its
// transfer thread, the bytes into one block sized by the announced length, the main thread
// waiting for the end), and through the transfer library's easy interface called bare on the
// main thread, writing into a byte vector. The download's cost is the ratio of the rates; the
// goal is at least 0.8.

#include "Benchmarks/Common/CurlIntoVector.h"
#include "Runtime/Network/TestFixtures/LoopbackHttpServer.h"
#include "Runtime/Network/WebDownload.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <vector>

namespace
{
const size_t kBodySize = 100 * 1024 * 1024;

HttpAnswer Body(const HttpExchange&)
{
    HttpAnswer answer;
    answer.body.assign(kBodySize, 'd');
    return answer;
}

void BM_WWWDownload(benchmark::State& state)
{
    LoopbackHttpServer server(&Body);
    const TolvaStr url = server.Url("/body").c_str();
    for (auto _ : state)
    {
        WebDownload* download = WebDownload::Create(url, nullptr, -1, WebRequestHeaders());
        if (download->GetSize() != kBodySize || !download->GetError().empty())
            state.SkipWithError("the download failed");
        download->Release();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kBodySize));
}
BENCHMARK(BM_WWWDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlToMemory(benchmark::State& state)
{
    LoopbackHttpServer server(&Body);
    const std::string url = server.Url("/body");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (auto _ : state)
    {
        std::vector<char> data;
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendToVector);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &data);
        if (curl_easy_perform(curl) != CURLE_OK || data.size() != kBodySize)
            state.SkipWithError("the transfer failed");
        curl_easy_cleanup(curl);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kBodySize));
}
BENCHMARK(BM_CurlToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
}
