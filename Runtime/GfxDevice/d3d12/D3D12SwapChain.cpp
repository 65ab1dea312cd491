/*
 * Keeps a flip-model DXGI swap chain together with the surface records that rendering uses as its
 * back buffer. SetVideoMode creates the chain; later mode changes and Resize go through
 * RebuildBuffers, which replaces the buffers and the surfaces that depend on their size. Without
 * multisampling the render record borrows the current back buffer; with it, rendering goes to a
 * separate target that PrepareForPresent resolves. A frame needs PrepareForPresent, execution of
 * that context, Present and then Advance, in this order.
 */
#include "Runtime/GfxDevice/d3d12/D3D12SwapChain.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d12/D3D12CommandContext.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12Library.h"
#include "Runtime/GfxDevice/d3d12/D3D12ResourceStates.h"
#include "Runtime/GfxDevice/d3d12/D3D12Submission.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

using namespace D3D12DXGI;

namespace
{
// Flip-model buffers cannot be created in an sRGB format, so they are UNORM and get the sRGB
// conversion from their view. The multisampled target is typeless to allow both kinds of view.
const DXGI_FORMAT kBackBufferFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
const DXGI_FORMAT kMultisampledFormat = DXGI_FORMAT_R8G8B8A8_TYPELESS;
const DXGI_FORMAT kDepthFormat = DXGI_FORMAT_D24_UNORM_S8_UINT;

bool LinearColorSpace()
{
    return GetActiveColorSpace() == 1;
}

uint64_t NextSwapChainFenceValue()
{
    D3D12Submission* submission = GetCurrentD3D12Submission();
    return submission != nullptr ? submission->GetNextFenceValue() : 0;
}

void WaitForGPU()
{
    if (D3D12Submission* submission = GetCurrentD3D12Submission())
        submission->FinishRendering();
}

ID3D12Resource* CreateSurfaceResource(int width, int height, int samples, DXGI_FORMAT format, D3D12_RESOURCE_FLAGS flags,
                                      const D3D12_CLEAR_VALUE& clear, const char* name)
{
    D3D12_RESOURCE_DESC desc = Texture2DResourceDesc(static_cast<UINT>(width), static_cast<UINT>(height), format, flags);
    desc.SampleDesc.Count = static_cast<UINT>(samples);
    ID3D12Resource* resource = nullptr;
    const HRESULT result = CreateDefaultHeapResource(GetD3D12Device(), desc, &clear, &resource);
    if (FAILED(result))
    {
        printf_console("d3d12: failed to create %s %dx%d samples=%d [%x]\n", name, width, height, samples, static_cast<unsigned>(result));
        return nullptr;
    }
    SetGlobalResourceState(resource, D3D12_RESOURCE_STATE_COMMON);
    SetD3D12DebugName(resource, name);
    return resource;
}

// Sets neither the resource nor the sRGB flag: CreateSurfaces or PointAtBackBuffer supplies the
// first, SetSRGBFlags the second. Both formats are stored, so a change of color space needs no new
// record.
void InitColorRecord(RenderSurfaceD3D12& record, int width, int height, int samples, bool multisampledView)
{
    record.colorSurface = true;
    record.backBuffer = true;
    record.width = width;
    record.height = height;
    record.depth = 1;
    record.samples = samples;
    record.dim = kTexDim2D;
    record.native.linearFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
    record.native.viewFormat = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    record.native.viewDimension = multisampledView ? D3D12_RTV_DIMENSION_TEXTURE2DMS : D3D12_RTV_DIMENSION_TEXTURE2D;
    record.native.sampleCount = static_cast<UINT>(samples);
    record.native.height = height;
    record.native.backBuffer = true;
    record.native.texture = kD3D12NoTexture;
}
}

// Bit n of the mask stands for n samples. Asking for 8 with a mask of 0x16 (bits 1, 2 and 4) steps
// through 8, 7, 6 and 5 and stops at 4; zero and negative requests give 1.
int GetD3D12BackBufferSampleCount(int antiAliasing, uint32_t sampleMask)
{
    int samples = antiAliasing;
    while (samples > 1 && (sampleMask & (1u << samples)) == 0)
        --samples;
    return std::max(samples, 1);
}

