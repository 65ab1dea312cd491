/*
 * Turns the state wanted for a draw, clear or dispatch into command-list calls. Targets,
 * rectangles and stencil reference come first for a draw, then root signature, pipeline,
 * descriptor heaps and tables, since each of these depends on the one before. Draws and dispatches
 * have separate cached states, and the cached values decide which calls can be left out. Bound
 * views are copied into shader-visible heaps while their resources are moved to the state the work
 * needs. When an apply method returns false the state is incomplete and the draw or dispatch must
 * not be recorded.
 */
#include "Runtime/GfxDevice/d3d12/D3D12CommandContext.h"

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/d3d12/D3D12ConstantBuffers.h"
#include "Runtime/GfxDevice/d3d12/D3D12DescriptorHeap.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
const D3D12_RESOURCE_STATES kGenericRead = D3D12_RESOURCE_STATE_GENERIC_READ;
// Direct3D 12 accepts constant-buffer view sizes only in multiples of 256 bytes.
const UINT kConstantBufferAlignment = 256;

bool SameRect(const D3D12Rect& a, const D3D12Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Direct3D wants edges where the engine keeps a size: x 10, y 20, width 100, height 50 becomes
// left 10, top 20, right 110, bottom 70.
D3D12_RECT ToNativeRect(const D3D12Rect& rect)
{
    return D3D12_RECT{ rect.x, rect.y, rect.x + rect.width, rect.y + rect.height };
}

// Shader-resource, constant-buffer and unordered-access views live in one heap type, so one total
// covers them. The skinning layout, with one resource view and one unordered-access view, needs 2.
int CountViews(const D3D12RootSignatureKey& key)
{
    int views = key.GetUnorderedAccessCount();
    for (int stage = 0; stage < kD3D12StageCount; ++stage)
        views += key.resourceViews[stage] + key.constantBuffers[stage];
    return views;
}

// Samplers need a heap type of their own, hence a separate total.
int CountSamplers(const D3D12RootSignatureKey& key)
{
    int samplers = 0;
    for (int stage = 0; stage < kD3D12StageCount; ++stage)
        samplers += key.samplers[stage];
    return samplers;
}

// Counts past the slots the bindings have are cut to them; the tables stay whole.
int ClampCount(int count, int slots)
{
    return std::min(count, slots);
}
}

// Makes the cache claim nothing about the command list. The cleared pointers for signature,
// pipeline and heaps force those to be set again, and the values below cannot equal a normal
// request.
void D3D12CommandContext::ResetCachedState()
{
    std::memset(&m_DrawState, 0, sizeof(m_DrawState));
    std::memset(&m_DispatchState, 0, sizeof(m_DispatchState));
    // No viewport, scissor, reference or target set is this, so the first draw sets them all.
    m_DrawState.viewport = m_DrawState.scissor = D3D12Rect{ -1, -1, -1, -1 };
    m_DrawState.stencilRef = UINT32_MAX;
    m_DrawState.targets.count = -1;
    // The recorded bindings can stay as they are, since they are not looked at while this is
    // false.
    m_GraphicsTablesValid = false;
}

// Binds the targets if they or the sRGB choice changed. If nothing changed the views stay, but the
// resources are still moved back to writable states, because a target may have been read as a
// texture since the last draw.
void D3D12CommandContext::BindRenderTargets(const D3D12DrawState& wanted)
{
    // The XOR leaves the bits that differ and the mask picks the sRGB one. That flag selects the
    // format of the colour views, so a change needs new views even for the same surfaces.
    const bool sameFlags = ((wanted.flags ^ m_DrawState.flags) & D3D12DrawState::kSRGBWrite) == 0;
    if (sameFlags && std::memcmp(&wanted.targets, &m_DrawState.targets, sizeof(wanted.targets)) == 0)
    {
        const D3D12RenderTargetSet& targets = wanted.targets;
        if (targets.depth != nullptr && targets.depth->resource != nullptr)
            TransitionResource(targets.depth->resource, D3D12_RESOURCE_STATE_DEPTH_WRITE);
        for (int i = 0; i < targets.count && i < D3D12RenderTargetSet::kMaxColorTargets; ++i)
        {
            if (targets.color[i] != nullptr && targets.color[i]->resource != nullptr)
                TransitionResource(targets.color[i]->resource, D3D12_RESOURCE_STATE_RENDER_TARGET);
        }
        return;
    }
    BindRenderTargetViews(wanted);
    m_DrawState.targets = wanted.targets;
    // Takes over the sRGB bit alone; the other cached flags keep their values.
    m_DrawState.flags = (m_DrawState.flags & ~D3D12DrawState::kSRGBWrite) | (wanted.flags & D3D12DrawState::kSRGBWrite);
}

