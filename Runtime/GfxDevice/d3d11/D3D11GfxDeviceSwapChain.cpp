/*
 * Creates, resizes and presents the one DXGI swap chain of the Direct3D 11 device, for one eye or
 * for stereo. The free functions check their arguments and pass on to D3D11GfxDevice, which shares
 * the chain, its format, sample count and sync interval through the file's globals. A change of
 * mode or size releases everything that refers to the chain's buffers, changes or recreates the
 * chain, then builds the views again. Each frame is rendered straight into the chain's buffer or
 * into surfaces of its own, which PresentFrame resolves and scales into the window before it
 * presents.
 */
#include "Runtime/GfxDevice/d3d11/D3D11SwapChain.h"

#include "External/DXGI/DXGISwapChain.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VRDevice.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/D3D11Formats.h"
#include "Runtime/GfxDevice/d3d11/D3D11GfxDevice.h"
#include "Runtime/GfxDevice/d3d11/D3D11Utils.h"
#include "Runtime/GfxDevice/d3d11/RenderSurfaceD3D11.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
// Holds the one reference to the chain that this code owns; null means there is none, and
// SetVideoMode then creates one.
IDXGISwapChain* gSwapChain = nullptr;
int gSyncInterval = 0;
// The samples of the chain's own buffer, which can be fewer than the frame's: a 4-sample frame
// that is scaled at present leaves this at 1.
int gSwapChainSamples = 1;
DXGI_FORMAT gBackBufferFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
D3D11PresentSleepFunc gPresentSleep = nullptr;

// With a sleep of 1 ms between polls, a stuck query holds a frame for about a second or somewhat
// longer, not forever.
const int kMaxLatencyPolls = 1000;

bool LinearColorSpace()
{
    return GetActiveColorSpace() == 1;
}

DXGI_FORMAT BackBufferFormat()
{
    return LinearColorSpace() ? DXGI_FORMAT_R8G8B8A8_UNORM_SRGB : DXGI_FORMAT_R8G8B8A8_UNORM;
}

void SleepMilliseconds(int milliseconds)
{
    // The hook takes whole milliseconds while Thread::Sleep takes seconds, so 1 becomes 0.001; the
    // division has to stay in floating point or it would give 0.
    if (gPresentSleep != nullptr)
        gPresentSleep(milliseconds);
    else
        Thread::Sleep(milliseconds / 1000.0);
}

D3D11GfxDevice* AsD3D11(GfxDevice& device)
{
    // The renderer is compared before the cast because static_cast checks nothing at run time.
    // Another renderer gives null, and the callers then do nothing further.
    D3D11GfxDevice* d3d11 = device.GetRenderer() == kGfxRendererD3D11 ? static_cast<D3D11GfxDevice*>(&device) : nullptr;
    if (d3d11 == nullptr)
        ErrorString("d3d11: the swap chain needs the Direct3D 11 device");
    return d3d11;
}

// Stereo takes a flip-sequential chain of two buffers, each a slice per eye; only factory 2
// makes one.
HRESULT CreateWindowSwapChain(HWND window, int width, int height, int refreshRate, UINT usage, bool stereo)
{
    const DXGI_RATIONAL refresh = {static_cast<UINT>(std::max(refreshRate, 0)), 1};
    // The newer factory is tried first. If it is absent, or its creation or the query below fails,
    // a mono chain falls through to the older call.
    if (IDXGIFactory2* factory2 = GetDXGIFactory2())
    {
        const DXGI_SWAP_CHAIN_DESC1 desc = {static_cast<UINT>(width), static_cast<UINT>(height), gBackBufferFormat, stereo ? TRUE : FALSE,
                                            {static_cast<UINT>(gSwapChainSamples), 0}, usage, stereo ? 2u : 1u,
                                            stereo ? DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL : DXGI_SWAP_EFFECT_DISCARD,
                                            DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH};
        // TRUE here means windowed: the chain starts in a window even for fullscreen, and
        // SetVideoMode switches it afterwards.
        const DXGI_SWAP_CHAIN_FULLSCREEN_DESC fullscreen = {refresh, TRUE};
        IDXGISwapChain1* chain1 = nullptr;
        if (SUCCEEDED(factory2->CreateSwapChainForHwnd(GetD3D11Device(), window, &desc, &fullscreen, nullptr, &chain1)))
        {
            // The query gives gSwapChain a reference of its own, so chain1 can be released whether
            // or not it succeeded.
            const HRESULT result = chain1->QueryInterface(IID_IDXGISwapChain, reinterpret_cast<void**>(&gSwapChain));
            chain1->Release();
            if (SUCCEEDED(result))
                return result;
        }
    }
    // The older description below has no stereo field, so going on would quietly give a mono chain
    // to a caller that expects two slices.
    if (stereo)
        return DXGI_ERROR_UNSUPPORTED;
    DXGI_SWAP_CHAIN_DESC desc = {{static_cast<UINT>(width), static_cast<UINT>(height), refresh, gBackBufferFormat},
                                 {static_cast<UINT>(gSwapChainSamples), 0}, usage, 1, window, TRUE, DXGI_SWAP_EFFECT_DISCARD,
                                 DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH};
    return GetDXGIFactory()->CreateSwapChain(GetD3D11Device(), &desc, &gSwapChain);
}

