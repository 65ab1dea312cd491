// Throughput of ThreadedStreamBuffer from a producer thread to the consuming thread, against a
// plain single-producer ring between the same two threads (positions published per item with a
// release store, waits by spinning) and a memcpy of the same bytes through one thread. All report
// bytes per second in the same item sizes. The graphics command stream runs here too: a million
// viewport commands (20 bytes each) recorded on this thread and replayed by the render thread onto
// the null device, to set against the plain ring's 20-byte items.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <benchmark/benchmark.h>

#include <atomic>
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

// The simplest ring a user would write for one producer and one consumer.
struct alignas(64) PlainRing
{
    explicit PlainRing(uint32_t bytes) : data(bytes) {}
    std::vector<uint8_t> data;
    alignas(64) std::atomic<uint64_t> written{0};
    alignas(64) std::atomic<uint64_t> read{0};
};

struct PlainProducer
{
    PlainRing* ring;
    const uint8_t* source;
    uint32_t itemBytes;
};

void* ProducePlain(void* data)
{
    PlainProducer* producer = static_cast<PlainProducer*>(data);
    PlainRing& ring = *producer->ring;
    const uint64_t size = ring.data.size();
    const uint64_t items = kTransferBytes / producer->itemBytes;
    uint64_t position = 0;
    for (uint64_t i = 0; i < items; i++)
    {
        // Items never straddle the end: one that would not fit starts the next lap.
        uint64_t start = position;
        if (start % size + producer->itemBytes > size)
            start += size - start % size;
        const uint64_t end = start + producer->itemBytes;
        while (end - ring.read.load(std::memory_order_acquire) > size)
            __builtin_ia32_pause();
        std::memcpy(ring.data.data() + start % size, producer->source, producer->itemBytes);
        ring.written.store(end, std::memory_order_release);
        position = end;
    }
    return nullptr;
}

void BM_PlainRing(benchmark::State& state)
{
    const uint32_t itemBytes = static_cast<uint32_t>(state.range(0));
    std::vector<uint8_t> source(itemBytes, 0x5A);
    std::vector<uint8_t> destination(itemBytes);
    const uint64_t items = kTransferBytes / itemBytes;
    for (auto _ : state)
    {
        PlainRing ring(kRingBytes);
        const uint64_t size = ring.data.size();
        PlainProducer producer = {&ring, source.data(), itemBytes};
        Thread thread;
        thread.Run(ProducePlain, &producer);
        uint64_t position = 0;
        for (uint64_t i = 0; i < items; i++)
        {
            uint64_t start = position;
            if (start % size + itemBytes > size)
                start += size - start % size;
            const uint64_t end = start + itemBytes;
            while (ring.written.load(std::memory_order_acquire) < end)
                __builtin_ia32_pause();
            std::memcpy(destination.data(), ring.data.data() + start % size, itemBytes);
            ring.read.store(end, std::memory_order_release);
            position = end;
        }
        thread.WaitForExit();
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * items * itemBytes));
}

void BM_GfxCommandStream(benchmark::State& state)
{
    const int kCommands = 1000000;
    const uint32_t kCommandBytes = 20;  // identifier and rectangle
    GfxDevice* device = CreateThreadedClientGfxDevice(kGfxRendererNull, kGfxCreateThreaded);
    for (auto _ : state)
    {
        for (int i = 0; i < kCommands; i++)
            device->SetViewport(RectInt(0, 0, i, 1));
        device->FinishRendering();
    }
    TOLVA_DELETE(device, kMemGfxDevice);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kCommands * kCommandBytes);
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
BENCHMARK(BM_PlainRing)->Arg(16)->Arg(20)->Arg(256)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GfxCommandStream)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Memcpy)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();
