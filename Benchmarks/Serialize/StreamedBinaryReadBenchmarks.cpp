/*
 * Measures how fast a stored array of 32-byte records can be brought into a new array. StoredArray
 * writes the records once through the streamed writer and keeps the bytes; one benchmark reads
 * them back through the matching reader, the other copies the record bytes straight across. Both
 * allocate and free their destination in every pass, so that cost is in both times.
 */
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"

#include <benchmark/benchmark.h>

#include <cstring>

// Reading a 64 MiB array of plain records through the streamed reader against copying the same
// bytes with memcpy, the least any reader of a stored array must do.
namespace
{
// Six floats and two 4-byte integers fill 32 bytes without padding, and Transfer visits them in
// memory order. The memcpy benchmark relies on this, since it copies stored bytes directly over
// the struct.
struct Particle
{
    float position[3];
    float velocity[3];
    int32_t seed;
    uint32_t color;

    static const char* GetTypeString()      { return "Particle"; }
    static bool AllowTransferOptimization() { return true; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        for (float& p : position)
            transfer.Transfer(p, "p");
        for (float& v : velocity)
            transfer.Transfer(v, "v");
        transfer.Transfer(seed, "seed");
        transfer.Transfer(color, "color");
    }
};

const size_t kBytes = size_t(64) << 20;

const dynamic_array<uint8_t>& StoredArray()
{
    static dynamic_array<uint8_t> bytes = [] {
        dynamic_array<Particle> particles;
        // 67,108,864 / 32 gives 2,097,152 records, few enough for float(i) below to be exact.
        particles.resize_initialized(kBytes / sizeof(Particle));
        // The color keeps the low 32 bits of the product: for i = 2, 5308871522 becomes
        // 1013904226.
        for (size_t i = 0; i < particles.size(); ++i)
            particles[i] = Particle{{float(i), 1, 2}, {3, 4, float(i)}, int32_t(i), uint32_t(i * 2654435761u)};
        dynamic_array<uint8_t> stored;
        ByteArrayCacheWriter sink(stored);
        StreamedBinaryWrite<0> writer;
        writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
        writer.Transfer(particles, "particles");
        // Finish the cached write before the array is returned, so that no bytes are left waiting
        // in the writer.
        writer.GetCachedWriter().CompleteWriting();
        return stored;
    }();
    return bytes;
}

void BM_StreamedBinaryReadArray(benchmark::State& state)
{
    const dynamic_array<uint8_t>& stored = StoredArray();
    for (auto _ : state)
    {
        dynamic_array<Particle> particles;
        ByteArrayCacheReader source(stored);
        StreamedBinaryRead<0> reader;
        reader.GetCachedReader().InitRead(source, 0, stored.size());
        reader.Transfer(particles, "particles");
        reader.GetCachedReader().End();
        benchmark::DoNotOptimize(particles.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stored.size()));
}
BENCHMARK(BM_StreamedBinaryReadArray)->Unit(benchmark::kMillisecond);

void BM_MemcpyArray(benchmark::State& state)
{
    const dynamic_array<uint8_t>& stored = StoredArray();
    for (auto _ : state)
    {
        dynamic_array<Particle> particles;
        // The first 4 bytes hold the element count and are skipped. The memory is left
        // uninitialized because the copy overwrites all of it.
        particles.resize_uninitialized((stored.size() - 4) / sizeof(Particle));
        std::memcpy(particles.data(), stored.data() + 4, particles.size() * sizeof(Particle));
        benchmark::DoNotOptimize(particles.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stored.size()));
}
BENCHMARK(BM_MemcpyArray)->Unit(benchmark::kMillisecond);
}
