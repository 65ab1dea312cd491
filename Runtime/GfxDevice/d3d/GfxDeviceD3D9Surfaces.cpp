/*
 * Creates, binds, resolves and destroys the render surfaces of the Direct3D 9 device. The creation
 * methods fill a RenderSurfaceD3D9 with a plain surface, a texture or a cube, and register the
 * textures with m_Textures under their id. SetRenderTargets fills in the back buffer where a setup
 * leaves it open and hands over to BindRenderTargets, which sets the device's targets and records
 * them in the m_Active members. Later binds compare against those records, and destruction
 * consults them so that a surface in use is unbound before it is released.
 */
#include "Runtime/GfxDevice/d3d/GfxDeviceD3D9.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d/D3D9Context.h"
#include "Runtime/GfxDevice/d3d/D3D9TextureFormats.h"
#include "Runtime/GfxDevice/d3d/D3D9Utils.h"
#include "Runtime/GfxDevice/d3d/GraphicsCapsD3D9.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
// Bounds the slots in BindRenderTargets and sizes the array in SetRenderTargets, so both must
// clamp their counts to it.
const int kMaxD3D9ColorTargets = 4;

// The render-texture formats that hold depth, which need depth textures.
bool IsDepthRenderTextureFormat(int format)
{
    return format == 1 || format == 3;
}

// An unchecked downcast: the surface must really be a RenderSurfaceD3D9. Null stays null.
RenderSurfaceD3D9* AsD3D9Surface(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceD3D9*>(surface);
}
}

bool D3D9GfxDevice::HasColorTarget(const RenderSurfaceBase* base) const
{
    if (base == nullptr)
        return false;
    // The back buffer is recognised by address, because its surface comes from the D3D9 context
    // and not from m_Surface.
    if (base == m_BackBufferColor)
        return GetD3DMainColorSurface() != nullptr;
    const RenderSurfaceD3D9* surface = static_cast<const RenderSurfaceD3D9*>(base);
    return surface->m_Surface != nullptr || surface->m_Cube != nullptr;
}

// Returns a surface with a reference that the caller must release, whichever branch supplied it,
// or null if there is none.
IDirect3DSurface9* D3D9GfxDevice::AcquireColorSurface(const RenderSurfaceBase* base, int mip, int face) const
{
    IDirect3DSurface9* result = nullptr;
    const RenderSurfaceD3D9* surface = static_cast<const RenderSurfaceD3D9*>(base);
    if (base == nullptr)
        return nullptr;
    if (base == m_BackBufferColor)
        result = GetD3DMainColorSurface();
    else if (surface->m_Cube != nullptr)
    {
        // Clamps the face to 0..5, so the -1 that stands for no particular face selects face 0.
        const D3DCUBEMAP_FACES d3dFace = static_cast<D3DCUBEMAP_FACES>(std::min(std::max(face, 0), 5));
        surface->m_Cube->GetCubeMapSurface(d3dFace, static_cast<UINT>(std::max(mip, 0)), &result);
        return result;
    }
    else if (surface->m_Texture != nullptr && mip > 0)
    {
        // Only levels above 0 are fetched here; level 0 is already held in m_Surface.
        surface->m_Texture->GetSurfaceLevel(static_cast<UINT>(mip), &result);
        return result;
    }
    else
        result = surface->m_Surface;
    // These two sources are borrowed pointers. GetCubeMapSurface and GetSurfaceLevel add a
    // reference themselves, which is why their branches return early.
    if (result != nullptr)
        result->AddRef();
    return result;
}

// Returns a borrowed pointer, unlike AcquireColorSurface: callers must not release it. Null means
// no depth surface is bound.
IDirect3DSurface9* D3D9GfxDevice::DepthTargetSurface(const RenderSurfaceBase* surface) const
{
    if (surface == nullptr)
        return nullptr;
    if (surface == m_BackBufferDepth)
        return GetD3DMainDepthSurface();
    return static_cast<const RenderSurfaceD3D9*>(surface)->m_Surface;
}