void ReleaseSwapChain()
{
    // DXGI does not allow a chain to be released while it is fullscreen, so it goes back to
    // windowed first.
    if (gSwapChain != nullptr)
        gSwapChain->SetFullscreenState(FALSE, nullptr);
    SafeRelease(gSwapChain);
}
}

// Entry point that rejects a wrong device, a missing window and empty sizes before any state is
// touched. antiAliasing goes in as the wanted sample count and comes back as the one in use; these
// early failures leave it as it was.
bool SetD3D11VideoMode(GfxDevice& device, HWND window, int windowWidth, int windowHeight, int renderWidth, int renderHeight, int refreshRate,
                       bool fullscreen, bool stereo, int syncInterval, int& antiAliasing)
{
    D3D11GfxDevice* d3d11 = AsD3D11(device);
    if (d3d11 == nullptr)
        return false;
    if (window == nullptr || windowWidth <= 0 || windowHeight <= 0)
    {
        ErrorString(Format("d3d11: no swap chain for a window of %dx%d", windowWidth, windowHeight).c_str());
        return false;
    }
    if (renderWidth <= 0 || renderHeight <= 0)
    {
        ErrorString(Format("d3d11: nothing to render at %dx%d", renderWidth, renderHeight).c_str());
        return false;
    }
    return d3d11->SetVideoMode(window, windowWidth, windowHeight, renderWidth, renderHeight, refreshRate, fullscreen, stereo, syncInterval,
                               antiAliasing);
}

void ResizeD3D11SwapChain(GfxDevice& device, int width, int height)
{
    if (D3D11GfxDevice* d3d11 = AsD3D11(device))
        d3d11->ResizeSwapChain(width, height);
}

// The pointer is lent without an added reference and is null while no chain exists. It must not be
// kept across a change of mode, which may replace the chain.
IDXGISwapChain* GetD3D11SwapChain()
{
    return gSwapChain;
}

int GetD3D11SyncInterval()
{
    return gSyncInterval;
}

// Passing null brings back Thread::Sleep for the waits in LimitFrameLatency.
void SetD3D11PresentSleep(D3D11PresentSleepFunc sleep)
{
    gPresentSleep = sleep;
}

// Brings a surface pointer in line with whether it is wanted: a second call with the same wish
// changes nothing. Both callers run ReleaseBackBuffers first, so a surface freed here no longer
// holds Direct3D objects.
void D3D11GfxDevice::SetEyeSurface(RenderSurfaceBase*& surface, bool wanted, bool color)
{
    if (wanted && surface == nullptr)
        surface = AllocRenderSurface(color);
    else if (!wanted && surface != nullptr)
    {
        DeallocRenderSurface(surface);
        surface = nullptr;
    }
}

