/*
 * Times two ways of testing 4,096 boxes against six planes, one plane at a time and four planes at
 * a time, and the conversion of a triangle grid into strips. Inputs come from fixed formulas and
 * are built before the timed loop, so runs are repeatable and setup is not counted. Each result is
 * passed to DoNotOptimize, which keeps the compiler from dropping the work. Rates are boxes per
 * second for culling and input triangles per second for strips.
 */
#include "Runtime/Geometry/PlaneIntersection.h"
#include "Runtime/Geometry/TriangleStrips.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
const size_t kBoxCount = 4096;

// Six inward planes of a frustum-like volume, slightly tilted so that no plane is axis-aligned.
std::vector<Plane> MakePlanes()
{
    std::vector<Plane> planes;
    for (int i = 0; i < 6; ++i)
    {
        // 1.047 is about a third of pi, so the normals stand 60 degrees apart around z. Their z
        // part alternates: plane 0 starts as (1, 0, -0.3), plane 3 as about (-1, 0, 0.3).
        const float a = float(i) * 1.047f;
        Vector3f n(std::cos(a), std::sin(a), 0.3f * (i % 2 ? 1.0f : -1.0f));
        planes.push_back(Plane(Normalize(n), 20.0f));
    }
    return planes;
}

std::vector<AABB> MakeBoxes()
{
    std::vector<AABB> boxes(kBoxCount);
    for (size_t i = 0; i < kBoxCount; ++i)
    {
        const float f = float(i);
        boxes[i] = AABB(Vector3f(40.0f * std::sin(f), 40.0f * std::cos(f * 0.7f), 10.0f * std::sin(f * 0.3f)), Vector3f(1, 2, 1));
    }
    return boxes;
}

void BM_CullBoxesPlaneByPlane(benchmark::State& state)
{
    const std::vector<Plane> planes = MakePlanes();
    const std::vector<AABB> boxes = MakeBoxes();
    for (auto _ : state)
    {
        int visible = 0;
        for (const AABB& box : boxes)
            visible += IntersectAABBPlaneBounds(box, planes.data(), 6) ? 1 : 0;
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kBoxCount));
}

void BM_CullBoxesFourWide(benchmark::State& state)
{
    const std::vector<Plane> planes = MakePlanes();
    const std::vector<AABB> boxes = MakeBoxes();
    // 32 floats hold eight planes of four, enough for six planes rounded up to a multiple of four.
    alignas(16) float transposed[32];
    const int padded = TransposePlanesForSimd(planes.data(), 6, transposed);
    for (auto _ : state)
    {
        int visible = 0;
        for (const AABB& box : boxes)
            visible += IntersectAABBPlaneBoundsSimd(box, transposed, padded) ? 1 : 0;
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kBoxCount));
}

// A square grid of quads, two triangles each: the shape of a terrain patch.
std::vector<uint32_t> MakeGrid(uint32_t size)
{
    std::vector<uint32_t> grid;
    for (uint32_t y = 0; y < size; ++y)
    {
        for (uint32_t x = 0; x < size; ++x)
        {
            // A row has size + 1 vertices, so the vertex above v is v + size + 1. With size 16, x
            // = 2 and y = 1, v is 19 and the triangles are 19, 20, 36 and 36, 20, 37, sharing the
            // edge 20-36.
            const uint32_t v = y * (size + 1) + x;
            const uint32_t quad[6] = {v, v + 1, v + size + 1, v + size + 1, v + 1, v + size + 2};
            grid.insert(grid.end(), quad, quad + 6);
        }
    }
    return grid;
}

void BM_StripifyGrid(benchmark::State& state)
{
    const std::vector<uint32_t> grid = MakeGrid(uint32_t(state.range(0)));
    dynamic_array<uint32_t> strip(kMemGeometry);
    for (auto _ : state)
    {
        Stripify(grid.data(), grid.size(), strip);
        benchmark::DoNotOptimize(strip.data());
    }
    // Three indices make one triangle: a grid of side 16 counts 512.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(grid.size() / 3));
}
}

BENCHMARK(BM_CullBoxesPlaneByPlane);
BENCHMARK(BM_CullBoxesFourWide);
BENCHMARK(BM_StripifyGrid)->Arg(16)->Arg(64)->Arg(128);