// Returns false only when the same targets are already recorded and force is not set. The colors
// array must hold as many entries as the clamped count, so at least one.
bool D3D9GfxDevice::BindRenderTargets(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, int mip, int face, bool force)
{
    // A lost device has no main surfaces: the state is kept and bound once it is back.
    IDirect3DDevice9* device = IsD3DDeviceLost() ? nullptr : GetD3DDevice();
    count = std::min(std::max(count, 1), kMaxD3D9ColorTargets);
    // Mip and face are part of the comparison: going from face 3 to face 0 of the same cube has to
    // bind again.
    bool same = count == m_ActiveColorCount && depth == m_ActiveDepth.object && mip == m_ActiveMip && face == m_ActiveFace;
    for (int index = 0; same && index < count; ++index)
        same = colors[index] == m_ActiveColor[index].object;
    if (same && !force)
        return false;
    if (colors[0] != nullptr && !colors[0]->backBuffer && m_Stats.recording)
        ++m_Stats.renderTargetChanges;
    // Visits all four slots, not just count of them, so targets left from a larger set are
    // removed: going from three targets to one clears slots 1 and 2.
    for (int index = 0; device != nullptr && index < kMaxD3D9ColorTargets; ++index)
    {
        if (index >= count || colors[index] == nullptr)
        {
            // Slot 0 is left alone because Direct3D 9 refuses a null render target there.
            if (index > 0)
                device->SetRenderTarget(static_cast<DWORD>(index), nullptr);
            continue;
        }
        IDirect3DSurface9* surface = AcquireColorSurface(colors[index], mip, face);
        if (surface == nullptr)
        {
            ErrorString(Format("RenderTexture error: failed to retrieve color surface [no level %d, face %d]", mip, face).c_str());
            continue;
        }
        const HRESULT result = device->SetRenderTarget(static_cast<DWORD>(index), surface);
        // The device holds its own reference once the target is set, so the acquired one is given
        // back at once, also when setting failed.
        surface->Release();
        if (result < 0)
            ErrorString(Format("RenderTexture error: failed to set render target [%s]", D3DHRESULTToString(result)).c_str());
    }
    IDirect3DSurface9* depthSurface = DepthTargetSurface(depth);
    if (device != nullptr)
    {
        const HRESULT result = device->SetDepthStencilSurface(depthSurface);
        if (result < 0)
            ErrorString(Format("RenderTexture error: failed to set depth stencil [%s]", D3DHRESULTToString(result)).c_str());
    }
    m_DepthBound = depthSurface != nullptr;
    m_DepthBoundFormat = D3DFMT_UNKNOWN;
    if (depthSurface != nullptr)
    {
        D3DSURFACE_DESC desc;
        // A depth surface that cannot be described is recorded as D16, a format without stencil.
        m_DepthBoundFormat = depthSurface->GetDesc(&desc) >= 0 ? desc.Format : D3DFMT_D16;
    }
    // Slots past count get empty handles, so no earlier target shows through
    // GetActiveRenderColorSurface.
    for (int index = 0; index < GfxRenderTargetSetup::kMaxColorTargets; ++index)
        m_ActiveColor[index] = RenderSurfaceHandle(index < count ? colors[index] : nullptr);
    m_ActiveDepth = RenderSurfaceHandle(depth);
    m_ActiveColorCount = count;
    m_ActiveMip = mip;
    m_ActiveFace = face;
    return true;
}

void D3D9GfxDevice::BindBackBuffer()
{
    RenderSurfaceBase* color = m_BackBufferColor;
    // Forced, so the device is set even if the records already name the back buffer. The address
    // of one pointer is enough, as only entries below count are read.
    BindRenderTargets(1, &color, m_BackBufferDepth, 0, -1, true);
}

