/*
 * Owns the process's Direct3D 9 object and device, along with the surfaces the frame is drawn
 * into. InitializeD3D comes first and picks the adapter; InitializeOrResetD3DDevice then creates
 * the device, or resets the existing one for a new mode, and binds the main surfaces. When the
 * render size differs from the back buffer's, drawing goes to an offscreen surface that is
 * stretched into the swap chain's back buffer at present. A present that finds the device lost
 * sets a flag, which stops scenes and presents until HandleD3DDeviceLost brings the device back.
 */
#include "Runtime/GfxDevice/d3d/D3D9Context.h"

#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PluginDeviceEvents.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/d3d/D3D9Utils.h"
#include "Runtime/GfxDevice/d3d/GraphicsCapsD3D9.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
struct D3D9ContextState
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    UINT adapter = 0;
    D3DDISPLAYMODE desktopMode = {};
    D3DPRESENT_PARAMETERS presentParams = {};
    // The state of the device as it stands, not of the mode being asked for.
    bool windowed = true;
    HWND window = nullptr;
    bool offscreen = false;
    bool depthBound = true;
    D3DFORMAT depthBoundFormat = D3DFMT_D16;
    // Read by the main thread's validity check while the device's thread presents.
    std::atomic<bool> lost{false};
    bool insideScene = false;
    int renderWidth = 0, renderHeight = 0;
    int samples = 0;
    D3D9DeviceComboList combos;
    // Offscreen, mainColor is a render target of the render size and realBackBuffer is the swap
    // chain's surface. Otherwise mainColor is the swap chain's surface and realBackBuffer stays
    // null. resolveColor is made only offscreen with more than one sample.
    IDirect3DSurface9* mainColor = nullptr;
    IDirect3DSurface9* realBackBuffer = nullptr;
    IDirect3DSurface9* resolveColor = nullptr;
    IDirect3DSurface9* mainDepth = nullptr;
};

D3D9ContextState g;

// Reset fails while a swap chain or default-pool surface is still held, so both reset paths and
// the destroy path call this first.
void ReleaseBackBufferSurfaces()
{
    SafeRelease(g.resolveColor);
    SafeRelease(g.mainColor);
    SafeRelease(g.realBackBuffer);
    SafeRelease(g.mainDepth);
}

// The adapter the command line names ("adapter" N); 0 when it names none.
UINT RequestedAdapter()
{
    const TolvaStr value = GetFirstValueForARGV("adapter");
    if (value.empty())
        return 0;
    char* end = nullptr;
    const long adapter = std::strtol(value.c_str(), &end, 10);
    // The whole text must be a number of zero or more: "2" gives 2, while "2x" and "-1" give
    // adapter 0. InitializeD3D checks the result against the adapter count.
    return end != value.c_str() && *end == '\0' && adapter >= 0 ? static_cast<UINT>(adapter) : 0;
}

bool SetupBackBufferSurfaces()
{
    IDirect3DSurface9** swapChainSurface = g.offscreen ? &g.realBackBuffer : &g.mainColor;
    // Right after a create or reset, render target 0 is the swap chain's back buffer, so this has
    // to come before BindMainBackBuffer puts another surface there. The call adds a reference,
    // which ReleaseBackBufferSurfaces gives back.
    g.device->GetRenderTarget(0, swapChainSurface);
    if (g.offscreen)
    {
        const D3DMULTISAMPLE_TYPE samples = SampleCountToD3DMultisample(g.samples);
        g.device->CreateRenderTarget(g.renderWidth, g.renderHeight, g.presentParams.BackBufferFormat, samples, 0, 0,
                                     &g.mainColor, nullptr);
        // Multisampled colour is resolved into this single-sampled surface of the same size before
        // it is stretched into the window.
        if (g.samples > 1)
            g.device->CreateRenderTarget(g.renderWidth, g.renderHeight, g.presentParams.BackBufferFormat,
                                         D3DMULTISAMPLE_NONE, 0, 0, &g.resolveColor, nullptr);
    }
    if (g.mainColor == nullptr)
    {
        ErrorString("Failed to create D3D backbuffer");
        return false;
    }
    D3DSURFACE_DESC desc;
    g.mainColor->GetDesc(&desc);
    // Direct3D 9 needs depth and colour to agree in multisampling, so type and quality are read
    // from the colour surface in use.
    g.device->CreateDepthStencilSurface(g.renderWidth, g.renderHeight, g.depthBoundFormat, desc.MultiSampleType,
                                        desc.MultiSampleQuality, 1, &g.mainDepth, nullptr);
    BindMainBackBuffer();
    // The default after a create or reset depends on whether the device made its own depth
    // surface, so depth testing is switched on outright.
    g.device->SetRenderState(D3DRS_ZENABLE, 1);
    return true;
}

