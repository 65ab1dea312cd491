#pragma once

// The state a draw, clear or dispatch wants, which a command context compares with what it
// applied last, and the descriptors the programs' tables are built from.

#include "Runtime/GfxDevice/d3d12/D3D12DeviceObjectCaches.h"
#include "Runtime/GfxDevice/d3d12/D3D12RenderSurface.h"

#include <cstdint>

class D3D12DescriptorHeap;
class D3D12DescriptorHeapPool;
class GfxDeviceStats;
struct D3D12ConstantBuffer;

struct D3D12Rect
{
    int32_t x, y, width, height;
};

// Compared as raw bytes: every field is written, the padding named.
struct D3D12RenderTargetSet
{
    enum { kMaxColorTargets = 8 };

    const D3D12RenderSurface* color[kMaxColorTargets];
    const D3D12RenderSurface* depth;
    int32_t                   count;
    int32_t                   mipLevel;
    int32_t                   cubeFace;
    int32_t                   padding;
};
static_assert(sizeof(D3D12RenderTargetSet) == 88, "the target set has no padding but its own");

struct D3D12DrawState
{
    enum Flags : uint32_t
    {
        kDeviceFlag = 1,    // carried along for the device
        kSRGBWrite = 2,
    };

    D3D12RootSignatureKey    layoutKey;
    D3D12GraphicsPipelineKey pipelineKey;
    D3D12_INPUT_LAYOUT_DESC  inputLayout;     // the elements of the key's vertex declaration
    D3D12RenderTargetSet     targets;
    D3D12Rect                viewport;
    D3D12Rect                scissor;
    uint32_t                 stencilRef;
    uint32_t                 flags;
    // What the context set last.
    D3D12RootSignature*      rootSignature;
    ID3D12PipelineState*     pipelineState;
    D3D12DescriptorHeap*     viewHeap;
    D3D12DescriptorHeap*     samplerHeap;
};

struct D3D12DispatchState
{
    D3D12RootSignatureKey    layoutKey;
    const void*              bytecode;
    size_t                   bytecodeLength;
    D3D12RootSignature*      rootSignature;
    ID3D12PipelineState*     pipelineState;
    D3D12DescriptorHeap*     viewHeap;
    D3D12DescriptorHeap*     samplerHeap;
};

// Per stage (vertex, pixel, geometry, hull, domain) the resource views, samplers and constant
// buffers, and the unordered-access views of the whole pipeline. A slot the programs read always
// holds a valid descriptor; a null resource is not transitioned.
struct D3D12ResourceBindings
{
    enum { kViewSlots = 32, kSamplerSlots = 32, kConstantBufferSlots = 16, kUnorderedAccessSlots = 16 };

    struct Stage
    {
        D3D12_CPU_DESCRIPTOR_HANDLE views[kViewSlots];
        ID3D12Resource*             viewResources[kViewSlots];
        D3D12_CPU_DESCRIPTOR_HANDLE samplers[kSamplerSlots];
        D3D12ConstantBuffer*        constantBuffers[kConstantBufferSlots];   // null reads the null view
    };

    Stage                       stages[kD3D12StageCount];
    D3D12_CPU_DESCRIPTOR_HANDLE unorderedAccess[kUnorderedAccessSlots];
    ID3D12Resource*             unorderedAccessResources[kUnorderedAccessSlots];
};

// What the device lends its contexts to apply state: its caches, its shader-visible heap pools,
// its render-target (8) and depth-stencil (1) view heaps and its null constant-buffer view.
struct D3D12ContextResources
{
    ID3D12Device*               device = nullptr;
    D3D12DeviceObjectCaches*    caches = nullptr;
    D3D12DescriptorHeapPool*    viewHeaps = nullptr;
    D3D12DescriptorHeapPool*    samplerHeaps = nullptr;
    D3D12DescriptorHeap*        renderTargetViews = nullptr;
    D3D12DescriptorHeap*        depthStencilViews = nullptr;
    D3D12_CPU_DESCRIPTOR_HANDLE nullConstantBufferView = { 0 };
    bool                        renderToMipLevels = false;
    GfxDeviceStats*             stats = nullptr;     // counts render-target changes when recording
};
