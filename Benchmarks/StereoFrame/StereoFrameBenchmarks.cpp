// The sample game's scene drawn for two eyes side by side, one frame per iteration at the
// player's 320 x 240 on Mesa llvmpipe with one rasteriser thread, two ways in one process
// (StereoScene.h): the split device's stereo frame (one camera, one shared cull for both eyes)
// and what a user would write instead, two cameras drawing the same eyes' viewports. Each frame
// waits for the GPU. Both frames must show the same picture before anything is timed. Each way
// has its own run; the third alternates them frame by frame and reports "cameras/stereo", the two
// cameras' frame time over the stereo frame's (goal >= 0.9).

#include "Benchmarks/Common/Against.h"
#include "Benchmarks/Common/PlainGL.h"
#include "Benchmarks/SampleFrame/SampleSceneLayout.h"
#include "Benchmarks/StereoFrame/StereoScene.h"

#include <chrono>
#include <string>

namespace
{
using namespace samplescene;
using plaingl::ReportLoad;

struct Frames
{
    StereoScene scene;
    std::string error;

    Frames()
    {
        error = scene.Build();
        if (!error.empty())
            return;
        scene.DrawSplitDeviceFrame();
        const std::vector<uint8_t> stereo = scene.ReadFrame();
        scene.DrawTwoCameraFrame();
        const std::vector<uint8_t> cameras = scene.ReadFrame();
        const size_t total = size_t(kScreenWidth) * kScreenHeight;
        const size_t differing = plaingl::DifferingPixels(stereo, cameras, 8);
        // Each eye shows the ground, crate and ball over more than half of its half, as the
        // sample frame does.
        const size_t objects = ObjectPixels(stereo);
        if (stereo.size() != total * 4 || objects < total / 2 || objects > total * 9 / 10 || differing > total / 100)
            error = "the two frames differ in " + std::to_string(differing) + " pixels, the stereo frame shows " +
                    std::to_string(objects) + " object pixels";
    }
};

Frames& GetFrames()
{
    static Frames frames;
    return frames;
}

Frames* ReadyFrames(benchmark::State& state)
{
    Frames& frames = GetFrames();
    if (frames.error.empty())
        return &frames;
    state.SkipWithError(frames.error.c_str());
    return nullptr;
}

void BM_StereoFrameTwoCameras(benchmark::State& state)
{
    Frames* frames = ReadyFrames(state);
    if (frames == nullptr)
        return;
    for (auto _ : state)
        frames->scene.DrawTwoCameraFrame();
    ReportLoad(state);
}
BENCHMARK(BM_StereoFrameTwoCameras)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_StereoFrameSplitDevice(benchmark::State& state)
{
    Frames* frames = ReadyFrames(state);
    if (frames == nullptr)
        return;
    TolvaBench::MeasureAgainst(state, "BM_StereoFrameTwoCameras");
    for (auto _ : state)
        frames->scene.DrawSplitDeviceFrame();
    ReportLoad(state);
}
BENCHMARK(BM_StereoFrameSplitDevice)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// A two-camera frame, then a stereo frame, each timed on its own; the iteration's time is the pair's.
void BM_StereoFrameAlternating(benchmark::State& state)
{
    Frames* frames = ReadyFrames(state);
    if (frames == nullptr)
        return;
    using Clock = std::chrono::steady_clock;
    Clock::duration cameras{}, stereo{};
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        frames->scene.DrawTwoCameraFrame();
        cameras += Clock::now() - start;
        start = Clock::now();
        frames->scene.DrawSplitDeviceFrame();
        stereo += Clock::now() - start;
    }
    if (stereo.count() > 0)
        state.counters["cameras/stereo"] = std::chrono::duration<double>(cameras).count() / std::chrono::duration<double>(stereo).count();
    ReportLoad(state);
}
BENCHMARK(BM_StereoFrameAlternating)->Unit(benchmark::kMillisecond)->MinTime(4.0)->UseRealTime();
}