bool CreateDevice()
{
    UINT adapter = g.adapter;
    D3DDEVTYPE type = g.deviceType;
    const UINT count = g.d3d->GetAdapterCount();
    D3DADAPTER_IDENTIFIER9 last;
    std::memset(&last, 0, sizeof(last));
    if (count > 0 && g.d3d->GetAdapterIdentifier(count - 1, 0, &last) >= 0)
    {
        last.Description[sizeof(last.Description) - 1] = '\0';
        // An adapter with this text in its description, if it is the last one, takes the place of
        // the requested adapter and is used with the reference type.
        if (std::strstr(last.Description, "PerfHUD") != nullptr)
        {
            adapter = count - 1;
            type = D3DDEVTYPE_REF;
        }
    }
    D3DCAPS9 caps = {};
    g.d3d->GetDeviceCaps(adapter, type, &caps);
    // The low 16 bits hold the shader version, major then minor: 0xFFFE0200 gives 0x0200, which
    // passes the 1.1 minimum of 0x101.
    const bool hardware = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0 &&
                          (caps.VertexShaderVersion & 0xFFFFu) >= 0x101;
    DWORD flags = hardware ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    // Without this flag Direct3D 9 lowers the calling thread's floating-point precision to single,
    // which would also affect double arithmetic outside the renderer.
    flags |= D3DCREATE_FPU_PRESERVE;
    // The runtime may write to the parameters, so it gets a copy; the request stays intact for the
    // failure log and is replaced on success.
    D3DPRESENT_PARAMETERS params = g.presentParams;
    const HRESULT result = g.d3d->CreateDevice(adapter, type, g.window, flags, &params, &g.device);
    if (result < 0)
    {
        const D3DPRESENT_PARAMETERS& p = g.presentParams;
        printf_console("d3d: creation params: flags=%x swap=%i vsync=%x w=%i h=%i fmt=%i bbcount=%i dsformat=%i "
                       "pflags=%x\n",
                       flags, static_cast<int>(p.SwapEffect), p.PresentationInterval, p.BackBufferWidth,
                       p.BackBufferHeight, static_cast<int>(p.BackBufferFormat), p.BackBufferCount,
                       static_cast<int>(p.AutoDepthStencilFormat), p.Flags);
        printf_console("d3d: failed to create device [%s]\n", D3DHRESULTToString(result));
        g.device = nullptr;
        // A failed hardware device is reported to the caller, while a failed reference device goes
        // on to the error text below.
        if (type == D3DDEVTYPE_HAL)
            return false;
        winutils::AppendErrorText("Reference Rasterizer was requested but is not available.\nPlease make sure you "
                                  "have DirectX SDK installed.");
        winutils::ShowErrorTextAndExit("REFRAST not available");
    }
    g.presentParams = params;
    g.windowed = params.Windowed != 0;
    // GPU timing needs both the tick rate and the timestamps.
    const bool frequency = g.device->CreateQuery(D3DQUERYTYPE_TIMESTAMPFREQ, nullptr) != D3DERR_NOTAVAILABLE;
    // With a null output pointer CreateQuery tests for support and makes no query.
    GetGraphicsCaps().hasTimerQuery = frequency && g.device->CreateQuery(D3DQUERYTYPE_TIMESTAMP, nullptr) != D3DERR_NOTAVAILABLE;
    return true;
}

