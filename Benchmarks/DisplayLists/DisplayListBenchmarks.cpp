// A material pass's device set-up (two shader stages with 256-byte parameter buffers holding 16
// changing vectors, blend, depth and raster states and the stencil bits) made 100,000 times on a
// client with a render thread over the null device: as a display list called with the current
// values, against the calls made again each time with the values written into the buffers first,
// which is what a caller without display lists does.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
const int kCalls = 100000;
const uint32_t kBufferBytes = 256;
const int kVectorsPerStage = 8;

struct BenchProgram : GpuProgram
{
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

// The vector of each property is its name id repeated, shifted by the call number.
struct CallValues : DisplayListValueSource
{
    int call = 0;
    void GetValue(DisplayListValueKind kind, const DisplayListPatch& patch, void* value) const override
    {
        float* floats = static_cast<float*>(value);
        for (uint32_t i = 0; i < kDisplayListValueSizes[kind] / 4; i++)
            floats[i] = static_cast<float>(patch.nameID + call);
    }
};

struct PassSetUp
{
    BenchProgram programs[2];
    std::vector<uint8_t> buffers[2] = {std::vector<uint8_t>(kBufferBytes), std::vector<uint8_t>(kBufferBytes)};
    DisplayListPatch patches[2][kVectorsPerStage];
    ShaderStagePatches stagePatches[2];
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;

    explicit PassSetUp(GfxDevice& device)
    {
        for (int stage = 0; stage < 2; stage++)
        {
            for (int i = 0; i < kVectorsPerStage; i++)
                patches[stage][i] = {-1, 100 + stage * kVectorsPerStage + i, 4 + i * 20, {0, 0}};
            stagePatches[stage].patches[kDisplayListVector] = patches[stage];
            stagePatches[stage].counts[kDisplayListVector] = kVectorsPerStage;
        }
        GfxBlendState blendState;
        blendState.srcBlend = 5;
        blend = device.CreateBlendState(blendState);
        depth = device.CreateDepthState(GfxDepthState());
        raster = device.CreateRasterState(GfxRasterState());
    }
    void Apply(GfxDevice& device, bool withPatches)
    {
        GpuProgram* stagePrograms[GfxDevice::kShaderStageCount] = {&programs[0], &programs[1]};
        const GpuProgramParameters* params[GfxDevice::kShaderStageCount] = {};
        const uint8_t* data[GfxDevice::kShaderStageCount] = {buffers[0].data(), buffers[1].data()};
        const uint32_t sizes[GfxDevice::kShaderStageCount] = {kBufferBytes, kBufferBytes};
        const ShaderStagePatches* patchSets[GfxDevice::kShaderStageCount] = {};
        if (withPatches)
        {
            patchSets[0] = &stagePatches[0];
            patchSets[1] = &stagePatches[1];
        }
        device.SetShadersWithSizes(stagePrograms, params, data, sizes, patchSets);
        device.SetBlendState(blend);
        device.SetDepthState(depth);
        device.SetRasterState(raster);
        device.SetUserStencilBits(2);
    }
    // What a caller without display lists does first: the values into the buffers.
    void WriteValues(const CallValues& values)
    {
        for (int stage = 0; stage < 2; stage++)
            for (const DisplayListPatch& patch : patches[stage])
                values.GetValue(kDisplayListVector, patch, buffers[stage].data() + patch.dataOffset);
    }
};

void BM_DisplayListCalls(benchmark::State& state)
{
    GfxDevice* device = CreateThreadedClientGfxDevice(kGfxRendererNull, kGfxCreateThreaded);
    PassSetUp pass(*device);
    CallValues values;
    GfxDisplayList* list = nullptr;
    device->BeginRecording();
    pass.Apply(*device, true);
    device->EndRecording(&list, &values);
    for (auto _ : state)
    {
        for (int i = 0; i < kCalls; i++)
        {
            values.call = i;
            list->Call(&values);
        }
        device->FinishRendering();
    }
    list->Release();
    TOLVA_DELETE(device, kMemGfxDevice);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCalls);
}

void BM_CallsMadeAgain(benchmark::State& state)
{
    GfxDevice* device = CreateThreadedClientGfxDevice(kGfxRendererNull, kGfxCreateThreaded);
    PassSetUp pass(*device);
    CallValues values;
    for (auto _ : state)
    {
        for (int i = 0; i < kCalls; i++)
        {
            values.call = i;
            pass.WriteValues(values);
            pass.Apply(*device, false);
        }
        device->FinishRendering();
    }
    TOLVA_DELETE(device, kMemGfxDevice);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCalls);
}
} // namespace

BENCHMARK(BM_DisplayListCalls)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CallsMadeAgain)->Unit(benchmark::kMillisecond)->UseRealTime();
