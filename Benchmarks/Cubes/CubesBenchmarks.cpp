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

#include "Runtime/GfxDevice/GfxDevice.h"

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

namespace
{
using namespace cubes;

std::vector<uint8_t> ReadBackBuffer()
{
    std::vector<uint8_t> pixels(size_t(kScreenWidth) * kScreenHeight * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Pixels whose colour is off by more than 2 in some channel.
size_t DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t differing = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    {
        bool differs = false;
        for (size_t c = 0; c < 3; ++c)
            differs = differs || std::abs(int(a[i + c]) - int(b[i + c])) > 2;
        differing += differs ? 1 : 0;
    }
    return differing;
}

// Pixels of cubes rather than the background.
size_t CubePixels(const std::vector<uint8_t>& frame)
{
    const int background[3] = {int(kBackground.r * 255.0f + 0.5f), int(kBackground.g * 255.0f + 0.5f), int(kBackground.b * 255.0f + 0.5f)};
    size_t count = 0;
    for (size_t i = 0; i + 3 < frame.size(); i += 4)
    {
        bool cube = false;
        for (size_t c = 0; c < 3; ++c)
            cube = cube || std::abs(int(frame[i + c]) - background[c]) > 2;
        count += cube ? 1 : 0;
    }
    return count;
}

// The main thread holds the GL context while it lives (the render thread's device hands it over;
// a direct device has it already), and the device forgets the GL state the plain program changed.
class PlainDrawing
{
public:
    PlainDrawing() : m_Device(GetGfxDevice()), m_HandedOver(m_Device.IsThreaded())
    {
        if (m_HandedOver)
            m_Device.AcquireThreadOwnership();
    }
    ~PlainDrawing()
    {
        m_Device.InvalidateState();
        if (m_HandedOver)
            m_Device.ReleaseThreadOwnership();
    }

private:
    GfxDevice& m_Device;
    const bool m_HandedOver;
};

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
        engine.DrawFrame();
        const std::vector<uint8_t> drawnByEngine = engine.ReadFrame();
        std::vector<uint8_t> drawnPlainly;
        {
            PlainDrawing drawing;
            plain.DrawFrame();
            drawnPlainly = ReadBackBuffer();
        }
        const size_t total = size_t(kScreenWidth) * kScreenHeight;
        const size_t engineCubes = CubePixels(drawnByEngine), plainCubes = CubePixels(drawnPlainly);
        const size_t differing = DifferingPixels(drawnByEngine, drawnPlainly);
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
    using Clock = std::chrono::steady_clock;
    Clock::duration plain{}, engine{};
    for (auto _ : state)
    {
        {
            PlainDrawing drawing;
            const Clock::time_point start = Clock::now();
            frames.plain.DrawFrame();
            plain += Clock::now() - start;
        }
        const Clock::time_point start = Clock::now();
        frames.engine.DrawFrame();
        engine += Clock::now() - start;
    }
    const double plainSeconds = std::chrono::duration<double>(plain).count();
    const double engineSeconds = std::chrono::duration<double>(engine).count();
    if (plainSeconds > 0)
        state.counters["engine/plain"] = engineSeconds / plainSeconds;
    state.counters["plain_ms"] = plainSeconds * 1000.0 / double(state.iterations());
    state.counters["engine_ms"] = engineSeconds * 1000.0 / double(state.iterations());
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        state.counters["load1"] = load[0];
}
BENCHMARK(BM_Cubes)
    ->ArgNames({"cubes", "materialPerCube"})
    ->Args({100, 0})->Args({1000, 0})->Args({5000, 0})
    ->Args({100, 1})->Args({1000, 1})->Args({5000, 1})
    ->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}