// A device lost during the reset is not a failure here: lostDuringReset is set and the answer is
// true. g.presentParams then still holds the new request, which ResetD3DDevice uses once the
// device can be reset.
bool ResetExistingDevice(bool& lostDuringReset)
{
    // An open scene is ended before the reset and begun again afterwards, unless the device was
    // lost.
    const bool wasInScene = g.insideScene;
    if (wasInScene)
    {
        g.device->EndScene();
        g.insideScene = false;
    }
    ReleaseBackBufferSurfaces();
    // Sent ahead of Reset, which gives plugins the chance to free default-pool resources that
    // would make it fail.
    SendPluginDeviceEvent(kGfxRendererD3D9, kTolvaGfxDeviceEventBeforeReset);
    D3DPRESENT_PARAMETERS params = g.presentParams;
    const HRESULT result = g.device->Reset(&params);
    if (result == D3DERR_DEVICELOST)
    {
        g.lost = true;
        lostDuringReset = true;
    }
    else if (result < 0)
    {
        ErrorString(Format("D3D device reset failed [%s]", D3DHRESULTToString(result)).c_str());
        return false;
    }
    else
        g.presentParams = params;
    SendPluginDeviceEvent(kGfxRendererD3D9, kTolvaGfxDeviceEventAfterReset);
    g.windowed = g.presentParams.Windowed != 0;
    if (wasInScene && !lostDuringReset)
    {
        g.device->BeginScene();
        g.insideScene = true;
    }
    return true;
}
}

bool InitializeD3D(D3DDEVTYPE type)
{
    g.deviceType = type;
    g.d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (g.d3d == nullptr)
    {
        printf_console("d3d: no 9.0c available\n");
        return false;
    }
    g.adapter = RequestedAdapter();
    // A number past the last adapter falls back to the first one.
    if (g.adapter >= g.d3d->GetAdapterCount())
        g.adapter = 0;
    D3DDISPLAYMODE mode;
    const HRESULT result = g.d3d->GetAdapterDisplayMode(g.adapter, &mode);
    if (result < 0)
    {
        printf_console("d3d: failed to get adapter mode (adapter %d error 0x%08x)\n", static_cast<int>(g.adapter),
                       static_cast<unsigned>(result));
        SafeRelease(g.d3d);
        return false;
    }
    if (g.d3d->CheckDeviceType(g.adapter, type, mode.Format, mode.Format, 1) < 0)
    {
        printf_console("d3d: no support for this device type (accelerated/ref)\n");
        SafeRelease(g.d3d);
        return false;
    }
    g.desktopMode = mode;
    if (!EnumerateD3D9DeviceCombos(g.d3d, g.adapter, type, g.combos))
    {
        printf_console("d3d: no video modes available\n");
        return false;
    }
    return true;
}

void CleanupD3D()
{
    // The device goes before the Direct3D object that made it.
    DestroyD3DDevice();
    g.combos = D3D9DeviceComboList();
    SafeRelease(g.d3d);
    g.windowed = true;
    g.lost = false;
}

