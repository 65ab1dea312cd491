/*
 * Drives the life of a frame and of the device: presenting with a limit on queued frames, recovery
 * from a lost device, changes of video mode, and reading or grabbing the render target. Recovery
 * and mode changes share one pattern: ResetDynamicResources lets go of what would block a reset,
 * the device is reset, then timer queries and display swap chains are rebuilt and the back buffer
 * is bound. Pixel reads go through ReadTargetRows, which hands rows to a callback that converts
 * them.
 */
#include "Runtime/GfxDevice/d3d/GfxDeviceD3D9.h"

#include "Runtime/GfxDevice/d3d/CreateD3D9GfxDevice.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PluginDeviceEvents.h"
#include "Runtime/GfxDevice/d3d/D3D9Context.h"
#include "Runtime/GfxDevice/d3d/D3D9Readback.h"
#include "Runtime/GfxDevice/d3d/D3D9Utils.h"
#include "Runtime/GfxDevice/d3d/GraphicsCapsD3D9.h"
#include "Runtime/GfxDevice/opengl/ReadbackGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
// With a sleep of 1 ms between polls, a query that never completes holds the frame for about a
// second or somewhat longer, and not forever.
const int kMaxLatencyPolls = 1000;
// One hook serves all devices of the process; null selects the real sleep.
D3D9GfxDevice::SleepFunc gPresentSleep = nullptr;

void SleepMilliseconds(int milliseconds)
{
    if (gPresentSleep != nullptr)
        gPresentSleep(milliseconds);
    else
        Thread::Sleep(milliseconds / 1000.0);
}

D3D9GfxDevice* AsD3D9(GfxDevice& device)
{
    // The renderer is checked before the downcast, which has no check of its own.
    D3D9GfxDevice* d3d9 = device.GetRenderer() == kGfxRendererD3D9 ? static_cast<D3D9GfxDevice*>(&device) : nullptr;
    if (d3d9 == nullptr)
        ErrorString("d3d: the video mode needs the Direct3D 9 device");
    return d3d9;
}
}

void D3D9GfxDevice::SetPresentSleep(SleepFunc sleep)
{
    gPresentSleep = sleep;
}

void D3D9GfxDevice::PresentFrame()
{
    if (IsD3DDeviceLost() || GetD3DDevice() == nullptr)
        return;
    // Direct3D 9 presents must happen outside a scene, so the scene is closed before the displays
    // and the main window are presented.
    EndD3DScene();
    PresentDisplays();
    // PresentDisplays can itself find the device lost, hence the second check.
    if (IsD3DDeviceLost() || !PresentD3DFrame(m_WindowRect.x, m_WindowRect.y, m_WindowRect.width, m_WindowRect.height))
        return;
    LimitFrameLatency();
}

// Holds the CPU back by queuing an event query after a present and waiting for the oldest ones
// while more than the maximum are pending. With a maximum of 2, the third query makes the call
// wait for the first. A maximum of 0 waits for the query just issued, and a negative one turns the
// limit off.
void D3D9GfxDevice::LimitFrameLatency()
{
    const int maximum = GetMaxBufferedFrames();
    IDirect3DDevice9* device = GetD3DDevice();
    if (maximum < 0 || device == nullptr)
        return;
    IDirect3DQuery9* query = nullptr;
    if (device->CreateQuery(D3DQUERYTYPE_EVENT, &query) >= 0 && query != nullptr)
    {
        if (query->Issue(D3DISSUE_END) >= 0)
            m_FrameEventQueries.push_back(query);
        else
            query->Release();
    }
    while (static_cast<int>(m_FrameEventQueries.size()) > maximum)
    {
        IDirect3DQuery9* oldest = m_FrameEventQueries.front();
        // S_FALSE means the GPU has not reached the event yet. Any other result ends the wait,
        // errors included, so a lost device does not use up the polls. The flush sends the queued
        // commands on, without which the event might never be reached.
        for (int poll = 0; poll < kMaxLatencyPolls && oldest->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE; ++poll)
            SleepMilliseconds(1);
        oldest->Release();
        m_FrameEventQueries.pop_front();
    }
}

void D3D9GfxDevice::ReleaseFrameQueries()
{
    // The queries are dropped without waiting for them, since they only serve to pace frames.
    for (IDirect3DQuery9* query : m_FrameEventQueries)
        query->Release();
    m_FrameEventQueries.clear();
}

