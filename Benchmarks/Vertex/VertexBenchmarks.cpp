// Vertex work: half-float conversion of 65,536 values against the processor's F16C
// instructions, and welding a 65,536-vertex triangle soup (every corner of a 128 x 128 grid
// stored once per triangle) against meshoptimizer's vertex remap. The ratios of the rates (items
// per second) are what to compare.

#include "Runtime/Graphics/Meshes/Mesh/VertexWeld.h"
#include "Runtime/Math/FloatConversion.h"

#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <meshoptimizer.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Times three vertex tasks, each in the engine's version and in a reference version on the same
// input. Both half-float directions share one HalfData, whose output buffers each benchmark
// overwrites; both welders share one Soup, which they only read. The shared data is built on the
// first call, before the timed loop starts. The F16C loops take four values at a time, so
// kValueCount must stay a multiple of 4.
const int kValueCount = 65536;
// Soup indices are stored in 16 bits, and 105 x 105 quads would already need 66,150 of them.
const int kGridQuads = 104;     // 104 x 104 quads, 6 corners each: 64,896 soup vertices

struct HalfData
{
    HalfData() : floats(kValueCount), halves(kValueCount), out(kValueCount), widened(kValueCount)
    {
        // The fixed seed gives both sides, and each run, the same values. Up to 1000 in size, they
        // lie well within the range of a half, so none becomes infinite.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
        for (int i = 0; i < kValueCount; ++i)
        {
            floats[i] = value(random);
            // Made once by the engine's converter, so both widening benchmarks read the same
            // halves.
            halves[i] = FloatToHalfConverter::Convert(floats[i]);
        }
    }
    std::vector<float> floats;
    std::vector<uint16_t> halves, out;
    std::vector<float> widened;
};

HalfData& GetHalfData()
{
    static HalfData data;
    return data;
}

void BM_FloatToHalfEngine(benchmark::State& state)
{
    HalfData& d = GetHalfData();
    for (auto _ : state)
    {
        for (int i = 0; i < kValueCount; ++i)
            d.out[i] = FloatToHalfConverter::Convert(d.floats[i]);
        benchmark::DoNotOptimize(d.out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kValueCount);
}
BENCHMARK(BM_FloatToHalfEngine);

// Only this function is compiled for F16C, and the processor must support it. Rounding is towards
// zero: halves near 1000 are 0.5 apart, so 1000.9 becomes 1000.5 and not 1001. Each store writes
// four halves; a count that is not a multiple of 4 would run past both arrays.
__attribute__((target("f16c"))) void FloatToHalfF16C(const float* in, uint16_t* out, int count)
{
    for (int i = 0; i < count; i += 4)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_cvtps_ph(_mm_loadu_ps(in + i), _MM_FROUND_TO_ZERO));
}

void BM_FloatToHalfF16C(benchmark::State& state)
{
    HalfData& d = GetHalfData();
    for (auto _ : state)
    {
        FloatToHalfF16C(d.floats.data(), d.out.data(), kValueCount);
        benchmark::DoNotOptimize(d.out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kValueCount);
}
BENCHMARK(BM_FloatToHalfF16C);

void BM_HalfToFloatEngine(benchmark::State& state)
{
    HalfData& d = GetHalfData();
    for (auto _ : state)
    {
        for (int i = 0; i < kValueCount; ++i)
            HalfToFloat(d.halves[i], d.widened[i]);
        benchmark::DoNotOptimize(d.widened.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kValueCount);
}
BENCHMARK(BM_HalfToFloatEngine);

// Loads 8 bytes, which are four halves, and stores four floats. Each half fits a float exactly, so
// no rounding mode is needed.
__attribute__((target("f16c"))) void HalfToFloatF16C(const uint16_t* in, float* out, int count)
{
    for (int i = 0; i < count; i += 4)
        _mm_storeu_ps(out + i, _mm_cvtph_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i))));
}

void BM_HalfToFloatF16C(benchmark::State& state)
{
    HalfData& d = GetHalfData();
    for (auto _ : state)
    {
        HalfToFloatF16C(d.halves.data(), d.widened.data(), kValueCount);
        benchmark::DoNotOptimize(d.widened.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kValueCount);
}
BENCHMARK(BM_HalfToFloatF16C);

struct Soup
{
    Soup()
    {
        // Two triangles per quad that share the diagonal from (0, 0) to (1, 1), so those two
        // corners are stored twice within the quad.
        const int corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
        for (int y = 0; y < kGridQuads; ++y)
            for (int x = 0; x < kGridQuads; ++x)
                for (const auto& corner : corners)
                {
                    // Taken before the position is added, so the indices simply count up from 0.
                    // Both widths hold the same values.
                    indices16.push_back(uint16_t(positions.size()));
                    indices32.push_back(uint32_t(positions.size()));
                    // Multiples of 0.25 are exact in a float, so neighbouring quads write
                    // identical bytes for a shared corner. Welding can bring the 64,896 vertices
                    // down to 105 x 105 = 11,025.
                    positions.push_back(Vector3f(float(x + corner[0]) * 0.25f, 0.0f, float(y + corner[1]) * 0.25f));
                }
    }
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> indices16;
    std::vector<uint32_t> indices32;
};

Soup& GetSoup()
{
    static Soup soup;
    return soup;
}

void BM_WeldEngine(benchmark::State& state)
{
    Soup& soup = GetSoup();
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> indices, remap;
    for (auto _ : state)
    {
        // The weld is handed these two arrays to change, so each iteration starts from a fresh
        // copy of the soup. The copying is part of the measured time.
        positions = soup.positions;
        indices = soup.indices16;
        benchmark::DoNotOptimize(WeldVertexArray(positions, indices, remap));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(soup.positions.size()));
}
BENCHMARK(BM_WeldEngine);

void BM_WeldMeshoptimizer(benchmark::State& state)
{
    Soup& soup = GetSoup();
    const size_t count = soup.positions.size();
    // Sized for a soup without a single shared vertex; after welding only the first kept positions
    // are filled.
    std::vector<unsigned int> remap(count), indices(count);
    std::vector<Vector3f> positions(count);
    for (auto _ : state)
    {
        // The remap table comes first, since the vertex and index passes below both read it. The
        // source arrays stay untouched, so no copy is needed per iteration.
        const size_t kept = meshopt_generateVertexRemap(remap.data(), soup.indices32.data(), count, soup.positions.data(), count, sizeof(Vector3f));
        meshopt_remapVertexBuffer(positions.data(), soup.positions.data(), count, sizeof(Vector3f), remap.data());
        meshopt_remapIndexBuffer(indices.data(), soup.indices32.data(), count, remap.data());
        benchmark::DoNotOptimize(kept);
        benchmark::DoNotOptimize(positions.data());
    }
    // Counts the vertices that go in, not those kept, as the engine's benchmark does.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
}
BENCHMARK(BM_WeldMeshoptimizer);
}
