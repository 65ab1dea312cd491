/*
 * Builds the device's objects in dependency order, takes them down again, and carries the engine's
 * state into the binding state between draws. Most setters keep a copy for their getter and pass
 * the value on to m_Binding, while commands such as Clear record into the context the submission
 * holds at that moment. Render targets are kept as handles, and RebindTargets turns them into
 * native pointers, again after each swap-chain change. PresentFrame closes a frame in a fixed
 * order: record the last commands, submit, present, advance, finish.
 */
#include "Runtime/GfxDevice/d3d12/D3D12GfxDevice.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PluginDeviceEvents.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12DynamicVBO.h"
#include "Runtime/GfxDevice/d3d12/D3D12Library.h"
#include "Runtime/GfxDevice/d3d12/D3D12ResourceStates.h"
#include "Runtime/GfxDevice/d3d12/D3D12Samplers.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
D3D12GfxDevice* gCurrentDevice = nullptr;

// The default sampler is read during this call, which is why m_SamplersMade is declared ahead of
// m_Binding and m_Compute: the samplers are initialized before either asks for these descriptors.
D3D12NullDescriptors MakeNullDescriptors(const D3D12CpuDescriptorAllocator::Descriptor& view,
                                         const D3D12CpuDescriptorAllocator::Descriptor& unorderedAccess)
{
    D3D12NullDescriptors nulls;
    nulls.view = view.handle;
    nulls.unorderedAccess = unorderedAccess.handle;
    nulls.sampler = GetDefaultD3D12Sampler();
    return nulls;
}

// A descriptor of the allocator that write fills; none when the allocator has no room.
template<class Write>
D3D12CpuDescriptorAllocator::Descriptor MakeNullView(D3D12CpuDescriptorAllocator& views, Write write)
{
    D3D12CpuDescriptorAllocator::Descriptor descriptor = views.Allocate();
    // A zero handle marks a failed allocation. Writing through it would be invalid, so it is
    // returned unfilled, and IsValid later finds the zero in the texture view.
    if (descriptor.handle.ptr != 0)
        write(descriptor.handle);
    return descriptor;
}

// The views of unbound slots, made before the binding state, which is given them.
D3D12CpuDescriptorAllocator::Descriptor MakeNullTextureView(ID3D12Device* device, D3D12CpuDescriptorAllocator& views)
{
    return MakeNullView(views, [device](D3D12_CPU_DESCRIPTOR_HANDLE handle) {
        D3D12_SHADER_RESOURCE_VIEW_DESC desc = {};
        desc.Format = DXGI_FORMAT_R8G8B8A8_UINT;
        desc.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
        desc.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
        desc.Texture2D.MipLevels = 1;
        // With no resource to take them from, the format and dimension must come from the
        // description. Shaders reading an unbound slot through such a view get zeros.
        device->CreateShaderResourceView(nullptr, &desc, handle);
    });
}

D3D12CpuDescriptorAllocator::Descriptor MakeNullBufferView(ID3D12Device* device, D3D12CpuDescriptorAllocator& views)
{
    return MakeNullView(views, [device](D3D12_CPU_DESCRIPTOR_HANDLE handle) {
        D3D12_SHADER_RESOURCE_VIEW_DESC desc = {};
        desc.Format = DXGI_FORMAT_R8G8B8A8_UINT;
        desc.ViewDimension = D3D12_SRV_DIMENSION_BUFFER;
        desc.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
        desc.Buffer.NumElements = 1;
        device->CreateShaderResourceView(nullptr, &desc, handle);
    });
}

D3D12CpuDescriptorAllocator::Descriptor MakeNullUnorderedAccessView(ID3D12Device* device, D3D12CpuDescriptorAllocator& views)
{
    return MakeNullView(views, [device](D3D12_CPU_DESCRIPTOR_HANDLE handle) {
        D3D12_UNORDERED_ACCESS_VIEW_DESC desc = {};
        desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.ViewDimension = D3D12_UAV_DIMENSION_BUFFER;
        desc.Buffer.NumElements = 1;
        // The two nulls are the resource and its counter; the description alone makes this a valid
        // empty view.
        device->CreateUnorderedAccessView(nullptr, nullptr, &desc, handle);
    });
}

D3D12CpuDescriptorAllocator::Descriptor MakeNullConstantBufferView(ID3D12Device* device, D3D12CpuDescriptorAllocator& views)
{
    return MakeNullView(views, [device](D3D12_CPU_DESCRIPTOR_HANDLE handle) {
        // Address 0 with size 0 describes a null constant buffer.
        const D3D12_CONSTANT_BUFFER_VIEW_DESC desc = {0, 0};
        device->CreateConstantBufferView(&desc, handle);
    });
}

