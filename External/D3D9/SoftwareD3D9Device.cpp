/*
 * Implements a Direct3D 9 device whose surfaces live in ordinary memory and whose clears and
 * copies are done by the CPU. The device holds references to what is bound and to its own back
 * buffer and automatic depth surface, and it gives its resources a shared block that carries the
 * lost flag and several counters. Device loss follows the machine description: Present can trigger
 * it, TestCooperativeLevel reports it, and Reset ends it once default-pool resources are released.
 * CreateSwapChainSurfaces must succeed before the device is used, since it binds target 0 and sets
 * the viewport and render states.
 */
#include "External/D3D9/SoftwareD3D9Device.h"

#include "External/D3D9/SoftwareD3D9Formats.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The cast gives null for a null pointer and also for a surface of another implementation. Callers
// that accept null must look at the original pointer too, as SetRenderTarget and
// SetDepthStencilSurface do.
SoftwareD3D9Surface* AsSurface(IDirect3DSurface9* surface)
{
    return dynamic_cast<SoftwareD3D9Surface*>(surface);
}

template <class T> void Assign(T*& slot, T* value)
{
    // The new reference is taken before the old one is dropped. If slot and value are the same
    // object and the slot holds its last reference, the reverse order would destroy it.
    if (value != nullptr)
        value->AddRef();
    SafeRelease(slot);
    slot = value;
}

// Returns a bound object with a reference added, which the caller must release. An empty slot
// writes null and gives D3DERR_NOTFOUND.
template <class T> HRESULT HandOut(T* object, IDirect3DSurface9** out)
{
    if (out == nullptr)
        return D3DERR_INVALIDCALL;
    *out = object;
    if (object == nullptr)
        return D3DERR_NOTFOUND;
    object->AddRef();
    return D3D_OK;
}

bool ValidSampleType(D3DMULTISAMPLE_TYPE samples, UINT maxSamples)
{
    // Sample counts must lie between 2 and the smaller of maxSamples and 16: with maxSamples 8, a
    // request for 8 passes and 9 is refused.
    return samples == D3DMULTISAMPLE_NONE || samples == D3DMULTISAMPLE_NONMASKABLE ||
           (samples >= 2 && samples <= maxSamples && samples <= 16);
}

D3DSURFACE_DESC MakeDesc(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool,
                         D3DMULTISAMPLE_TYPE samples, DWORD quality)
{
    D3DSURFACE_DESC desc = {};
    desc.Format = format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = usage;
    desc.Pool = pool;
    desc.MultiSampleType = samples;
    desc.MultiSampleQuality = quality;
    desc.Width = width;
    desc.Height = height;
    return desc;
}

// Point and linear sampling of one row-major byte image, for the stretch copy.
void CopyPoint(const SoftwareD3D9Surface& source, const RECT& from, SoftwareD3D9Surface& dest, const RECT& to)
{
    const int bytes = source.PixelBytes();
    const LONG sw = from.right - from.left, sh = from.bottom - from.top;
    const LONG dw = to.right - to.left, dh = to.bottom - to.top;
    for (LONG y = 0; y < dh; ++y)
    {
        // Picks the source row under the centre of the destination row, in integers. Shrinking 4
        // rows to 2 reads rows 1 and 3; growing 2 to 4 reads 0, 0, 1, 1; equal sizes give y
        // itself. The result stays below sh, and with sides up to 16384 the product fits a 32-bit
        // LONG.
        const LONG sy = from.top + static_cast<LONG>((2 * y + 1) * sh / (2 * dh));
        const uint8_t* in = source.Row(static_cast<UINT>(sy));
        uint8_t* out = dest.Row(static_cast<UINT>(to.top + y));
        for (LONG x = 0; x < dw; ++x)
        {
            const LONG sx = from.left + static_cast<LONG>((2 * x + 1) * sw / (2 * dw));
            std::memcpy(out + static_cast<size_t>(to.left + x) * bytes, in + static_cast<size_t>(sx) * bytes, bytes);
        }
    }
}