// Writes the views into fixed places, depth at 0 and colour i at i, overwriting those of the
// targets before. This works because Direct3D reads target descriptors while the call is being
// recorded. Clear later uses the same places.
void D3D12CommandContext::BindRenderTargetViews(const D3D12DrawState& wanted)
{
    if (m_Resources == nullptr || m_Resources->renderTargetViews == nullptr || m_Resources->depthStencilViews == nullptr)
        return;
    ID3D12Device* device = m_Resources->device;
    const D3D12RenderTargetSet& targets = wanted.targets;
    D3D12_CPU_DESCRIPTOR_HANDLE depthView = m_Resources->depthStencilViews->GetCpuHandle(0);
    const bool hasDepth = targets.depth != nullptr && targets.depth->resource != nullptr;
    if (hasDepth)
    {
        device->CreateDepthStencilView(targets.depth->resource, &targets.depth->depthView, depthView);
        TransitionResource(targets.depth->resource, D3D12_RESOURCE_STATE_DEPTH_WRITE);
    }
    const bool srgb = (wanted.flags & D3D12DrawState::kSRGBWrite) != 0;
    // A mip level is honoured only if the device renders to mip levels, and a negative one counts
    // as 0. The face is held within 0 to 5, so 7 becomes 5.
    const UINT level = m_Resources->renderToMipLevels ? static_cast<UINT>(std::max(targets.mipLevel, 0)) : 0;
    const UINT face = static_cast<UINT>(std::min(std::max(targets.cubeFace, 0), 5));
    UINT written = 0;
    while (static_cast<int>(written) < targets.count && written < D3D12RenderTargetSet::kMaxColorTargets)
    {
        const D3D12RenderSurface* surface = targets.color[written];
        // Stops at the first gap: with surfaces at 0 and 2 but none at 1, only the one at 0 is
        // bound. Clear stops in the same way.
        if (surface == nullptr || surface->resource == nullptr)
            break;
        D3D12_RENDER_TARGET_VIEW_DESC desc = {};
        desc.Format = srgb ? surface->viewFormat : surface->linearFormat;
        desc.ViewDimension = surface->viewDimension;
        switch (surface->viewDimension)
        {
        case D3D12_RTV_DIMENSION_TEXTURE2DARRAY:
            desc.Texture2DArray.MipSlice = level;
            desc.Texture2DArray.FirstArraySlice = face;
            desc.Texture2DArray.ArraySize = 1;
            break;
        // A multisampled surface has no mip chain, so its description has no mip slice to fill in.
        case D3D12_RTV_DIMENSION_TEXTURE2DMSARRAY:
            desc.Texture2DMSArray.FirstArraySlice = face;
            desc.Texture2DMSArray.ArraySize = 1;
            break;
        case D3D12_RTV_DIMENSION_TEXTURE3D:
            desc.Texture3D.MipSlice = level;
            desc.Texture3D.FirstWSlice = 0;
            // The largest value means every depth slice from the first one on.
            desc.Texture3D.WSize = UINT_MAX;
            break;
        case D3D12_RTV_DIMENSION_TEXTURE2D:
            desc.Texture2D.MipSlice = level;
            break;
        default:
            break;
        }
        device->CreateRenderTargetView(surface->resource, &desc, m_Resources->renderTargetViews->GetCpuHandle(written));
        TransitionResource(surface->resource, D3D12_RESOURCE_STATE_RENDER_TARGET);
        ++written;
    }
    const D3D12_CPU_DESCRIPTOR_HANDLE colorViews = m_Resources->renderTargetViews->GetCpuHandle(0);
    // TRUE tells Direct3D that the colour views lie side by side from the first handle, so one
    // handle stands for the whole row. With nothing written and no depth this unbinds the targets,
    // as skinning draws want.
    GetCommandList()->OMSetRenderTargets(written, &colorViews, TRUE, hasDepth ? &depthView : nullptr);
    if (m_Resources->stats != nullptr && m_Resources->stats->recording)
        ++m_Resources->stats->renderTargetChanges;
}