// Chooses the parameters, creates or resets the device, then makes the surfaces. True can also
// mean that the device was lost during the reset, which IsD3DDeviceLost tells; HandleD3DDeviceLost
// later rebuilds the surfaces from the sizes, format and samples stored here.
bool InitializeOrResetD3DDevice(HWND window, int backBufferWidth, int backBufferHeight, int renderWidth,
                                int renderHeight, int refreshRate, bool fullscreen, int vsyncCount, int antiAliasing,
                                D3D9BackBufferInfo& info)
{
    info = D3D9BackBufferInfo();
    info.samples = 0;
    if (g.d3d == nullptr)
    {
        ErrorString("d3d initialize: Direct3D is not initialized");
        return false;
    }
    // A render size of zero or less is raised to 1, while a back buffer size like that is refused
    // below.
    renderWidth = std::max(renderWidth, 1);
    renderHeight = std::max(renderHeight, 1);
    if (backBufferWidth <= 0 || backBufferHeight <= 0)
    {
        ErrorString(Format("d3d initialize: invalid back buffer size %dx%d", backBufferWidth, backBufferHeight).c_str());
        return false;
    }
    // In fullscreen the adapter reports the mode the device itself set, so the desktop mode is
    // read while windowed and otherwise kept from before.
    if (g.windowed)
    {
        D3DDISPLAYMODE mode;
        const HRESULT result = g.d3d->GetAdapterDisplayMode(g.adapter, &mode);
        if (result < 0)
        {
            printf_console("d3d initialize: failed to get adapter display mode [%s]\n", D3DHRESULTToString(result));
            return false;
        }
        g.desktopMode = mode;
    }
    D3DPRESENT_PARAMETERS& params = g.presentParams;
    std::memset(&params, 0, sizeof(params));
    params.BackBufferWidth = static_cast<UINT>(backBufferWidth);
    params.BackBufferHeight = static_cast<UINT>(backBufferHeight);
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = window;
    params.Windowed = fullscreen ? 0 : 1;
    params.FullScreen_RefreshRateInHz = fullscreen ? static_cast<UINT>(std::max(refreshRate, 0)) : 0;
    g.depthBound = true;
    // Done before samples is copied, so it turns antialiasing off for the offscreen surface too.
    if (fullscreen && GetD3D9Caps().buggyFullscreenAA)
        antiAliasing = 1;
    // A 1920x1080 back buffer with rendering at 1280x720 goes offscreen; equal sizes draw straight
    // into the swap chain.
    g.offscreen = backBufferWidth != renderWidth || backBufferHeight != renderHeight;
    const int samples = antiAliasing;
    ChooseD3DPresentParams(g.combos, renderWidth, renderHeight, g.desktopMode.Format, !fullscreen, vsyncCount,
                           g.offscreen ? 1 : antiAliasing, params);
    info.colorBytes = GetD3DFormatBits(params.BackBufferFormat) / 8;
    info.displayBytes = GetD3DFormatBits(g.desktopMode.Format) / 8;
    info.depthBytes = GetD3DFormatBits(params.AutoDepthStencilFormat) / 8;
    // The maskable types equal their sample count, so type 4 means 4 samples; for the nonmaskable
    // type the quality level is taken instead.
    info.samples = params.MultiSampleType == D3DMULTISAMPLE_NONMASKABLE ? static_cast<int>(params.MultiSampleQuality)
                                                                       : static_cast<int>(params.MultiSampleType);
    g.depthBoundFormat = params.AutoDepthStencilFormat;
    g.renderWidth = renderWidth;
    g.renderHeight = renderHeight;
    // The offscreen colour surface carries the requested samples; the swap chain never does then.
    g.samples = g.offscreen ? (samples > 1 ? static_cast<int>(SampleCountToD3DMultisample(samples)) : 0) : info.samples;

    bool lostDuringReset = false;
    if (g.device == nullptr)
    {
        if (!CreateDevice())
            return false;
    }
    else if (!ResetExistingDevice(lostDuringReset))
        return false;

    g.window = window;
    if (!lostDuringReset && !SetupBackBufferSurfaces())
        return true;
    if (g.offscreen && !lostDuringReset)
    {
        // SetupBackBufferSurfaces has just bound mainColor, so the clear reaches it, and the
        // stretch gives the real back buffer black instead of undefined pixels.
        g.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        g.device->StretchRect(g.mainColor, nullptr, g.realBackBuffer, nullptr, D3DTEXF_LINEAR);
    }
    return true;
}

void BindMainBackBuffer()
{
    if (g.device == nullptr || g.mainColor == nullptr)
        return;
    g.device->SetRenderTarget(0, g.mainColor);
    // Extra targets left from earlier drawing would otherwise stay bound beside the main colour
    // surface.
    for (DWORD i = 1; i < 4; ++i)
        g.device->SetRenderTarget(i, nullptr);
    g.device->SetDepthStencilSurface(g.mainDepth);
    g.depthBound = g.mainDepth != nullptr;
}

void BlitBackBufferToWindow(int x, int y, int width, int height)
{
    // realBackBuffer is null when drawing goes straight to the swap chain, so there is nothing to
    // copy then.
    if (g.mainColor == nullptr || g.realBackBuffer == nullptr)
        return;
    IDirect3DSurface9* source = g.mainColor;
    if (g.samples > 1 && g.resolveColor != nullptr)
    {
        // Both surfaces have the render size, so this copy resolves the samples without scaling;
        // the linear copy below does the scaling.
        g.device->StretchRect(g.mainColor, nullptr, g.resolveColor, nullptr, D3DTEXF_POINT);
        source = g.resolveColor;
    }
    // RECT takes edges, not sizes: 640 by 480 at (10, 20) becomes {10, 20, 650, 500}.
    const RECT dest = {x, y, x + width, y + height};
    g.device->StretchRect(source, nullptr, g.realBackBuffer, &dest, D3DTEXF_LINEAR);
}