// Bilinear on four 8-bit channels, texel centres at half-pixel positions, edges clamped.
void CopyLinear8888(const SoftwareD3D9Surface& source, const RECT& from, SoftwareD3D9Surface& dest, const RECT& to)
{
    const double sw = from.right - from.left, sh = from.bottom - from.top;
    const LONG dw = to.right - to.left, dh = to.bottom - to.top;
    auto coordinate = [](LONG d, LONG dSize, double sSize, LONG* lo, LONG* hi, double* t) {
        // Maps a destination centre to a source position, clamped so that edge texels repeat. From
        // 2 texels to 4, d = 0 gives -0.25, clamped to 0; d = 1 gives 0.25, a blend of texels 0
        // and 1; d = 3 gives 1.25, clamped to 1, where lo and hi are both 1 and t is 0.
        const double s = std::min(std::max((d + 0.5) * sSize / dSize - 0.5, 0.0), sSize - 1.0);
        *lo = static_cast<LONG>(std::floor(s));
        *hi = std::min(*lo + 1, static_cast<LONG>(sSize) - 1);
        *t = s - *lo;
    };
    for (LONG y = 0; y < dh; ++y)
    {
        LONG y0, y1;
        double ty;
        coordinate(y, dh, sh, &y0, &y1, &ty);
        const uint8_t* row0 = source.Row(static_cast<UINT>(from.top + y0));
        const uint8_t* row1 = source.Row(static_cast<UINT>(from.top + y1));
        // The factor 4 relies on four bytes per pixel, so other formats must not reach this
        // function.
        uint8_t* out = dest.Row(static_cast<UINT>(to.top + y)) + static_cast<size_t>(to.left) * 4;
        for (LONG x = 0; x < dw; ++x)
        {
            LONG x0, x1;
            double tx;
            coordinate(x, dw, sw, &x0, &x1, &tx);
            for (int c = 0; c < 4; ++c)
            {
                const double top = row0[(from.left + x0) * 4 + c] * (1 - tx) + row0[(from.left + x1) * 4 + c] * tx;
                const double bottom = row1[(from.left + x0) * 4 + c] * (1 - tx) + row1[(from.left + x1) * 4 + c] * tx;
                // A weighted average of bytes stays within 0 to 255, so the cast cannot overflow.
                // With top 100, bottom 200 and ty 0.25 the result is 125.
                out[x * 4 + c] = static_cast<uint8_t>(std::lround(top * (1 - ty) + bottom * ty));
            }
        }
    }
}
}

// Creates no surfaces yet: the caller must go on to CreateSwapChainSurfaces and drop the device if
// that fails. The ordinal must be valid for the machine, because later checks index with it
// untested.
SoftwareD3D9Device::SoftwareD3D9Device(const SoftwareD3D9Machine& machine, const D3DDISPLAYMODE& desktop, UINT adapter,
                                       D3DDEVTYPE type, DWORD behaviorFlags)
    : m_Machine(machine), m_Desktop(desktop), m_Shared(std::make_shared<SoftwareD3D9DeviceShared>())
{
    m_Record.adapter = adapter;
    m_Record.deviceType = type;
    m_Record.behaviorFlags = behaviorFlags;
}

SoftwareD3D9Device::~SoftwareD3D9Device()
{
    ReleaseBindings();
    SafeRelease(m_BackBuffer);
    SafeRelease(m_AutoDepth);
}

// Drops what is bound, but not m_BackBuffer and m_AutoDepth, which keep their own references.
void SoftwareD3D9Device::ReleaseBindings()
{
    for (Stream& stream : m_Streams)
        SafeRelease(stream.buffer);
    SafeRelease(m_Indices);
    SafeRelease(m_Declaration);
    ReleaseShaderBindings();
    for (SoftwareD3D9Surface*& target : m_Targets)
        SafeRelease(target);
    SafeRelease(m_Depth);
}

// Binding target 0 also resets the viewport to the whole surface with depth 0 to 1, so a custom
// viewport must be set after the target. The surface must not be null.
void SoftwareD3D9Device::BindTarget0(SoftwareD3D9Surface* surface)
{
    Assign(m_Targets[0], surface);
    m_Viewport = {0, 0, surface->Desc().Width, surface->Desc().Height, 0.0f, 1.0f};
}