void D3D9GfxDevice::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    RenderSurfaceBase* colors[kMaxD3D9ColorTargets] = {};
    const int count = std::min(std::max(setup.colorCount, 1), kMaxD3D9ColorTargets);
    if (setup.colorCount > kMaxD3D9ColorTargets)
        ErrorString(Format("d3d: %d colour targets asked, %d bound", setup.colorCount, kMaxD3D9ColorTargets).c_str());
    for (int index = 0; index < count; ++index)
        colors[index] = setup.color[index].object;
    RenderSurfaceBase* depth = setup.depth.object;
    // An empty first slot means the back buffer. Its depth joins in only when the back buffer is
    // the first colour target, so a render texture without depth stays without.
    if (colors[0] == nullptr)
        colors[0] = m_BackBufferColor;
    if (depth == nullptr && colors[0] == m_BackBufferColor)
        depth = m_BackBufferDepth;
    // Bit 0x10 of the flags forces the bind. When nothing changed, the blend and sRGB state below
    // are left as they are.
    if (!BindRenderTargets(count, colors, depth, std::max(setup.mipLevel, 0), setup.cubemapFace, (setup.flags & 0x10) != 0))
        return;
    // The colour-write mask depends on the target.
    m_CurrentBlend = nullptr;
    bool sRGBTarget = false;
    for (int index = 0; index < count; ++index)
        sRGBTarget = sRGBTarget || (colors[index] != nullptr && (colors[index]->flags & kSurfaceD3D9SRGB) != 0);
    // Writes are blocked only if no bound target has the sRGB flag and the first one is not the
    // back buffer. One sRGB target among several is enough to allow them for all.
    m_SRGBWriteBlocked = !sRGBTarget && !colors[0]->backBuffer;
    ApplySRGBWrite();
}

RenderSurfaceHandle D3D9GfxDevice::GetActiveRenderColorSurface(int index) const
{
    if (index < 0 || index >= GfxRenderTargetSetup::kMaxColorTargets)
        return RenderSurfaceHandle();
    return m_ActiveColor[index];
}

RenderSurfaceHandle D3D9GfxDevice::GetActiveRenderDepthSurface() const
{
    return m_ActiveDepth;
}

int D3D9GfxDevice::RenderSurfaceStructMemorySize(bool) const
{
    return static_cast<int>(sizeof(RenderSurfaceD3D9));
}

// A texture id of 0 asks for a plain render target that cannot be sampled; any other id asks for a
// texture or cube, which is then registered under that id.
bool D3D9GfxDevice::CreateColorRenderSurfacePlatform(RenderSurfaceBase* base, int renderTextureFormat)
{
    RenderSurfaceD3D9* surface = AsD3D9Surface(base);
    IDirect3DDevice9* device = GetD3DDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The range tests come first, because the format is used as an index into the support table.
    if (surface == nullptr || device == nullptr || !caps.hasRenderToTexture || renderTextureFormat < 0 ||
        renderTextureFormat >= GraphicsCaps::kRenderTextureFormatCount || !caps.supportsRenderTextureFormat[renderTextureFormat])
    {
        ErrorString(Format("RenderTexture creation error: format %d is not supported", renderTextureFormat).c_str());
        return false;
    }
    const bool cube = surface->dim == kTexDimCube;
    if (surface->dim != kTexDim2D && !cube)
    {
        ErrorString("RenderTexture creation error: D3D9 only supports 2D or CUBE textures");
        return false;
    }
    // A cube needs an id because the branch without a texture can only make a single 2D surface.
    if (IsDepthRenderTextureFormat(renderTextureFormat) || (cube && surface->textureID == 0))
    {
        ErrorString(Format("RenderTexture creation error: a %dx%d render texture of dimension %d and format %d cannot be made here",
                           surface->width, surface->height, static_cast<int>(surface->dim), renderTextureFormat).c_str());
        return false;
    }
    // A surface without colour still gets a real A8R8G8B8 format, and a single sample whatever the
    // surface asks for.
    const bool noColor = (surface->flags & kSurfaceD3D9NoColor) != 0;
    const D3DFORMAT format = noColor ? D3DFMT_A8R8G8B8 : static_cast<D3DFORMAT>(GetD3DRenderTextureFormat(renderTextureFormat));
    const UINT width = static_cast<UINT>(std::max(surface->width, 1)), height = static_cast<UINT>(std::max(surface->height, 1));
    surface->m_Format = format;
    if (surface->textureID == 0)
    {
        const D3DMULTISAMPLE_TYPE samples = noColor ? D3DMULTISAMPLE_NONE : SampleCountToD3DMultisample(surface->samples);
        const HRESULT result = device->CreateRenderTarget(width, height, format, samples, 0, 0, &surface->m_Surface, nullptr);
        if (result < 0)
        {
            surface->m_Surface = nullptr;
            ErrorString(Format("RenderTexture creation error: CreateRenderTarget failed [%s]", D3DHRESULTToString(result)).c_str());
            return false;
        }
        return true;
    }
    // Automatic mip generation makes one level the driver fills; mip-mapped targets get the chain.
    DWORD usage = D3DUSAGE_RENDERTARGET;
    // Zero levels asks Direct3D for the full chain: an 8x8 target gets levels of 8, 4, 2 and 1.
    UINT levels = (surface->flags & kSurfaceD3D9Mipmaps) != 0 ? 0 : 1;
    if ((surface->flags & kSurfaceD3D9AutoMipmaps) != 0)
    {
        usage |= D3DUSAGE_AUTOGENMIPMAP;
        levels = 1;
    }
    if (cube)
    {
        // Only the width is used, since cube faces are square. m_Surface is not filled;
        // AcquireColorSurface fetches the wanted face at each bind.
        const HRESULT result = device->CreateCubeTexture(width, levels, usage, format, D3DPOOL_DEFAULT, &surface->m_Cube, nullptr);
        if (result < 0)
        {
            surface->m_Cube = nullptr;
            ErrorString(Format("RenderTexture creation error: CreateCubeTexture failed [%s]", D3DHRESULTToString(result)).c_str());
            return false;
        }
        m_Textures.AddRenderTexture(surface->textureID, nullptr, surface->m_Cube);
        return true;
    }
    const HRESULT result = device->CreateTexture(width, height, levels, usage, format, D3DPOOL_DEFAULT, &surface->m_Texture, nullptr);
    // The order matters: m_Texture is touched only if its creation succeeded. The level 0 surface
    // holds a reference of its own, which destruction releases separately.
    if (result < 0 || surface->m_Texture->GetSurfaceLevel(0, &surface->m_Surface) < 0)
    {
        SafeRelease(surface->m_Texture);
        surface->m_Surface = nullptr;
        ErrorString(Format("RenderTexture creation error: CreateTexture failed [%s]", D3DHRESULTToString(result)).c_str());
        return false;
    }
    // Registered only after both calls succeeded, so the id never leads to a texture that failed.
    m_Textures.AddRenderTexture(surface->textureID, surface->m_Texture);
    return true;
}