bool D3D11GfxDevice::SetVideoMode(HWND window, int windowWidth, int windowHeight, int renderWidth, int renderHeight, int refreshRate,
                                  bool fullscreen, bool stereo, int syncInterval, int& antiAliasing)
{
    // This comes first because ResizeBuffers fails while any view or texture still refers to the
    // chain's buffers.
    ReleaseBackBuffers();

    // 4 bytes per colour and per depth sample; then the most the 8-bit format renders with.
    const int wanted = std::max(antiAliasing, 1);
    // The count is held to at least 1 on both sides of the budget, so a request for 0 means one
    // sample. The budget is worked out from the render size, not the window's.
    const int budget = std::max(ReduceSampleCountToFitBudget(renderWidth, renderHeight, 4, 0, 4, wanted), 1);
    const int samples = GetSupportedD3D11SampleCount(budget, BackBufferFormat());
    antiAliasing = samples;

    // Rendering at another size than the window's goes through surfaces of its own, scaled into
    // the single-sampled swap chain at present; so does a multisampled stereo frame, as the
    // flip chain of the eyes has one sample.
    const bool sizeDiffers = renderWidth != windowWidth || renderHeight != windowHeight;
    // For example, 1280x720 with 4 samples in a 1920x1080 window is intermediate: the eye keeps 4
    // samples and the chain gets 1. The same frame in a 1280x720 mono window is not, and the chain
    // itself gets 4.
    const bool intermediate = sizeDiffers || (stereo && samples > 1);
    const int chainSamples = intermediate ? 1 : samples;
    const int eyes = stereo ? 2 : 1;
    BOOL chainStereo = FALSE;
    IDXGISwapChain1* chain1 = nullptr;
    // A chain that does not offer IDXGISwapChain1 counts as mono, as chainStereo then stays FALSE.
    if (gSwapChain != nullptr && SUCCEEDED(gSwapChain->QueryInterface(IID_IDXGISwapChain1, reinterpret_cast<void**>(&chain1))))
    {
        chainStereo = chain1->IsStereo();
        chain1->Release();
    }
    // A chain keeps its samples and its eyes: another count of either makes a new one.
    if (gSwapChain != nullptr && (chainSamples != gSwapChainSamples || (chainStereo != FALSE) != stereo))
        ReleaseSwapChain();
    // These globals are set before the chain is made or resized, since CreateWindowSwapChain reads
    // the samples and the format from them.
    gSwapChainSamples = chainSamples;
    gBackBufferFormat = BackBufferFormat();
    // Present accepts intervals from 0 to 4, so 7 becomes 4 and -1 becomes 0.
    gSyncInterval = std::min(std::max(syncInterval, 0), 4);
    m_EyeCount = eyes;
    m_ActiveEye = 0;
    // The right eye's surfaces exist in stereo alone and the present surfaces in intermediate mode
    // alone. A null present surface is what later tells that an eye renders straight into the
    // chain.
    SetEyeSurface(m_RightColor, stereo, true);
    SetEyeSurface(m_RightDepth, stereo, false);
    SetEyeSurface(m_PresentColor, intermediate, true);
    SetEyeSurface(m_RightPresent, intermediate && stereo, true);
    const uint32_t sRGBFlag = LinearColorSpace() ? kSurfaceD3D11SRGB : 0u;
    for (int eye = 0; eye < eyes; ++eye)
    {
        RenderSurfaceBase& color = *EyeColor(eye);
        RenderSurfaceBase& depth = *EyeDepth(eye);
        // Only the descriptions are filled in here; the textures and views follow from them in
        // CreateBackBufferViews, so the sizes and samples must be right before that call.
        color.width = depth.width = renderWidth;
        color.height = depth.height = renderHeight;
        color.samples = depth.samples = samples;
        color.colorSurface = true;
        color.flags = (color.flags & ~kSurfaceD3D11SRGB) | sRGBFlag;
        color.backBuffer = depth.backBuffer = true;
        if (RenderSurfaceBase* present = EyePresent(eye))
        {
            present->width = windowWidth;
            present->height = windowHeight;
            present->samples = 1;
            present->flags = color.flags;
            present->backBuffer = true;
        }
    }

    // The output stays null for a windowed mode, because DXGI takes a target output only when
    // going fullscreen.
    IDXGIOutput* output = fullscreen ? GetD3D11ChosenOutput() : nullptr;
    const DXGI_RATIONAL refresh = {static_cast<UINT>(std::max(refreshRate, 0)), 1};
    if (gSwapChain != nullptr)
    {
        DXGI_MODE_DESC mode = {static_cast<UINT>(windowWidth), static_cast<UINT>(windowHeight), refresh, gBackBufferFormat};
        gSwapChain->ResizeTarget(&mode);
        gSwapChain->SetFullscreenState(fullscreen ? TRUE : FALSE, output);
        if (fullscreen)
        {
            // The second call leaves the refresh rate at 0/0 now that the switch is done, so DXGI
            // keeps the display's rate instead of matching one again.
            mode.RefreshRate = {0, 0};
            gSwapChain->ResizeTarget(&mode);
        }
        // The count of buffers equals the eyes, 1 for mono and 2 for stereo, as at creation. The
        // mode switch flag has to be repeated too, or the resized chain would lose it.
        if (FAILED(gSwapChain->ResizeBuffers(static_cast<UINT>(eyes), static_cast<UINT>(windowWidth), static_cast<UINT>(windowHeight),
                                             gBackBufferFormat, DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH)))
        {
            ErrorString(Format("d3d11: swap chain could not be resized to %dx%d", windowWidth, windowHeight).c_str());
            return false;
        }
    }
    else
    {
        // Shader input is asked for under the same feature level test that CreateBackBufferViews
        // uses for its shader view; the two have to change together.
        const UINT usage = DXGI_USAGE_RENDER_TARGET_OUTPUT | (GetGraphicsCaps().d3d11FeatureLevelIndex >= 3 ? DXGI_USAGE_SHADER_INPUT : 0u);
        const HRESULT result = CreateWindowSwapChain(window, windowWidth, windowHeight, refreshRate, usage, stereo);
        if (FAILED(result))
        {
            ErrorString(Format("d3d11: %sswap chain creation failed for %dx%d with %d samples, error 0x%x", stereo ? "stereo " : "", windowWidth,
                               windowHeight, chainSamples, static_cast<unsigned>(result)).c_str());
            return false;
        }
        // Keeps DXGI from watching the window and from switching to fullscreen on Alt+Enter by
        // itself, which would bypass the sizes kept here.
        GetDXGIFactory()->MakeWindowAssociation(window, DXGI_MWA_NO_WINDOW_CHANGES | DXGI_MWA_NO_ALT_ENTER);
        if (fullscreen)
            gSwapChain->SetFullscreenState(TRUE, output);
    }
    if (!CreateBackBufferViews())
        return false;
    // The window's border around a frame of another shape starts black.
    const float black[4] = {0, 0, 0, 0};
    for (int eye = 0; eye < eyes; ++eye)
    {
        if (const RenderSurfaceD3D11* present = static_cast<RenderSurfaceD3D11*>(EyePresent(eye)))
        {
            for (int i = 0; i < present->viewCount; ++i)
                GetD3D11Context()->ClearRenderTargetView(present->views[i].view, black);
        }
    }
    return true;
}

