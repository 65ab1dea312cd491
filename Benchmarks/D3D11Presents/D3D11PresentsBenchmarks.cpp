// 1,000 presents of a 1280 x 720 window on the software Direct3D 11 runtime: through the device
// (the swap chain's present, the GPU turn, the frame-latency query and the rebinding of the back
// buffer), against calling the swap chain's Present alone, what a program presenting by itself
// would do. Compare the presents per second of the two rows; the device's goal is at least 0.8 of
// the bare present's.

#include "External/DXGI/DXGISwapChain.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/d3d11/CreateD3D11GfxDevice.h"
#include "Runtime/GfxDevice/d3d11/D3D11GfxDevice.h"
#include "Runtime/GfxDevice/d3d11/D3D11SwapChain.h"

#include <benchmark/benchmark.h>

namespace
{
const int kPresents = 1000;
int gWindowStandIn;

D3D11GfxDevice* MakeWindowDevice()
{
    TextureIdMap::Initialize();
    D3D11GfxDevice* device = static_cast<D3D11GfxDevice*>(CreateD3D11GfxDeviceImpl());
    int antiAliasing = 1;
    SetD3D11VideoMode(*device, reinterpret_cast<HWND>(&gWindowStandIn), 1280, 720, 1280, 720, 60, false, false, 0, antiAliasing);
    return device;
}

void DestroyWindowDevice(D3D11GfxDevice* device)
{
    TOLVA_DELETE(device, kMemGfxDevice);
    TextureIdMap::Uninitialize();
}

void BM_PresentThroughTheDevice(benchmark::State& state)
{
    D3D11GfxDevice* device = MakeWindowDevice();
    for (auto _ : state)
    {
        for (int i = 0; i < kPresents; ++i)
            device->PresentFrame();
    }
    state.SetItemsProcessed(state.iterations() * kPresents);
    DestroyWindowDevice(device);
}
BENCHMARK(BM_PresentThroughTheDevice)->Unit(benchmark::kMillisecond);

void BM_PresentTheSwapChainBare(benchmark::State& state)
{
    D3D11GfxDevice* device = MakeWindowDevice();
    IDXGISwapChain* chain = GetD3D11SwapChain();
    for (auto _ : state)
    {
        for (int i = 0; i < kPresents; ++i)
            chain->Present(0, 0);
    }
    state.SetItemsProcessed(state.iterations() * kPresents);
    DestroyWindowDevice(device);
}
BENCHMARK(BM_PresentTheSwapChainBare)->Unit(benchmark::kMillisecond);
}
