// The sample game's scene, one frame per iteration at the player's 320 x 240 on Mesa llvmpipe with
// one rasteriser thread (unless LP_NUM_THREADS says otherwise), two ways in one process on one
// OpenGL 4.5 core context:
//   - the engine: the camera's cull and render of the scene's engine objects through the unified GL
//     device the player makes, made directly (SampleFrameBenchmarks) or behind the render thread
//     (SampleFrameRenderThreadBenchmarks; the plain program then draws while the main thread owns
//     the device's context) (EngineScene.h);
//   - what a user would write instead: a plain GL program drawing the same meshes with one
//     shader, one draw each, and the sky as six quads (PlainScene.h).
// Each frame waits for the GPU. Both frames must show the same scene before anything is timed.
// Each way has its own run; the third run alternates them frame by frame, so that both see the
// same load, and reports "plain/engine", the plain frame time over the engine's (goal >= 1.0).
// Every run reports the one-minute load average.

#include "Benchmarks/SampleFrame/EngineScene.h"
#include "Benchmarks/SampleFrame/PlainScene.h"
#include "Benchmarks/SampleFrame/SampleSceneLayout.h"

#include "Benchmarks/Common/PlainGL.h"

#include <string>

namespace
{
using namespace samplescene;
using plaingl::PlainDrawing;
using plaingl::ReportLoad;

struct Frames
{
    EngineScene engine;
    PlainScene plain;
    std::string error;

    Frames()
    {
        error = engine.Build();
        if (!error.empty())
            return;
        const Mesh* meshes[kObjectCount];
        for (int i = 0; i < kObjectCount; ++i)
            meshes[i] = &engine.MeshOf(i);
        // The plain program draws on the engine's context.
        bool built = false;
        {
            PlainDrawing drawing;
            built = plain.Build(meshes);
        }
        if (!built)
        {
            error = "the plain GL program did not build";
            return;
        }
        std::vector<uint8_t> drawnByEngine, drawnPlainly;
        plaingl::DrawBothWays(engine, plain, kScreenWidth, kScreenHeight, drawnByEngine, drawnPlainly);
        const size_t total = size_t(kScreenWidth) * kScreenHeight;
        const size_t engineObjects = ObjectPixels(drawnByEngine), plainObjects = ObjectPixels(drawnPlainly);
        const size_t differing = plaingl::DifferingPixels(drawnByEngine, drawnPlainly, 42);
        // The ground, crate and ball cover more than half of the frame and the sky the rest; the
        // two frames agree but for lighting nuances and edges (a missing crate or ball is more).
        const auto framed = [total](size_t objects) { return objects > total / 2 && objects < total * 9 / 10; };
        if (drawnByEngine.size() != total * 4 || !framed(engineObjects) || !framed(plainObjects) || differing > total / 50)
            error = "the two frames differ: objects " + std::to_string(engineObjects) + " against " + std::to_string(plainObjects) +
                    " pixels, " + std::to_string(differing) + " pixels apart";
    }
};

Frames& GetFrames()
{
    static Frames frames;
    return frames;
}

// The frames, or null when they could not be made (the run is then skipped with the cause).
Frames* ReadyFrames(benchmark::State& state)
{
    Frames& frames = GetFrames();
    if (frames.error.empty())
        return &frames;
    state.SkipWithError(frames.error.c_str());
    return nullptr;
}

void BM_SampleFramePlainGL(benchmark::State& state)
{
    Frames* ready = ReadyFrames(state);
    if (ready == nullptr)
        return;
    Frames& frames = *ready;
    {
        PlainDrawing drawing;
        for (auto _ : state)
            frames.plain.DrawFrame();
    }
    ReportLoad(state);
}
BENCHMARK(BM_SampleFramePlainGL)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_SampleFrameEngine(benchmark::State& state)
{
    Frames* ready = ReadyFrames(state);
    if (ready == nullptr)
        return;
    Frames& frames = *ready;
    for (auto _ : state)
        frames.engine.DrawFrame();
    ReportLoad(state);
}
BENCHMARK(BM_SampleFrameEngine)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// A plain frame, then an engine frame, each timed on its own (the hand-over of the context between
// them is not); the iteration's time is the pair's.
void BM_SampleFrameAlternating(benchmark::State& state)
{
    Frames* ready = ReadyFrames(state);
    if (ready == nullptr)
        return;
    Frames& frames = *ready;
    double plainSeconds = 0, engineSeconds = 0;
    plaingl::AlternateFrames(state, [&frames] { frames.plain.DrawFrame(); }, [&frames] { frames.engine.DrawFrame(); }, plainSeconds,
                             engineSeconds);
    if (engineSeconds > 0)
        state.counters["plain/engine"] = plainSeconds / engineSeconds;
    ReportLoad(state);
}
BENCHMARK(BM_SampleFrameAlternating)->Unit(benchmark::kMillisecond)->MinTime(4.0)->UseRealTime();
}