// With interval 0, RESTART lets a new frame discard presents that are still queued; with 1 to 4,
// queued frames are all kept.
UINT GetD3D12PresentFlags(int syncInterval)
{
    return syncInterval == 0 ? UINT(DXGI_PRESENT_RESTART) : 0u;
}

D3D12SwapChain::D3D12SwapChain(uint32_t flags)
    : m_Flags(flags)
    , m_SwapChain(nullptr)
    , m_SyncInterval(0)
    , m_Samples(1)
    , m_Sets(1)
    , m_Index(0)
    , m_Buffers{}
    , m_RenderColor()
    , m_Depth()
    , m_BackBufferColor()
{
    for (int set = 0; set < kMaxSurfaceSets; ++set)
    {
        InitColorRecord(m_RenderColor[set], 0, 0, 1, false);
        InitColorRecord(m_BackBufferColor[set], 0, 0, 1, false);
        m_Depth[set].backBuffer = m_Depth[set].native.backBuffer = true;
        m_Depth[set].samples = 1;
        m_Depth[set].dim = kTexDim2D;
        m_Depth[set].native.texture = kD3D12NoTexture;
    }
}

// ReleaseBackBuffers comes first because it clears the render records that merely borrow a back
// buffer; otherwise the loop would also queue a release for the reference m_Buffers holds.
D3D12SwapChain::~D3D12SwapChain()
{
    ReleaseBackBuffers();
    for (int set = 0; set < kMaxSurfaceSets; ++set)
    {
        ReleaseSurfaceResource(m_RenderColor[set]);
        ReleaseSurfaceResource(m_Depth[set]);
    }
    if (m_SwapChain != nullptr)
    {
        DXGI_SWAP_CHAIN_FULLSCREEN_DESC fullscreen = {};
        if (SUCCEEDED(m_SwapChain->GetFullscreenDesc(&fullscreen)) && !fullscreen.Windowed)
            m_SwapChain->SetFullscreenState(FALSE, GetD3D12DXGIOutput());
        m_SwapChain->Release();
    }
}

bool D3D12SwapChain::CreateNative(void* window, int width, int height, bool fullscreen)
{
    IDXGIFactory4* factory = GetD3D12DXGIFactory();
    ID3D12CommandQueue* queue = GetD3D12CommandQueue();
    if (factory == nullptr || queue == nullptr)
        return false;
    DXGI_SWAP_CHAIN_DESC1 desc = {};
    desc.Width = static_cast<UINT>(width);
    desc.Height = static_cast<UINT>(height);
    desc.Format = kBackBufferFormat;
    // Flip-model buffers must be single-sampled, which is why multisampling needs its own target
    // and a resolve.
    desc.SampleDesc.Count = 1;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT | DXGI_USAGE_SHADER_INPUT;
    desc.BufferCount = kBufferCount;
    desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    // Lets full screen change the display mode. RebuildBuffers reads the flags back and passes the
    // same ones to ResizeBuffers.
    desc.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
    DXGI_SWAP_CHAIN_FULLSCREEN_DESC fullscreenDesc = {};
    fullscreenDesc.Windowed = FALSE;
    const HRESULT result = factory->CreateSwapChainForHwnd(queue, window, &desc, fullscreen ? &fullscreenDesc : nullptr,
                                                           GetD3D12DXGIOutput(), &m_SwapChain);
    if (FAILED(result))
    {
        printf_console("d3d12: swapchain: CreateSwapChainForHwnd failed [%x]\n", static_cast<unsigned>(result));
        m_SwapChain = nullptr;
        return false;
    }
    // DXGI then leaves Alt+Enter and the window's own changes alone, so it does not switch modes
    // behind SetVideoMode.
    factory->MakeWindowAssociation(window, DXGI_MWA_NO_WINDOW_CHANGES | DXGI_MWA_NO_ALT_ENTER);
    if (fullscreen)
        m_SwapChain->SetFullscreenState(TRUE, GetD3D12DXGIOutput());
    return true;
}