// Brings the command list to the wanted state. Without bindings it stops after targets, rectangles
// and stencil reference, and leaves signature, pipeline and tables alone. With bindings, true
// means the draw can be recorded at once.
bool D3D12CommandContext::ApplyDrawState(const D3D12DrawState& wanted, const D3D12ResourceBindings* bindings)
{
    if (m_CommandList == nullptr)
        return false;
    BindRenderTargets(wanted);
    m_DrawState.flags = (m_DrawState.flags & ~D3D12DrawState::kDeviceFlag) | (wanted.flags & D3D12DrawState::kDeviceFlag);
    if (!SameRect(wanted.scissor, m_DrawState.scissor))
    {
        const D3D12_RECT scissor = ToNativeRect(wanted.scissor);
        GetCommandList()->RSSetScissorRects(1, &scissor);
        m_DrawState.scissor = wanted.scissor;
    }
    if (!SameRect(wanted.viewport, m_DrawState.viewport))
    {
        const D3D12_VIEWPORT viewport = { static_cast<float>(wanted.viewport.x), static_cast<float>(wanted.viewport.y),
                                          static_cast<float>(wanted.viewport.width), static_cast<float>(wanted.viewport.height), 0.0f, 1.0f };
        GetCommandList()->RSSetViewports(1, &viewport);
        m_DrawState.viewport = wanted.viewport;
    }
    if (wanted.stencilRef != m_DrawState.stencilRef)
    {
        GetCommandList()->OMSetStencilRef(wanted.stencilRef);
        m_DrawState.stencilRef = wanted.stencilRef;
    }
    if (bindings == nullptr)
        return true;
    if (m_Resources == nullptr || m_Resources->caches == nullptr)
        return false;

    // Setting a new root signature drops the tables bound under the old one, so this flag also
    // rules out keeping them further down.
    bool signatureChanged = false;
    if (m_DrawState.rootSignature == nullptr || std::memcmp(&wanted.layoutKey, &m_DrawState.layoutKey, sizeof(wanted.layoutKey)) != 0)
    {
        D3D12RootSignature* signature = m_Resources->caches->GetRootSignature(wanted.layoutKey);
        // Returns before the cache is touched, so the cached key still belongs to the signature
        // that is set.
        if (signature == nullptr)
            return false;
        m_DrawState.layoutKey = wanted.layoutKey;
        m_DrawState.rootSignature = signature;
        GetCommandList()->SetGraphicsRootSignature(signature->signature);
        signatureChanged = true;
    }
    D3D12RootSignature& signature = *m_DrawState.rootSignature;

    // The pipeline draws the targets just bound, under the signature just set; the key of the
    // draw before names the pipeline it found.
    D3D12GraphicsPipelineKey key = wanted.pipelineKey;
    m_DrawState.inputLayout = wanted.inputLayout;
    const bool srgb = (wanted.flags & D3D12DrawState::kSRGBWrite) != 0;
    const D3D12RenderTargetSet& targets = wanted.targets;
    // The first colour target decides the sample count; without one it stays 1. Slots without a
    // surface get format 0, which is DXGI_FORMAT_UNKNOWN.
    key.sampleCount = 1;
    for (int i = 0; i < D3D12GraphicsPipelineKey::kTargetCount; ++i)
    {
        const D3D12RenderSurface* surface = i < targets.count ? targets.color[i] : nullptr;
        key.targetFormats[i] = surface != nullptr ? static_cast<uint32_t>(srgb ? surface->viewFormat : surface->linearFormat) : 0;
        if (i == 0 && surface != nullptr)
            key.sampleCount = surface->sampleCount;
    }
    key.depthFormat = targets.depth != nullptr ? static_cast<uint32_t>(targets.depth->depthView.Format) : 0;
    key.rootSignature = signature.signature;
    ID3D12PipelineState* pipeline = m_DrawState.pipelineState;
    // An unchanged key reuses the cached pipeline without a lookup in the shared caches. The
    // comparison covers the raw bytes, which is why callers clear their state before filling it
    // in.
    if (pipeline == nullptr || std::memcmp(&key, &m_DrawState.pipelineKey, sizeof(key)) != 0)
        pipeline = m_Resources->caches->GetGraphicsPipelineState(key, wanted.inputLayout);
    m_DrawState.pipelineKey = key;
    if (pipeline == nullptr)
    {
        // The new key has just been stored, so the old pipeline must not stay beside it. Otherwise
        // the next draw with this key would find a match and use the wrong pipeline; with null it
        // looks again.
        m_DrawState.pipelineState = nullptr;
        return false;
    }
    if (signatureChanged || pipeline != m_DrawState.pipelineState)
    {
        GetCommandList()->SetPipelineState(pipeline);
        m_DrawState.pipelineState = pipeline;
    }

    // Kept because the next call may replace both members. Tables built in a heap that is no
    // longer bound cannot be used.
    const D3D12DescriptorHeap* const viewHeap = m_DrawState.viewHeap;
    const D3D12DescriptorHeap* const samplerHeap = m_DrawState.samplerHeap;
    if (!SetDescriptorHeapsForLayout(signature.key, m_DrawState.viewHeap, m_DrawState.samplerHeap))
        return false;
    // Draws that bind what the draw before bound read the tables it built.
    if (!signatureChanged && m_GraphicsTablesValid && viewHeap == m_DrawState.viewHeap && samplerHeap == m_DrawState.samplerHeap &&
        KeepsGraphicsTables(signature, *bindings))
    {
        // Keeping the tables saves the copies, not the state changes: a bound resource may have
        // been moved to another state since the last draw.
        TransitionTableResources(signature, *bindings);
        return true;
    }
    // Cleared before the first table is built. If a constant-buffer upload fails halfway, the next
    // draw then rebuilds the tables and does not trust a partly bound set.
    m_GraphicsTablesValid = false;
    if (!BindViewTables(*m_DrawState.viewHeap, kGraphicsRoot, signature, *bindings))
        return false;
    BindSamplerTables(*m_DrawState.samplerHeap, kGraphicsRoot, signature, *bindings);
    BindUnorderedAccessTable(*m_DrawState.viewHeap, kGraphicsRoot, signature, *bindings);
    // Comes after the binding because the uploads there can give constant buffers new addresses,
    // and the new ones have to be remembered.
    RecordGraphicsTables(signature, *bindings);
    return true;
}

