// 10,000 draws on the Direct3D 12 runtime whose blend and raster states alternate: the state
// handles and the pipeline state found through the device's caches (a key of handles hashed as
// bytes) against what a renderer without them does, filling the native pipeline description for
// every draw and looking it up by its bytes in a standard hash map.

#include "Runtime/GfxDevice/d3d12/D3D12BuiltinShaders.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeviceObjectCaches.h"
#include "Runtime/GfxDevice/d3d12/GpuProgramsD3D12.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

namespace
{
const int kDraws = 10000;

struct Machine
{
    Machine()
    {
        GetSystemD3D12Library().createDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_ID3D12Device, reinterpret_cast<void**>(&device));
        caches = new D3D12DeviceObjectCaches(device, GetSystemD3D12Library().serializeRootSignature);
        const D3D12ShaderBytecode vs = GetBuiltinShaderBytecode(kD3D12BuiltinBlitVertex);
        const D3D12ShaderBytecode ps = GetBuiltinShaderBytecode(kD3D12BuiltinBlitPixel);
        vertex = D3D12BytecodeRecord{ vs.data, vs.size };
        pixel = D3D12BytecodeRecord{ ps.data, ps.size };
        D3D12RootSignatureKey layout = {};
        layout.resourceViews[kD3D12StagePixel] = 1;
        layout.samplers[kD3D12StagePixel] = 1;
        rootSignature = caches->GetRootSignature(layout)->signature;
        blends[1].srcBlend = 5;
        blends[1].dstBlend = 10;
        rasters[1].cullMode = 0;
    }
    ~Machine()
    {
        delete caches;
        device->Release();
    }

    // The key of draw i: blend and raster states alternate at different rates.
    D3D12GraphicsPipelineKey Key(int i)
    {
        D3D12GraphicsPipelineKey key = MakeD3D12GraphicsPipelineKey();
        key.rootSignature = rootSignature;
        key.programs[0] = &vertex;
        key.programs[1] = &pixel;
        key.targetFormats[0] = DXGI_FORMAT_R8G8B8A8_UNORM;
        key.sampleCount = 1;
        key.vertexDeclaration = reinterpret_cast<const VertexDeclaration*>(elements);
        key.blendState = caches->CreateBlendState(blends[i & 1]);
        key.rasterState = caches->CreateRasterState(rasters[(i >> 1) & 1]);
        return key;
    }

    ID3D12Device*            device = nullptr;
    D3D12DeviceObjectCaches* caches = nullptr;
    D3D12BytecodeRecord      vertex, pixel;
    ID3D12RootSignature*     rootSignature = nullptr;
    GfxBlendState            blends[2];
    GfxRasterState           rasters[2];
    const D3D12_INPUT_ELEMENT_DESC elements[2] = {
        { "POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0 },
        { "TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0 },
    };
    const D3D12_INPUT_LAYOUT_DESC layout = { elements, 2 };
};

void BM_DrawsThroughTheCaches(benchmark::State& state)
{
    Machine machine;
    for (int i = 0; i < 4; ++i)
        machine.caches->GetGraphicsPipelineState(machine.Key(i), machine.layout);
    machine.caches->MergeAddedEntries();
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
            benchmark::DoNotOptimize(machine.caches->GetGraphicsPipelineState(machine.Key(i), machine.layout));
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}

void BM_DescriptionsHashedBare(benchmark::State& state)
{
    Machine machine;
    std::unordered_map<std::string, ID3D12PipelineState*> pipelines;
    const auto describe = [&](int i) {
        D3D12GraphicsPipelineKey key = machine.Key(i);
        // What the handles stand for, filled in full for every draw.
        DeviceBlendState blend = { machine.blends[i & 1] };
        DeviceRasterState raster = { machine.rasters[(i >> 1) & 1] };
        key.blendState = &blend;
        key.rasterState = &raster;
        const D3D12_GRAPHICS_PIPELINE_STATE_DESC desc = FillGraphicsPipelineDesc(key, machine.layout);
        return std::string(reinterpret_cast<const char*>(&desc), sizeof(desc));
    };
    for (int i = 0; i < 4; ++i)
    {
        D3D12GraphicsPipelineKey key = machine.Key(i);
        pipelines[describe(i)] = machine.caches->GetGraphicsPipelineState(key, machine.layout);
    }
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
            benchmark::DoNotOptimize(pipelines.find(describe(i)));
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
}

BENCHMARK(BM_DrawsThroughTheCaches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescriptionsHashedBare)->Unit(benchmark::kMillisecond);
