/*
 * Opens a popup window with an additional swap chain for a secondary display, lets rendering be
 * aimed at it and presents it along with the frame. The state lives in m_Displays, indexed by
 * display number: an entry with a window but no swap chain is waiting for its chain to be rebuilt.
 * Activation fills an entry, a device reset takes the chain and its surfaces but leaves the
 * window, and recreation fills the gap. Teardown releases the chains before it destroys the
 * windows they present to.
 */
#include "Runtime/GfxDevice/d3d/GfxDeviceD3D9.h"

#include "External/Win32/Window.h"
#include "PlatformDependent/Win/Displays.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/GfxDevice/d3d/D3D9Context.h"
#include "Runtime/GfxDevice/d3d/D3D9DeviceCombos.h"
#include "Runtime/GfxDevice/d3d/D3D9Utils.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

#include <cstring>

namespace
{
const WCHAR kDisplayWindowClass[] = u"TolvaWndClass";
const WCHAR kDisplayWindowTitle[] = u"Tolva Secondary Display";
}

bool D3D9GfxDevice::ActivateDisplay(int index)
{
    DisplayInfo* info = GetDisplayInfo(index);
    if (info == nullptr || index == 0 || !info->valid || GetD3DDevice() == nullptr)
        return false;
    // The vector only grows here, and it must do so before the reference below is taken, since a
    // resize can move the entries.
    if (m_Displays.size() < static_cast<size_t>(GetDisplayCount()))
        m_Displays.resize(static_cast<size_t>(GetDisplayCount()));
    D3D9DisplayEntry& entry = m_Displays[static_cast<size_t>(index)];
    // A display that already has its window is refused, so a second activation returns false
    // rather than true.
    if (entry.window != nullptr)
        return false;
    // A rendering size of zero or less falls back to the native one, for width and height
    // separately: 0 x 720 on a 1920 x 1080 display gives 1920 x 720.
    entry.width = info->renderingWidth > 0 ? info->renderingWidth : info->nativeWidth;
    entry.height = info->renderingHeight > 0 ? info->renderingHeight : info->nativeHeight;
    entry.window = CreateWindowExW(0, kDisplayWindowClass, kDisplayWindowTitle, WS_POPUP | WS_VISIBLE, info->left, info->top,
                                   entry.width, entry.height, nullptr, nullptr, winutils::GetInstanceHandle(), nullptr);
    if (entry.window == nullptr)
    {
        ErrorString("d3d: the window of a secondary display could not be made");
        return false;
    }
    if (!CreateDisplaySwapChain(index, entry))
    {
        DestroyWindow(entry.window);
        // Clearing the entry drops the dead window handle; otherwise a later attempt would be
        // refused as already active.
        entry = D3D9DisplayEntry();
        return false;
    }
    // The display table learns of the window only once the swap chain exists, so a failed
    // activation leaves it untouched.
    info->window = entry.window;
    info->active = 1;
    ShowWindow(entry.window, SW_SHOW);
    UpdateWindow(entry.window);
    return true;
}

bool D3D9GfxDevice::CreateDisplaySwapChain(int index, D3D9DisplayEntry& entry)
{
    IDirect3D9* d3d = GetD3DObject();
    IDirect3DDevice9* device = GetD3DDevice();
    D3DDISPLAYMODE mode = {};
    // The display index doubles as the adapter ordinal while the adapter count covers it. With a
    // single adapter, display 1 takes its mode from the adapter of the device instead.
    const UINT adapter = d3d != nullptr && static_cast<UINT>(index) < d3d->GetAdapterCount() ? static_cast<UINT>(index) : GetD3DAdapter();
    if (device == nullptr || d3d == nullptr || d3d->GetAdapterDisplayMode(adapter, &mode) < 0)
        return false;
    D3DPRESENT_PARAMETERS params;
    std::memset(&params, 0, sizeof(params));
    params.BackBufferWidth = static_cast<UINT>(entry.width);
    params.BackBufferHeight = static_cast<UINT>(entry.height);
    params.BackBufferCount = 1;
    params.BackBufferFormat = D3DFMT_A8R8G8B8;
    params.Windowed = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = entry.window;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ChooseD3DPresentParams(GetD3DDeviceCombos(), entry.width, entry.height, mode.Format, true, 0, 0, params);
    // This has to follow ChooseD3DPresentParams, which is given the whole structure; the depth
    // surface is made separately below.
    params.EnableAutoDepthStencil = 0;
    const HRESULT result = device->CreateAdditionalSwapChain(&params, &entry.swapChain);
    IDirect3DSurface9* backBuffer = nullptr;
    // The test of result comes first, so a chain that was not created is never asked for its back
    // buffer.
    if (result < 0 || entry.swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer) < 0)
    {
        ErrorString(Format("d3d: the swap chain of a %dx%d secondary display could not be made [%s]", entry.width, entry.height,
                           D3DHRESULTToString(result)).c_str());
        SafeRelease(entry.swapChain);
        return false;
    }
    RenderSurfaceD3D9* color = static_cast<RenderSurfaceD3D9*>(AllocRenderSurface(true));
    color->width = entry.width;
    color->height = entry.height;
    color->samples = 1;
    color->depth = 1;
    color->dim = kTexDim2D;
    color->colorSurface = true;
    color->backBuffer = true;
    color->m_Surface = backBuffer;
    // The swap chain keeps its back buffer alive for as long as the record lives.
    backBuffer->Release();
    entry.color = color;
    // The depth surface follows the sample type chosen for the chain; D3DMULTISAMPLE_NONE is 0 and
    // is raised to 1 sample.
    entry.depth = CreateRenderDepthSurface(0, entry.width, entry.height, std::max(static_cast<int>(params.MultiSampleType), 1), kTexDim2D,
                                           kDepthFormat24, 0);
    // A valid handle is not enough, because a record can exist with its creation marked as failed.
    const bool made = entry.depth.IsValid() && (entry.depth.object->flags & RenderSurfaceBase::kFlagCreationFailed) == 0;
    if (!made)
    {
        DestroyRenderSurface(entry.depth);
        DeallocRenderSurface(entry.color);
        entry.color = nullptr;
        SafeRelease(entry.swapChain);
    }
    return made;
}