// Checks the parameters completely before touching the old surfaces, so on false the present
// bindings and states are intact. Defaults may already be written into params by then, so both
// callers pass a copy.
bool SoftwareD3D9Device::CreateSwapChainSurfaces(D3DPRESENT_PARAMETERS& params)
{
    if (params.Windowed && params.BackBufferFormat == D3DFMT_UNKNOWN)
        params.BackBufferFormat = m_Desktop.Format;
    if (params.BackBufferCount == 0)
        params.BackBufferCount = 1;
    const bool colorOk = SoftwareD3D9CanClearColor(params.BackBufferFormat) &&
                         !SoftwareD3D9IsDepthFormat(params.BackBufferFormat);
    const bool depthOk = !params.EnableAutoDepthStencil || SoftwareD3D9IsDepthFormat(params.AutoDepthStencilFormat);
    // A size of zero is refused, not derived from a window. Multisampling requires the discard
    // swap effect.
    if (params.BackBufferWidth == 0 || params.BackBufferHeight == 0 || params.BackBufferWidth > 16384 ||
        params.BackBufferHeight > 16384 || params.BackBufferCount > 3 || !colorOk || !depthOk ||
        !ValidSampleType(params.MultiSampleType, m_Machine.adapters[m_Record.adapter].maxSamples) ||
        params.SwapEffect < D3DSWAPEFFECT_DISCARD || params.SwapEffect > D3DSWAPEFFECT_COPY ||
        (params.MultiSampleType != D3DMULTISAMPLE_NONE && params.SwapEffect != D3DSWAPEFFECT_DISCARD))
        return false;

    ReleaseBindings();
    SafeRelease(m_BackBuffer);
    SafeRelease(m_AutoDepth);
    // The false in the last argument sets this surface apart from those the application creates.
    // Reset demands a resource count of zero while the device still holds its back buffer, so swap
    // chain surfaces have to stay out of that count.
    m_BackBuffer = new SoftwareD3D9Surface(MakeDesc(params.BackBufferWidth, params.BackBufferHeight,
                                                    params.BackBufferFormat, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                                                    params.MultiSampleType, params.MultiSampleQuality),
                                           false, m_Shared, false);
    BindTarget0(m_BackBuffer);
    if (params.EnableAutoDepthStencil)
    {
        m_AutoDepth = new SoftwareD3D9Surface(MakeDesc(params.BackBufferWidth, params.BackBufferHeight,
                                                       params.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL,
                                                       D3DPOOL_DEFAULT, params.MultiSampleType,
                                                       params.MultiSampleQuality),
                                              false, m_Shared, false);
        // m_AutoDepth keeps the reference from creation and m_Depth adds one, so the application
        // can unbind the surface without destroying it.
        Assign(m_Depth, m_AutoDepth);
    }
    // States not listed below read back as 0 until they are set.
    std::fill(std::begin(m_RenderStates), std::end(m_RenderStates), 0);
    m_RenderStates[D3DRS_ZENABLE] = params.EnableAutoDepthStencil ? 1 : 0;
    m_RenderStates[D3DRS_ZWRITEENABLE] = 1;
    m_RenderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_RenderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_RenderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_RenderStates[D3DRS_ZFUNC] = 4;   // less-equal
    m_RenderStates[D3DRS_COLORWRITEENABLE] = 0xF;
    m_RenderStates[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    m_RenderStates[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
    m_RenderStates[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    return true;
}

HRESULT SoftwareD3D9Device::TestCooperativeLevel()
{
    if (!m_Shared->lost)
        return D3D_OK;
    const std::vector<HRESULT>& script = m_Machine.cooperativeScript;
    if (script.empty())
        return D3DERR_DEVICENOTRESET;
    // Successive polls walk through the script and stay on its last entry: three entries answer
    // polls 0, 1, 2, 3 with entries 0, 1, 2, 2. The empty case is handled before, since size() - 1
    // would wrap around.
    const HRESULT result = script[std::min(m_CooperativePolls, script.size() - 1)];
    ++m_CooperativePolls;
    return result;
}

// Lets go of bound application resources, requires that no default-pool resource is left, plays
// the configured failures, and then rebuilds the swap chain. The attempt is counted even if it is
// refused.
HRESULT SoftwareD3D9Device::Reset(D3DPRESENT_PARAMETERS* params)
{
    ++m_Record.resets;
    if (params == nullptr || m_InScene)
        return D3DERR_INVALIDCALL;
    // A binding holds a reference of its own, so a surface that the application has released would
    // still exist and be counted below. The device's own surfaces are not counted and may stay
    // bound.
    for (int i = 1; i < kMaxTargets; ++i)
        SafeRelease(m_Targets[i]);
    if (m_Depth != m_AutoDepth)
        SafeRelease(m_Depth);
    if (m_Targets[0] != m_BackBuffer)
        SafeRelease(m_Targets[0]);
    // Bindings let go of their buffers, so that released default-pool buffers are gone.
    for (Stream& stream : m_Streams)
        SafeRelease(stream.buffer);
    SafeRelease(m_Indices);
    ReleaseShaderBindings();
    // The application must have let go of every default-pool surface first.
    if (m_Shared->defaultPoolResources > 0)
        return D3DERR_INVALIDCALL;
    // With resetsFailing at 2, the first two calls that get this far report a lost device and the
    // third goes on. Success does not clear m_ResetsFailed, so these failures are spent once per
    // device, not once per loss.
    if (m_ResetsFailed < m_Machine.resetsFailing)
    {
        ++m_ResetsFailed;
        m_Shared->lost = true;
        return D3DERR_DEVICELOST;
    }
    D3DPRESENT_PARAMETERS chosen = *params;
    if (!CreateSwapChainSurfaces(chosen))
        return D3DERR_INVALIDCALL;
    *params = chosen;
    // Cleared only after the rebuild, so a failed rebuild leaves a lost device lost. Restarting
    // the poll count makes a later loss begin the script from its first entry.
    m_Shared->lost = false;
    m_CooperativePolls = 0;
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::Present(const RECT*, const RECT*, HWND, const void*)
{
    // The index is the count before this call, and calls made while the device is lost advance it
    // too. Once it has passed lossAtPresent, that value does not trigger a second loss.
    const int index = m_Record.presents++;
    if (m_Shared->lost)
        return D3DERR_DEVICELOST;
    if (index == m_Machine.lossAtPresent)
    {
        m_Shared->lost = true;
        return m_Machine.lossResult;
    }
    return D3D_OK;
}

// One back buffer of one swap chain can be reached, so both indices must be 0. Other values also
// set the out pointer to null.
HRESULT SoftwareD3D9Device::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
    if (swapChain != 0 || index != 0)
    {
        if (surface != nullptr)
            *surface = nullptr;
        return D3DERR_INVALIDCALL;
    }
    return HandOut(m_BackBuffer, surface);
}

// Scenes do not nest, and an open scene makes Reset refuse.
HRESULT SoftwareD3D9Device::BeginScene()
{
    if (m_InScene)
        return D3DERR_INVALIDCALL;
    m_InScene = true;
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::EndScene()
{
    if (!m_InScene)
        return D3DERR_INVALIDCALL;
    m_InScene = false;
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples,
                                               DWORD quality, BOOL lockable, IDirect3DSurface9** surface, HANDLE*)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // A format whose pixel size is zero is refused, as are depth formats, which have their own
    // creation method.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || SoftwareD3D9IsDepthFormat(format) ||
        SoftwareD3D9BytesPerPixel(format) == 0 || !ValidSampleType(samples, m_Machine.adapters[m_Record.adapter].maxSamples))
        return D3DERR_INVALIDCALL;
    *surface = new SoftwareD3D9Surface(MakeDesc(width, height, format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, samples,
                                                quality),
                                       lockable != 0, m_Shared, true);
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                      D3DMULTISAMPLE_TYPE samples, DWORD quality, BOOL,
                                                      IDirect3DSurface9** surface, HANDLE*)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Mirrors the render target test with a depth format required. The surface is created with
    // false where CreateRenderTarget passes its lockable flag, and the unnamed BOOL has no effect.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || !SoftwareD3D9IsDepthFormat(format) ||
        !ValidSampleType(samples, m_Machine.adapters[m_Record.adapter].maxSamples))
        return D3DERR_INVALIDCALL;
    *surface = new SoftwareD3D9Surface(MakeDesc(width, height, format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, samples,
                                                quality),
                                       false, m_Shared, true);
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                        IDirect3DSurface9** surface, HANDLE*)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // The managed pool is refused. These surfaces are created lockable, and the last constructor
    // argument is true just for the default pool, whose resources can block Reset.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || SoftwareD3D9BytesPerPixel(format) == 0 ||
        SoftwareD3D9IsDepthFormat(format) || pool == D3DPOOL_MANAGED || pool > D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    *surface = new SoftwareD3D9Surface(MakeDesc(width, height, format, 0, pool, D3DMULTISAMPLE_NONE, 0), true, m_Shared,
                                       pool == D3DPOOL_DEFAULT);
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    SoftwareD3D9Surface* target = AsSurface(surface);
    // Target 0 cannot be unbound, because Clear and SetViewport read it without a null test. Null
    // at a higher index empties that slot.
    if (index >= kMaxTargets || (surface != nullptr && target == nullptr) || (index == 0 && target == nullptr))
        return D3DERR_INVALIDCALL;
    if (target != nullptr && (target->Desc().Usage & D3DUSAGE_RENDERTARGET) == 0)
        return D3DERR_INVALIDCALL;
    if (index == 0)
        BindTarget0(target);
    else
        Assign(m_Targets[index], target);
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (index >= kMaxTargets)
    {
        if (surface != nullptr)
            *surface = nullptr;
        return D3DERR_INVALIDCALL;
    }
    return HandOut(m_Targets[index], surface);
}

