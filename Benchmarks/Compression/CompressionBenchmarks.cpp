// LZ4 block decoding of one 16 MiB buffer, through the compression front end and straight
// through the library: the front end's cost is the ratio of the two rates.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/Compression/Compression.h"
#include "Runtime/Utilities/Compression/TestFixtures/CompressionTestData.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <vector>

namespace
{
const size_t kBufferSize = 16 * 1024 * 1024;

struct Lz4Buffers
{
    Lz4Buffers() : data(MakeCompressibleBytes(kBufferSize)), decoded(kBufferSize)
    {
        // LZ4_compressBound is the worst-case output size, so the compression below cannot fail
        // for lack of room.
        compressed.resize(LZ4_compressBound(static_cast<int>(data.size())));
        const int size = LZ4_compress_default(reinterpret_cast<const char*>(data.data()), reinterpret_cast<char*>(compressed.data()),
                                              static_cast<int>(data.size()), static_cast<int>(compressed.size()));
        // LZ4_compress_default returns 0 on failure; compressed is then empty and the raw decode
        // reports an error instead of a rate.
        compressed.resize(size > 0 ? static_cast<size_t>(size) : 0);
    }

    std::vector<uint8_t> data;
    std::vector<uint8_t> compressed;
    std::vector<uint8_t> decoded;
};

Lz4Buffers& GetBuffers()
{
    // Built on the first call and shared afterwards, so both benchmarks decode the same compressed
    // bytes, and compressing happens before either timed loop.
    static Lz4Buffers buffers;
    return buffers;
}

void BM_Lz4DecodeRaw(benchmark::State& state)
{
    Lz4Buffers& buffers = GetBuffers();
    for (auto _ : state)
    {
        const int decoded = LZ4_decompress_safe(reinterpret_cast<const char*>(buffers.compressed.data()),
                                                reinterpret_cast<char*>(buffers.decoded.data()),
                                                static_cast<int>(buffers.compressed.size()), static_cast<int>(kBufferSize));
        // The library returns the decoded byte count, or a negative number for malformed input, so
        // this one comparison catches both an error and a short result.
        if (decoded != static_cast<int>(kBufferSize))
            state.SkipWithError("raw decode failed");
        benchmark::DoNotOptimize(buffers.decoded.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBufferSize);
}

void BM_Lz4DecodeFrontEnd(benchmark::State& state)
{
    Lz4Buffers& buffers = GetBuffers();
    Decompressor* decompressor = CreateDecompressor(kCompressionLz4, kMemFile);
    for (auto _ : state)
    {
        // Both sizes are passed by pointer, so they are set again for each call; destinationSize
        // is read back afterwards as the number of bytes produced.
        uint32_t sourceSize = static_cast<uint32_t>(buffers.compressed.size());
        uint32_t destinationSize = static_cast<uint32_t>(kBufferSize);
        if (!decompressor->Decompress(buffers.compressed.data(), &sourceSize, buffers.decoded.data(), &destinationSize) ||
            destinationSize != kBufferSize)
            state.SkipWithError("front-end decode failed");
        benchmark::DoNotOptimize(buffers.decoded.data());
        benchmark::ClobberMemory();
    }
    // Released under the label it was created with, and outside the timed loop, as its creation
    // is.
    TOLVA_DELETE(decompressor, kMemFile);
    // Counts decoded bytes, as the raw benchmark does, so the two rates can be divided directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBufferSize);
}
}

BENCHMARK(BM_Lz4DecodeRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz4DecodeFrontEnd)->Unit(benchmark::kMillisecond);
