// Throughput of ThreadedStreamBuffer from a producer thread to the consuming thread, against a
// plain memcpy of the same bytes in the same item sizes. Both report bytes per second; the ratio
// of the two is the cost of the stream (its waits, publishing and cache traffic between cores).

#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
const uint32_t kRingBytes = 1 << 20;        // 1 MB ring
const uint64_t kTransferBytes = 32ull << 20; // 32 MB per iteration

struct Producer
{
    ThreadedStreamBuffer* stream;
    const uint8_t* source;
    uint32_t itemBytes;
};

void* Produce(void* data)
{
    Producer* producer = static_cast<Producer*>(data);
    const uint64_t items = kTransferBytes / producer->itemBytes;
    for (uint64_t i = 0; i < items; i++)
    {
        producer->stream->WriteBytes(producer->source, producer->itemBytes);
        producer->stream->PublishWritePosition();
    }
    return nullptr;
}

void BM_ThreadedStreamBuffer(benchmark::State& state)
{
    const uint32_t itemBytes = static_cast<uint32_t>(state.range(0));
    std::vector<uint8_t> source(itemBytes, 0x5A);
    std::vector<uint8_t> destination(itemBytes);
    const uint64_t items = kTransferBytes / itemBytes;
    for (auto _ : state)
    {
        ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, kRingBytes);
        Producer producer = {&stream, source.data(), itemBytes};
        Thread thread;
        thread.Run(Produce, &producer);
        for (uint64_t i = 0; i < items; i++)
        {
            stream.ReadBytes(destination.data(), itemBytes);
            stream.PublishReadPosition();
        }
        thread.WaitForExit();
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * items * itemBytes));
}

void BM_Memcpy(benchmark::State& state)
{
    const uint32_t itemBytes = static_cast<uint32_t>(state.range(0));
    std::vector<uint8_t> source(itemBytes, 0x5A);
    // The copy goes through a buffer of the ring's size, as the stream's bytes do.
    std::vector<uint8_t> ring(kRingBytes);
    std::vector<uint8_t> destination(itemBytes);
    const uint64_t items = kTransferBytes / itemBytes;
    for (auto _ : state)
    {
        uint32_t position = 0;
        for (uint64_t i = 0; i < items; i++)
        {
            if (position + itemBytes > kRingBytes)
                position = 0;
            std::memcpy(ring.data() + position, source.data(), itemBytes);
            std::memcpy(destination.data(), ring.data() + position, itemBytes);
            position += itemBytes;
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * items * itemBytes));
}
}

BENCHMARK(BM_ThreadedStreamBuffer)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Memcpy)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();
