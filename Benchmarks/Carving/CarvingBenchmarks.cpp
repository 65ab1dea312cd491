// 1,000 quads of a 40 x 25-cell tile clipped by the hull of one upright box obstacle (its side
// planes widened by the agent radius, floor and roof), by the carving clipper and by a plain
// Sutherland-Hodgman loop that clips by every plane with two std::vector buffers kept across polygons.

#include "Runtime/AI/Internal/Obstacles/CarveHulls.h"
#include "Runtime/AI/Internal/Obstacles/CarveShape.h"
#include "Runtime/AI/Internal/Obstacles/ObstacleShapes.h"
#include "Runtime/AI/Internal/Obstacles/PolygonClipper.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// The input both benchmarks share, built once and only read while they run.
struct ClipWorld
{
    ClipWorld() : planes(kMemTempAlloc)
    {
        for (int j = 0; j < 25; ++j)
            for (int i = 0; i < 40; ++i)
            {
                // Centres the tile on the origin: x runs from -20 to 20 and z from -12.5 to 12.5.
                const float x = float(i) - 20.0f, z = float(j) - 12.5f;
                quads.push_back({Vector3f(x, 0, z), Vector3f(x, 0, z + 1), Vector3f(x + 1, 0, z + 1), Vector3f(x + 1, 0, z)});
            }
        CarveShape box;
        box.kind = CarveShape::kBox;
        box.centre = Vector3f(0.3f, 0.5f, 0.2f);
        box.extents = Vector3f(6.0f, 1.0f, 4.0f);
        // The axes are perpendicular and of unit length (0.8 * 0.8 + 0.6 * 0.6 = 1), a turn about
        // y, so the box's sides cut the cells at a slant.
        box.axes[0] = Vector3f(0.8f, 0, 0.6f);
        box.axes[1] = Vector3f(0, 1, 0);
        box.axes[2] = Vector3f(-0.6f, 0, 0.8f);
        // The bounds must enclose the turned box: along x it reaches 6 * 0.8 + 4 * 0.6 = 7.2 from
        // its centre, more than its own extent of 6.
        const Vector3f half = RotatedExtents(box.extents, box.axes[0], box.axes[1], box.axes[2]);
        box.bounds = MinMaxAABB(box.centre - half, box.centre + half);
        BuildBoxHull(planes, box, Vector3f(0, 0, 0), 2.0f, 0.5f);
    }
    std::vector<std::vector<Vector3f>> quads;
    dynamic_array<Plane> planes;
};

const ClipWorld& GetClipWorld()
{
    // Built on the first call, which both benchmarks make ahead of their timed loop, so the set-up
    // is not measured.
    static ClipWorld world;
    return world;
}

void BM_CarvingClipper(benchmark::State& state)
{
    const ClipWorld& world = GetClipWorld();
    dynamic_array<Vector3f> polygon(kMemTempAlloc);
    dynamic_array<Vector3f> scratch(kMemTempAlloc);
    for (auto _ : state)
    {
        size_t kept = 0;
        for (const std::vector<Vector3f>& quad : world.quads)
        {
            // The clipper changes the polygon it is given, so it gets a fresh copy and the shared
            // quad stays whole.
            polygon.assign(quad.data(), quad.data() + quad.size());
            ClipPolygonByPlanes(polygon, world.planes.data(), int(world.planes.size()), scratch);
            kept += polygon.size();
        }
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(world.quads.size()));
}

// Clips by one plane at a time, reading the polygon from input and writing what is left to output.
// The side where the signed distance is zero or less is kept.
void BM_PlainSutherlandHodgman(benchmark::State& state)
{
    const ClipWorld& world = GetClipWorld();
    std::vector<Vector3f> input;
    std::vector<Vector3f> output;
    for (auto _ : state)
    {
        size_t kept = 0;
        for (const std::vector<Vector3f>& quad : world.quads)
        {
            input = quad;
            for (const Plane& plane : world.planes)
            {
                output.clear();
                for (size_t k = 0; k < input.size(); ++k)
                {
                    // The edge from the previous corner to this one; for k = 0 of a quad that is
                    // corner 3, which closes the outline. Once a polygon is clipped away this loop
                    // does not run, so there is no remainder by zero.
                    const Vector3f& a = input[(k + input.size() - 1) % input.size()];
                    const Vector3f& b = input[k];
                    const float sa = Dot(plane.m_Normal, a) + plane.m_Distance;
                    const float sb = Dot(plane.m_Normal, b) + plane.m_Distance;
                    // The ends lie on different sides, so sa - sb cannot be zero. With sa = -1 and
                    // sb = 3 the factor is -1 / -4 = 0.25, a quarter of the way from a to b.
                    if ((sa <= 0.0f) != (sb <= 0.0f))
                        output.push_back(a + (b - a) * (sa / (sa - sb)));
                    // Comes after the crossing point to keep the outline in order: an edge coming
                    // in adds the crossing and then b, an edge going out only the crossing.
                    if (sb <= 0.0f)
                        output.push_back(b);
                }
                // The result becomes the next plane's input, and after the last plane input holds
                // the final polygon. Swapping keeps the storage of both vectors in use.
                input.swap(output);
            }
            kept += input.size();
        }
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(world.quads.size()));
}

BENCHMARK(BM_CarvingClipper);
BENCHMARK(BM_PlainSutherlandHodgman);
}
