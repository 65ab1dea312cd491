// The vertices of every level-0 patch of a 513 × 513 heightmap (1024 patches of 289 vertices:
// positions, Sobel normals, texture coordinates), as the terrain renderer fills a patch's vertex
// buffer, against a plain loop that writes the same vertices straight from the samples. The two
// are checked to write the same bytes before timing.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// One vertex is eight 4-byte floats: position, normal and texture coordinates (3 + 3 + 2).
// PlainPatch copies a float[8] to each stride, so the two must stay equal in size.
constexpr int kStride = 32;
constexpr int kPatchBytes = 289 * kStride;
// 32 patches of 16 cells cover the 512 cells between 513 samples; the last patch ends at 16 * 31 +
// 16 = 512.
constexpr int kPatches = 32;        // per side at level 0

struct Terrain
{
    // Refers to the static in MakeHeightmap, which finishes construction before the Terrain does
    // and so outlives it.
    Heightmap& heightmap;
    std::vector<int16_t> samples;   // x-major, as the heightmap keeps them

    // The heightmap is a local static so that its constructor runs only after memory and the
    // registered initialisations are set up; a namespace-scope object could be built before them.
    static Heightmap& MakeHeightmap()
    {
        InitializeMemory();
        ExecuteInitializations();
        static Heightmap made;
        return made;
    }
    Terrain() : heightmap(MakeHeightmap())
    {
        heightmap.SetResolution(513);
        heightmap.SetSize(Vector3f(1000.0f, 200.0f, 1000.0f));
        std::vector<float> values(513 * 513);
        // A fixed seed gives the same heights on every run. The unsigned product wraps, and the
        // shift keeps the top 15 bits, so values lie in [0, 1): the first is 668 / 32768, about
        // 0.02.
        uint32_t state = 12345;
        for (float& value : values)
        {
            state = state * 1664525u + 1013904223u;
            value = float(state >> 17) / 32768.0f;
        }
        heightmap.SetHeights(0, 0, 513, 513, values.data(), values.size(), false);
        samples.resize(513 * 513);
        // Read back after SetHeights rather than converted here, so the plain loop starts from the
        // very integers the heightmap holds. Sample (1, 0) lands at index 513.
        for (int x = 0; x < 513; ++x)
            for (int y = 0; y < 513; ++y)
                samples[size_t(x) * 513 + size_t(y)] = heightmap.GetSample(x, y);
    }
};

Terrain& GetTerrain()
{
    static Terrain terrain;
    return terrain;
}

// The plain loop: clamped reads of the sample array, the same arithmetic as the heightmap's.
void PlainPatch(const Terrain& terrain, int px, int py, uint8_t* out)
{
    const Vector3f scale = terrain.heightmap.GetScale();
    const float factor = float(double(scale.y) / 32766.0);
    const float toHeight = scale.y / 32766.0f;
    const float toU = 1.0f / 512.0f;
    const int16_t* s = terrain.samples.data();
    // Past an edge the border sample repeats: at x = 0, H(-1, y) equals H(0, y).
    const auto H = [&](int x, int y) {
        x = x < 0 ? 0 : x > 512 ? 512 : x;
        y = y < 0 ? 0 : y > 512 ? 512 : y;
        return float(s[x * 513 + y]) * factor;
    };
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j)
        {
            // Neighbouring patches share their border: patch 0 ends at sample 16, where patch 1
            // starts.
            const int x = 16 * px + i, y = 16 * py + j;
            // The 1-2-1 weights across two cells add up to eight times the slope, hence the 8 as
            // the normal's y and 64 under the root. A rise of 1 per cell with scale.x = 1 gives dX
            // = 2 + 4 + 2 = 8 and a normal of about (-0.71, 0.71, 0). Regrouping the sums can
            // change the last bit and fail SameBytes.
            const float dX = ((H(x + 1, y - 1) - H(x - 1, y - 1)) + 2.0f * (H(x + 1, y) - H(x - 1, y)) + (H(x + 1, y + 1) - H(x - 1, y + 1))) / scale.x;
            const float dZ = ((H(x - 1, y + 1) - H(x - 1, y - 1)) + 2.0f * (H(x, y + 1) - H(x, y - 1)) + (H(x + 1, y + 1) - H(x + 1, y - 1))) / scale.z;
            const float length = std::sqrt(dX * dX + 64.0f + dZ * dZ);
            const float vertex[8] = {float(x) * scale.x, float(s[x * 513 + y]) * toHeight, float(y) * scale.z, -dX / length,
                                     8.0f / length, -dZ / length, float(x) * toU, float(y) * toU};
            std::memcpy(out + (17 * i + j) * kStride, vertex, sizeof(vertex));
        }
}

bool SameBytes()
{
    std::vector<uint8_t> engine(kPatchBytes), plain(kPatchBytes);
    for (int py = 0; py < kPatches; ++py)
        for (int px = 0; px < kPatches; ++px)
        {
            GetTerrain().heightmap.FillPatchVertices(px, py, 0, nullptr, engine.data(), kStride);
            PlainPatch(GetTerrain(), px, py, plain.data());
            // Compares bytes, not float values, so even 0.0 against -0.0 counts as a difference.
            if (engine != plain)
                return false;
        }
    return true;
}

void LevelZeroVerticesThroughTheHeightmap(benchmark::State& state)
{
    // Runs ahead of the timed loop, and its first GetTerrain call builds the terrain there too.
    if (!SameBytes())
    {
        state.SkipWithError("the two ways write different vertices");
        return;
    }
    std::vector<uint8_t> out(kPatchBytes);
    for (auto _ : state)
        for (int py = 0; py < kPatches; ++py)
            for (int px = 0; px < kPatches; ++px)
            {
                GetTerrain().heightmap.FillPatchVertices(px, py, 0, nullptr, out.data(), kStride);
                benchmark::DoNotOptimize(out.data());
            }
    // Counts vertices written, 1024 * 289 = 295,936 per iteration, so shared border samples count
    // once for each patch.
    state.SetItemsProcessed(int64_t(state.iterations()) * kPatches * kPatches * 289);
}
BENCHMARK(LevelZeroVerticesThroughTheHeightmap)->Unit(benchmark::kMillisecond);

void LevelZeroVerticesByAPlainLoop(benchmark::State& state)
{
    std::vector<uint8_t> out(kPatchBytes);
    for (auto _ : state)
        for (int py = 0; py < kPatches; ++py)
            for (int px = 0; px < kPatches; ++px)
            {
                PlainPatch(GetTerrain(), px, py, out.data());
                // Nothing reads the buffer, so this keeps the compiler from dropping the writes.
                benchmark::DoNotOptimize(out.data());
            }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPatches * kPatches * 289);
}
BENCHMARK(LevelZeroVerticesByAPlainLoop)->Unit(benchmark::kMillisecond);
}