// Tells whether the tables of the last recorded draw still describe these bindings. The caller has
// checked that the signature is the same, so only the slots that signature uses are compared.
bool D3D12CommandContext::KeepsGraphicsTables(const D3D12RootSignature& signature, const D3D12ResourceBindings& bindings) const
{
    // A freed descriptor can be handed out again for another view at the same address. Equal
    // handles prove nothing after a free, so one free anywhere makes the tables count as out of
    // date.
    if (GetD3D12CpuDescriptorFrees() != m_GraphicsTablesFrees)
        return false;
    for (int stage = 0; stage < kD3D12StageCount; ++stage)
    {
        const D3D12ResourceBindings::Stage& wanted = bindings.stages[stage];
        const D3D12ResourceBindings::Stage& bound = m_GraphicsTables.stages[stage];
        if (signature.viewTable[stage] != D3D12RootSignature::kNoParameter)
        {
            for (int slot = 0; slot < ClampCount(signature.key.resourceViews[stage], D3D12ResourceBindings::kViewSlots); ++slot)
            {
                // The resource is compared as well as the handle, since the table is reused only
                // when both name what was copied.
                if (wanted.views[slot].ptr != bound.views[slot].ptr || wanted.viewResources[slot] != bound.viewResources[slot])
                    return false;
            }
            for (int slot = 0; slot < ClampCount(signature.key.constantBuffers[stage], D3D12ResourceBindings::kConstantBufferSlots); ++slot)
            {
                const D3D12ConstantBuffer* buffer = wanted.constantBuffers[slot];
                // The same buffer object is not enough: changed contents need a new upload, and a
                // different address means the view in the table points to older data.
                if (buffer != bound.constantBuffers[slot] ||
                    (buffer != nullptr && (buffer->changed || buffer->gpuAddress != m_GraphicsTableAddresses[stage][slot])))
                    return false;
            }
        }
        if (signature.samplerTable[stage] != D3D12RootSignature::kNoParameter)
        {
            for (int slot = 0; slot < ClampCount(signature.key.samplers[stage], D3D12ResourceBindings::kSamplerSlots); ++slot)
            {
                if (wanted.samplers[slot].ptr != bound.samplers[slot].ptr)
                    return false;
            }
        }
    }
    if (signature.unorderedAccessTable != D3D12RootSignature::kNoParameter)
    {
        for (int slot = 0; slot < ClampCount(signature.key.GetUnorderedAccessCount(), D3D12ResourceBindings::kUnorderedAccessSlots); ++slot)
        {
            if (bindings.unorderedAccess[slot].ptr != m_GraphicsTables.unorderedAccess[slot].ptr ||
                bindings.unorderedAccessResources[slot] != m_GraphicsTables.unorderedAccessResources[slot])
                return false;
        }
    }
    return true;
}

