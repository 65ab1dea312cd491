/*
 * Opens extra windows on secondary displays, each with its own swap chain, color surface and depth
 * surface, and directs rendering to them. ActivateDisplay fills an entry of m_Displays,
 * SetDisplayTarget binds that entry's surfaces, PresentDisplays shows the finished frames, and
 * CloseDisplay takes an entry apart. An entry counts as open while its window is not null, and
 * index 0 stands for the device's own back buffer, which has no entry to open here.
 * m_DisplayTarget remembers which display is being drawn, so closing that display has to reset it.
 */
#include "Runtime/GfxDevice/d3d11/D3D11GfxDevice.h"

#include "External/DXGI/DXGISwapChain.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/Displays.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/RenderSurfaceD3D11.h"
#include "Runtime/Math/ColorSpace.h"

#include <algorithm>

namespace
{
const WCHAR kPlayerWindowClassName[] = u"TolvaWndClass";
const WCHAR kSecondaryDisplayTitle[] = u"Tolva Secondary Display";

// Whether the machine's adapters, counted in order, have an output of that number.
bool HasOutput(int index)
{
    // The count runs on across adapters: with two outputs on the first adapter and one on the
    // second, index 2 is the second adapter's only output. A negative index matches nothing and
    // gives false.
    IDXGIFactory* factory = GetDXGIFactory();
    if (factory == nullptr)
        return false;
    int counted = 0;
    IDXGIAdapter* adapter = nullptr;
    for (UINT a = 0; factory->EnumAdapters(a, &adapter) == S_OK; ++a)
    {
        IDXGIOutput* output = nullptr;
        for (UINT o = 0; adapter->EnumOutputs(o, &output) == S_OK; ++o)
        {
            // Only the output's existence matters, so its reference goes back at once. The
            // adapter's reference is needed until its outputs are counted, and is released on both
            // ways out of the loop.
            output->Release();
            if (counted++ == index)
            {
                adapter->Release();
                return true;
            }
        }
        adapter->Release();
    }
    return false;
}

// Asks the D3D11 device for its DXGI interface and drops the reference straight away, since only
// the success of the query is wanted.
bool HasDXGIDevice()
{
    ID3D11Device* device = GetD3D11Device();
    IDXGIDevice* dxgi = nullptr;
    if (device == nullptr || FAILED(device->QueryInterface(IID_IDXGIDevice, reinterpret_cast<void**>(&dxgi))))
        return false;
    dxgi->Release();
    return true;
}
}

// Gives null for an index out of range and for a slot that is not open. The pointer points into
// m_Displays, so it must not be kept across an ActivateDisplay call, which may resize the vector.
const D3D11GfxDevice::DisplayEntry* D3D11GfxDevice::GetDisplay(int index) const
{
    return index >= 0 && index < static_cast<int>(m_Displays.size()) && m_Displays[static_cast<size_t>(index)].window != nullptr
               ? &m_Displays[static_cast<size_t>(index)]
               : nullptr;
}

// Returns true only when the display was opened by this call. Index 0, an unknown or invalid
// display and one that is already open all give false.
bool D3D11GfxDevice::ActivateDisplay(int index)
{
    DisplayInfo* display = GetDisplayInfo(index);
    if (index <= 0 || display == nullptr || !display->valid)
        return false;
    // The slots are made on first use, one per display, so that a display's index is also its
    // place in the vector. Resizing must come before the reference below is taken, as it may move
    // the entries.
    if (m_Displays.size() < static_cast<size_t>(GetDisplayCount()))
        m_Displays.resize(static_cast<size_t>(GetDisplayCount()), DisplayEntry());
    DisplayEntry& entry = m_Displays[static_cast<size_t>(index)];
    if (entry.window != nullptr || !HasOutput(index) || !HasDXGIDevice())
        return false;
    entry.index = index;
    entry.width = display->renderingWidth;
    entry.height = display->renderingHeight;
    // Leaving here is harmless to the slot: its window is still null, so GetDisplay goes on
    // treating it as closed.
    if (entry.width <= 0 || entry.height <= 0)
        return false;
    entry.window = CreateWindowExW(0, kPlayerWindowClassName, kSecondaryDisplayTitle, WS_POPUP | WS_VISIBLE, display->left, display->top, entry.width,
                                   entry.height, nullptr, nullptr, winutils::GetInstanceHandle(), nullptr);
    if (entry.window == nullptr)
    {
        entry = DisplayEntry();
        return false;
    }

    // As many samples as the player window's frame renders with.
    const bool sRGB = GetActiveColorSpace() == 1;
    const DXGI_FORMAT format = sRGB ? DXGI_FORMAT_R8G8B8A8_UNORM_SRGB : DXGI_FORMAT_R8G8B8A8_UNORM;
    // A sample count of 0 is raised to 1, the lowest that DXGI accepts. The depth surface below
    // takes the same count, because D3D11 requires color and depth bound together to match.
    const UINT samples = static_cast<UINT>(std::max(m_BackBufferColor->samples, 1));
    // One windowed buffer with the discard effect; the flip effects would not allow a multisampled
    // buffer.
    DXGI_SWAP_CHAIN_DESC desc = {{static_cast<UINT>(entry.width), static_cast<UINT>(entry.height), {0, 0}, format},
                                 {samples, 0}, DXGI_USAGE_RENDER_TARGET_OUTPUT, 1, entry.window, TRUE, DXGI_SWAP_EFFECT_DISCARD, 0};
    ID3D11Texture2D* buffer = nullptr;
    // The buffer is fetched only if the swap chain was made. The chain is stored straight in the
    // entry, so CloseDisplay can release it if a later step fails.
    bool made = SUCCEEDED(GetDXGIFactory()->CreateSwapChain(GetD3D11Device(), &desc, &entry.swapChain)) &&
                SUCCEEDED(entry.swapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&buffer)));
    if (made)
    {
        GetDXGIFactory()->MakeWindowAssociation(entry.window, 0);
        // The surface goes into the entry before its views are made, so a failure further down
        // still leaves it where CloseDisplay finds it.
        RenderSurfaceD3D11& color = *static_cast<RenderSurfaceD3D11*>(entry.color = AllocRenderSurface(true));
        color.width = entry.width;
        color.height = entry.height;
        color.samples = static_cast<int>(samples);
        color.dim = kTexDim2D;
        color.flags = sRGB ? kSurfaceD3D11SRGB : 0u;
        color.backBuffer = true;
        made = MakeSwapChainColorViews(color, buffer);
        buffer = nullptr;       // the surface holds it now
        RenderSurfaceD3D11& depth = *static_cast<RenderSurfaceD3D11*>(entry.depth = AllocRenderSurface(false));
        depth.width = entry.width;
        depth.height = entry.height;
        depth.samples = static_cast<int>(samples);
        depth.dim = kTexDim2D;
        // Depth creation is skipped once the color views have failed, but both surfaces are in the
        // entry by then and are freed together.
        made = made && CreateDepthRenderSurfacePlatform(&depth, kDepthFormat24);
        depth.backBuffer = true;
    }
    SafeRelease(buffer);
    if (!made)
    {
        // CloseDisplay copes with a half-built entry, since it tests the surfaces, the swap chain
        // and the window for null one by one.
        CloseDisplay(entry);
        return false;
    }
    // The window is published in the display's info only after everything else has succeeded.
    display->window = entry.window;
    ShowWindow(entry.window, SW_SHOW);
    UpdateWindow(entry.window);
    return true;
}

