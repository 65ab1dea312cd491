// The sample game's scene, one frame per iteration at the player's 320 x 240 on Mesa llvmpipe, two
// ways in one process on one OpenGL 4.5 core context:
//   - the engine: the camera's cull and render of the scene's engine objects through the unified GL
//     device the player makes, made directly (SampleFrameBenchmarks) or behind the render thread
//     (SampleFrameRenderThreadBenchmarks; the plain program then draws while the main thread owns
//     the device's context) (EngineScene.h);
//   - what a user would write instead: a plain GL program drawing the same meshes with one
//     shader, one draw each, and the sky as six quads (PlainScene.h).
// Each frame waits for the GPU. Both frames must show the same scene before anything is timed.
// Each way has its own run; the third run alternates them frame by frame, so that both see the
// same load, and reports "plain/engine", the plain frame time over the engine's (goal >= 0.7).
// Every run reports the one-minute load average.

#include "Benchmarks/SampleFrame/EngineScene.h"
#include "Benchmarks/SampleFrame/PlainScene.h"
#include "Benchmarks/SampleFrame/SampleSceneLayout.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace
{
using namespace samplescene;

std::vector<uint8_t> ReadBackBuffer()
{
    std::vector<uint8_t> pixels(size_t(kScreenWidth) * kScreenHeight * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Pixels whose colour is off by more than a sixth of the range in some channel.
size_t DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t differing = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    {
        bool differs = false;
        for (size_t c = 0; c < 3; ++c)
            differs = differs || std::abs(int(a[i + c]) - int(b[i + c])) > 42;
        differing += differs ? 1 : 0;
    }
    return differing;
}

// Pixels of the scene's solid objects rather than the sky: red above blue, or green well above it.
size_t ObjectPixels(const std::vector<uint8_t>& frame)
{
    size_t count = 0;
    for (size_t i = 0; i + 3 < frame.size(); i += 4)
        count += frame[i] > frame[i + 2] || frame[i + 1] > frame[i + 2] + 10 ? 1 : 0;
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
        engine.DrawFrame();
        const std::vector<uint8_t> drawnByEngine = engine.ReadFrame();
        std::vector<uint8_t> drawnPlainly;
        {
            PlainDrawing drawing;
            plain.DrawFrame();
            drawnPlainly = ReadBackBuffer();
        }
        const size_t total = size_t(kScreenWidth) * kScreenHeight;
        const size_t engineObjects = ObjectPixels(drawnByEngine), plainObjects = ObjectPixels(drawnPlainly);
        const size_t differing = DifferingPixels(drawnByEngine, drawnPlainly);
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

void ReportLoad(benchmark::State& state)
{
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        state.counters["load1"] = load[0];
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
    if (engine.count() > 0)
        state.counters["plain/engine"] = std::chrono::duration<double>(plain).count() / std::chrono::duration<double>(engine).count();
    ReportLoad(state);
}
BENCHMARK(BM_SampleFrameAlternating)->Unit(benchmark::kMillisecond)->MinTime(4.0)->UseRealTime();
}
