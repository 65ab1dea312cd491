// Camera-facing strips of 1,000 renderers with 64 points each, built through the strip geometry
// jobs on 8 workers and on none (the jobs then run on the main thread as their fence is put), and
// what a user would write instead: one plain loop calling the strip builder renderer by renderer
// into one buffer.

#include "Runtime/GfxDevice/TestFixtures/StorageGfxDevice.h"
#include "Runtime/Graphics/Strips/StripGeometryJobs.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
const int kRenderers = 1000;
const int kPoints = 64;
const ProfilerInformation gJobMarker("Strips.BenchmarkJob", kProfilerRender);

// A strip of fixed points along a curve.
class FixedStrip : public StripSource
{
public:
    explicit FixedStrip(int index)
    {
        // Points run from x = 0 to 6.3, the sine is shifted by the index so neighbouring strips
        // differ, and z cycles from 5 to 14.
        for (int p = 0; p < kPoints; ++p)
            m_Points.push_back(Vector3f(float(p) * 0.1f, std::sin(float(p + index) * 0.3f), 5.0f + float(index % 10)));
    }
    StripGeometryCache& GetStripCache() override { return m_Cache; }
    int  GetStripPointCount() const override { return kPoints; }
    // Only reads the strip's own points, so different strips can be filled at the same time. The
    // caller provides room for kPoints points and sets the matrices and the output pointer itself.
    void FillStripJob(LineParameters& params, Vector3f* points) const override
    {
        params.gradientMode = true;
        // Colour i = 2, for instance, is (100, 255, 155, 255).
        for (int i = 0; i < kStripGradientColors; ++i)
            params.gradient[i] = ColorRGBA32(uint8_t(50 * i), 255, uint8_t(255 - 50 * i), 255);
        for (int p = 0; p < kPoints; ++p)
            points[p] = m_Points[static_cast<size_t>(p)];
    }
    void Invalidate() { m_Cache.Invalidate(); }

private:
    std::vector<Vector3f> m_Points;
    StripGeometryCache m_Cache;
};

struct Strips
{
    Strips()
    {
        ExecuteInitializations();
        SetGfxDevice(&device);
        for (int i = 0; i < kRenderers; ++i)
            strips.emplace_back(i);
        // Pointers are taken in a second loop because emplace_back can move the strips while the
        // vector grows, which would leave earlier pointers dangling.
        for (FixedStrip& strip : strips)
            sources.push_back(&strip);
    }
    StorageGfxDevice device;
    std::vector<FixedStrip> strips;
    std::vector<StripSource*> sources;
};

Strips& GetStrips()
{
    // Built on first use and shared by both benchmarks, so neither times the setup inside its
    // loop.
    static Strips strips;
    return strips;
}

void BuildInJobs(benchmark::State& state)
{
    Strips& s = GetStrips();
    // The argument is the worker count, 8 or 0. The queue is created after GetStrips has run the
    // initializations and destroyed at the end, so the next run can start with another count.
    CreateJobQueue("Tolva Job System", "Worker Thread", static_cast<unsigned>(state.range(0)));
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.5f, -0.2f, -3.0f));
    Matrix4x4f inverse;
    // The exact inverse of the view: a pure translation is undone by negating its offsets.
    inverse.SetTranslate(Vector3f(-0.5f, 0.2f, 3.0f));
    for (auto _ : state)
    {
        // Geometry cached in the previous iteration is dropped, so that each iteration measures
        // building it.
        for (FixedStrip& strip : s.strips)
            strip.Invalidate();
        ScheduleStripGeometryJobs(s.sources.data(), kRenderers, view, inverse, gJobMarker);
        s.device.ResetDynamicVBs(AdvanceDynamicVBOFrame());
    }
    DestroyJobSystem();
    state.SetItemsProcessed(state.iterations() * kRenderers);
}

void PlainLoop(benchmark::State& state)
{
    Strips& s = GetStrips();
    // Two vertices per point: 1000 * 64 * 2 = 128,000 in all, allocated once outside the timing.
    std::vector<StripVertex> vertices(static_cast<size_t>(kRenderers * kPoints * 2));
    std::vector<Vector3f> points(kPoints);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.5f, -0.2f, -3.0f));
    Matrix4x4f inverse;
    inverse.SetTranslate(Vector3f(-0.5f, 0.2f, 3.0f));
    for (auto _ : state)
    {
        for (int i = 0; i < kRenderers; ++i)
        {
            LineParameters params;
            s.strips[static_cast<size_t>(i)].FillStripJob(params, points.data());
            params.worldToCamera = view;
            params.cameraToWorld = inverse;
            // Each renderer owns a fixed slice of 128 vertices; renderer 3 starts at 3 * 64 * 2 =
            // 384.
            params.outVertices = vertices.data() + static_cast<size_t>(i) * kPoints * 2;
            BuildStripGeometry(params, points.data(), kPoints);
        }
        // Keeps the compiler from discarding vertices that nothing reads.
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
}

BENCHMARK(BuildInJobs)->Arg(8)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