// Remembers what the tables now hold for the next KeepsGraphicsTables. Slots beyond the
// signature's counts keep old values, which does no harm, as they are not compared while the
// signature stays the same.
void D3D12CommandContext::RecordGraphicsTables(const D3D12RootSignature& signature, const D3D12ResourceBindings& bindings)
{
    for (int stage = 0; stage < kD3D12StageCount; ++stage)
    {
        const D3D12ResourceBindings::Stage& wanted = bindings.stages[stage];
        D3D12ResourceBindings::Stage& bound = m_GraphicsTables.stages[stage];
        for (int slot = 0; slot < ClampCount(signature.key.resourceViews[stage], D3D12ResourceBindings::kViewSlots); ++slot)
        {
            bound.views[slot] = wanted.views[slot];
            bound.viewResources[slot] = wanted.viewResources[slot];
        }
        for (int slot = 0; slot < ClampCount(signature.key.constantBuffers[stage], D3D12ResourceBindings::kConstantBufferSlots); ++slot)
        {
            bound.constantBuffers[slot] = wanted.constantBuffers[slot];
            // A null buffer is stored with address 0; the comparison skips the address for a null
            // buffer.
            m_GraphicsTableAddresses[stage][slot] = wanted.constantBuffers[slot] != nullptr ? wanted.constantBuffers[slot]->gpuAddress : 0;
        }
        for (int slot = 0; slot < ClampCount(signature.key.samplers[stage], D3D12ResourceBindings::kSamplerSlots); ++slot)
            bound.samplers[slot] = wanted.samplers[slot];
    }
    for (int slot = 0; slot < ClampCount(signature.key.GetUnorderedAccessCount(), D3D12ResourceBindings::kUnorderedAccessSlots); ++slot)
    {
        m_GraphicsTables.unorderedAccess[slot] = bindings.unorderedAccess[slot];
        m_GraphicsTables.unorderedAccessResources[slot] = bindings.unorderedAccessResources[slot];
    }
    // Pairs the tables with the number of frees so far. A later difference shows that a handle may
    // have been reused.
    m_GraphicsTablesFrees = GetD3D12CpuDescriptorFrees();
    m_GraphicsTablesValid = true;
}