bool PresentD3DFrame(int x, int y, int width, int height)
{
    if (g.device == nullptr || g.lost)
        return false;
    BlitBackBufferToWindow(x, y, width, height);
    const HRESULT result = g.device->Present(nullptr, nullptr, nullptr, nullptr);
    // These two results mark the device lost; another failure leaves the answer true.
    if (result == D3DERR_DEVICELOST || result == D3DERR_DRIVERINTERNALERROR)
        g.lost = true;
    return !g.lost;
}

// Resets with the parameters last chosen. The device must exist, which HandleD3DDeviceLost checks,
// and default-pool resources held elsewhere must be released beforehand or Reset fails. Clearing
// the lost flag is left to the caller.
bool ResetD3DDevice()
{
    printf_console("ResetD3DDevice\n");
    ReleaseBackBufferSurfaces();
    printf_console("dev->Reset\n");
    SendPluginDeviceEvent(kGfxRendererD3D9, kTolvaGfxDeviceEventBeforeReset);
    D3DPRESENT_PARAMETERS params = g.presentParams;
    const HRESULT result = g.device->Reset(&params);
    if (result == D3DERR_DEVICELOST)
    {
        printf_console("set device to lost\n");
        g.lost = true;
        return false;
    }
    if (result < 0)
    {
        ErrorString(Format("D3D device reset failed [%s]", D3DHRESULTToString(result)).c_str());
        return false;
    }
    g.presentParams = params;
    SendPluginDeviceEvent(kGfxRendererD3D9, kTolvaGfxDeviceEventAfterReset);
    SetupBackBufferSurfaces();
    g.windowed = params.Windowed != 0;
    return true;
}

bool HandleD3DDeviceLost()
{
    printf_console("HandleD3DDeviceLost\n");
    if (g.device == nullptr)
        return false;
    // Still lost means the caller has to try again later, not reset means Reset can now be
    // attempted, and success clears the flag without a reset.
    const HRESULT result = g.device->TestCooperativeLevel();
    if (result == D3DERR_DEVICELOST)
    {
        printf_console("  HandleD3DDeviceLost: still lost\n");
        return false;
    }
    if (result == D3DERR_DEVICENOTRESET)
    {
        printf_console("  HandleD3DDeviceLost: needs reset, doing it\n");
        printf_console("FullResetD3DDevice\n");
        if (!ResetD3DDevice())
            return false;
        g.lost = false;
    }
    else if (result < 0)
        return false;
    printf_console("D3Dwindow device not lost anymore\n");
    g.lost = false;
    return true;
}

// Keeps the Direct3D object and the combos, so InitializeOrResetD3DDevice can make a new device
// without another InitializeD3D.
void DestroyD3DDevice()
{
    if (g.device == nullptr)
        return;
    ReleaseBackBufferSurfaces();
    SafeRelease(g.device);
    g.window = nullptr;
    g.insideScene = false;
}

bool BeginD3DScene()
{
    // BeginScene is reached only with a device that is neither lost nor in a scene; if it fails,
    // the flag stays false and no EndScene is owed.
    if (g.device == nullptr || g.lost || g.insideScene || g.device->BeginScene() < 0)
        return false;
    g.insideScene = true;
    return true;
}

void EndD3DScene()
{
    if (g.device != nullptr && g.insideScene)
        g.device->EndScene();
    g.insideScene = false;
}

bool IsD3DInsideScene() { return g.insideScene; }
bool IsD3DDeviceLost() { return g.lost; }
// Has the effect of a present that found the device lost: scenes and presents stop until
// HandleD3DDeviceLost succeeds.
void MarkD3DDeviceLost() { g.lost = true; }
IDirect3DDevice9* GetD3DDevice() { return g.device; }
IDirect3D9* GetD3DObject() { return g.d3d; }
const D3D9DeviceComboList& GetD3DDeviceCombos() { return g.combos; }
D3DFORMAT GetD3DAdapterFormat() { return g.combos.adapterFormat; }
UINT GetD3DAdapter() { return g.adapter; }
D3DDEVTYPE GetD3DDeviceType() { return g.deviceType; }
const D3DPRESENT_PARAMETERS& GetD3DPresentParams() { return g.presentParams; }
// Returned without an added reference; a reset or destroy releases the surface, so ask again
// instead of keeping the pointer.
IDirect3DSurface9* GetD3DMainColorSurface() { return g.mainColor; }
IDirect3DSurface9* GetD3DMainDepthSurface() { return g.mainDepth; }
bool IsD3DUsingOffscreenBackBuffer() { return g.offscreen; }