// Frees what a Direct3D 9 reset does not tolerate, such as default-pool buffers, queries and
// additional swap chains. A successful reset must be followed by RecreateQueries and
// RecreateDisplaySwapChains, as both callers do.
void D3D9GfxDevice::ResetDynamicResources()
{
    // Whoever keeps dynamic geometry of its own lets go of it first.
    GetReleaseDynamicResourcesCallbacks().Invoke();
    DeleteDynamicVBO();
    ReleaseFrameQueries();
    ReleaseDynamicBuffers();
    m_TimerQueries.ReleaseQueries();
    ReleaseDisplaySwapChains();
}

GfxTimerQuery* D3D9GfxDevice::CreateTimerQuery()
{
    // Callers have to expect null where the graphics caps report no timer queries.
    return GetGraphicsCaps().hasTimerQuery ? new D3D9TimerQuery(&m_TimerQueries) : nullptr;
}

void D3D9GfxDevice::BeginTimerQueries()
{
    if (GetGraphicsCaps().hasTimerQuery)
        m_TimerQueries.BeginFrame();
}

void D3D9GfxDevice::EndTimerQueries()
{
    if (GetGraphicsCaps().hasTimerQuery)
        m_TimerQueries.EndFrame();
}

bool D3D9GfxDevice::HandleInvalidState()
{
    // Resources are reloaded only from the main thread; on another thread that step is left out
    // and the recovery goes on.
    if (Thread::CurrentThreadIsMainThread())
        ReloadGfxResources(1);
    ResetDynamicResources();
    const bool restored = HandleD3DDeviceLost();
    // Cached state is dropped whether or not the device came back, since it can no longer be
    // relied on to match the device.
    InvalidateState();
    // On failure the queries and display chains stay released and the display windows stay open,
    // so a later successful call can rebuild them.
    if (restored)
    {
        m_TimerQueries.RecreateQueries();
        RecreateDisplaySwapChains();
        BindBackBuffer();
    }
    return restored;
}

// Returns render target 0, or a resolved copy if it is multisampled, with desc describing the
// surface returned. The caller owns one reference and must release it; null means there is nothing
// to release.
IDirect3DSurface9* D3D9GfxDevice::GetReadableTarget(D3DSURFACE_DESC& desc)
{
    IDirect3DDevice9* device = GetD3DDevice();
    IDirect3DSurface9* target = nullptr;
    if (device == nullptr || device->GetRenderTarget(0, &target) < 0 || target == nullptr)
        return nullptr;
    target->GetDesc(&desc);
    if (desc.MultiSampleType == D3DMULTISAMPLE_NONE)
        return target;
    IDirect3DSurface9* resolved = nullptr;
    // GetRenderTargetData cannot read a multisampled surface, so the samples are first resolved
    // into a plain target of the same size and format.
    if (device->CreateRenderTarget(desc.Width, desc.Height, desc.Format, D3DMULTISAMPLE_NONE, 0, 0, &resolved, nullptr) < 0 ||
        device->StretchRect(target, nullptr, resolved, nullptr, D3DTEXF_NONE) < 0)
    {
        SafeRelease(resolved);
        target->Release();
        return nullptr;
    }
    target->Release();
    resolved->GetDesc(&desc);
    return resolved;
}