// Requests the same states as CopyViews does when it builds the tables: generic read for
// shader-resource views and unordered access for the writable ones. Slots without a resource are
// passed over.
void D3D12CommandContext::TransitionTableResources(const D3D12RootSignature& signature, const D3D12ResourceBindings& bindings)
{
    for (int stage = 0; stage < kD3D12StageCount; ++stage)
    {
        if (signature.viewTable[stage] == D3D12RootSignature::kNoParameter)
            continue;
        for (int slot = 0; slot < ClampCount(signature.key.resourceViews[stage], D3D12ResourceBindings::kViewSlots); ++slot)
        {
            if (bindings.stages[stage].viewResources[slot] != nullptr)
                TransitionResource(bindings.stages[stage].viewResources[slot], kGenericRead);
        }
    }
    if (signature.unorderedAccessTable == D3D12RootSignature::kNoParameter)
        return;
    for (int slot = 0; slot < ClampCount(signature.key.GetUnorderedAccessCount(), D3D12ResourceBindings::kUnorderedAccessSlots); ++slot)
    {
        if (bindings.unorderedAccessResources[slot] != nullptr)
            TransitionResource(bindings.unorderedAccessResources[slot], D3D12_RESOURCE_STATE_UNORDERED_ACCESS);
    }
}

// Clears the viewport's rectangle of the wanted targets: bit 1 is colour, 2 depth and 4 stencil,
// so 6 clears depth and stencil together. True means that at least one target was cleared.
bool D3D12CommandContext::Clear(const D3D12DrawState& wanted, uint32_t flags, const float color[4], float depth, uint8_t stencil)
{
    if (m_CommandList == nullptr)
        return false;
    // Has to come first, because the clears below use the views this writes into the fixed places
    // of the target heaps.
    BindRenderTargets(wanted);
    const D3D12_RECT rect = ToNativeRect(wanted.viewport);
    // An all-zero rectangle clears nothing, though the targets stay bound.
    if (rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0)
        return false;
    bool cleared = false;
    const D3D12RenderTargetSet& targets = wanted.targets;
    const UINT depthFlags = ((flags & 2) != 0 ? D3D12_CLEAR_FLAG_DEPTH : 0) | ((flags & 4) != 0 ? D3D12_CLEAR_FLAG_STENCIL : 0);
    if (depthFlags != 0 && targets.depth != nullptr && targets.depth->resource != nullptr && m_Resources != nullptr)
    {
        TransitionResource(targets.depth->resource, D3D12_RESOURCE_STATE_DEPTH_WRITE);
        GetCommandList()->ClearDepthStencilView(m_Resources->depthStencilViews->GetCpuHandle(0), static_cast<D3D12_CLEAR_FLAGS>(depthFlags),
                                                depth, stencil, 1, &rect);
        cleared = true;
    }
    if ((flags & 1) != 0 && m_Resources != nullptr)
    {
        for (int i = 0; i < targets.count && i < D3D12RenderTargetSet::kMaxColorTargets; ++i)
        {
            // Stops where BindRenderTargetViews stopped writing, so place i in the heap holds the
            // view of surface i.
            if (targets.color[i] == nullptr || targets.color[i]->resource == nullptr)
                break;
            TransitionResource(targets.color[i]->resource, D3D12_RESOURCE_STATE_RENDER_TARGET);
            GetCommandList()->ClearRenderTargetView(m_Resources->renderTargetViews->GetCpuHandle(static_cast<UINT>(i)), color, 1, &rect);
            cleared = true;
        }
    }
    return cleared;
}