// Follows a new window size while keeping the eyes, samples and render size of the last
// SetVideoMode. With no chain it does nothing, and an empty size is refused before anything is
// released.
void D3D11GfxDevice::ResizeSwapChain(int width, int height)
{
    if (gSwapChain == nullptr)
        return;
    if (width <= 0 || height <= 0)
    {
        ErrorString(Format("d3d11: swap chain cannot take a size of %dx%d", width, height).c_str());
        return;
    }
    ReleaseBackBuffers();
    gBackBufferFormat = BackBufferFormat();
    if (FAILED(gSwapChain->ResizeBuffers(static_cast<UINT>(m_EyeCount), static_cast<UINT>(width), static_cast<UINT>(height), gBackBufferFormat,
                                         DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH)))
    {
        ErrorString(Format("d3d11: swap chain could not be resized to %dx%d", width, height).c_str());
        return;
    }
    // The surfaces holding the swap chain's buffer take the size; a frame rendered at its own
    // size keeps it and is scaled into the new one.
    for (int eye = 0; eye < m_EyeCount; ++eye)
    {
        RenderSurfaceBase* present = EyePresent(eye);
        // A 1280x720 frame shown through a present surface stays 1280x720 when the window grows to
        // 2560x1440, and just the present surface changes. Without one, the eye's colour and depth
        // both take the new size.
        for (RenderSurfaceBase* surface : {present != nullptr ? present : EyeColor(eye), present != nullptr ? nullptr : EyeDepth(eye)})
        {
            if (surface == nullptr)
                continue;
            surface->width = width;
            surface->height = height;
            surface->samples = gSwapChainSamples;
        }
    }
    CreateBackBufferViews();
}

