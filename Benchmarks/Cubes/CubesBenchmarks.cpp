// The cubes scenes, 100, 1,000 and 5,000 cubes with one shared material or a material per cube,
// one frame per iteration at 640 x 480 on Mesa llvmpipe, two ways in one process on one OpenGL
// 4.5 core context:
//   - the engine: the camera's cull and render of the scene's engine objects through the unified
//     GL device the player makes, made directly (CubesBenchmarks) or behind the render thread
//     (CubesRenderThreadBenchmarks; the plain program then draws while the main thread owns the
//     device's context) (EngineCubes.h);
//   - what a user would write instead: a plain GL program with one draw per cube and its own
//     uniforms (PlainCubes.h).
// Each frame waits for the GPU. Before anything of a scene is timed, both pictures of it must be
// equal: every pixel within 2 of the other's channels, but for a few silhouette pixels where the
// engine's batched vertices (transformed on the CPU) round otherwise than the plain program's.
// Every run alternates the two frame by frame, so that both see the same load, and reports
// "engine/plain", the engine's frame time over the plain one's (goal <= 1.2), with both frame
// times and the one-minute load average; five repetitions give the medians.

#include "Benchmarks/Cubes/CubesLayout.h"
#include "Benchmarks/Cubes/EngineCubes.h"
#include "Benchmarks/Cubes/PlainCubes.h"

#include "Benchmarks/Common/PlainGL.h"

#include <set>
#include <string>
#include <utility>

namespace
{
using namespace cubes;
using plaingl::PlainDrawing;

// Pixels of cubes rather than the background.
size_t CubePixels(const std::vector<uint8_t>& frame)
{
    std::vector<uint8_t> background(frame.size());
    const uint8_t color[4] = {uint8_t(kBackground.r * 255.0f + 0.5f), uint8_t(kBackground.g * 255.0f + 0.5f),
                              uint8_t(kBackground.b * 255.0f + 0.5f), 255};
    for (size_t i = 0; i < background.size(); ++i)
        background[i] = color[i % 4];
    return plaingl::DifferingPixels(frame, background, 2);
}

struct Frames
{
    EngineCubes engine;
    PlainCubes plain;
    std::string error;
    std::set<std::pair<int, bool>> checked;

    Frames()
    {
        error = engine.Start();
        if (!error.empty())
            return;
        PlainDrawing drawing;
        if (!plain.Build(engine.GetCubeMesh()))
            error = "the plain GL program did not build";
    }

    // Shows the scene both ways; an empty string once both pictures of it are equal.
    std::string Show(int count, bool materialPerCube)
    {
        engine.ShowScene(count, materialPerCube);
        plain.SetScene(count, materialPerCube);
        if (checked.count({count, materialPerCube}) != 0)
            return std::string();
        std::vector<uint8_t> drawnByEngine, drawnPlainly;
        plaingl::DrawBothWays(engine, plain, kScreenWidth, kScreenHeight, drawnByEngine, drawnPlainly);
        const size_t total = size_t(kScreenWidth) * kScreenHeight;
        const size_t engineCubes = CubePixels(drawnByEngine), plainCubes = CubePixels(drawnPlainly);
        const size_t differing = plaingl::DifferingPixels(drawnByEngine, drawnPlainly, 2);
        // The cubes cover a fifth of the frame or more; silhouettes may round apart, a lighting
        // or colour mistake, a missing or misplaced cube is many pixels more.
        if (drawnByEngine.size() != total * 4 || plainCubes < total / 5 || differing > total / 500)
            return "the two pictures differ: cubes on " + std::to_string(engineCubes) + " against " + std::to_string(plainCubes) +
                   " pixels, " + std::to_string(differing) + " pixels apart";
        checked.insert({count, materialPerCube});
        return std::string();
    }
};

Frames& GetFrames()
{
    static Frames frames;
    return frames;
}

// A plain frame, then an engine frame, each timed on its own (the hand-over of the context between
// them is not); the iteration's time is the pair's.
void BM_Cubes(benchmark::State& state)
{
    Frames& frames = GetFrames();
    std::string error = frames.error;
    if (error.empty())
        error = frames.Show(int(state.range(0)), state.range(1) != 0);
    if (!error.empty())
    {
        state.SkipWithError(error.c_str());
        return;
    }
    double plainSeconds = 0, engineSeconds = 0;
    plaingl::AlternateFrames(state, [&frames] { frames.plain.DrawFrame(); }, [&frames] { frames.engine.DrawFrame(); }, plainSeconds,
                             engineSeconds);
    if (plainSeconds > 0)
        state.counters["engine/plain"] = engineSeconds / plainSeconds;
    state.counters["plain_ms"] = plainSeconds * 1000.0 / double(state.iterations());
    state.counters["engine_ms"] = engineSeconds * 1000.0 / double(state.iterations());
    plaingl::ReportLoad(state);
}
BENCHMARK(BM_Cubes)
    ->ArgNames({"cubes", "materialPerCube"})
    ->Args({100, 0})->Args({1000, 0})->Args({5000, 0})
    ->Args({100, 1})->Args({1000, 1})->Args({5000, 1})
    ->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}