bool InitializeSamplers(ID3D12Device* device)
{
    // The result feeds a member initializer, so a missing device gives false here and the
    // destructor then skips the sampler cleanup.
    return device != nullptr && InitializeD3D12Samplers(device);
}
}

D3D12GfxDevice* GetCurrentD3D12Device()
{
    return gCurrentDevice;
}

// Members are initialized in the order the class declares them, whatever the order of this list.
// Several depend on it: m_TimerQueries takes the finished submission, the null views allocate from
// m_Views, and m_Binding and m_Compute receive handles of those null views. Moving a declaration
// in the class can therefore hand an unbuilt object to another one.
D3D12GfxDevice::D3D12GfxDevice()
    : m_States(GetD3D12ResourceStates())
    , m_Caches(GetD3D12Device(), GetD3D12RootSignatureSerializer())
    , m_Submission(new D3D12Submission(GetD3D12Device(), GetD3D12CommandQueue(), m_States, GetD3D12FenceWaitBudgetMs()))
    , m_TimerQueries(GetD3D12Device(), GetD3D12CommandQueue(), *m_Submission)
    , m_RenderTargetViews(GetD3D12Device(), 8, D3D12_DESCRIPTOR_HEAP_TYPE_RTV, false)
    , m_DepthStencilViews(GetD3D12Device(), 1, D3D12_DESCRIPTOR_HEAP_TYPE_DSV, false)
    , m_Views(GetD3D12Device(), D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, D3D12_DESCRIPTOR_HEAP_FLAG_NONE)
    , m_NullConstantBufferView(MakeNullConstantBufferView(GetD3D12Device(), m_Views))
    , m_NullTextureView(MakeNullTextureView(GetD3D12Device(), m_Views))
    , m_NullBufferView(MakeNullBufferView(GetD3D12Device(), m_Views))
    , m_NullUnorderedAccessView(MakeNullUnorderedAccessView(GetD3D12Device(), m_Views))
    , m_Textures(m_Views)
    , m_SamplersMade(InitializeSamplers(GetD3D12Device()))
    , m_Binding(this, MakeNullDescriptors(m_NullTextureView, m_NullUnorderedAccessView))
    , m_Compute(GetD3D12Device(), m_Views, *this, MakeNullDescriptors(m_NullTextureView, m_NullUnorderedAccessView))
    , m_DrawIndirectSignature(CreateDrawIndirectCommandSignature(GetD3D12Device()))
    , m_SwapChain(new D3D12SwapChain(D3D12SwapChain::kChangesTarget))
    , m_WorldViewDirty(true)
    , m_Scissor(0, 0, 0, 0)
    , m_ScissorEnabled(false)
    , m_Wireframe(false)
    , m_SRGBWrite(false)
    , m_ActiveColorCount(1)
    , m_ActiveMip(0)
    , m_ActiveFace(-1)
{
    m_IsThreadable = true;
    m_Renderer = kGfxRendererD3D12;
    m_MaxBufferedFrames = -1;
    m_InvertProjectionMatrix = false;
    // Set before the rest of the setup, so code reached from here on, including plug-ins told of
    // the device below, can find it.
    gCurrentDevice = this;

    // These are pointers to the device's own members and to heaps owned by the submission. The
    // structure is therefore filled only after both exist, and the members must outlive the
    // submission's use of them.
    m_ContextResources.device = GetD3D12Device();
    m_ContextResources.caches = &m_Caches;
    m_ContextResources.viewHeaps = &m_Submission->GetViewHeaps();
    m_ContextResources.samplerHeaps = &m_Submission->GetSamplerHeaps();
    m_ContextResources.renderTargetViews = &m_RenderTargetViews;
    m_ContextResources.depthStencilViews = &m_DepthStencilViews;
    m_ContextResources.nullConstantBufferView = m_NullConstantBufferView.handle;
    m_ContextResources.stats = &m_Stats;
    m_ContextResources.renderToMipLevels = GetGraphicsCaps().hasAutoMipMapGeneration;
    m_Submission->SetContextResources(&m_ContextResources);
    m_Submission->SetFrameObjects(&m_Caches, &m_ConstantBuffers);
    D3D12DeferredRelease::SetPipelineCaches(&m_Caches);

    UseBackBufferSurfaces();
    InvalidateState();
    ResetFrameStats();
    // A stable power state holds the GPU clock steady, which makes timings comparable between
    // frames at the cost of peak speed. It is requested only with the debug layer on.
    if (!IsD3D12DebugLayerEnabled())
        printf_console("d3d12: Profiler is enabled, but debug layer is not. Can't SetStablePowerState.\n");
    else if (ID3D12Device* device = GetD3D12Device())
        device->SetStablePowerState(TRUE);
    SendPluginDeviceEvent(kGfxRendererD3D12, kTolvaGfxDeviceEventInitialize);
}