// Drops every Direct3D object tied to the back buffers but keeps the surfaces and their
// descriptions, so CreateBackBufferViews can build them again. It can run more than once and copes
// with surfaces that were never made.
void D3D11GfxDevice::ReleaseBackBuffers()
{
    m_TimerQueries.ReleaseQueries();
    // The context holds references to bound views, which would keep the chain's buffers alive. The
    // cached views below are cleared with it so that they match what is bound.
    if (ID3D11DeviceContext* context = GetD3D11Context())
        context->OMSetRenderTargets(0, nullptr, nullptr);
    for (ID3D11RenderTargetView*& view : m_BoundViews)
        view = nullptr;
    m_BoundDepthView = nullptr;
    for (RenderSurfaceBase* base : {m_BackBufferColor, m_BackBufferDepth, m_PresentColor, m_ResolveColor, m_RightColor, m_RightDepth, m_RightPresent})
    {
        if (base == nullptr)
            continue;
        RenderSurfaceD3D11& surface = *static_cast<RenderSurfaceD3D11*>(base);
        if (surface.textureID != 0)
        {
            // The texture is unbound before its record goes, so no slot is left naming an ID that
            // is gone. The ID is zeroed so that a second call skips this step.
            UnbindTextureEverywhere(surface.textureID);
            m_Textures.ReleaseTextureRecord(surface.textureID);
            surface.textureID = 0;
        }
        // These values are carried across ReleaseSurfaceObjects, as the next CreateBackBufferViews
        // needs them to make the surface at the same size.
        const int width = surface.width, height = surface.height, samples = surface.samples;
        const bool color = surface.colorSurface;
        ReleaseSurfaceObjects(surface);
        surface.width = width;
        surface.height = height;
        surface.samples = samples;
        surface.colorSurface = color;
        surface.backBuffer = true;
    }
    // The resolve copy is freed altogether, since CreateBackBufferViews decides afresh whether one
    // is needed; keeping it would leak it at the next allocation.
    if (m_ResolveColor != nullptr)
    {
        DeallocRenderSurface(m_ResolveColor);
        m_ResolveColor = nullptr;
    }
}

// Gives a surface a colour texture of its own that can be sampled at present. After a failure the
// texture ID stays set, and the ReleaseBackBuffers call in CreateBackBufferViews gives it back.
bool D3D11GfxDevice::MakeIntermediateSurface(RenderSurfaceBase& surface)
{
    surface.textureID = CreateTextureID();
    surface.dim = kTexDim2D;
    surface.depth = 1;
    if (!CreateColorRenderSurfacePlatform(&surface, 0))
        return false;
    m_Textures.SetTextureParams(surface.textureID, 1, 1, 0, 0.0f, false, 0);
    surface.backBuffer = true;
    return true;
}

// Takes over the caller's reference to the buffer without adding one. A slice of 0 or more picks
// one eye's layer of an array; -1 means a plain buffer, multisampled or not.
bool MakeSwapChainColorViews(RenderSurfaceD3D11& color, ID3D11Texture2D* buffer, int slice)
{
    color.texture = buffer;
    SetD3D11DebugName(buffer, Format("SwapChain-BackBuffer-Texture-%dx%d", color.width, color.height).c_str());
    const D3D11_RTV_DIMENSION dimension = slice >= 0 ? D3D11_RTV_DIMENSION_TEXTURE2DARRAY
        : color.samples > 1 ? D3D11_RTV_DIMENSION_TEXTURE2DMS : D3D11_RTV_DIMENSION_TEXTURE2D;
    const bool sRGB = (color.flags & kSurfaceD3D11SRGB) != 0;
    struct ViewForm { int key; DXGI_FORMAT format; const char* name; };
    // The view with key 0 follows the colour space and is the one ScaleIntoWindow looks up; the
    // one with key 8 writes values without sRGB encoding.
    const ViewForm forms[2] = {{0, sRGB ? DXGI_FORMAT_R8G8B8A8_UNORM_SRGB : DXGI_FORMAT_R8G8B8A8_UNORM, "SwapChain-BackBuffer-RTV-%dx%d"},
                               {8, DXGI_FORMAT_R8G8B8A8_UNORM, "SwapChain-BackBuffer-RTVSec-%dx%d"}};
    bool made = true;
    for (const ViewForm& form : forms)
    {
        const D3D11_RENDER_TARGET_VIEW_DESC desc = {form.format, dimension, 0, static_cast<UINT>(std::max(slice, 0)), 1};
        ID3D11RenderTargetView* view = nullptr;
        // After one failure the other view is not tried. Views already made stay counted in
        // viewCount, so they can still be released.
        made = made && SUCCEEDED(GetD3D11Device()->CreateRenderTargetView(buffer, &desc, &view));
        if (view == nullptr)
            continue;
        SetD3D11DebugName(view, Format(form.name, color.width, color.height).c_str());
        color.views[color.viewCount++] = {form.key, view};
    }
    return made;
}