// Index 0 selects the device's own back buffer, any other index an open display. A display that is
// not open gives false before any state has changed.
bool D3D11GfxDevice::SetDisplayTarget(int index)
{
    RenderSurfaceBase* color = m_BackBufferColor;
    RenderSurfaceBase* depth = m_BackBufferDepth;
    RectInt viewport(0, 0, m_BackBufferColor->width, m_BackBufferColor->height);
    if (index != 0)
    {
        const DisplayEntry* entry = GetDisplay(index);
        if (entry == nullptr)
            return false;
        color = entry->color;
        depth = entry->depth;
        viewport = RectInt(0, 0, entry->width, entry->height);
    }
    m_DisplayTarget = index;
    m_ActiveEye = 0;
    // The viewport is set after the targets are bound and covers the whole of the new target.
    BindRenderTargets(1, &color, depth, 0, -1, true);
    SetViewport(viewport);
    SetInvertProjectionMatrix(false);
    return true;
}

void D3D11GfxDevice::PresentDisplays()
{
    bool presented = false;
    for (const DisplayEntry& entry : m_Displays)
    {
        if (entry.swapChain == nullptr)
            continue;
        // A sync interval of 0 presents without waiting for a vertical blank, so several displays
        // do not add up their waits.
        entry.swapChain->Present(0, 0);
        presented = true;
    }
    // The main back buffer is bound again after presenting, but only if some display was
    // presented; otherwise the bindings stay as they are.
    if (presented)
    {
        RenderSurfaceBase* target = m_BackBufferColor;
        BindRenderTargets(1, &target, m_BackBufferDepth, 0, -1, true);
    }
}

// Takes the entry apart in order of dependence: bindings, surfaces, swap chain, window.
// ActivateDisplay also uses it to undo a failed start.
void D3D11GfxDevice::CloseDisplay(DisplayEntry& entry)
{
    // The window test keeps a slot that never opened, but still carries an index, from resetting
    // the target.
    if (entry.window != nullptr && m_DisplayTarget == entry.index)
        m_DisplayTarget = 0;
    for (RenderSurfaceBase* surface : {entry.color, entry.depth})
    {
        if (surface == nullptr)
            continue;
        // A surface that is still bound is replaced by the main back buffer before its objects go,
        // so the device's active handles do not point at freed memory.
        if (m_ActiveColor[0].object == surface || m_ActiveDepth.object == surface)
        {
            RenderSurfaceBase* target = m_BackBufferColor;
            BindRenderTargets(1, &target, m_BackBufferDepth, 0, -1, true);
        }
        ReleaseSurfaceObjects(*static_cast<RenderSurfaceD3D11*>(surface));
        DeallocRenderSurface(surface);
    }
    // DXGI does not allow a swap chain to be released while it is fullscreen, so it is put into
    // windowed mode first.
    if (entry.swapChain != nullptr)
        entry.swapChain->SetFullscreenState(FALSE, nullptr);
    SafeRelease(entry.swapChain);
    if (entry.window != nullptr)
    {
        if (DisplayInfo* display = GetDisplayInfo(entry.index))
        {
            // The published window is cleared only if it is this entry's own; after a failed
            // activation it was not yet set by that call.
            if (display->window == entry.window)
                display->window = nullptr;
        }
        DestroyWindow(entry.window);
    }
    // The slot becomes empty but stays in the vector, so the indexes of the other displays hold
    // and closing it a second time finds nothing to release.
    entry = DisplayEntry();
}

void D3D11GfxDevice::CloseDisplays()
{
    for (DisplayEntry& entry : m_Displays)
        CloseDisplay(entry);
}