// Plug-ins hear of the shutdown while the device is still whole, and FinishRendering comes before
// the first release. The submission goes after the textures, compute objects and constant buffers,
// and the deferred releases are emptied after that, while the pipeline caches are still registered
// with them.
D3D12GfxDevice::~D3D12GfxDevice()
{
    SendPluginDeviceEvent(kGfxRendererD3D12, kTolvaGfxDeviceEventShutdown);
    m_Submission->FinishRendering();
    m_TimerQueries.Release();
    if (m_DrawIndirectSignature != nullptr)
        m_DrawIndirectSignature->Release();
    m_SwapChain.reset();
    // The surfaces belong to the swap chain just released, so no handle to them may stay behind.
    m_BackBufferColor = m_BackBufferDepth = nullptr;
    ReleaseSharedResources();
    m_Textures.Clear();
    m_Compute.Clear();
    m_VertexDeclarations.Clear();
    m_ConstantBuffers.Clear();
    m_Submission.reset();
    D3D12DeferredRelease::ReleaseAll();
    D3D12DeferredRelease::SetPipelineCaches(nullptr);
    for (D3D12CpuDescriptorAllocator::Descriptor* descriptor :
         {&m_NullConstantBufferView, &m_NullTextureView, &m_NullBufferView, &m_NullUnorderedAccessView})
        m_Views.Free(*descriptor);
    if (m_SamplersMade)
        CleanupD3D12Samplers();
    // Another device may have registered itself since; its entry must not be wiped.
    if (gCurrentDevice == this)
        gCurrentDevice = nullptr;
    CleanupD3D12();
}

bool D3D12GfxDevice::IsValid() const
{
    return m_Submission->IsValid() && m_RenderTargetViews.IsValid() && m_DepthStencilViews.IsValid() && m_NullTextureView.handle.ptr != 0
        && m_SamplersMade;
}

void D3D12GfxDevice::UseBackBufferSurfaces()
{
    m_BackBufferColor = m_SwapChain->GetColorSurface(0);
    m_BackBufferDepth = m_SwapChain->GetDepthSurface(0);
}

void D3D12GfxDevice::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_DeviceProjection.SetIdentity();
    m_WorldView.SetIdentity();
    m_WorldViewDirty = true;
    std::memset(m_Programs, 0, sizeof(m_Programs));
    for (MaterialPropertyOverride& propertyOverride : m_PropertyOverrides)
        propertyOverride.PassApplied(nullptr, 0);
    m_Binding.ResetBindingState(true);
}

void D3D12GfxDevice::BeforePluginRender()
{
    m_Submission->SubmitCurrentContext();
}

void D3D12GfxDevice::ExecuteAsync(void (*callback)(void*), void* data, JobFence dependsOn)
{
    m_Submission->SubmitCurrentContext();
    GfxDevice::ExecuteAsync(callback, data, dependsOn);
}

void D3D12GfxDevice::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    D3D12CommandContext* context = m_Submission->GetCurrentContext();
    // Without a current context the clear is dropped silently.
    if (context == nullptr)
        return;
    // Bits outside kGfxClearAll are masked off. The stencil value keeps its low 8 bits: 255 stays
    // 255, but 256 clears to 0.
    context->Clear(m_Binding.GetDrawState(), clearFlags & kGfxClearAll, color, depth, static_cast<uint8_t>(stencil));
}

void D3D12GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    if (invert == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    // The projection set before goes upside down (or back) at once, not only the next one.
    m_DeviceProjection = m_Projection;
    // The conversion works in place on a fresh copy of the engine's matrix. Running it on the
    // previous device matrix would apply it twice.
    CalculateDeviceProjectionMatrix(m_DeviceProjection, false, invert);
    m_Binding.SetFlipFlag(D3D12ResourceBindingState::kInvertProjection, invert);
}