// Expects a chain and surfaces whose sizes are already set. The order matters: colour first, then
// the resolve copy, then depth, which copies the colour's size and samples. Success leaves eye
// zero bound; failure releases whatever was made.
bool D3D11GfxDevice::CreateBackBufferViews()
{
    ID3D11Texture2D* buffer = nullptr;
    // Direct3D 11 renders through buffer 0 even when a flip chain has two, so no other buffer is
    // fetched.
    if (FAILED(gSwapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&buffer))))
    {
        ErrorString("d3d11: the swap chain gave no back buffer");
        return false;
    }
    ID3D11Device* device = GetD3D11Device();
    const bool stereo = m_EyeCount == 2;
    bool made = true;
    for (int eye = 0; eye < m_EyeCount && made; ++eye)
    {
        // The swap chain's buffer (the eye's slice of it): the eye's colour itself, or the surface
        // a frame rendered on its own is brought into. Each eye holds a reference of its own.
        RenderSurfaceBase* present = EyePresent(eye);
        RenderSurfaceD3D11& holder = *static_cast<RenderSurfaceD3D11*>(present != nullptr ? present : EyeColor(eye));
        // GetBuffer gave one reference, which eye 0 takes; the second eye needs another because
        // both surfaces release the texture.
        if (eye > 0)
            buffer->AddRef();
        made = MakeSwapChainColorViews(holder, buffer, stereo ? eye : -1);
        // The shader view is made just where the eye renders into the chain's buffer; otherwise
        // the eye's own texture is the one that gets sampled.
        if (made && present == nullptr && GetGraphicsCaps().d3d11FeatureLevelIndex >= 3)
        {
            const D3D11_SRV_DIMENSION dimension = stereo ? D3D11_SRV_DIMENSION_TEXTURE2DARRAY
                : holder.samples > 1 ? D3D11_SRV_DIMENSION_TEXTURE2DMS : D3D11_SRV_DIMENSION_TEXTURE2D;
            const D3D11_SHADER_RESOURCE_VIEW_DESC desc = {gBackBufferFormat, dimension, 0, 1, static_cast<UINT>(stereo ? eye : 0), 1};
            made = SUCCEEDED(device->CreateShaderResourceView(buffer, &desc, &holder.srv));
            SetD3D11DebugName(holder.srv, Format("SwapChain-BackBuffer-SRV-%dx%d", holder.width, holder.height).c_str());
        }
        // An eye of its own renders into a texture of its own.
        if (made && present != nullptr)
            made = MakeIntermediateSurface(*EyeColor(eye));
    }
    // A frame of another size that is multisampled is resolved first, one eye after the other.
    const bool sizeDiffers = m_PresentColor != nullptr &&
                             (m_PresentColor->width != m_BackBufferColor->width || m_PresentColor->height != m_BackBufferColor->height);
    if (made && sizeDiffers && m_BackBufferColor->samples > 1)
    {
        m_ResolveColor = AllocRenderSurface(true);
        m_ResolveColor->width = m_BackBufferColor->width;
        m_ResolveColor->height = m_BackBufferColor->height;
        m_ResolveColor->samples = 1;
        m_ResolveColor->flags = m_BackBufferColor->flags;
        made = MakeIntermediateSurface(*m_ResolveColor);
    }
    for (int eye = 0; eye < m_EyeCount && made; ++eye)
    {
        RenderSurfaceD3D11& depth = *static_cast<RenderSurfaceD3D11*>(EyeDepth(eye));
        depth.width = EyeColor(eye)->width;
        depth.height = EyeColor(eye)->height;
        depth.samples = EyeColor(eye)->samples;
        depth.dim = kTexDim2D;
        made = CreateDepthRenderSurfacePlatform(&depth, kDepthFormat24);
        depth.backBuffer = true;
    }
    // Any failed step above ends here, so a half-built set of surfaces is not left behind.
    if (!made)
    {
        ErrorString(Format("d3d11: the back buffer's views of %dx%d could not be made", m_BackBufferColor->width, m_BackBufferColor->height).c_str());
        ReleaseBackBuffers();
        return false;
    }
    BindEyeZero();
    // Pairs with the release of the timer queries in ReleaseBackBuffers.
    if (GetGraphicsCaps().hasTimerQuery)
        m_TimerQueries.RecreateQueries();
    return true;
}