bool D3D12SwapChain::SetVideoMode(void* window, int screenWidth, int screenHeight, int width, int height, int refreshRate, bool fullscreen,
                                  bool stereo, int syncInterval, int antiAliasing)
{
    if (window == nullptr || width <= 0 || height <= 0)
    {
        ErrorString(Format("d3d12: no swap chain for a window of %dx%d", width, height).c_str());
        return false;
    }
    const bool firstCreation = m_SwapChain == nullptr;
    if (firstCreation && !CreateNative(window, width, height, fullscreen))
        return false;
    return ApplyVideoMode(screenWidth, screenHeight, width, height, refreshRate, fullscreen, stereo, syncInterval, antiAliasing, firstCreation);
}

bool D3D12SwapChain::ApplyVideoMode(int screenWidth, int screenHeight, int width, int height, int refreshRate, bool fullscreen, bool stereo,
                                    int syncInterval, int antiAliasing, bool firstCreation)
{
    // Present1 takes intervals from 0 to 4, so -1 becomes 0 and 6 becomes 4.
    m_SyncInterval = std::min(std::max(syncInterval, 0), 4);
    m_Sets = stereo ? 2 : 1;
    // Read before m_Samples changes: going from 4 samples to 1, the old target must still be
    // recognized as owned, so that CreateSurfaces releases it.
    const bool wasMultisampled = m_Samples > 1;
    m_Samples = GetD3D12BackBufferSampleCount(antiAliasing, GetGraphicsCaps().renderTextureSampleCounts[LinearColorSpace() ? 1 : 0][0]);
    if (firstCreation)
    {
        if (!GetBackBuffers())
            return false;
        CreateSurfaces(width, height, wasMultisampled);
        return true;
    }
    if ((m_Flags & kChangesTarget) != 0)
    {
        DXGI_MODE_DESC mode = {static_cast<UINT>(screenWidth), static_cast<UINT>(screenHeight), {static_cast<UINT>(std::max(refreshRate, 0)), 1},
                               kBackBufferFormat, 0, 0};
        m_SwapChain->ResizeTarget(&mode);
        m_SwapChain->SetFullscreenState(fullscreen ? TRUE : FALSE, fullscreen ? GetD3D12DXGIOutput() : nullptr);
        if (fullscreen)
        {
            mode.RefreshRate = {0, 0};
            m_SwapChain->ResizeTarget(&mode);
        }
    }
    return RebuildBuffers(width, height, wasMultisampled);
}

// ResizeBuffers fails while references to the old buffers remain, and the GPU may still be drawing
// into them. Hence the order: finish rendering, release, resize, fetch again. Format and flags
// come from the chain itself, so only the size changes.
bool D3D12SwapChain::RebuildBuffers(int width, int height, bool releaseMultisampled)
{
    WaitForGPU();
    ReleaseBackBuffers();
    DXGI_SWAP_CHAIN_DESC1 desc = {};
    m_SwapChain->GetDesc1(&desc);
    const HRESULT result = m_SwapChain->ResizeBuffers(kBufferCount, static_cast<UINT>(width), static_cast<UINT>(height), desc.Format, desc.Flags);
    if (FAILED(result))
    {
        printf_console("d3d12: swapchain: ResizeBuffers failed [%x]\n", static_cast<unsigned>(result));
        GetBackBuffers();
        return false;
    }
    if (!GetBackBuffers())
        return false;
    CreateSurfaces(width, height, releaseMultisampled);
    SetSRGBFlags();
    return true;
}

void D3D12SwapChain::Resize(int width, int height)
{
    if (m_SwapChain == nullptr)
        return;
    DXGI_SWAP_CHAIN_DESC1 desc = {};
    m_SwapChain->GetDesc1(&desc);
    // At the same size there is no GPU wait and no new surface; the sRGB flags are still renewed,
    // as the color space may have changed meanwhile.
    if (desc.Width == static_cast<UINT>(width) && desc.Height == static_cast<UINT>(height))
    {
        SetSRGBFlags();
        return;
    }
    if (width <= 0 || height <= 0)
    {
        ErrorString(Format("d3d12: the swap chain cannot be %dx%d", width, height).c_str());
        return;
    }
    RebuildBuffers(width, height, m_Samples > 1);
}