// The compute counterpart of ApplyDrawState, with its own cached signature, pipeline and heaps.
// Nothing is kept between dispatches on the table side: they are built anew for each one.
bool D3D12CommandContext::ApplyDispatchState(const D3D12DispatchState& wanted, const D3D12ResourceBindings& bindings)
{
    if (m_CommandList == nullptr || m_Resources == nullptr || m_Resources->caches == nullptr)
        return false;
    bool signatureChanged = false;
    if (m_DispatchState.rootSignature == nullptr || std::memcmp(&wanted.layoutKey, &m_DispatchState.layoutKey, sizeof(wanted.layoutKey)) != 0)
    {
        D3D12RootSignature* signature = m_Resources->caches->GetRootSignature(wanted.layoutKey);
        if (signature == nullptr)
            return false;
        m_DispatchState.layoutKey = wanted.layoutKey;
        m_DispatchState.rootSignature = signature;
        GetCommandList()->SetComputeRootSignature(signature->signature);
        signatureChanged = true;
    }
    D3D12RootSignature& signature = *m_DispatchState.rootSignature;
    // Signature and program together make the key, so the same program under another layout is a
    // different pipeline.
    D3D12ComputePipelineKey key = {};
    key.rootSignature = signature.signature;
    key.bytecode = wanted.bytecode;
    key.bytecodeLength = wanted.bytecodeLength;
    ID3D12PipelineState* pipeline = m_Resources->caches->GetComputePipelineState(key);
    if (pipeline == nullptr)
        return false;
    if (signatureChanged || pipeline != m_DispatchState.pipelineState)
    {
        GetCommandList()->SetPipelineState(pipeline);
        m_DispatchState.pipelineState = pipeline;
    }
    m_DispatchState.bytecode = wanted.bytecode;
    m_DispatchState.bytecodeLength = wanted.bytecodeLength;
    if (!SetDescriptorHeapsForLayout(signature.key, m_DispatchState.viewHeap, m_DispatchState.samplerHeap))
        return false;
    if (!BindViewTables(*m_DispatchState.viewHeap, kComputeRoot, signature, bindings))
        return false;
    BindSamplerTables(*m_DispatchState.samplerHeap, kComputeRoot, signature, bindings);
    BindUnorderedAccessTable(*m_DispatchState.viewHeap, kComputeRoot, signature, bindings);
    return true;
}

// Gets heaps for the layout's counts and binds them if they differ from the ones passed in. The
// two references are the caller's cached heaps and are updated with the binding; on failure they
// stay as they were.
bool D3D12CommandContext::SetDescriptorHeapsForLayout(const D3D12RootSignatureKey& key, D3D12DescriptorHeap*& viewHeap, D3D12DescriptorHeap*& samplerHeap)
{
    // The counts here are not cut to the binding slots, so the request covers at least as many
    // descriptors as the tables take.
    D3D12DescriptorHeap* views = GetViewHeap(static_cast<UINT>(CountViews(key)));
    D3D12DescriptorHeap* samplers = GetSamplerHeap(static_cast<UINT>(CountSamplers(key)));
    if (views == nullptr || samplers == nullptr)
        return false;
    if (views == viewHeap && samplers == samplerHeap)
        return true;
    viewHeap = views;
    samplerHeap = samplers;
    // Direct3D replaces the whole set of bound heaps in one call, so both are passed even when
    // only one changed.
    ID3D12DescriptorHeap* heaps[2] = { views->GetNative(), samplers->GetNative() };
    GetCommandList()->SetDescriptorHeaps(2, heaps);
    return true;
}

void D3D12CommandContext::SetRootTable(RootKind kind, UINT parameter, D3D12_GPU_DESCRIPTOR_HANDLE table)
{
    if (kind == kComputeRoot)
        GetCommandList()->SetComputeRootDescriptorTable(parameter, table);
    else
        GetCommandList()->SetGraphicsRootDescriptorTable(parameter, table);
}

