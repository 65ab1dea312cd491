// 1,000 opaque quads of 12 x 15 pixels on a 40 x 25 grid, each its own colour, one frame per
// iteration at 640 x 480 on Mesa llvmpipe, two ways in one process on one OpenGL 4.5 core
// context:
//   - the engine: one overlay canvas holding 1,000 canvas renderers (a quad mesh, the UI/Default
//     material, a colour each), batched by the canvas's jobs and drawn by the canvas manager after
//     the frame's clear; with rebuild=1 every element's colour changes each frame, so the canvas
//     syncs and rebatches all of it, with rebuild=0 the batches stand;
//   - what a user would write instead: the same quads in one vertex buffer of positions, colours
//     and texture coordinates, drawn with one call by a plain GL program showing a white sprite
//     tinted by the colour (rebuild=1 rewrites the buffer each frame).
// Before anything is timed both pictures must be equal (every pixel within 2 of the other's
// channels). Every run alternates the two frame by frame and reports "plain/engine", the plain
// frame time over the engine's (goal >= 0.5), with both frame times and the one-minute load
// average; five repetitions give the medians.

#include "Benchmarks/CanvasQuads/CanvasQuadsLayout.h"
#include "Benchmarks/CanvasQuads/EngineQuads.h"
#include "Benchmarks/CanvasQuads/PlainQuads.h"
#include "Benchmarks/Common/PlainGL.h"

#include <string>
#include <vector>

namespace
{
using namespace canvasquads;

struct Frames
{
    EngineQuads engine;
    PlainQuads plain;
    std::string error;
    bool checked = false;

    Frames()
    {
        error = engine.Start();
        if (!error.empty())
            return;
        plaingl::PlainDrawing drawing;
        if (!plain.Build())
            error = "the plain GL program did not build";
    }

    // Both pictures of the first frame, compared once.
    std::string Check()
    {
        if (checked)
            return std::string();
        std::vector<uint8_t> drawnByEngine, drawnPlainly;
        plaingl::DrawBothWays(engine, plain, kWidth, kHeight, drawnByEngine, drawnPlainly);
        const size_t total = size_t(kWidth) * kHeight;
        std::vector<uint8_t> background(total * 4);
        for (size_t i = 0; i < background.size(); ++i)
            background[i] = uint8_t(kBackground[i % 4] * 255 + 0.5f);
        const size_t quadPixels = plaingl::DifferingPixels(drawnPlainly, background, 2);
        const size_t differing = plaingl::DifferingPixels(drawnByEngine, drawnPlainly, 2);
        if (drawnByEngine.size() != total * 4 || quadPixels < size_t(kQuads) * 150 || differing != 0)
            return "the two pictures differ: " + std::to_string(differing) + " pixels apart, " + std::to_string(quadPixels) +
                   " pixels of quads";
        checked = true;
        return std::string();
    }
};

Frames& GetFrames()
{
    static Frames frames;
    return frames;
}

void BM_CanvasQuads(benchmark::State& state)
{
    Frames& frames = GetFrames();
    std::string error = frames.error;
    if (error.empty())
        error = frames.Check();
    if (!error.empty())
    {
        state.SkipWithError(error.c_str());
        return;
    }
    const bool rebuild = state.range(0) != 0;
    frames.engine.SetRebuild(rebuild);
    frames.plain.SetRebuild(rebuild);
    double plainSeconds = 0, engineSeconds = 0;
    plaingl::AlternateFrames(state, [&frames] { frames.plain.DrawFrame(); }, [&frames] { frames.engine.DrawFrame(); }, plainSeconds,
                             engineSeconds);
    if (engineSeconds > 0)
        state.counters["plain/engine"] = plainSeconds / engineSeconds;
    state.counters["plain_ms"] = plainSeconds * 1000.0 / double(state.iterations());
    state.counters["engine_ms"] = engineSeconds * 1000.0 / double(state.iterations());
    plaingl::ReportLoad(state);
}
BENCHMARK(BM_CanvasQuads)
    ->ArgNames({"rebuild"})->Arg(0)->Arg(1)
    ->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}