void D3D11GfxDevice::BindEyeZero()
{
    m_ActiveEye = 0;
    RenderSurfaceBase* target = m_BackBufferColor;
    BindRenderTargets(1, &target, m_BackBufferDepth, 0, -1, true);
}

void D3D11GfxDevice::SetStereoTarget(int eye)
{
    // An eye with no surface is reported and the current target and m_ActiveEye stay as they were.
    RenderSurfaceBase* color = EyeColor(eye);
    if (color == nullptr)
    {
        ErrorString(Format("d3d11: no eye %d to render into; the back buffer has %d", eye, m_EyeCount).c_str());
        return;
    }
    m_ActiveEye = eye;
    BindRenderTargets(1, &color, EyeDepth(eye), 0, -1, true);
}

// Needs a present surface, which holds for its one caller. The first eye's sizes serve both eyes,
// as SetVideoMode gives them the same ones.
RectInt D3D11GfxDevice::GetPresentRect() const
{
    // The frame keeps its shape: centred, touching two opposite sides of the window.
    const RenderSurfaceBase& frame = *m_BackBufferColor;
    const RenderSurfaceBase& window = *m_PresentColor;
    RectInt rect = {0, 0, window.width, window.height};
    // The two shapes are compared by cross products in 64 bits, which avoids both rounding and
    // overflow.
    const int64_t across = static_cast<int64_t>(window.width) * frame.height, down = static_cast<int64_t>(window.height) * frame.width;
    if (across > down)
    {
        // A 1024x768 frame in a 1920x1080 window gives a width of 1440 and x = 240. In a window
        // 1921 wide, x is still 240 and the width becomes 1441, so the bars on both sides stay
        // equal.
        rect.width = static_cast<int>((static_cast<int64_t>(window.height) * frame.width + frame.height / 2) / frame.height);
        rect.x = (window.width - rect.width) / 2;
        rect.width = window.width - 2 * rect.x;
    }
    else if (across < down)
    {
        // A 1920x1080 frame in a 1280x1024 window gives a height of 720 and y = 152.
        rect.height = static_cast<int>((static_cast<int64_t>(window.width) * frame.height + frame.width / 2) / frame.width);
        rect.y = (window.height - rect.height) / 2;
        rect.height = window.height - 2 * rect.y;
    }
    return rect;
}

void D3D11GfxDevice::PresentEye(int eye)
{
    const RenderSurfaceD3D11& frame = *static_cast<RenderSurfaceD3D11*>(EyeColor(eye));
    const RenderSurfaceD3D11& window = *static_cast<RenderSurfaceD3D11*>(EyePresent(eye));
    ID3D11DeviceContext* context = GetD3D11Context();
    // An eye whose objects are not there is skipped rather than drawn from null.
    if (context == nullptr || frame.texture == nullptr || window.texture == nullptr || window.viewCount == 0)
        return;
    if (frame.samples <= 1)
    {
        ScaleIntoWindow(frame, window);
        return;
    }
    // The samples' mean: into the frame-sized copy to be scaled, or straight into the eye's slice.
    const bool sRGB = (frame.flags & kSurfaceD3D11SRGB) != 0 && GetGraphicsCaps().d3d11FeatureLevelIndex >= 3;
    const DXGI_FORMAT format = GetD3D11RenderTextureViewFormat(frame.format, sRGB);
    if (m_ResolveColor == nullptr)
    {
        // The buffer has one mip level, so the subresource number is just the slice: 1 for the
        // right eye. A resolve cannot scale, which is why this path needs frame and window of
        // equal size.
        context->ResolveSubresource(window.texture, static_cast<UINT>(m_EyeCount == 2 ? eye : 0), frame.texture, 0, format);
        return;
    }
    const RenderSurfaceD3D11& resolve = *static_cast<RenderSurfaceD3D11*>(m_ResolveColor);
    context->ResolveSubresource(resolve.texture, 0, frame.texture, 0, format);
    ScaleIntoWindow(resolve, window);
}

void D3D11GfxDevice::ScaleIntoWindow(const RenderSurfaceD3D11& source, const RenderSurfaceD3D11& window)
{
    const RectInt rect = GetPresentRect();
    // The viewport limits the draw to the centred rectangle, and the bars around it are not
    // touched.
    const D3D11_VIEWPORT viewport = {static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
                                     static_cast<float>(rect.height), 0.0f, 1.0f};
    m_PresentBlit.Draw(FindSurfaceView(window, 0), source.srv, m_Textures.GetBuiltinSamplerState(1), viewport);
    ForgetCopyStates();
}

