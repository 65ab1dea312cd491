// 100,000 redundant render-state sets on the software Direct3D 9 runtime: an alpha-blend, depth
// and raster state set again through the back end's shadows (which send nothing that repeats)
// against the same render states sent bare through the device's SetRenderState.

#include "External/D3D9/D3D9.h"
#include "External/D3D9/SoftwareD3D9Machine.h"
#include "Runtime/GfxDevice/d3d/D3D9RenderStates.h"

#include <benchmark/benchmark.h>

namespace
{
// Each item is one blend, depth and raster state set together. The shadow version makes three
// calls per set on a D3D9RenderStateShadow, and the bare version makes fourteen SetRenderState
// calls for the same result. Both run on a device from CreateDevice and draw nothing, so only the
// cost of setting state is measured.
const int kSets = 100000;

// Returns the device and passes the Direct3D object out through d3d. The caller owns both and
// releases the device first.
IDirect3DDevice9* CreateDevice(IDirect3D9*& d3d)
{
    SoftwareD3D9Machine machine;
    GetSoftwareD3D9MachineProfile("default", machine);
    // The machine is chosen before Direct3DCreate9, so the runtime is created with the default
    // profile already in place.
    SetSoftwareD3D9Machine(machine);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS params = {};
    // Nothing is drawn, so the back buffer is kept to 16 by 16.
    params.BackBufferWidth = params.BackBufferHeight = 16;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.Windowed = 1;
    IDirect3DDevice9* device = nullptr;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device);
    return device;
}

// Their counterparts in the bare benchmark are D3DBLEND_SRCALPHA and D3DBLEND_INVSRCALPHA, so a
// source alpha of 0.25 gives a quarter source and three quarters destination. Changing a factor
// here means changing it there.
GfxBlendState AlphaBlend()
{
    GfxBlendState state;
    state.srcBlend = state.srcBlendAlpha = 5;
    state.dstBlend = state.dstBlendAlpha = 10;
    return state;
}

void BM_RedundantSetsThroughTheShadows(benchmark::State& benchmarkState)
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = CreateDevice(d3d);
    D3D9StateCaps caps;
    // Every listed capability is on, in keeping with the bare list, which also sends separate
    // alpha and both depth bias states.
    caps.blendSub = caps.blendMinMax = caps.separateAlphaBlend = caps.depthBias = caps.slopeScaledDepthBias = true;
    // The shadow outlives the iterations, so only the very first set can bring anything new; every
    // later one repeats what it already holds.
    D3D9RenderStateShadow shadow(device, caps);
    const GfxBlendState blend = AlphaBlend();
    // Depth and raster keep their default values, whose counterparts in the bare list are the
    // depth function, depth write, cull mode and bias lines.
    const GfxDepthState depth;
    const GfxRasterState raster;
    for (auto _ : benchmarkState)
    {
        for (int set = 0; set < kSets; ++set)
        {
            shadow.SetBlendState(blend, true);
            shadow.SetDepthState(depth);
            shadow.SetRasterState(raster, -1, false, 0, 0.0f);
        }
        // Makes the compiler treat memory as read here, so it cannot drop stores the loop makes.
        benchmark::ClobberMemory();
    }
    benchmarkState.SetItemsProcessed(benchmarkState.iterations() * kSets);
    device->Release();
    d3d->Release();
}

// The same render states as the shadows would send the first time, sent every time.
void BM_RedundantSetsBare(benchmark::State& benchmarkState)
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = CreateDevice(d3d);
    for (auto _ : benchmarkState)
    {
        // Fourteen calls a set make 1.4 million per iteration, with no comparison against earlier
        // values on this side.
        for (int set = 0; set < kSets; ++set)
        {
            // 15 is 1 + 2 + 4 + 8, the red, green, blue and alpha write bits together.
            device->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
            device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
            // Separate alpha blending is off because the alpha factors equal the colour ones. The
            // three alpha states are still sent so the list matches the shadow's.
            device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, 0);
            device->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_SRCALPHA);
            device->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_INVSRCALPHA);
            device->SetRenderState(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
            // 4 is D3DCMP_LESSEQUAL.
            device->SetRenderState(D3DRS_ZFUNC, 4);
            device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
            device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
            // Direct3D 9 takes both bias values as the bits of a float. Plain 0 works because 0.0f
            // has all bits zero; any other bias would need its bits passed, not the number
            // converted.
            device->SetRenderState(D3DRS_DEPTHBIAS, 0);
            device->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, 0);
        }
        benchmark::ClobberMemory();
    }
    benchmarkState.SetItemsProcessed(benchmarkState.iterations() * kSets);
    device->Release();
    d3d->Release();
}
}

// Times are printed in milliseconds for a whole iteration, while the item rate is per set.
BENCHMARK(BM_RedundantSetsThroughTheShadows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedundantSetsBare)->Unit(benchmark::kMillisecond);