void D3D12GfxDevice::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    D3D12DrawState& state = m_Binding.GetDrawState();
    // Only the sRGB bit changes; the other draw-state flags are kept.
    state.flags = enable ? (state.flags | D3D12DrawState::kSRGBWrite) : (state.flags & ~uint32_t(D3D12DrawState::kSRGBWrite));
}

void D3D12GfxDevice::SetUserBackfaceMode(bool enable)
{
    m_UserBackfaceMode = enable;
    m_Binding.SetFlipFlag(D3D12ResourceBindingState::kInvertCulling, enable);
}

void D3D12GfxDevice::SetWireframe(bool wire)
{
    m_Wireframe = wire;
    m_Binding.SetFlipFlag(D3D12ResourceBindingState::kWireframe, wire);
}

bool D3D12GfxDevice::GetWireframe() const
{
    return m_Wireframe;
}

void D3D12GfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    m_GlobalDepthBias = bias;
    m_GlobalSlopeDepthBias = slopeBias;
    m_Binding.SetGlobalDepthBias(bias, slopeBias);
}

void D3D12GfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_WorldViewDirty = true;
}

// Setting the view also resets the world matrix to identity, so the view must come first: a world
// matrix set before it is lost.
void D3D12GfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_View = matrix;
    m_World.SetIdentity();
    m_WorldViewDirty = true;
}

void D3D12GfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_DeviceProjection = matrix;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, false, m_InvertProjectionMatrix);
}

// The product, view times world, is computed on the first read after a change, so ten world
// matrices set without a read cost no multiplication. The reference is to the cached member, whose
// contents change when a later call recomputes it.
const Matrix4x4f& D3D12GfxDevice::GetWorldViewMatrix() const
{
    if (m_WorldViewDirty)
    {
        MultiplyMatrices4x4(&m_View, &m_World, &m_WorldView);
        m_WorldViewDirty = false;
    }
    return m_WorldView;
}

// An odd number of negative scale axes mirrors the object and reverses its triangles' winding:
// (-1, 1, 1) does, (-1, -1, 1) does not.
void D3D12GfxDevice::SetOddNegativeScale(bool oddNegativeScale)
{
    m_Binding.SetFlipFlag(D3D12ResourceBindingState::kOddNegativeScale, oddNegativeScale);
}

void D3D12GfxDevice::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorEnabled = true;
    m_Binding.SetScissorRect(rect);
}

void D3D12GfxDevice::DisableScissor()
{
    // m_Scissor keeps the last rectangle, so GetScissorRect still returns it; only the flag tells
    // that it is not in force.
    m_ScissorEnabled = false;
    m_Binding.DisableScissor();
}

void D3D12GfxDevice::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    // Has to run first, because the lines below overwrite the record of the targets being left.
    GenerateMipsOfLeavingTargets(setup);
    // A negative count becomes 0 and one above kMaxColorTargets is cut to it, which keeps every
    // later loop over the count inside m_ActiveColor.
    const int count = std::min(std::max(setup.colorCount, 0), static_cast<int>(GfxRenderTargetSetup::kMaxColorTargets));
    m_ActiveColorCount = count;
    // The loop covers all slots, not just the used ones. Going from two targets to one empties
    // slot 1, which would otherwise still report the old surface.
    for (int i = 0; i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
        m_ActiveColor[i] = i < count ? setup.color[i] : RenderSurfaceHandle();
    m_ActiveDepth = setup.depth;
    m_ActiveMip = setup.mipLevel;
    m_ActiveFace = setup.cubemapFace;
    RebindTargets();
}

// The target set names the native part of each record; a null colour or depth is the back
// buffer's.
void D3D12GfxDevice::RebindTargets()
{
    D3D12RenderTargetSet targets;
    // Colour slots from the count upwards stay null.
    std::memset(&targets, 0, sizeof(targets));
    targets.count = m_ActiveColorCount;
    // The set points into the surface records instead of copying them, so a record must stay alive
    // while it is bound.
    for (int i = 0; i < m_ActiveColorCount; ++i)
        targets.color[i] = &static_cast<RenderSurfaceD3D12*>(GetActiveRenderColorSurface(i).object)->native;
    targets.depth = &static_cast<RenderSurfaceD3D12*>(GetActiveRenderDepthSurface().object)->native;
    targets.mipLevel = m_ActiveMip;
    targets.cubeFace = m_ActiveFace;
    m_Binding.SetRenderTargetsState(targets);
}

