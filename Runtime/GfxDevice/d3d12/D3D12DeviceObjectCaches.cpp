/*
 * Builds and owns the device objects that are looked up by description: render-state copies, root
 * signatures and pipelines, with one DeviceObjectCache for each kind. A getter passes its cache a
 * function that runs only on a miss. The objects stay owned by the caches until an erase or the
 * destructor, so callers must not release them. Pipeline keys hold raw addresses of shader code,
 * so the pipelines have to be erased before that code is freed. The draw-indirect signature at the
 * end is not cached and belongs to its caller.
 */
#include "Runtime/GfxDevice/d3d12/D3D12DeviceObjectCaches.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/GfxDevice/d3d12/GpuProgramsD3D12.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Keys are hashed and compared as raw bytes, so padding with stray values would make equal states
// look different. A field that changes one of these sizes stops the build here.
static_assert(sizeof(GfxBlendState) == 8 && sizeof(GfxDepthState) == 2 && sizeof(GfxStencilState) == 11 && sizeof(GfxRasterState) == 12,
              "render-state descriptions are keys without padding");

// The build function of the four render-state caches. It makes no runtime call, since D3D12 takes
// these states as part of a pipeline description.
template<class Device, class State>
Device* Copy(const State& state)
{
    Device* copy = TOLVA_NEW(Device, kMemGfxDevice);
    copy->sourceState = state;
    return copy;
}

template<class Device>
void Free(Device* copy)
{
    TOLVA_DELETE(copy, kMemGfxDevice);
}

// Null is an ordinary value here, because a failed build is cached as null.
void ReleasePipeline(ID3D12PipelineState* pipeline)
{
    if (pipeline != nullptr)
        pipeline->Release();
}
}

D3D12DeviceObjectCaches::D3D12DeviceObjectCaches(ID3D12Device* device, D3D12SerializeRootSignatureFunction serializer)
    : m_Device(device)
    , m_Serializer(serializer)
{
}

// Nothing here waits for the GPU, so work using these pipelines and root signatures must have
// finished.
D3D12DeviceObjectCaches::~D3D12DeviceObjectCaches()
{
    m_BlendStates.Clear(Free<DeviceBlendState>);
    m_DepthStates.Clear(Free<DeviceDepthState>);
    m_StencilStates.Clear(Free<DeviceStencilState>);
    m_RasterStates.Clear(Free<DeviceRasterState>);
    m_RootSignatures.Clear(DestroyD3D12RootSignature);
    m_GraphicsPipelines.Clear(ReleasePipeline);
    m_ComputePipelines.Clear(ReleasePipeline);
}

const DeviceBlendState* D3D12DeviceObjectCaches::CreateBlendState(const GfxBlendState& state)
{
    // Equal descriptions give the same pointer for the life of the caches, since state entries are
    // not erased one by one.
    return m_BlendStates.Get(state, Copy<DeviceBlendState, GfxBlendState>);
}

const DeviceDepthState* D3D12DeviceObjectCaches::CreateDepthState(const GfxDepthState& state)
{
    return m_DepthStates.Get(state, Copy<DeviceDepthState, GfxDepthState>);
}

const DeviceStencilState* D3D12DeviceObjectCaches::CreateStencilState(const GfxStencilState& state)
{
    return m_StencilStates.Get(state, Copy<DeviceStencilState, GfxStencilState>);
}

const DeviceRasterState* D3D12DeviceObjectCaches::CreateRasterState(const GfxRasterState& state)
{
    return m_RasterStates.Get(state, Copy<DeviceRasterState, GfxRasterState>);
}

D3D12RootSignature* D3D12DeviceObjectCaches::GetRootSignature(const D3D12RootSignatureKey& key)
{
    // The key alone decides the lookup; device and serializer are fixed for this object and so
    // need no place in it.
    return m_RootSignatures.Get(key, [this](const D3D12RootSignatureKey& made) { return CreateD3D12RootSignature(m_Device, m_Serializer, made); });
}

ID3D12PipelineState* D3D12DeviceObjectCaches::GetGraphicsPipelineState(const D3D12GraphicsPipelineKey& key, const D3D12_INPUT_LAYOUT_DESC& inputLayout)
{
    // Only a miss reads inputLayout. Calls with equal keys share the pipeline built from the first
    // call's layout, so a key must always come with the same layout.
    return m_GraphicsPipelines.Get(key, [&](const D3D12GraphicsPipelineKey& made) -> ID3D12PipelineState* {
        const D3D12_GRAPHICS_PIPELINE_STATE_DESC desc = FillGraphicsPipelineDesc(made, inputLayout);
        ID3D12PipelineState* pipeline = nullptr;
        const HRESULT result = m_Device->CreateGraphicsPipelineState(&desc, IID_ID3D12PipelineState, reinterpret_cast<void**>(&pipeline));
        // The null is stored under the key, so a failing key logs once and then gives null until
        // it is erased.
        if (FAILED(result))
        {
            printf_console("d3d12: could not create a pipeline state object [%x]\n", static_cast<unsigned>(result));
            return nullptr;
        }
        return pipeline;
    });
}

