// 1,000 dispatches of an empty kernel a frame on Mesa llvmpipe: through the unified GL device
// (program binding, the dispatch barrier mask and flush) against glDispatchCompute issued
// straight to GL with the program bound once.

#include "Benchmarks/Common/OffscreenGLESDevice.h"
#include "PlatformDependent/Win/GLContextWin.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
constexpr int kDispatchesPerFrame = 1000;

const char* const kEmptyKernel = "#version 430\nlayout(local_size_x = 1) in;\nvoid main() {}\n";

// One device with the empty kernel, made once for the process.
struct ComputeScene
{
    GfxDeviceGLES* device = nullptr;
    ComputeProgramHandle program;

    ComputeScene()
    {
        device = CreateOffscreenGLESDevice();
        if (device != nullptr)
            program = device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(kEmptyKernel), std::strlen(kEmptyKernel));
    }
};

ComputeScene& GetScene()
{
    static ComputeScene scene;
    return scene;
}

void DispatchesThroughTheDevice(benchmark::State& state)
{
    ComputeScene& scene = GetScene();
    if (scene.device == nullptr || !scene.program.IsValid())
    {
        state.SkipWithError("no GL compute");
        return;
    }
    GfxDeviceGLES& device = *scene.device;
    const ComputeDispatchResources none;
    for (auto _ : state)
    {
        for (int dispatch = 0; dispatch < kDispatchesPerFrame; ++dispatch)
        {
            device.UpdateComputeResources(none);
            device.DispatchComputeProgram(scene.program, 1, 1, 1);
        }
        device.GetApi().Submit(1);
    }
    state.SetItemsProcessed(state.iterations() * kDispatchesPerFrame);
}

void DispatchesAsRawGL(benchmark::State& state)
{
    ComputeScene& scene = GetScene();
    if (scene.device == nullptr || !scene.program.IsValid())
    {
        state.SkipWithError("no GL compute");
        return;
    }
    GLEntryTable& gl = scene.device->GetApi().gl;
    // The program the device made, read back from GL: what a program of its own would bind once.
    GLint program = 0;
    scene.device->GetApi().BindProgram(0, false);
    scene.device->DispatchComputeProgram(scene.program, 0, 0, 0);
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    for (auto _ : state)
    {
        gl.glUseProgram(static_cast<GLuint>(program));
        for (int dispatch = 0; dispatch < kDispatchesPerFrame; ++dispatch)
            gl.glDispatchCompute(1, 1, 1);
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kDispatchesPerFrame);
    scene.device->InvalidateState();
}
}

BENCHMARK(DispatchesThroughTheDevice)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DispatchesAsRawGL)->Unit(benchmark::kMillisecond)->MinTime(2.0);