RenderSurfaceHandle D3D12GfxDevice::GetActiveRenderColorSurface(int index) const
{
    // An index out of range is treated like an empty slot and also gives the back buffer, so
    // callers need not check it.
    if (index < 0 || index >= GfxRenderTargetSetup::kMaxColorTargets || !m_ActiveColor[index].IsValid())
        return GetBackBufferColorSurface();
    return m_ActiveColor[index];
}

RenderSurfaceHandle D3D12GfxDevice::GetActiveRenderDepthSurface() const
{
    return m_ActiveDepth.IsValid() ? m_ActiveDepth : GetBackBufferDepthSurface();
}

// The record is constructed in raw 16-byte aligned memory, so it must be given back through
// DeallocRenderSurface, not with delete. It starts as a single-sampled 2D surface without a
// texture.
RenderSurfaceBase* D3D12GfxDevice::AllocRenderSurface(bool colorSurface)
{
    void* memory = TOLVA_MALLOC_ALIGNED(kMemGfxDevice, sizeof(RenderSurfaceD3D12), 16);
    RenderSurfaceD3D12* surface = new (memory) RenderSurfaceD3D12();
    surface->colorSurface = colorSurface;
    surface->samples = 1;
    surface->dim = kTexDim2D;
    surface->native.texture = kD3D12NoTexture;
    return surface;
}

void D3D12GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // Placement new needs the destructor called by hand before the memory is freed.
    static_cast<RenderSurfaceD3D12*>(surface)->~RenderSurfaceD3D12();
    TOLVA_FREE(kMemGfxDevice, surface);
}

void D3D12GfxDevice::PresentFrame()
{
    D3D12CommandContext* context = m_Submission->GetCurrentContext();
    // Recorded before the submission below, so that these commands reach the GPU ahead of the
    // present. Without a context the frame is still submitted and presented.
    if (context != nullptr)
        m_SwapChain->PrepareForPresent(*context);
    m_Submission->SubmitCurrentContextForPresent();
    // The frame's dynamic geometry is read by the work just submitted.
    if (D3D12DynamicVBO* geometry = dynamic_cast<D3D12DynamicVBO*>(m_DynamicVBO))
        geometry->EndFrame(m_Submission->GetFrameFence().GetValue());
    m_Submission->GetExecutor().Present(*m_SwapChain);
    m_SwapChain->Advance();
    // Comes last, once the frame has been submitted and presented.
    m_Submission->FinishFrame();
}

void D3D12GfxDevice::FinishRendering()
{
    m_Submission->FinishRendering();
}

void* D3D12GfxDevice::GetNativeGfxDevice()
{
    return GetD3D12Device();
}

bool D3D12GfxDevice::SetVideoMode(void* window, int screenWidth, int screenHeight, int width, int height, int refreshRate, bool fullscreen,
                                  bool stereo, int syncInterval, int antiAliasing)
{
    const bool applied = m_SwapChain->SetVideoMode(window, screenWidth, screenHeight, width, height, refreshRate, fullscreen, stereo,
                                                   syncInterval, antiAliasing);
    // Done even when the mode was not applied: an empty colour or depth slot stands for a
    // back-buffer surface, which the swap chain may have altered on the way.
    RebindTargets();
    return applied;
}

void D3D12GfxDevice::ResizeSwapChain(int width, int height)
{
    m_SwapChain->Resize(width, height);
    RebindTargets();
}

void D3D12GfxDevice::DestroyComputeBuffer(ComputeBufferID id)
{
    // The binding state lets go of the id first, so no later draw looks up a buffer that is gone.
    m_Binding.ForgetComputeBuffer(static_cast<int>(id));
    m_Compute.DestroyBuffer(id);
}

// On failure the output is left untouched. On success the descriptor handles and the resource
// pointer are copied, but the sampler is a pointer into the texture's record and is good only as
// long as that record stays in place.
bool D3D12GfxDevice::FindTexture(TextureID texture, D3D12BindableResource& found)
{
    D3D12Texture* record = m_Textures.GetTexture(texture);
    if (record == nullptr)
        return false;
    found.view = record->srv.handle;
    found.unorderedAccess = record->uav.handle;
    found.resource = record->resource;
    found.sampler = &record->sampler;
    return true;
}

// The binding state keeps buffer ids as int, so the cast here undoes the one made when the buffer
// was bound.
bool D3D12GfxDevice::FindComputeBuffer(int buffer, D3D12BindableResource& found)
{
    return m_Compute.FindBuffer(static_cast<ComputeBufferID>(buffer), found);
}