// Runs after each blit, since a cache that still matched would skip a bind the next draw needs.
// Targets and the viewport are not covered here; PresentFrame restores those.
void D3D11GfxDevice::ForgetCopyStates()
{
    // The copy bound states, programs, geometry and a texture of its own: every cache forgets them.
    ResetInputAssemblerCache();
    m_InputSignature = nullptr;
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        m_Programs[stage] = nullptr;
        m_BoundShaders[stage] = nullptr;
    }
    m_CurrentBlend = nullptr;
    m_AppliedRasterizer = nullptr;
    m_AppliedDepthStencil = nullptr;
    // No real stencil reference is -1, so the next one differs and is applied.
    m_AppliedStencilRef = -1;
    m_Textures.InvalidateState();
    ForgetBoundTextures();
}

// Brings each eye into the window, presents the other displays and then the chain, limits the
// queued frames and last binds eye zero for the next frame.
void D3D11GfxDevice::PresentFrame()
{
    if (gSwapChain == nullptr)
        return;
    for (int eye = 0; eye < m_EyeCount; ++eye)
    {
        if (EyePresent(eye) != nullptr)
            PresentEye(eye);
    }
    // A headset that paces the frames presents them itself: the window does not wait for the display.
    PresentDisplays();
    // The headset is asked only when VR is active. If it paces, the interval becomes 0 and the
    // latency wait is skipped, so the window cannot slow the headset down.
    const bool headsetPaces = IsVRDeviceActive() && GetIVRDevice()->PacesFrames();
    gSwapChain->Present(headsetPaces ? 0u : static_cast<UINT>(gSyncInterval), 0);
    // Steps through the GPUs in turn, 0, 1, 0 for two; the lower bound of 1 avoids a modulo by
    // zero.
    m_CurrentGPUIndex = (m_CurrentGPUIndex + 1) % std::max(m_MultiGPUCount, 1);
    if (!headsetPaces)
        LimitFrameLatency();
    // Presenting a flip chain unbinds its buffer, and the blit had bound the window's view, so the
    // target is set again.
    BindEyeZero();
    // The blit replaced the viewport with its own rectangle, so the one in use before is put back.
    if (m_PresentColor != nullptr)
        SetViewport(m_Viewport);
}

// Marks the end of each frame with an event query and waits until no more than the allowed number
// are pending. A negative maximum turns the limit off; 0 waits for the frame just presented.
void D3D11GfxDevice::LimitFrameLatency()
{
    const int maximum = GetMaxBufferedFrames();
    ID3D11DeviceContext* context = GetD3D11Context();
    if (maximum < 0 || context == nullptr)
        return;
    const D3D11_QUERY_DESC desc = {D3D11_QUERY_EVENT, 0};
    ID3D11Query* query = nullptr;
    if (SUCCEEDED(GetD3D11Device()->CreateQuery(&desc, &query)))
    {
        context->End(query);
        m_PresentQueries.push_back(query);
    }
    // With a maximum of 2, the third frame waits for the first to finish on the GPU. A lowered
    // maximum drains several queries in one call.
    while (static_cast<int>(m_PresentQueries.size()) > maximum)
    {
        ID3D11Query* oldest = m_PresentQueries.front();
        // Each poll flushes the context; a failed poll gives up on the query.
        for (int poll = 0; poll < kMaxLatencyPolls && context->GetData(oldest, nullptr, 0, 0) == S_FALSE; ++poll)
            SleepMilliseconds(1);
        oldest->Release();
        m_PresentQueries.pop_front();
    }
}

// Shuts down in order of dependence: queries and views go before the surfaces that hold them, and
// the chain goes last. SetVideoMode can build everything again afterwards.
void D3D11GfxDevice::ReleaseSwapChainObjects()
{
    for (ID3D11Query* query : m_PresentQueries)
        query->Release();
    m_PresentQueries.clear();
    CloseDisplays();
    ReleaseBackBuffers();
    for (RenderSurfaceBase** surface : {&m_PresentColor, &m_RightColor, &m_RightDepth, &m_RightPresent})
        SetEyeSurface(*surface, false, true);
    m_EyeCount = 1;
    m_PresentBlit.Release();
    ReleaseSwapChain();
}
