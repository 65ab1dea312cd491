#pragma once

// The device's seven caches of immutable objects: the four render-state copies the engine holds
// as state handles (equal descriptions give the same handle), root signatures, and graphics and
// compute pipeline states. Pipeline entries go, and their states with them, when a program they
// name is destroyed; everything else lives as long as the caches.

#include "Runtime/GfxDevice/d3d12/D3D12DeviceObjectCache.h"
#include "Runtime/GfxDevice/d3d12/D3D12PipelineDesc.h"
#include "Runtime/GfxDevice/d3d12/D3D12RootSignature.h"

// The compute pipeline description as a key, its padding named and zeroed.
struct D3D12ComputePipelineKey
{
    ID3D12RootSignature* rootSignature;
    const void*          bytecode;
    uint64_t             bytecodeLength;
    uint32_t             nodeMask;
    uint32_t             padding;
    const void*          cachedBlob;
    uint64_t             cachedBlobLength;
    uint32_t             flags;
    uint32_t             padding2;
};
static_assert(sizeof(D3D12ComputePipelineKey) == 56, "the compute key has no padding but its own");

class D3D12DeviceObjectCaches
{
public:
    D3D12DeviceObjectCaches(ID3D12Device* device, D3D12SerializeRootSignatureFunction serializer);
    // Frees the state copies, destroys the root signatures and releases the pipeline states.
    ~D3D12DeviceObjectCaches();
    D3D12DeviceObjectCaches(const D3D12DeviceObjectCaches&) = delete;
    D3D12DeviceObjectCaches& operator=(const D3D12DeviceObjectCaches&) = delete;

    const DeviceBlendState*   CreateBlendState(const GfxBlendState& state);
    const DeviceDepthState*   CreateDepthState(const GfxDepthState& state);
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state);
    const DeviceRasterState*  CreateRasterState(const GfxRasterState& state);
    D3D12RootSignature*       GetRootSignature(const D3D12RootSignatureKey& key);
    // Null (logged once per key) when the runtime refuses the description; inputLayout is used
    // only to build a missing pipeline.
    ID3D12PipelineState*      GetGraphicsPipelineState(const D3D12GraphicsPipelineKey& key, const D3D12_INPUT_LAYOUT_DESC& inputLayout);
    ID3D12PipelineState*      GetComputePipelineState(const D3D12ComputePipelineKey& key);

    // The end of a frame: the entries added during it join the main maps.
    void MergeAddedEntries();
    // A program is destroyed: every graphics pipeline naming its bytecode record in a stage goes.
    void EraseGraphicsPipelinesOf(const D3D12BytecodeRecord* program);
    // A compute program's bytecode is freed: every compute pipeline made from it goes.
    void EraseComputePipelinesOf(const void* bytecode);

    size_t GetGraphicsPipelineCount() const     { return m_GraphicsPipelines.GetMainCount() + m_GraphicsPipelines.GetAddedCount(); }
    size_t GetComputePipelineCount() const      { return m_ComputePipelines.GetMainCount() + m_ComputePipelines.GetAddedCount(); }
    const DeviceObjectCache<D3D12GraphicsPipelineKey, ID3D12PipelineState*>& GetGraphicsPipelines() const { return m_GraphicsPipelines; }

private:
    ID3D12Device*                                                       m_Device;
    D3D12SerializeRootSignatureFunction                                 m_Serializer;
    DeviceObjectCache<GfxBlendState, DeviceBlendState*>                 m_BlendStates;
    DeviceObjectCache<GfxDepthState, DeviceDepthState*>                 m_DepthStates;
    DeviceObjectCache<GfxStencilState, DeviceStencilState*>             m_StencilStates;
    DeviceObjectCache<GfxRasterState, DeviceRasterState*>               m_RasterStates;
    DeviceObjectCache<D3D12RootSignatureKey, D3D12RootSignature*>       m_RootSignatures;
    DeviceObjectCache<D3D12GraphicsPipelineKey, ID3D12PipelineState*>   m_GraphicsPipelines;
    DeviceObjectCache<D3D12ComputePipelineKey, ID3D12PipelineState*>    m_ComputePipelines;
};

// The signature of indirect draws: one draw argument, 16 bytes apart; null (logged) on failure.
ID3D12CommandSignature* CreateDrawIndirectCommandSignature(ID3D12Device* device);