ID3D12PipelineState* D3D12DeviceObjectCaches::GetComputePipelineState(const D3D12ComputePipelineKey& key)
{
    return m_ComputePipelines.Get(key, [this](const D3D12ComputePipelineKey& made) -> ID3D12PipelineState* {
        D3D12_COMPUTE_PIPELINE_STATE_DESC desc = {};
        desc.pRootSignature = made.rootSignature;
        // The key holds the address of the code, not its bytes: the same code at two addresses
        // makes two pipelines, and the bytes must be alive during this call.
        desc.CS.pShaderBytecode = made.bytecode;
        desc.CS.BytecodeLength = static_cast<SIZE_T>(made.bytecodeLength);
        desc.NodeMask = made.nodeMask;
        desc.CachedPSO.pCachedBlob = made.cachedBlob;
        desc.CachedPSO.CachedBlobSizeInBytes = static_cast<SIZE_T>(made.cachedBlobLength);
        desc.Flags = static_cast<D3D12_PIPELINE_STATE_FLAGS>(made.flags);
        ID3D12PipelineState* pipeline = nullptr;
        const HRESULT result = m_Device->CreateComputePipelineState(&desc, IID_ID3D12PipelineState, reinterpret_cast<void**>(&pipeline));
        if (FAILED(result))
        {
            printf_console("d3d12: could not create a compute pipeline state object [%x]\n", static_cast<unsigned>(result));
            return nullptr;
        }
        return pipeline;
    });
}

// Only the map entries move. The objects stay where they are, so pointers handed out earlier
// remain good.
void D3D12DeviceObjectCaches::MergeAddedEntries()
{
    m_BlendStates.MergeAddedEntries();
    m_DepthStates.MergeAddedEntries();
    m_StencilStates.MergeAddedEntries();
    m_RasterStates.MergeAddedEntries();
    m_RootSignatures.MergeAddedEntries();
    m_GraphicsPipelines.MergeAddedEntries();
    m_ComputePipelines.MergeAddedEntries();
}

void D3D12DeviceObjectCaches::EraseGraphicsPipelinesOf(const D3D12BytecodeRecord* program)
{
    // A null would match every key that has a null stage slot.
    if (program == nullptr)
        return;
    // One matching stage is enough: if three pipelines share a vertex program, erasing it releases
    // all three. The release is immediate, so the GPU must be done with them.
    m_GraphicsPipelines.EraseIf([program](const D3D12GraphicsPipelineKey& key, ID3D12PipelineState*) {
        for (const D3D12BytecodeRecord* stage : key.programs)
        {
            if (stage == program)
                return true;
        }
        return false;
    }, ReleasePipeline);
}

void D3D12DeviceObjectCaches::EraseComputePipelinesOf(const void* bytecode)
{
    if (bytecode == nullptr)
        return;
    // Matches by address, so the caller must pass the pointer the key was made with; a code vector
    // that reallocated in between would no longer match.
    m_ComputePipelines.EraseIf([bytecode](const D3D12ComputePipelineKey& key, ID3D12PipelineState*) { return key.bytecode == bytecode; },
                               ReleasePipeline);
}

ID3D12CommandSignature* CreateDrawIndirectCommandSignature(ID3D12Device* device)
{
    D3D12_INDIRECT_ARGUMENT_DESC argument = {};
    argument.Type = D3D12_INDIRECT_ARGUMENT_TYPE_DRAW;
    D3D12_COMMAND_SIGNATURE_DESC desc = {};
    // One draw is four 32-bit values (vertex count, instance count, first vertex, first instance):
    // 4 x 4 = 16 bytes.
    desc.ByteStride = 16;
    desc.NumArgumentDescs = 1;
    desc.pArgumentDescs = &argument;
    desc.NodeMask = 0;
    ID3D12CommandSignature* signature = nullptr;
    // The root signature argument is null because a command that only draws changes no root
    // bindings.
    const HRESULT result = device != nullptr
        ? device->CreateCommandSignature(&desc, nullptr, IID_ID3D12CommandSignature, reinterpret_cast<void**>(&signature))
        : E_INVALIDARG;
    if (FAILED(result))
    {
        printf_console("d3d12: could not create the draw-indirect command signature [%x]\n", static_cast<unsigned>(result));
        return nullptr;
    }
    return signature;
}
