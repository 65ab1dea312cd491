// 100,000 render-state changes on the software Direct3D 11 runtime: through the device's caches
// (descriptions to cached state objects, bound only when they change) against making the
// runtime's state objects bare for every change and binding them.

#include "External/D3D11/D3D11.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/d3d11/CreateD3D11GfxDevice.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/D3D11GfxDevice.h"

#include <benchmark/benchmark.h>

namespace
{
// One change sets a blend, a raster and a depth state, so 100,000 items stand for 300,000 states.
const int kChanges = 100000;
// The variants repeat after 12, as their remainders are by 2, 3 and 4: 12 to 15 equal 0 to 3. That
// gives 12 blend, 12 raster and 4 depth descriptions. Neighbouring changes always differ in all
// three, also from 15 back to 0, so no bind is redundant.
const int kVariants = 16;

// Sixteen blend, raster and depth descriptions that a frame's draws switch between.
GfxBlendState BlendVariant(int i)
{
    GfxBlendState state;
    state.srcBlend = static_cast<uint8_t>(i % 2 == 0 ? 1 : 5);
    state.dstBlend = static_cast<uint8_t>(i % 4 < 2 ? 0 : 10);
    // Gives 15, 14 and 13, which Direct3D 11 reads as all channels, all but red and all but green.
    state.renderTargetWriteMask = static_cast<uint8_t>(15 - i % 3);
    return state;
}

GfxRasterState RasterVariant(int i)
{
    GfxRasterState state;
    state.cullMode = i % 3;
    state.depthBias = i % 4;
    return state;
}

GfxDepthState DepthVariant(int i)
{
    GfxDepthState state;
    state.depthWrite = i % 2 == 0;
    // Runs from 2 to 5, in Direct3D 11 less, equal, less-equal and greater; the even variants,
    // less and less-equal, also write depth.
    state.depthFunc = static_cast<uint8_t>(2 + i % 4);
    return state;
}

void BM_StateChangesThroughTheCaches(benchmark::State& benchmarkState)
{
    // Made outside the timed loop, so its caches stay filled from one iteration to the next and
    // only the first 12 changes bring new descriptions.
    D3D11GfxDevice* device = static_cast<D3D11GfxDevice*>(CreateD3D11GfxDeviceImpl());
    for (auto _ : benchmarkState)
    {
        for (int change = 0; change < kChanges; ++change)
        {
            const int i = change % kVariants;
            device->SetBlendState(device->CreateBlendState(BlendVariant(i)));
            device->SetRasterState(device->CreateRasterState(RasterVariant(i)));
            device->SetDepthState(device->CreateDepthState(DepthVariant(i)));
            // No draw follows; the call puts the device's work before a draw into the measured
            // time.
            device->BeforeDrawCall();
        }
    }
    benchmarkState.SetItemsProcessed(benchmarkState.iterations() * kChanges);
    TOLVA_DELETE(device, kMemGfxDevice);
}
BENCHMARK(BM_StateChangesThroughTheCaches)->Unit(benchmark::kMillisecond);

void BM_StateObjectsMadeBare(benchmark::State& benchmarkState)
{
    const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_SINGLETHREADED, &level, 1, D3D11_SDK_VERSION, &device,
                      nullptr, &context);
    for (auto _ : benchmarkState)
    {
        for (int change = 0; change < kChanges; ++change)
        {
            const int i = change % kVariants;
            const GfxBlendState blend = BlendVariant(i);
            // Zeroing leaves independent blending off, so target 0's entry applies to every render
            // target.
            D3D11_BLEND_DESC blendDesc = {};
            blendDesc.RenderTarget[0] = {TRUE, static_cast<D3D11_BLEND>(blend.srcBlend + 1), static_cast<D3D11_BLEND>(blend.dstBlend == 0 ? 1 : 6),
                                         D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, blend.renderTargetWriteMask};
            ID3D11BlendState* blendState = nullptr;
            device->CreateBlendState(&blendDesc, &blendState);
            // A null blend factor means all ones, and the full mask lets every sample be written.
            context->OMSetBlendState(blendState, nullptr, 0xFFFFFFFFu);

            const GfxRasterState raster = RasterVariant(i);
            // The values go by position: clockwise triangles are front faces, and depth clipping
            // and multisampling are on. Adding 1 turns cull modes 0 to 2 into none, front and
            // back.
            const D3D11_RASTERIZER_DESC rasterDesc = {D3D11_FILL_SOLID, static_cast<D3D11_CULL_MODE>(raster.cullMode + 1), FALSE, raster.depthBias,
                                                      0.0f, 0.0f, TRUE, FALSE, TRUE, FALSE};
            ID3D11RasterizerState* rasterState = nullptr;
            device->CreateRasterizerState(&rasterDesc, &rasterState);
            context->RSSetState(rasterState);

            const GfxDepthState depth = DepthVariant(i);
            // Zeroing keeps the stencil test off, so the reference value 0 passed when binding has
            // no effect.
            D3D11_DEPTH_STENCIL_DESC depthDesc = {};
            depthDesc.DepthEnable = TRUE;
            depthDesc.DepthWriteMask = depth.depthWrite ? D3D11_DEPTH_WRITE_MASK_ALL : D3D11_DEPTH_WRITE_MASK_ZERO;
            depthDesc.DepthFunc = static_cast<D3D11_COMPARISON_FUNC>(depth.depthFunc);
            ID3D11DepthStencilState* depthState = nullptr;
            device->CreateDepthStencilState(&depthDesc, &depthState);
            context->OMSetDepthStencilState(depthState, 0);

            // The context holds its own reference to what is bound, so these can go at once.
            // Without them each pass would leak 300,000 references.
            blendState->Release();
            rasterState->Release();
            depthState->Release();
        }
    }
    benchmarkState.SetItemsProcessed(benchmarkState.iterations() * kChanges);
    context->Release();
    device->Release();
}
BENCHMARK(BM_StateObjectsMadeBare)->Unit(benchmark::kMillisecond);
}