HRESULT SoftwareD3D9Device::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    SoftwareD3D9Surface* depth = AsSurface(surface);
    // Null is allowed and unbinds the depth surface, after which a Clear of depth or stencil
    // fails.
    if (surface != nullptr && (depth == nullptr || (depth->Desc().Usage & D3DUSAGE_DEPTHSTENCIL) == 0))
        return D3DERR_INVALIDCALL;
    Assign(m_Depth, depth);
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    return HandOut(m_Depth, surface);
}

HRESULT SoftwareD3D9Device::StretchRect(IDirect3DSurface9* sourceSurface, const RECT* sourceRect,
                                        IDirect3DSurface9* destSurface, const RECT* destRect,
                                        D3DTEXTUREFILTERTYPE filter)
{
    SoftwareD3D9Surface* source = AsSurface(sourceSurface);
    SoftwareD3D9Surface* dest = AsSurface(destSurface);
    // The null tests come first because the lock tests call through the pointers. Copying a
    // surface onto itself is refused; the loops use memcpy, which does not allow overlapping
    // ranges.
    if (source == nullptr || dest == nullptr || source == dest || source->IsLocked() || dest->IsLocked() ||
        filter > D3DTEXF_LINEAR)
        return D3DERR_INVALIDCALL;
    const D3DSURFACE_DESC& from = source->Desc();
    const D3DSURFACE_DESC& to = dest->Desc();
    // Bytes are copied without conversion, hence the equal formats. The destination must be
    // single-sampled, while a multisampled source is accepted.
    if (from.Pool != D3DPOOL_DEFAULT || to.Pool != D3DPOOL_DEFAULT || from.Format != to.Format ||
        SoftwareD3D9IsDepthFormat(from.Format) || to.MultiSampleType != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    RECT fromRect, toRect;
    // The copy loops index rows with fromRect and toRect without further tests, so a rectangle
    // outside its surface has to stop here.
    if (!SoftwareD3D9RectInside(sourceRect, from.Width, from.Height, fromRect) ||
        !SoftwareD3D9RectInside(destRect, to.Width, to.Height, toRect))
        return D3DERR_INVALIDCALL;
    ++m_Record.stretches;
    const bool scaled = fromRect.right - fromRect.left != toRect.right - toRect.left ||
                        fromRect.bottom - fromRect.top != toRect.bottom - toRect.top;
    const bool eightBit = from.Format == D3DFMT_A8R8G8B8 || from.Format == D3DFMT_X8R8G8B8;
    // An unscaled copy moves pixels exactly with CopyPoint, whatever the filter. Linear requests
    // on formats other than these two also fall back to point sampling.
    if (scaled && filter == D3DTEXF_LINEAR && eightBit)
        CopyLinear8888(*source, fromRect, *dest, toRect);
    else
        CopyPoint(*source, fromRect, *dest, toRect);
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface)
{
    SoftwareD3D9Surface* source = AsSurface(renderTarget);
    SoftwareD3D9Surface* dest = AsSurface(destSurface);
    if (source == nullptr || dest == nullptr || dest->IsLocked())
        return D3DERR_INVALIDCALL;
    const D3DSURFACE_DESC& from = source->Desc();
    const D3DSURFACE_DESC& to = dest->Desc();
    if ((from.Usage & D3DUSAGE_RENDERTARGET) == 0 || from.MultiSampleType != D3DMULTISAMPLE_NONE ||
        to.Pool != D3DPOOL_SYSTEMMEM || from.Format != to.Format || from.Width != to.Width || from.Height != to.Height)
        return D3DERR_INVALIDCALL;
    // Rows are copied one at a time through Row, so the two surfaces may differ in row spacing.
    const size_t rowBytes = static_cast<size_t>(from.Width) * source->PixelBytes();
    for (UINT y = 0; y < from.Height; ++y)
        std::memcpy(dest->Row(y), source->Row(y), rowBytes);
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                                  DWORD stencil)
{
    const bool target = (flags & D3DCLEAR_TARGET) != 0;
    const bool depth = (flags & D3DCLEAR_ZBUFFER) != 0;
    const bool stencilToo = (flags & D3DCLEAR_STENCIL) != 0;
    // The mask 7 is the sum of the three flags above, 1, 2 and 4, so a value such as 8 is refused.
    // Flags of 0 pass and count as a clear that touches no pixels.
    if ((flags & ~7u) != 0 || (rectCount > 0 && rects == nullptr))
        return D3DERR_INVALIDCALL;
    // Protects the next test, which reads the format of m_Depth. The checks precede the first
    // write, so a refused Clear changes neither pixels nor counters.
    if ((depth || stencilToo) && m_Depth == nullptr)
        return D3DERR_INVALIDCALL;
    if (stencilToo && !SoftwareD3D9HasStencil(m_Depth->Desc().Format))
        return D3DERR_INVALIDCALL;
    if (target && !SoftwareD3D9CanClearColor(m_Targets[0]->Desc().Format))
        return D3DERR_INVALIDCALL;
    ++m_Record.clears;
    m_Shared->gpuTicks += kClearTicks;

    // The viewport limits the clear even when rectangles are given, and serves as the single
    // rectangle when there are none.
    const D3DRECT whole = {static_cast<LONG>(m_Viewport.X), static_cast<LONG>(m_Viewport.Y),
                           static_cast<LONG>(m_Viewport.X + m_Viewport.Width),
                           static_cast<LONG>(m_Viewport.Y + m_Viewport.Height)};
    const DWORD count = rectCount > 0 ? rectCount : 1;
    for (DWORD i = 0; i < count; ++i)
    {
        const D3DRECT& r = rectCount > 0 ? rects[i] : whole;
        auto clearSurface = [&](SoftwareD3D9Surface& surface, bool colour) {
            // Intersects rectangle, viewport and surface. A rectangle from 10 to 50, a viewport
            // from 20 to 100 and a surface 40 wide give 20 to 40. Without overlap the loops do
            // nothing. The surface limit matters for a depth surface smaller than target 0.
            const LONG left = std::max<LONG>({r.x1, whole.x1, 0});
            const LONG top = std::max<LONG>({r.y1, whole.y1, 0});
            const LONG right = std::min<LONG>({r.x2, whole.x2, static_cast<LONG>(surface.Desc().Width)});
            const LONG bottom = std::min<LONG>({r.y2, whole.y2, static_cast<LONG>(surface.Desc().Height)});
            for (LONG y = top; y < bottom; ++y)
            {
                uint8_t* row = surface.Row(static_cast<UINT>(y));
                for (LONG x = left; x < right; ++x)
                {
                    uint8_t* pixel = row + static_cast<size_t>(x) * surface.PixelBytes();
                    if (colour)
                        SoftwareD3D9WriteColor(surface.Desc().Format, color, pixel);
                    else
                        SoftwareD3D9WriteDepthStencil(surface.Desc().Format, depth, z, stencilToo, stencil, pixel);
                }
            }
        };
        if (target)
            clearSurface(*m_Targets[0], true);
        // Depth and stencil share a pixel, so one pass writes them, with both flags telling which
        // parts to set.
        if (depth || stencilToo)
            clearSurface(*m_Depth, false);
    }
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (viewport == nullptr)
        return D3DERR_INVALIDCALL;
    const D3DSURFACE_DESC& target = m_Targets[0]->Desc();
    // Testing the depth range as a negated condition also refuses a NaN, for which the comparisons
    // are false. Equal MinZ and MaxZ are allowed.
    if (viewport->Width == 0 || viewport->Height == 0 || viewport->X + viewport->Width > target.Width ||
        viewport->Y + viewport->Height > target.Height || !(viewport->MinZ >= 0.0f && viewport->MinZ <= viewport->MaxZ &&
                                                             viewport->MaxZ <= 1.0f))
        return D3DERR_INVALIDCALL;
    m_Viewport = *viewport;
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::GetViewport(D3DVIEWPORT9* viewport)
{
    if (viewport == nullptr)
        return D3DERR_INVALIDCALL;
    *viewport = m_Viewport;
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // Counts refused calls too, and calls that set the value already stored.
    ++m_Record.setRenderStateCalls;
    if (state >= kD3DRenderStateCount)
        return D3DERR_INVALIDCALL;
    m_RenderStates[state] = value;
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (value == nullptr || state >= kD3DRenderStateCount)
        return D3DERR_INVALIDCALL;
    *value = m_RenderStates[state];
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::SetVertexShaderConstantF(UINT first, const float* values, UINT count)
{
    // The count is compared with the room left after first, because first + count could wrap for
    // large values. The test of first comes before it and keeps the subtraction from wrapping.
    if (values == nullptr || first >= kConstantRegisters || count > kConstantRegisters - first)
        return D3DERR_INVALIDCALL;
    // A register is four floats: first 4 and count 2 write floats 16 to 23. The record keeps the
    // range, not the values, and a count of 0 still adds an entry.
    std::memcpy(m_VertexConstants + first * 4, values, count * 4 * sizeof(float));
    m_Record.vertexConstants.push_back({first, count});
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::SetPixelShaderConstantF(UINT first, const float* values, UINT count)
{
    // The same rules as for vertex constants, with a separate register array and record.
    if (values == nullptr || first >= kConstantRegisters || count > kConstantRegisters - first)
        return D3DERR_INVALIDCALL;
    std::memcpy(m_PixelConstants + first * 4, values, count * 4 * sizeof(float));
    m_Record.pixelConstants.push_back({first, count});
    return D3D_OK;
}

namespace
{
// Buffers up to 256 MB; usages a buffer may carry; dynamic buffers live in the default pool.
bool ValidBuffer(UINT length, DWORD usage, D3DPOOL pool)
{
    const bool dynamic = (usage & D3DUSAGE_DYNAMIC) != 0;
    // 256u << 20 is 268435456 bytes, and exactly that length passes. Dynamic usage is refused with
    // the managed pool alone, so a dynamic buffer in system memory is accepted.
    return length > 0 && length <= (256u << 20) && (usage & ~(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY)) == 0 &&
           (pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED || pool == D3DPOOL_SYSTEMMEM) &&
           !(dynamic && pool == D3DPOOL_MANAGED);
}
}

namespace
{
// Owns one reference to the surface of each mip level and forwards level calls to it. A level
// index past the end gives D3DERR_INVALIDCALL.
class SoftwareD3D9Texture final : public SoftwareD3D9Object<IDirect3DTexture9>
{
public:
    explicit SoftwareD3D9Texture(std::vector<SoftwareD3D9Surface*> levels) : m_Levels(std::move(levels)) {}
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_Levels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override
    {
        return level < m_Levels.size() ? m_Levels[level]->GetDesc(desc) : D3DERR_INVALIDCALL;
    }
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override
    {
        return level < m_Levels.size() ? m_Levels[level]->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
    }
    HRESULT UnlockRect(UINT level) override
    {
        return level < m_Levels.size() ? m_Levels[level]->UnlockRect() : D3DERR_INVALIDCALL;
    }
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override
    {
        if (surface == nullptr)
            return D3DERR_INVALIDCALL;
        *surface = nullptr;
        if (level >= m_Levels.size())
            return D3DERR_INVALIDCALL;
        // The caller gets its own reference, so the surface stays usable after the texture has
        // been released.
        m_Levels[level]->AddRef();
        *surface = m_Levels[level];
        return D3D_OK;
    }

private:
    ~SoftwareD3D9Texture() override
    {
        for (SoftwareD3D9Surface* level : m_Levels)
            level->Release();
    }
    std::vector<SoftwareD3D9Surface*> m_Levels;
};

// Holds six level chains that CreateCubeTexture builds with the same arguments. They therefore
// agree in length and sizes, and face 0 can answer for the level count and the descriptions.
class SoftwareD3D9CubeTexture final : public SoftwareD3D9Object<IDirect3DCubeTexture9>
{
public:
    // Moves the vectors out of the caller's array, and with them the surface references, so the
    // caller must not release them afterwards.
    explicit SoftwareD3D9CubeTexture(std::vector<SoftwareD3D9Surface*> (&faces)[6])
    {
        for (int face = 0; face < 6; ++face)
            m_Faces[face] = std::move(faces[face]);
    }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_Faces[0].size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override
    {
        return level < m_Faces[0].size() ? m_Faces[0][level]->GetDesc(desc) : D3DERR_INVALIDCALL;
    }
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override
    {
        SoftwareD3D9Surface* surface = Level(face, level);
        return surface != nullptr ? surface->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
    }
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override
    {
        SoftwareD3D9Surface* surface = Level(face, level);
        return surface != nullptr ? surface->UnlockRect() : D3DERR_INVALIDCALL;
    }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** out) override
    {
        if (out == nullptr)
            return D3DERR_INVALIDCALL;
        *out = Level(face, level);
        if (*out == nullptr)
            return D3DERR_INVALIDCALL;
        (*out)->AddRef();
        return D3D_OK;
    }

private:
    ~SoftwareD3D9CubeTexture() override
    {
        for (std::vector<SoftwareD3D9Surface*>& face : m_Faces)
            for (SoftwareD3D9Surface* level : face)
                level->Release();
    }
    // Returns a borrowed pointer without adding a reference, or null for a face or level past the
    // end.
    SoftwareD3D9Surface* Level(D3DCUBEMAP_FACES face, UINT level) const
    {
        return face < 6 && level < m_Faces[face].size() ? m_Faces[face][level] : nullptr;
    }
    std::vector<SoftwareD3D9Surface*> m_Faces[6];
};
}

namespace
{
// Keeps the elements including the end marker, so the reported count is one more than the number
// of real elements.
class SoftwareD3D9VertexDeclaration final : public SoftwareD3D9Object<IDirect3DVertexDeclaration9>
{
public:
    explicit SoftwareD3D9VertexDeclaration(std::vector<D3DVERTEXELEMENT9> elements) : m_Elements(std::move(elements)) {}
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override
    {
        if (count == nullptr)
            return D3DERR_INVALIDCALL;
        const UINT needed = static_cast<UINT>(m_Elements.size());
        // With a null array only the count is returned, so a caller can ask for the size first.
        // Two elements plus the end marker need 3 entries; an array announced as 2 is refused
        // without writing to it.
        if (elements != nullptr)
        {
            if (*count < needed)
                return D3DERR_INVALIDCALL;
            std::copy(m_Elements.begin(), m_Elements.end(), elements);
        }
        *count = needed;
        return D3D_OK;
    }

private:
    ~SoftwareD3D9VertexDeclaration() override = default;
    std::vector<D3DVERTEXELEMENT9> m_Elements;
};
}

HRESULT SoftwareD3D9Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                    IDirect3DVertexDeclaration9** out)
{
    if (out == nullptr)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (elements == nullptr)
        return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> list;
    // Allows one pass more than the element limit, which leaves room for the end marker. A list
    // without a marker in that range is refused after the loop.
    for (UINT i = 0; i <= kD3D9MaxVertexElements; ++i)
    {
        list.push_back(elements[i]);
        // The marker is tested before the stream range, as its stream number 0xFF would fail the
        // limit of 16. It has already been pushed, so the stored list ends with it.
        if (elements[i].Stream == 0xFF)
        {
            *out = new SoftwareD3D9VertexDeclaration(std::move(list));
            return D3D_OK;
        }
        if (elements[i].Stream >= 16 || elements[i].Type > D3DDECLTYPE_UNUSED)
            return D3DERR_INVALIDCALL;
    }
    return D3DERR_INVALIDCALL;
}

bool SoftwareD3D9Device::AdapterTakesDepthTexture(D3DFORMAT format) const
{
    const std::vector<SoftwareD3D9FormatSupport>& formats = m_Machine.adapters[m_Record.adapter].formats;
    // One entry must match format, resource type and depth usage together.
    return std::any_of(formats.begin(), formats.end(), [format](const SoftwareD3D9FormatSupport& f) {
        return f.format == format && f.resourceType == D3DRTYPE_TEXTURE && (f.usage & D3DUSAGE_DEPTHSTENCIL) != 0;
    });
}

// Appends the surfaces of one mip chain, largest first, to a vector whose references belong to the
// caller. The checks come before the first allocation, so a refused request leaves the vector
// unchanged.
HRESULT SoftwareD3D9Device::MakeLevels(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                       std::vector<SoftwareD3D9Surface*>& surfaces)
{
    UINT fullChain = 1;
    // One level plus one per halving of the larger side: 256 by 64 gives 9, and 640 by 480 gives
    // 10.
    for (UINT size = std::max(width, height); size > 1; size /= 2)
        ++fullChain;
    const bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
    // Depth textures: one level of a depth format the adapter takes as a texture, in the default pool.
    const bool depthStencil = (usage & D3DUSAGE_DEPTHSTENCIL) != 0;
    const bool depthTextureOk = !depthStencil ||
        (SoftwareD3D9IsDepthFormat(format) && !renderTarget && levels <= 1 && pool == D3DPOOL_DEFAULT &&
         AdapterTakesDepthTexture(format));
    // A format needs a pixel size or a block size. Block formats cannot be render or depth
    // targets, a depth format requires the depth usage, and render targets must be in the default
    // pool.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || levels > fullChain ||
        (SoftwareD3D9BytesPerPixel(format) == 0 && SoftwareD3D9BlockBytes(format) == 0) ||
        (SoftwareD3D9BlockBytes(format) > 0 && (renderTarget || depthStencil)) ||
        (SoftwareD3D9IsDepthFormat(format) && !depthStencil) || !depthTextureOk ||
        (usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_DYNAMIC)) != 0 ||
        (renderTarget && pool != D3DPOOL_DEFAULT) || pool > D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    // Zero levels asks for the full chain, except for depth textures, which get one level.
    const UINT count = levels == 0 ? (depthStencil ? 1 : fullChain) : levels;
    for (UINT level = 0; level < count; ++level)
    {
        // The shorter side is held at 1 when it would reach zero: 8 by 2 gives 8x2, 4x1, 2x1 and
        // 1x1.
        const UINT w = std::max(width >> level, 1u), h = std::max(height >> level, 1u);
        // Only level 0 of a default-pool texture passes true in the last argument, so a chain is
        // marked once and not once per level. Render target and depth levels are not lockable.
        surfaces.push_back(new SoftwareD3D9Surface(MakeDesc(w, h, format, usage, pool, D3DMULTISAMPLE_NONE, 0),
                                                   !renderTarget && !depthStencil, m_Shared, pool == D3DPOOL_DEFAULT && level == 0));
    }
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                          D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*)
{
    if (texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    std::vector<SoftwareD3D9Surface*> surfaces;
    const HRESULT result = MakeLevels(width, height, levels, usage, format, pool, surfaces);
    // Negative values are failures, and MakeLevels has then made no surfaces, so nothing needs
    // releasing.
    if (result < 0)
        return result;
    *texture = new SoftwareD3D9Texture(std::move(surfaces));
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                              IDirect3DCubeTexture9** texture, HANDLE*)
{
    if (texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0)
        return D3DERR_INVALIDCALL;
    std::vector<SoftwareD3D9Surface*> faces[6];
    for (std::vector<SoftwareD3D9Surface*>& face : faces)
    {
        // A failure releases what earlier faces hold; vectors not filled yet are empty.
        if (MakeLevels(edge, edge, levels, usage, format, pool, face) < 0)
        {
            for (std::vector<SoftwareD3D9Surface*>& made : faces)
                for (SoftwareD3D9Surface* level : made)
                    level->Release();
            return D3DERR_INVALIDCALL;
        }
    }
    *texture = new SoftwareD3D9CubeTexture(faces);
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                               IDirect3DVertexBuffer9** buffer, HANDLE*)
{
    if (buffer == nullptr)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (!ValidBuffer(length, usage, pool))
        return D3DERR_INVALIDCALL;
    const D3DVERTEXBUFFER_DESC desc = {static_cast<D3DFORMAT>(0), D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf};
    *buffer = new SoftwareD3D9Buffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>(desc, m_Shared);
    return D3D_OK;
}

HRESULT SoftwareD3D9Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                              IDirect3DIndexBuffer9** buffer, HANDLE*)
{
    if (buffer == nullptr)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Index buffers share the buffer rules and are limited to 16-bit indices.
    if (!ValidBuffer(length, usage, pool) || format != D3DFMT_INDEX16)
        return D3DERR_INVALIDCALL;
    const D3DINDEXBUFFER_DESC desc = {format, D3DRTYPE_INDEXBUFFER, usage, pool, length};
    *buffer = new SoftwareD3D9Buffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>(desc, m_Shared);
    return D3D_OK;
}

// Copies the counters kept in the shared block into the record before returning it. The reference
// is to the live record: the device's own counters go on changing in it, while the copied four
// wait for the next call.
const SoftwareD3D9DeviceRecord& SoftwareD3D9Device::Record()
{
    m_Record.bufferLocks = m_Shared->bufferLocks;
    m_Record.lastLockFlags = m_Shared->lastLockFlags;
    m_Record.eventQueriesIssued = m_Shared->eventQueriesIssued;
    m_Record.additionalPresents = m_Shared->additionalPresents;
    return m_Record;
}

const SoftwareD3D9DeviceRecord* GetSoftwareD3D9DeviceRecord(IDirect3DDevice9* device)
{
    // Gives null for a null device or one of another implementation. The result points into the
    // device without holding a reference, so it must not be used after the device is gone.
    SoftwareD3D9Device* software = dynamic_cast<SoftwareD3D9Device*>(device);
    return software != nullptr ? &software->Record() : nullptr;
}

int GetSoftwareD3D9DefaultPoolResourceCount(IDirect3DDevice9* device)
{
    const SoftwareD3D9Device* software = dynamic_cast<SoftwareD3D9Device*>(device);
    // A device of another implementation also gives 0, so 0 alone does not prove that resources
    // were released.
    return software != nullptr ? software->DefaultPoolResourceCount() : 0;
}