template <class RowFunc>
bool D3D9GfxDevice::ReadTargetRows(int left, int bottom, int width, int height, D3DFORMAT& format, RowFunc row)
{
    IDirect3DDevice9* device = GetD3DDevice();
    D3DSURFACE_DESC desc;
    IDirect3DSurface9* target = GetReadableTarget(desc);
    if (target == nullptr)
        return false;
    const int targetWidth = static_cast<int>(desc.Width), targetHeight = static_cast<int>(desc.Height);
    // Subtracting the size from the target avoids an overflowing sum: with a target 640 wide and a
    // width of 100, left may be at most 540.
    if (width <= 0 || height <= 0 || left < 0 || bottom < 0 || left > targetWidth - width || bottom > targetHeight - height)
    {
        ErrorString(Format("Trying to read pixel out of bounds, reading (%d, %d, %d, %d) from (%d, %d)", left, bottom, width, height,
                           targetWidth, targetHeight).c_str());
        target->Release();
        return false;
    }
    // The row callbacks capture format by reference, so it has to be set before the first row is
    // delivered.
    format = desc.Format;
    if (GetD3D9ReadbackPixelBytes(format) == 0)
    {
        target->Release();
        return false;
    }
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData copies whole surfaces of equal size and format, so the copy matches the
    // full target and only the wanted part is locked.
    bool read = device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr) >= 0 &&
                device->GetRenderTargetData(target, copy) >= 0;
    // Callers measure from the bottom, Direct3D from the top. In a target 480 high, bottom 0 and
    // height 100 become rows 380 to 480.
    const RECT rect = {left, targetHeight - bottom - height, left + width, targetHeight - bottom};
    D3DLOCKED_RECT locked = {};
    read = read && copy->LockRect(&locked, &rect, D3DLOCK_READONLY) >= 0;
    if (read)
    {
        // Row 0 is the topmost of the rectangle, and pBits already points at its left edge. Rows
        // are Pitch bytes apart, which can exceed their pixel data.
        for (int y = 0; y < height; ++y)
            row(y, static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch);
        copy->UnlockRect();
    }
    SafeRelease(copy);
    target->Release();
    return read;
}

bool D3D9GfxDevice::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (rgba32 == nullptr)
        return false;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    return ReadTargetRows(left, bottom, width, height, format, [&](int row, const uint8_t* in) {
        // The output is stored bottom row first: of 480 rows, row 0 goes to row 479. The buffer
        // must hold width x height x 4 bytes.
        uint8_t* out = rgba32 + static_cast<size_t>(height - 1 - row) * width * 4;
        const int bytes = GetD3D9ReadbackPixelBytes(format);
        for (int x = 0; x < width; ++x)
            ConvertD3D9PixelToRGBA(format, in + x * bytes, out + x * 4);
    });
}

bool D3D9GfxDevice::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    const ImageViewAccessGLES access = GetImageViewAccessGLES();
    GLImageView view = {};
    if (access == nullptr || !access(image, view) || view.data == nullptr)
        return false;
    // ARGB32 (5) and RGB24 (3) take the colour surfaces.
    const int bytesPerPixel = view.format == 5 ? 4 : view.format == 3 ? 3 : 0;
    if (bytesPerPixel == 0)
        return false;
    // An empty size passes this check but is refused by ReadTargetRows.
    if (destX < 0 || destY < 0 || width < 0 || height < 0 || destX > view.width - width || destY > view.height - height)
    {
        ErrorString(Format("Trying to write pixels out of bounds, writing %dx%d at (%d, %d) into (%d, %d)", width, height, destX, destY,
                           view.width, view.height).c_str());
        return false;
    }
    D3DFORMAT format = D3DFMT_UNKNOWN;
    return ReadTargetRows(left, bottom, width, height, format, [&](int row, const uint8_t* in) {
        // The image is also filled from the bottom up: with destY 10 and height 4, the topmost row
        // read lands in image row 13.
        uint8_t* out = view.data + static_cast<size_t>(destY + height - 1 - row) * view.rowBytes + static_cast<size_t>(destX) * bytesPerPixel;
        const int bytes = GetD3D9ReadbackPixelBytes(format);
        for (int x = 0; x < width; ++x)
        {
            uint8_t rgba[4];
            ConvertD3D9PixelToRGBA(format, in + x * bytes, rgba);
            uint8_t* pixel = out + x * bytesPerPixel;
            if (bytesPerPixel == 4)
            {
                // ARGB32 stores alpha first, so RGBA (10, 20, 30, 255) is written as 255, 10, 20,
                // 30.
                pixel[0] = rgba[3];
                pixel[1] = rgba[0];
                pixel[2] = rgba[1];
                pixel[3] = rgba[2];
            }
            else
            {
                pixel[0] = rgba[0];
                pixel[1] = rgba[1];
                pixel[2] = rgba[2];
            }
        }
    });
}