bool D3D9GfxDevice::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* base, DepthBufferFormat depthFormat)
{
    RenderSurfaceD3D9* surface = AsD3D9Surface(base);
    IDirect3DDevice9* device = GetD3DDevice();
    if (surface == nullptr || device == nullptr || !GetGraphicsCaps().hasRenderToTexture)
        return false;
    if (surface->dim != kTexDim2D)
    {
        ErrorString(Format("RenderTexture creation error: a %dx%d depth surface of dimension %d cannot be made here", surface->width,
                           surface->height, static_cast<int>(surface->dim)).c_str());
        return false;
    }
    // With a texture id the depth has to be readable in shaders. The format then follows from the
    // flags and the adapter, and depthFormat is not consulted.
    if (surface->textureID != 0)
    {
        const D3D9Caps& d3d = GetD3D9Caps();
        // Shadow maps use D16; other depth textures prefer INTZ and fall back to DF16.
        const D3DFORMAT format = (surface->flags & kSurfaceD3D9ShadowMap) != 0 ? D3DFMT_D16
                               : d3d.hasDepthFormatINTZ ? kD3DFormatINTZ
                               : d3d.hasDepthFormatDF16 ? kD3DFormatDF16
                               : D3DFMT_UNKNOWN;
        // With no usable format the result is set to an error code, which shares the failure path
        // below and keeps m_Texture from being dereferenced.
        const HRESULT result = format == D3DFMT_UNKNOWN ? D3DERR_NOTAVAILABLE
            : device->CreateTexture(static_cast<UINT>(std::max(surface->width, 1)), static_cast<UINT>(std::max(surface->height, 1)), 1,
                                    D3DUSAGE_DEPTHSTENCIL, format, D3DPOOL_DEFAULT, &surface->m_Texture, nullptr);
        if (result < 0 || surface->m_Texture->GetSurfaceLevel(0, &surface->m_Surface) < 0)
        {
            SafeRelease(surface->m_Texture);
            surface->m_Surface = nullptr;
            ErrorString(Format("RenderTexture creation error: CreateTexture failed [%s]", D3DHRESULTToString(result)).c_str());
            return false;
        }
        surface->m_Format = format;
        m_Textures.AddRenderTexture(surface->textureID, surface->m_Texture);
        return true;
    }
    // Asking for no depth counts as success, with no surface made.
    if (depthFormat == kDepthFormatNone)
        return true;
    // Everything except the 16-bit request becomes D24S8, so it comes with stencil.
    const D3DFORMAT format = depthFormat == kDepthFormat16 ? D3DFMT_D16 : D3DFMT_D24S8;
    surface->m_Format = format;
    // Samples are converted as for colour surfaces, because Direct3D 9 wants colour and depth
    // bound together to match in multisampling.
    const HRESULT result = device->CreateDepthStencilSurface(static_cast<UINT>(std::max(surface->width, 1)),
                                                             static_cast<UINT>(std::max(surface->height, 1)), format,
                                                             SampleCountToD3DMultisample(surface->samples), 0, 1, &surface->m_Surface, nullptr);
    if (result < 0)
    {
        surface->m_Surface = nullptr;
        ErrorString(Format("RenderTexture creation error: CreateDepthStencilSurface failed [%s]", D3DHRESULTToString(result)).c_str());
        return false;
    }
    return true;
}