bool D3D9GfxDevice::SetDisplayTarget(int index)
{
    // Display 0 is the main window's back buffer.
    if (index == 0)
    {
        BindBackBuffer();
        SetViewport(RectInt(0, 0, m_BackBufferColor->width, m_BackBufferColor->height));
        return true;
    }
    if (index < 0 || static_cast<size_t>(index) >= m_Displays.size() || m_Displays[static_cast<size_t>(index)].swapChain == nullptr)
        return false;
    const D3D9DisplayEntry& entry = m_Displays[static_cast<size_t>(index)];
    GfxRenderTargetSetup setup;
    setup.color[0] = RenderSurfaceHandle(entry.color);
    setup.depth = entry.depth;
    SetRenderTargets(setup);
    SetViewport(RectInt(0, 0, entry.width, entry.height));
    SetInvertProjectionMatrix(false);
    return true;
}

void D3D9GfxDevice::PresentDisplays()
{
    bool presented = false;
    for (D3D9DisplayEntry& entry : m_Displays)
    {
        // The loss is checked again for each entry: once one present reports it, the remaining
        // displays are skipped.
        if (entry.swapChain == nullptr || IsD3DDeviceLost())
            continue;
        const HRESULT result = entry.swapChain->Present(nullptr, nullptr, nullptr, nullptr, 0);
        if (result == D3DERR_DEVICELOST || result == D3DERR_DRIVERINTERNALERROR)
            MarkD3DDeviceLost();
        else
            LimitFrameLatency();
        presented = true;
    }
    // Rendering may still be aimed at a display, so the next frame is started on the main back
    // buffer.
    if (presented && !IsD3DDeviceLost())
        BindBackBuffer();
}

void D3D9GfxDevice::ReleaseDisplaySwapChains()
{
    for (D3D9DisplayEntry& entry : m_Displays)
    {
        if (entry.swapChain == nullptr)
            continue;
        // Surfaces that are still bound must be unbound before their records are freed, or the
        // active handles would dangle. The null check keeps an entry without colour from matching
        // an empty colour slot.
        bool active = entry.depth.object == m_ActiveDepth.object;
        for (const RenderSurfaceHandle& color : m_ActiveColor)
            active = active || (entry.color != nullptr && color.object == entry.color);
        if (active)
            BindBackBuffer();
        DestroyRenderSurface(entry.depth);
        DeallocRenderSurface(entry.color);
        entry.color = nullptr;
        SafeRelease(entry.swapChain);
    }
}

void D3D9GfxDevice::RecreateDisplaySwapChains()
{
    for (size_t index = 0; index < m_Displays.size(); ++index)
    {
        D3D9DisplayEntry& entry = m_Displays[index];
        // A failed rebuild leaves the entry as it was, so SetDisplayTarget refuses the display and
        // the next recreation tries again.
        if (entry.window != nullptr && entry.swapChain == nullptr)
            CreateDisplaySwapChain(static_cast<int>(index), entry);
    }
}

void D3D9GfxDevice::DestroyDisplays()
{
    ReleaseDisplaySwapChains();
    for (size_t index = 0; index < m_Displays.size(); ++index)
    {
        if (m_Displays[index].window == nullptr)
            continue;
        if (DisplayInfo* info = GetDisplayInfo(static_cast<int>(index)))
        {
            // The handle is cleared only if it is still the one this device put there.
            if (info->window == m_Displays[index].window)
                info->window = nullptr;
            info->active = 0;
        }
        DestroyWindow(m_Displays[index].window);
    }
    m_Displays.clear();
}