void D3D9GfxDevice::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height)
{
    IDirect3DDevice9* device = GetD3DDevice();
    const RenderSurfaceD3D9* destination = static_cast<const RenderSurfaceD3D9*>(color.object);
    if (device == nullptr || destination == nullptr || destination->m_Surface == nullptr)
        return;
    IDirect3DSurface9* target = nullptr;
    if (device->GetRenderTarget(0, &target) < 0 || target == nullptr)
        return;
    D3DSURFACE_DESC desc;
    target->GetDesc(&desc);
    const int targetWidth = static_cast<int>(desc.Width), targetHeight = static_cast<int>(desc.Height);
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x > targetWidth - width || y > targetHeight - height)
        ErrorString(Format("d3d: cannot grab (%d, %d, %d, %d) from a target of %dx%d", x, y, width, height, targetWidth, targetHeight).c_str());
    else
    {
        // The vertical origin is flipped as in ReadTargetRows. With no destination rectangle
        // given, the source fills the whole destination surface.
        const RECT source = {x, targetHeight - y - height, x + width, targetHeight - y};
        device->StretchRect(target, &source, destination->m_Surface, nullptr, D3DTEXF_NONE);
    }
    target->Release();
}

bool D3D9GfxDevice::ChangeVideoMode(HWND window, int backBufferWidth, int backBufferHeight, int renderWidth, int renderHeight,
                                    int refreshRate, bool fullscreen, int vsyncCount, int antiAliasing, const RectInt& windowRect)
{
    // A reset needs every default-pool object of the engine gone; they come back on their next use.
    if (GetD3DDevice() != nullptr)
    {
        if (Thread::CurrentThreadIsMainThread())
            ReloadGfxResources(1);
        ResetDynamicResources();
    }
    D3D9BackBufferInfo info;
    // If this fails, the objects released above stay released and the caller gets false.
    if (!InitializeOrResetD3DDevice(window, backBufferWidth, backBufferHeight, renderWidth, renderHeight, refreshRate, fullscreen,
                                    vsyncCount, antiAliasing, info))
        return false;
    // The back buffer records get the render size, at least 1 x 1, and the sample count reported
    // by the reset. This comes before the device is attached and the back buffer is bound.
    SetBackBufferSize(std::max(renderWidth, 1), std::max(renderHeight, 1), info.samples, windowRect);
    AttachD3DDevice();
    BindBackBuffer();
    m_TimerQueries.RecreateQueries();
    RecreateDisplaySwapChains();
    return true;
}

bool SetD3D9VideoMode(GfxDevice& device, HWND window, int backBufferWidth, int backBufferHeight, int renderWidth, int renderHeight,
                      int refreshRate, bool fullscreen, int vsyncCount, int antiAliasing)
{
    D3D9GfxDevice* d3d9 = AsD3D9(device);
    if (d3d9 == nullptr)
        return false;
    // No window position is passed in, so the rectangle starts at 0, 0 with the size of the back
    // buffer.
    const RectInt windowRect(0, 0, backBufferWidth, backBufferHeight);
    return d3d9->ChangeVideoMode(window, backBufferWidth, backBufferHeight, renderWidth, renderHeight, refreshRate, fullscreen,
                                 vsyncCount, antiAliasing, windowRect);
}

GfxDevice* CreateD3D9GfxDeviceImpl(bool forceReferenceRasterizer, HWND window, int width, int height)
{
    // Direct3D has to be up first, because the adapter choice below is read from it.
    if (!InitializeD3D(forceReferenceRasterizer ? D3DDEVTYPE_REF : D3DDEVTYPE_HAL))
        return nullptr;
    D3D9AdapterChoice adapter;
    adapter.d3d = GetD3DObject();
    adapter.adapter = GetD3DAdapter();
    adapter.deviceType = GetD3DDeviceType();
    adapter.adapterFormat = GetD3DAdapterFormat();
    // The caps are filled before the device object exists, so its methods can already consult them
    // during the first mode change.
    FillD3D9GraphicsCaps(adapter, GetGraphicsCaps(), GetD3D9Caps());
    D3D9GfxDevice* device = TOLVA_NEW_AS_ROOT(D3D9GfxDevice, kMemGfxDevice, "D3D9GfxDevice", "D3D9GfxDevice");
    if (!device->ChangeVideoMode(window, width, height, width, height, 0, false, 0, 0, RectInt(0, 0, width, height)))
    {
        TOLVA_DELETE(device, kMemGfxDevice);
        return nullptr;
    }
    // Plugins hear of the device only after its first mode change has succeeded.
    SendPluginDeviceEvent(kGfxRendererD3D9, kTolvaGfxDeviceEventInitialize);
    return device;
}