// Copies the views one by one into the heap. Nothing else may take from the heap during the loop,
// since a table needs its descriptors side by side in slot order.
void D3D12CommandContext::CopyViews(D3D12DescriptorHeap& heap, int count, const D3D12_CPU_DESCRIPTOR_HANDLE* views, ID3D12Resource* const* resources,
                                    D3D12_RESOURCE_STATES state)
{
    for (int slot = 0; slot < count; ++slot)
    {
        D3D12_CPU_DESCRIPTOR_HANDLE destination;
        heap.Take(1, &destination, nullptr);
        m_Resources->device->CopyDescriptorsSimple(1, destination, views[slot], D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
        if (resources[slot] != nullptr)
            TransitionResource(resources[slot], state);
    }
}

// Builds one table for each stage that has one, resource views first and constant buffers after
// them. With two views and one constant buffer the places are 0, 1 and 2. A false result leaves
// some stages unbound.
bool D3D12CommandContext::BindViewTables(D3D12DescriptorHeap& heap, RootKind kind, const D3D12RootSignature& signature, const D3D12ResourceBindings& bindings)
{
    for (int stage = 0; stage < kD3D12StageCount; ++stage)
    {
        const uint8_t parameter = signature.viewTable[stage];
        if (parameter == D3D12RootSignature::kNoParameter)
            continue;
        const D3D12ResourceBindings::Stage& slots = bindings.stages[stage];
        D3D12_GPU_DESCRIPTOR_HANDLE table;
        // Asks for zero descriptors to learn where the table starts, so this must come before the
        // slots are taken.
        heap.Take(0, nullptr, &table);
        SetRootTable(kind, parameter, table);
        CopyViews(heap, ClampCount(signature.key.resourceViews[stage], D3D12ResourceBindings::kViewSlots), slots.views, slots.viewResources, kGenericRead);
        const int buffers = ClampCount(signature.key.constantBuffers[stage], D3D12ResourceBindings::kConstantBufferSlots);
        for (int slot = 0; slot < buffers; ++slot)
        {
            D3D12_CPU_DESCRIPTOR_HANDLE destination;
            heap.Take(1, &destination, nullptr);
            D3D12ConstantBuffer* buffer = slots.constantBuffers[slot];
            if (buffer == nullptr)
            {
                // An empty slot gets a null view instead of being skipped; skipping it would move
                // the buffers after it one place forward.
                m_Resources->device->CopyDescriptorsSimple(1, destination, m_Resources->nullConstantBufferView, D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
                continue;
            }
            // The context is being recorded into and cannot be submitted here: the upload
            // passes the budget rather than fail the draw.
            const uint64_t address = UploadD3D12ConstantBuffer(*buffer, *this, nullptr);
            // No address means the upload failed, and a view of address 0 must not reach the draw.
            if (address == 0)
                return false;
            D3D12_CONSTANT_BUFFER_VIEW_DESC view;
            view.BufferLocation = address;
            // Rounds the size up to the next multiple of 256: 100 becomes 256, 256 stays as it is
            // and 260 becomes 512.
            view.SizeInBytes = (static_cast<UINT>(buffer->size) + kConstantBufferAlignment - 1) / kConstantBufferAlignment * kConstantBufferAlignment;
            m_Resources->device->CreateConstantBufferView(&view, destination);
        }
    }
    return true;
}

// Works like the view tables but in the sampler heap, with a table per stage. It has no failure to
// report, because nothing is uploaded.
void D3D12CommandContext::BindSamplerTables(D3D12DescriptorHeap& heap, RootKind kind, const D3D12RootSignature& signature, const D3D12ResourceBindings& bindings)
{
    for (int stage = 0; stage < kD3D12StageCount; ++stage)
    {
        const uint8_t parameter = signature.samplerTable[stage];
        if (parameter == D3D12RootSignature::kNoParameter)
            continue;
        const int count = ClampCount(signature.key.samplers[stage], D3D12ResourceBindings::kSamplerSlots);
        D3D12_GPU_DESCRIPTOR_HANDLE table;
        heap.Take(0, nullptr, &table);
        for (int slot = 0; slot < count; ++slot)
        {
            D3D12_CPU_DESCRIPTOR_HANDLE destination;
            heap.Take(1, &destination, nullptr);
            m_Resources->device->CopyDescriptorsSimple(1, destination, bindings.stages[stage].samplers[slot], D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER);
        }
        SetRootTable(kind, parameter, table);
    }
}

// One table serves the whole signature rather than one per stage. It takes its descriptors from
// the same heap as the view tables, after they are complete, so the two do not mix. The resources
// move to the unordered-access state as their views are copied.
void D3D12CommandContext::BindUnorderedAccessTable(D3D12DescriptorHeap& heap, RootKind kind, const D3D12RootSignature& signature,
                                                   const D3D12ResourceBindings& bindings)
{
    if (signature.unorderedAccessTable == D3D12RootSignature::kNoParameter)
        return;
    D3D12_GPU_DESCRIPTOR_HANDLE table;
    heap.Take(0, nullptr, &table);
    CopyViews(heap, ClampCount(signature.key.GetUnorderedAccessCount(), D3D12ResourceBindings::kUnorderedAccessSlots), bindings.unorderedAccess,
              bindings.unorderedAccessResources, D3D12_RESOURCE_STATE_UNORDERED_ACCESS);
    SetRootTable(kind, signature.unorderedAccessTable, table);
}
