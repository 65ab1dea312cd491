// What the frame debugger's hooks cost the recording device while no editor debugs a frame: a
// draw with its blend, depth and raster states set, 100,000 times on a client with a render
// thread over the null device, with the debugger's services installed and the debugger disabled,
// against the same with no services installed (no editor connection was ever made).

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Profiler/FrameDebugger.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
const int kDraws = 100000;

void Send(uint32_t, const void*, size_t) {}
void NoActiveTexture(FrameDebugger::ActiveRenderTexture&) {}

void Draws(benchmark::State& state, bool servicesInstalled)
{
    static const bool initialized = (ExecuteInitializations(), true);
    (void)initialized;
    FrameDebugger::Services services = {};
    if (servicesInstalled)
    {
        services.send = Send;
        services.activeRenderTexture = NoActiveTexture;
    }
    FrameDebugger::SetServices(services);
    FrameDebugger::SetEnabled(false, 0xFFFFFFFFu);
    GfxDevice* device = CreateThreadedClientGfxDevice(kGfxRendererNull, kGfxCreateThreaded);
    GfxBlendState blendState;
    blendState.srcBlend = 5;
    const DeviceBlendState* blend = device->CreateBlendState(blendState);
    const DeviceDepthState* depth = device->CreateDepthState(GfxDepthState());
    const DeviceRasterState* raster = device->CreateRasterState(GfxRasterState());
    DrawBuffersRange range;
    range.vertexCount = 24;
    range.indexCount = 36;
    ChannelAssigns channels;
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; i++)
        {
            device->SetBlendState(blend);
            device->SetDepthState(depth);
            device->SetRasterState(raster);
            device->DrawBuffers(nullptr, nullptr, 0, &range, 1, nullptr, channels);
        }
        device->FinishRendering();
    }
    TOLVA_DELETE(device, kMemGfxDevice);
    FrameDebugger::SetServices(FrameDebugger::Services());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDraws);
}

void BM_DrawsWithDisabledFrameDebugger(benchmark::State& state) { Draws(state, true); }
void BM_DrawsWithoutFrameDebugger(benchmark::State& state) { Draws(state, false); }
BENCHMARK(BM_DrawsWithDisabledFrameDebugger)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawsWithoutFrameDebugger)->Unit(benchmark::kMillisecond)->UseRealTime();
}