bool D3D12SwapChain::GetBackBuffers()
{
    for (int i = 0; i < kBufferCount; ++i)
    {
        // Each GetBuffer adds a reference that ReleaseBackBuffers gives back, including those
        // already fetched when a later buffer fails.
        const HRESULT result = m_SwapChain->GetBuffer(static_cast<UINT>(i), IID_ID3D12Resource, reinterpret_cast<void**>(&m_Buffers[i]));
        if (FAILED(result))
        {
            printf_console("d3d12: swapchain: GetBuffer(%d) failed [%x]\n", i, static_cast<unsigned>(result));
            ReleaseBackBuffers();
            return false;
        }
        // COMMON and PRESENT are the same state value in Direct3D 12, so this agrees with the
        // state PrepareForPresent leaves a buffer in.
        SetGlobalResourceState(m_Buffers[i], D3D12_RESOURCE_STATE_COMMON);
    }
    // After creation or resizing the chain decides which buffer is current, so it is asked here;
    // Advance then counts on from this index.
    m_Index = static_cast<int>(m_SwapChain->GetCurrentBackBufferIndex());
    return true;
}

void D3D12SwapChain::ReleaseBackBuffers()
{
    for (ID3D12Resource*& buffer : m_Buffers)
    {
        if (buffer == nullptr)
            continue;
        RemoveGlobalResourceState(buffer);
        buffer->Release();
        buffer = nullptr;
    }
    // A single-sampled render record is the back buffer itself; a multisampled one keeps its
    // target until the surfaces are made again.
    for (int set = 0; set < kMaxSurfaceSets; ++set)
    {
        m_BackBufferColor[set].native.resource = nullptr;
        // The record's own count is tested, not m_Samples, which ApplyVideoMode may already have
        // changed: going from 1 sample to 4, m_Samples is 4 here while the record still points at
        // a back buffer.
        if (m_RenderColor[set].native.sampleCount <= 1)
            m_RenderColor[set].native.resource = nullptr;
    }
}

// Meant for resources the record owns, not for a borrowed back buffer. The release is filed under
// the next fence value because work recorded so far may still use the surface.
void D3D12SwapChain::ReleaseSurfaceResource(RenderSurfaceD3D12& surface)
{
    if (surface.native.resource != nullptr)
        D3D12DeferredRelease::Add(kD3D12ReleaseNativeObject, surface.native.resource, NextSwapChainFenceValue());
    surface.native.resource = nullptr;
}

void D3D12SwapChain::CreateSurfaces(int width, int height, bool releaseMultisampled)
{
    for (int set = 0; set < kMaxSurfaceSets; ++set)
    {
        // When the old records were single-sampled, the pointer is a borrowed one and is merely
        // cleared. Both sets are released even if one is made again, so leaving stereo gives up
        // the second set's surfaces.
        if (releaseMultisampled)
            ReleaseSurfaceResource(m_RenderColor[set]);
        m_RenderColor[set].native.resource = nullptr;
        ReleaseSurfaceResource(m_Depth[set]);
    }
    for (int set = 0; set < m_Sets; ++set)
    {
        RenderSurfaceD3D12& render = m_RenderColor[set];
        InitColorRecord(render, width, height, m_Samples, m_Samples > 1);
        InitColorRecord(m_BackBufferColor[set], width, height, 1, false);
        if (m_Samples > 1)
        {
            D3D12_CLEAR_VALUE clear = {};
            // A typeless resource still needs a typed format for its clear value.
            clear.Format = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
            render.native.resource = CreateSurfaceResource(width, height, m_Samples, kMultisampledFormat,
                                                           D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET, clear, "BackBufferMSAA");
        }

        RenderSurfaceD3D12& depth = m_Depth[set];
        depth.colorSurface = false;
        depth.backBuffer = depth.native.backBuffer = true;
        depth.width = width;
        depth.height = depth.native.height = height;
        depth.depth = 1;
        depth.samples = m_Samples;
        depth.dim = kTexDim2D;
        depth.native.sampleCount = static_cast<UINT>(m_Samples);
        depth.native.texture = kD3D12NoTexture;
        depth.native.depthView = {};
        depth.native.depthView.Format = kDepthFormat;
        depth.native.depthView.ViewDimension = m_Samples > 1 ? D3D12_DSV_DIMENSION_TEXTURE2DMS : D3D12_DSV_DIMENSION_TEXTURE2D;
        D3D12_CLEAR_VALUE clear = {};
        clear.Format = kDepthFormat;
        clear.DepthStencil.Depth = 1.0f;
        depth.native.resource = CreateSurfaceResource(width, height, m_Samples, kDepthFormat, D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL, clear,
                                                      "BackBufferDepth");
    }
    PointAtBackBuffer();
    SetSRGBFlags();
}

