#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/kinetra/CopyBlob.h"
#include "Runtime/kinetra/TestFixtures/TestRigs.h"

#include <benchmark/benchmark.h>

#include <cstring>

// Deep copy of a 1 MB humanoid constant (its skeleton, reference pose, hands, handles and
// colliders) with CopyBlob, against the memcpy of its blob bytes that a user would write: both
// from the same constant, laid out in one block as a loaded or cloned constant is, into fresh
// destination memory every time.
namespace
{
// 17000 nodes of 60 bytes each (node, identifier, transform) make the blob about 1 MB.
const uint32_t kNodeCount = 17000;

struct Rig
{
    kinetra::BlobAllocator built;
    kinetra::BlobAllocator allocator;
    const kinetra::Human* human = nullptr;
    size_t size = 0;
    Rig()
    {
        kinetra::Human* generated = kinetra_test::MakeHumanoid(built);
        generated->m_Skeleton.Set(kinetra_test::MakeGenericSkeleton(built, kNodeCount, kinetra::kHumanBoneCount));
        generated->m_SkeletonPose.Set(kinetra_test::MakeGenericPose(built, kNodeCount));
        human = kinetra::CopyBlob(*generated, allocator, &size);
    }
};

void BM_CopyBlob(benchmark::State& state)
{
    Rig rig;
    size_t size = 0;
    for (auto _ : state)
    {
        kinetra::BlobAllocator destination;
        benchmark::DoNotOptimize(kinetra::CopyBlob(*rig.human, destination, &size));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    state.counters["blob_bytes"] = double(size);
}
BENCHMARK(BM_CopyBlob)->Name("CopyBlob/Humanoid1MB");

void BM_Memcpy(benchmark::State& state)
{
    Rig rig;
    const size_t size = rig.size;
    const kinetra::Human* blob = rig.human;
    for (auto _ : state)
    {
        void* destination = TOLVA_MALLOC_ALIGNED(kMemAnimation, size, 16);
        std::memcpy(destination, blob, size);
        benchmark::DoNotOptimize(destination);
        benchmark::ClobberMemory();
        TOLVA_FREE(kMemAnimation, destination);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_Memcpy)->Name("Memcpy/Humanoid1MB");
}