void D3D9GfxDevice::DestroyRenderSurfacePlatform(RenderSurfaceBase* base)
{
    RenderSurfaceD3D9* surface = AsD3D9Surface(base);
    // The back buffer is not destroyed through this path.
    if (surface == nullptr || surface->backBuffer)
        return;
    // Looks through the depth handle and every colour slot. A surface in use is replaced by the
    // back buffer before its release, or the m_Active handles would go on naming a dead surface.
    bool active = surface == m_ActiveDepth.object;
    for (const RenderSurfaceHandle& color : m_ActiveColor)
        active = active || color.object == surface;
    if (active)
    {
        WarningString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        BindBackBuffer();
    }
    // Only surfaces with a texture or a cube were registered at creation, so only these have a
    // record to delete.
    if (surface->m_Texture != nullptr || surface->m_Cube != nullptr)
        m_Textures.DeleteTexture(surface->textureID);
    SafeRelease(surface->m_Surface);
    SafeRelease(surface->m_Texture);
    SafeRelease(surface->m_Cube);
}

void D3D9GfxDevice::ResolveColorSurface(RenderSurfaceHandle sourceHandle, RenderSurfaceHandle destinationHandle)
{
    RenderSurfaceBase* source = sourceHandle.object;
    RenderSurfaceBase* destination = destinationHandle.object;
    IDirect3DDevice9* device = GetD3DDevice();
    if (source == nullptr || destination == nullptr || !source->colorSurface || !destination->colorSurface)
    {
        ErrorString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    // Gives borrowed pointers, so nothing is released at the end of this method.
    const auto surfaceOf = [this](const RenderSurfaceBase* surface) {
        return surface == m_BackBufferColor ? GetD3DMainColorSurface() : static_cast<const RenderSurfaceD3D9*>(surface)->m_Surface;
    };
    IDirect3DSurface9* from = surfaceOf(source);
    IDirect3DSurface9* to = surfaceOf(destination);
    // A cube target ends here too, as it has no m_Surface.
    if (from == nullptr || to == nullptr || device == nullptr)
    {
        ErrorString("RenderTexture: Resolving NULL surfaces.");
        return;
    }
    D3DSURFACE_DESC fromDesc, toDesc;
    from->GetDesc(&fromDesc);
    to->GetDesc(&toDesc);
    // Only the first mismatch is reported. The copy covers both surfaces whole, and needs no
    // filter because the sizes are equal by then.
    if (source->dim != destination->dim)
        ErrorString("RenderTexture: Resolving surfaces of different types.");
    else if (fromDesc.Format != toDesc.Format)
        ErrorString("RenderTexture: Resolving surfaces of different formats.");
    else if (fromDesc.Width != toDesc.Width || fromDesc.Height != toDesc.Height)
        ErrorString("RenderTexture: Resolving surfaces of different sizes.");
    else
        device->StretchRect(from, nullptr, to, nullptr, D3DTEXF_NONE);
}