// Covers both sets even when one is in use. Only the flag changes, so switching the color space
// needs no new resource.
void D3D12SwapChain::SetSRGBFlags()
{
    const bool linear = LinearColorSpace();
    for (RenderSurfaceD3D12* records : {m_RenderColor, m_BackBufferColor})
    {
        for (int set = 0; set < kMaxSurfaceSets; ++set)
            records[set].flags = linear ? (records[set].flags | kSurfaceD3D12SRGB) : (records[set].flags & ~uint32_t(kSurfaceD3D12SRGB));
    }
}

// The pointers are borrowed, with no reference added. In stereo both sets share the same back
// buffer.
void D3D12SwapChain::PointAtBackBuffer()
{
    for (int set = 0; set < m_Sets; ++set)
    {
        if (m_Samples > 1)
            m_BackBufferColor[set].native.resource = m_Buffers[m_Index];
        else
            m_RenderColor[set].native.resource = m_Buffers[m_Index];
    }
}

void D3D12SwapChain::PrepareForPresent(D3D12CommandContext& context)
{
    ID3D12Resource* backBuffer = m_Buffers[m_Index];
    if (backBuffer == nullptr)
        return;
    // If the multisampled target could not be created, the resolve is skipped and the buffer still
    // reaches PRESENT. All of this is only recorded, so the context has to be executed before
    // Present.
    if (m_Samples > 1 && m_RenderColor[0].native.resource != nullptr)
    {
        context.TransitionResource(m_RenderColor[0].native.resource, D3D12_RESOURCE_STATE_RESOLVE_SOURCE);
        context.TransitionResource(backBuffer, D3D12_RESOURCE_STATE_RESOLVE_DEST);
        // The source is typeless, so the resolve has to name a typed format; UNORM is the back
        // buffer's own.
        context.GetCommandList()->ResolveSubresource(backBuffer, 0, m_RenderColor[0].native.resource, 0, DXGI_FORMAT_R8G8B8A8_UNORM);
    }
    context.TransitionResource(backBuffer, D3D12_RESOURCE_STATE_PRESENT);
}

void D3D12SwapChain::Present()
{
    if (m_SwapChain == nullptr)
        return;
    const DXGI_PRESENT_PARAMETERS parameters = {};
    const HRESULT result = m_SwapChain->Present1(static_cast<UINT>(m_SyncInterval), GetD3D12PresentFlags(m_SyncInterval), &parameters);
    // A failure is logged but not returned, so the caller carries on as after a successful
    // present.
    if (FAILED(result))
        printf_console("d3d12: swapchain present failed (%x).\n", static_cast<unsigned>(result));
}

// Flip-model buffers come round in order, so the index after the last one wraps to 0. Call this
// once per present: the index is counted here rather than read from the chain, and the records
// have to move off the buffer just presented.
void D3D12SwapChain::Advance()
{
    m_Index = (m_Index + 1) % kBufferCount;
    PointAtBackBuffer();
}
