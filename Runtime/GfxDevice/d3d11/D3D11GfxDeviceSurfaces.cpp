/*
 * Creates, binds, clears and destroys the Direct3D 11 textures and views behind render surfaces.
 * Creation builds the texture, then its target or depth views and, for a surface with a texture
 * ID, a sampling view that is handed to m_Textures. SetRenderTargets swaps in the back buffer of
 * the current display or eye and calls BindRenderTargets, which finds views by a key of mip, face
 * and sRGB form and records them for Clear. Destroying an active surface first switches to the
 * back buffer. The m_Active and m_Bound members mirror the context, which holds only while targets
 * are bound through BindRenderTargets.
 */
#include "Runtime/GfxDevice/d3d11/D3D11GfxDevice.h"

#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/D3D11Formats.h"
#include "Runtime/GfxDevice/d3d11/RenderSurfaceD3D11.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
int FeatureLevel()
{
    return GetGraphicsCaps().d3d11FeatureLevelIndex;
}

// Halves the longest side until it reaches 1, counting the full size as a level. 800 x 600 x 1
// goes 800, 400, 200, 100, 50, 25, 12, 6, 3, 1, which is 10 levels.
int FullMipCount(int width, int height, int depth)
{
    int levels = 1;
    for (int side = std::max(std::max(width, height), depth); side > 1; side >>= 1)
        ++levels;
    return levels;
}

// Takes over the caller's reference: the view is either stored and later released with the
// surface, or released at once when the table is full. FindSurfaceView then returns null for its
// key.
void AddView(RenderSurfaceD3D11& surface, int key, ID3D11RenderTargetView* view)
{
    if (surface.viewCount < kD3D11MaxSurfaceViews)
        surface.views[surface.viewCount++] = {key, view};
    else
        SafeRelease(view);
}

// The texture of a surface; null (a 2D failure logged as a warning) when it cannot be made.
ID3D11Resource* CreateSurfaceTexture(RenderSurfaceD3D11& surface, int levels, DXGI_FORMAT format, UINT bind)
{
    ID3D11Device* device = GetD3D11Device();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const UINT misc = levels > 1 ? UINT(D3D11_RESOURCE_MISC_GENERATE_MIPS) : 0u;
    if (surface.dim == kTexDim3D)
    {
        if (!caps.hasMipMaps3D)
            levels = 1;
        D3D11_TEXTURE3D_DESC desc = {static_cast<UINT>(surface.width), static_cast<UINT>(surface.height), static_cast<UINT>(surface.depth),
                                     static_cast<UINT>(levels), format, D3D11_USAGE_DEFAULT, bind, 0, levels > 1 ? misc : 0u};
        ID3D11Texture3D* texture = nullptr;
        if (FAILED(device->CreateTexture3D(&desc, nullptr, &texture)))
            return nullptr;
        SetD3D11DebugName(texture, Format("RenderTexture-3D-%dx%dx%d", surface.width, surface.height, surface.depth).c_str());
        return texture;
    }
    const bool cube = surface.dim == kTexDimCube;
    if (cube && !caps.hasMipMapsCube)
        levels = 1;
    const int samples = GetSupportedD3D11SampleCount(surface.samples, format);
    if (samples != surface.samples)
    {
        WarningString(Format("RenderTexture's (%d x %d) anti-aliasing changed from %d to %d due hardware limitations.", surface.width,
                             surface.height, surface.samples, samples).c_str());
        // Written back because the view dimensions chosen later, multisampled or not, depend on
        // surface.samples and must match the texture.
        surface.samples = samples;
    }
    D3D11_TEXTURE2D_DESC desc = {static_cast<UINT>(surface.width), static_cast<UINT>(surface.height), static_cast<UINT>(levels), cube ? 6u : 1u,
                                 format, {static_cast<UINT>(samples), 0}, D3D11_USAGE_DEFAULT, bind, 0,
                                 (cube ? UINT(D3D11_RESOURCE_MISC_TEXTURECUBE) : 0u) | (levels > 1 ? misc : 0u)};
    ID3D11Texture2D* texture = nullptr;
    const HRESULT result = device->CreateTexture2D(&desc, nullptr, &texture);
    if (FAILED(result))
    {
        WarningString(Format("D3D11: Failed to create RenderTexture (%d x %d fmt %d aa %i), error 0x%x", surface.width, surface.height,
                             format, samples, static_cast<unsigned>(result)).c_str());
        return nullptr;
    }
    SetD3D11DebugName(texture, Format("RenderTexture-2D-%dx%d", surface.width, surface.height).c_str());
    return texture;
}

// The render-target views of a colour surface in its two forms; false when one cannot be made.
bool CreateColorViews(RenderSurfaceD3D11& surface, int levels, DXGI_FORMAT first, DXGI_FORMAT plain)
{
    ID3D11Device* device = GetD3D11Device();
    const bool multisampled = surface.samples > 1;
    // With automatic mips only level 0 is drawn to; GenerateMips fills the others when the surface
    // stops being a target.
    const int viewLevels = (surface.flags & kSurfaceD3D11AutoMipmaps) != 0 ? 1 : levels;
    // Both forms are made up front, so switching sRGB writing later needs only a different key.
    // Form 0 uses first; form 1 uses plain and adds 8 to the key. On a surface without sRGB the
    // two formats are the same.
    for (int form = 0; form < 2; ++form)
    {
        const DXGI_FORMAT format = form == 0 ? first : plain;
        const int linearBit = form == 0 ? 0 : 8;
        if (surface.dim == kTexDim3D)
        {
            // The -1 covers all depth slices, so a 3D surface has one view per form, under key 0
            // or 8.
            D3D11_RENDER_TARGET_VIEW_DESC desc = {format, D3D11_RTV_DIMENSION_TEXTURE3D, 0, 0, static_cast<UINT>(-1)};
            ID3D11RenderTargetView* view = nullptr;
            if (FAILED(device->CreateRenderTargetView(surface.texture, &desc, &view)))
                return false;
            AddView(surface, linearBit, view);
            continue;
        }
        for (int level = 0; level < viewLevels; ++level)
        {
            const int faces = surface.dim == kTexDimCube ? 6 : 1;
            for (int face = 0; face < faces; ++face)
            {
                D3D11_RENDER_TARGET_VIEW_DESC desc = {format, D3D11_RTV_DIMENSION_TEXTURE2D, static_cast<UINT>(level), 0, 1};
                if (surface.dim == kTexDimCube)
                {
                    desc.ViewDimension = multisampled ? D3D11_RTV_DIMENSION_TEXTURE2DMSARRAY : D3D11_RTV_DIMENSION_TEXTURE2DARRAY;
                    desc.FirstArraySlice = static_cast<UINT>(face);
                }
                else if (multisampled)
                    desc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DMS;
                ID3D11RenderTargetView* view = nullptr;
                if (FAILED(device->CreateRenderTargetView(surface.texture, &desc, &view)))
                    return false;
                // The mip sits from bit 4 up, the linear form in bit 3 and the face, 0 to 5, in
                // the bits below. Mip 2, face 3 in linear form gives 32 + 3 + 8 = 43.
                // BindRenderTargets has to build its key the same way.
                AddView(surface, level << 4 | face | linearBit, view);
            }
        }
    }
    return true;
}

D3D11_SRV_DIMENSION ColorViewDimension(const RenderSurfaceD3D11& surface)
{
    if (surface.dim == kTexDim3D)
        return D3D11_SRV_DIMENSION_TEXTURE3D;
    if (surface.dim == kTexDimCube)
        return surface.samples > 1 ? D3D11_SRV_DIMENSION_TEXTURE2DMSARRAY : D3D11_SRV_DIMENSION_TEXTURECUBE;
    return surface.samples > 1 ? D3D11_SRV_DIMENSION_TEXTURE2DMS : D3D11_SRV_DIMENSION_TEXTURE2D;
}
}

// Halves the count until the device reports a quality level for the format: with 8 requested and 4
// the highest supported, the result is 4. A count of 1 or less, or no device, gives 1.
int GetSupportedD3D11SampleCount(int samples, DXGI_FORMAT format)
{
    ID3D11Device* device = GetD3D11Device();
    while (samples > 1 && device != nullptr)
    {
        UINT quality = 0;
        if (SUCCEEDED(device->CheckMultisampleQualityLevels(format, static_cast<UINT>(samples), &quality)) && quality > 0)
            return samples;
        samples /= 2;
    }
    return 1;
}

ID3D11RenderTargetView* FindSurfaceView(const RenderSurfaceD3D11& surface, int key)
{
    for (int i = 0; i < surface.viewCount; ++i)
    {
        if (surface.views[i].key == key)
            return surface.views[i].view;
    }
    return nullptr;
}

// Also used on partly built surfaces, when a create method fails midway. Size, sample count and
// dimension are reset, so a surface has to be described again before it is created anew; flags,
// format and textureID stay.
void ReleaseSurfaceObjects(RenderSurfaceD3D11& surface)
{
    SafeRelease(surface.texture);
    SafeRelease(surface.srv);
    SafeRelease(surface.srvMips);
    SafeRelease(surface.dsv);
    for (int i = 0; i < surface.viewCount; ++i)
        SafeRelease(surface.views[i].view);
    surface.viewCount = 0;
    surface.width = surface.height = surface.depth = 0;
    surface.samples = 1;
    surface.dim = kTexDim2D;
}

int D3D11GfxDevice::RenderSurfaceStructMemorySize(bool) const
{
    return static_cast<int>(sizeof(RenderSurfaceD3D11));
}

// Copies the descriptions into the device's own two surfaces; a null argument leaves that one as
// it is. backBuffer is set after the copy because FlipForTarget relies on it.
void D3D11GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (color != nullptr)
        CopyRenderSurfaceDescription(*m_BackBufferColor, *color);
    if (depth != nullptr)
        CopyRenderSurfaceDescription(*m_BackBufferDepth, *depth);
    m_BackBufferColor->backBuffer = m_BackBufferDepth->backBuffer = true;
}

bool D3D11GfxDevice::CreateColorRenderSurfacePlatform(RenderSurfaceBase* base, int format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (base == nullptr || !caps.hasRenderToTexture || format < 0 || format >= GraphicsCaps::kRenderTextureFormatCount || !caps.supportsRenderTextureFormat[format])
        return false;
    RenderSurfaceD3D11& surface = *static_cast<RenderSurfaceD3D11*>(base);
    if (surface.width <= 0 || surface.height <= 0 || surface.depth <= 0 || surface.samples <= 0)
    {
        ErrorString(Format("d3d11: render texture of %dx%dx%d with %d samples cannot be made", surface.width, surface.height, surface.depth,
                           surface.samples).c_str());
        return false;
    }
    surface.format = format;
    const int level = FeatureLevel();
    // Formats 1 and 3 hold depth, so they get no render-target views and no mips. If such a
    // surface has no texture ID either, bind stays 0 and creation succeeds without a texture.
    const bool depthFormat = format == 1 || format == 3;
    UINT bind = depthFormat ? 0u : UINT(D3D11_BIND_RENDER_TARGET);
    if (surface.textureID != 0)
        bind |= D3D11_BIND_SHADER_RESOURCE;
    const int levels = (surface.flags & kSurfaceD3D11Mipmaps) != 0 && !depthFormat ? FullMipCount(surface.width, surface.height, surface.depth) : 1;
    const DXGI_FORMAT plain = GetD3D11RenderTextureViewFormat(format, false);
    const DXGI_FORMAT first = (surface.flags & kSurfaceD3D11SRGB) != 0 && level >= 3 ? GetD3D11RenderTextureViewFormat(format, true) : plain;
    if (surface.texture == nullptr && bind != 0)
    {
        // From level index 3 on the texture gets its own resource format and the views choose
        // between sRGB and plain; below that, texture and views use the same plain format.
        surface.texture = CreateSurfaceTexture(surface, levels, level >= 3 ? GetD3D11RenderResourceFormat(format) : plain, bind);
        if (surface.texture == nullptr)
            return false;
    }
    bool made = depthFormat || CreateColorViews(surface, levels, first, plain);
    if (made && surface.textureID != 0 && surface.texture != nullptr)
    {
        // Depth contents are read through the unorm format that fits their layout, R24 for format
        // 1 and R16 for format 3; colour is read in the first form.
        const DXGI_FORMAT sampling = format == 1 ? DXGI_FORMAT_R24_UNORM_X8_TYPELESS : format == 3 ? DXGI_FORMAT_R16_UNORM : first;
        D3D11_SHADER_RESOURCE_VIEW_DESC desc = {sampling, ColorViewDimension(surface), 0, static_cast<UINT>(-1), 0, 6};
        made = SUCCEEDED(GetD3D11Device()->CreateShaderResourceView(surface.texture, &desc, &surface.srv));
        SetD3D11DebugName(surface.srv, Format("RenderTexture-SRV-%d-color-%dx%d", surface.textureID, surface.width, surface.height).c_str());
        if (made && levels > 1)
        {
            // A second view of the same texture in the plain format, which BindRenderTargets
            // passes to GenerateMips. srvMips stays null for single-level surfaces, and that
            // excludes them there.
            desc.Format = plain;
            made = SUCCEEDED(GetD3D11Device()->CreateShaderResourceView(surface.texture, &desc, &surface.srvMips));
            SetD3D11DebugName(surface.srvMips, Format("RenderTexture-SRV-%d-color-%dx%d-mips", surface.textureID, surface.width, surface.height).c_str());
        }
    }
    if (!made)
    {
        ReleaseSurfaceObjects(surface);
        surface.colorSurface = true;
        return false;
    }
    if (surface.textureID != 0)
        m_Textures.AddSurfaceTexture(surface.textureID, surface.texture, surface.srv, false);
    return true;
}

bool D3D11GfxDevice::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* base, DepthBufferFormat format)
{
    if (base == nullptr || !GetGraphicsCaps().hasRenderToTexture)
        return false;
    RenderSurfaceD3D11& surface = *static_cast<RenderSurfaceD3D11*>(base);
    const int level = FeatureLevel();
    // Succeeds without making anything when no depth is wanted, or for a cube below level index 3.
    // No depth view is made, and BindRenderTargets passes on whatever dsv holds.
    if (format == kDepthFormatNone || (surface.dim == kTexDimCube && level < 3))
        return true;
    if (surface.width <= 0 || surface.height <= 0 || surface.samples <= 0)
    {
        ErrorString(Format("d3d11: depth surface of %dx%d with %d samples cannot be made", surface.width, surface.height, surface.samples).c_str());
        return false;
    }
    // Even for a cube the depth texture has a single 2D slice, and the same dsv is used whichever
    // face is drawn.
    surface.dim = kTexDim2D;
    surface.format = format;
    const bool sampling = level >= 3;
    DXGI_FORMAT textureFormat, viewFormat, samplingFormat;
    if ((surface.flags & kSurfaceD3D11ShadowMap) != 0 || format == kDepthFormat16)
    {
        // Direct3D 11 cannot sample a texture created with a depth format. A typeless texture lets
        // the depth view treat it as D16 and the sampling view as R16; the 24-bit branch works the
        // same way.
        const bool typeless = sampling || (surface.flags & kSurfaceD3D11ShadowMap) != 0;
        textureFormat = typeless ? DXGI_FORMAT_R16_TYPELESS : DXGI_FORMAT_D16_UNORM;
        viewFormat = DXGI_FORMAT_D16_UNORM;
        samplingFormat = typeless ? DXGI_FORMAT_R16_UNORM : DXGI_FORMAT_D16_UNORM;
    }
    else
    {
        textureFormat = sampling ? DXGI_FORMAT_R24G8_TYPELESS : DXGI_FORMAT_D24_UNORM_S8_UINT;
        viewFormat = DXGI_FORMAT_D24_UNORM_S8_UINT;
        samplingFormat = sampling ? DXGI_FORMAT_R24_UNORM_X8_TYPELESS : DXGI_FORMAT_D24_UNORM_S8_UINT;
    }
    // From level index 5 on the flag is ignored and the depth view is made regardless. Below that,
    // a flagged surface gets none.
    const bool depthBinding = level >= 5 || (surface.flags & kSurfaceD3D11NoDepthBinding) == 0;
    UINT bind = depthBinding ? UINT(D3D11_BIND_DEPTH_STENCIL) : 0u;
    const bool sampled = surface.textureID != 0 && sampling;
    if (sampled)
        bind |= D3D11_BIND_SHADER_RESOURCE;
    surface.texture = CreateSurfaceTexture(surface, 1, textureFormat, bind);
    if (surface.texture == nullptr)
        return false;
    bool made = true;
    if (depthBinding)
    {
        const D3D11_DEPTH_STENCIL_VIEW_DESC desc = {viewFormat, surface.samples > 1 ? D3D11_DSV_DIMENSION_TEXTURE2DMS : D3D11_DSV_DIMENSION_TEXTURE2D,
                                                    0, 0, 0, 0};
        made = SUCCEEDED(GetD3D11Device()->CreateDepthStencilView(surface.texture, &desc, &surface.dsv));
    }
    if (made && sampled)
    {
        const D3D11_SHADER_RESOURCE_VIEW_DESC desc = {samplingFormat, surface.samples > 1 ? D3D11_SRV_DIMENSION_TEXTURE2DMS : D3D11_SRV_DIMENSION_TEXTURE2D,
                                                      0, 1, 0, 0};
        made = SUCCEEDED(GetD3D11Device()->CreateShaderResourceView(surface.texture, &desc, &surface.srv));
        SetD3D11DebugName(surface.srv, Format("RenderTexture-SRV-%d-depth-%dx%d", surface.textureID, surface.width, surface.height).c_str());
    }
    if (!made)
    {
        ReleaseSurfaceObjects(surface);
        surface.format = kDepthFormatNone;
        return false;
    }
    if (surface.textureID != 0)
        m_Textures.AddSurfaceTexture(surface.textureID, surface.texture, surface.srv, (surface.flags & kSurfaceD3D11ShadowMap) != 0);
    return true;
}

void D3D11GfxDevice::DestroyRenderSurfacePlatform(RenderSurfaceBase* base)
{
    if (base == nullptr)
        return;
    RenderSurfaceD3D11& surface = *static_cast<RenderSurfaceD3D11*>(base);
    bool active = m_ActiveDepth.object == base;
    for (int i = 0; i < m_ActiveColorCount; ++i)
        active = active || m_ActiveColor[i].object == base;
    // The context must not keep views of a surface about to be released, so the back buffer is
    // bound first. The bind is forced, so the comparison in BindRenderTargets cannot skip it.
    if (active)
    {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        RenderSurfaceBase* color = m_BackBufferColor;
        BindRenderTargets(1, &color, m_BackBufferDepth, 0, -1, true);
    }
    if (surface.textureID != 0)
    {
        // The record in m_Textures was given this texture and its view, so it is unbound and
        // dropped before ReleaseSurfaceObjects releases them.
        UnbindTextureEverywhere(surface.textureID);
        m_Textures.ReleaseTextureRecord(surface.textureID);
    }
    const bool color = surface.colorSurface;
    ReleaseSurfaceObjects(surface);
    surface.colorSurface = color;
    if (!color)
        surface.format = kDepthFormatNone;
}

void D3D11GfxDevice::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    ApplySRGBWrite();
    const int count = std::min(std::max(setup.colorCount, 0), static_cast<int>(GfxRenderTargetSetup::kMaxColorTargets));
    // While a further display is the target, the back buffer is that display's; while the right
    // eye renders, it is that eye's.
    const DisplayEntry* display = GetDisplay(m_DisplayTarget);
    RenderSurfaceBase* backColor = display != nullptr ? display->color : EyeColor(m_ActiveEye);
    RenderSurfaceBase* backDepth = display != nullptr ? display->depth : EyeDepth(m_ActiveEye);
    RenderSurfaceBase* colors[GfxRenderTargetSetup::kMaxColorTargets] = {};
    // Callers name the main back buffer; the comparison swaps it for the current display's or
    // eye's surface and leaves other surfaces as they are.
    for (int i = 0; i < count; ++i)
        colors[i] = setup.color[i].object == m_BackBufferColor ? backColor : setup.color[i].object;
    RenderSurfaceBase* depth = setup.depth.object == m_BackBufferDepth ? backDepth : setup.depth.object;
    // Flag 4 forces the rebind. After one, m_CurrentBlend is forgotten, so the next blend state is
    // sent even if its pointer has not changed.
    if (BindRenderTargets(count, colors, depth, setup.mipLevel, setup.cubemapFace, (setup.flags & 4) != 0))
        m_CurrentBlend = nullptr;
}

// Returns false if nothing was bound, because the request matches the current targets or there is
// no context. The sRGB setting is part of the match, as it decides which view of a surface is
// used.
bool D3D11GfxDevice::BindRenderTargets(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, int mip, int face, bool force)
{
    if (!force && !m_RandomWritesChanged && count == m_ActiveColorCount && depth == m_ActiveDepth.object && mip == m_ActiveMip && face == m_ActiveFace &&
        m_SRGBWrite == m_ActiveSRGBWrite)
    {
        bool same = true;
        for (int i = 0; i < count; ++i)
            same = same && colors[i] == m_ActiveColor[i].object;
        if (same)
            return false;
    }
    ID3D11DeviceContext* context = GetD3D11Context();
    if (context == nullptr)
        return false;
    if (count > 0 && colors[0] != nullptr && !colors[0]->backBuffer && m_Stats.recording)
        ++m_Stats.renderTargetChanges;
    ID3D11RenderTargetView* views[GfxRenderTargetSetup::kMaxColorTargets] = {};
    ID3D11DepthStencilView* depthView = nullptr;
    // Face -1, as DestroyRenderSurfacePlatform passes it, becomes 0, the only face of a 2D
    // surface. m_ActiveFace keeps the unclamped value for the comparison above.
    const int clampedFace = std::min(std::max(face, 0), 5);
    if (count > 0 && colors[0] != nullptr)
    {
        if (depth != nullptr)
        {
            // Direct3D 11 does not let a resource be sampled and written as a target at once, so
            // surfaces leave the texture slots before they are bound here.
            UnbindTextureEverywhere(depth->textureID);
            depthView = static_cast<RenderSurfaceD3D11*>(depth)->dsv;
        }
        for (int i = 0; i < count; ++i)
        {
            RenderSurfaceD3D11* surface = static_cast<RenderSurfaceD3D11*>(colors[i]);
            if (surface == nullptr)
                continue;
            if (surface->textureID != 0)
                UnbindTextureEverywhere(surface->textureID);
            // Repeats the key layout of CreateColorViews. With sRGB writing off, mip 1 and face 2
            // give 16 + 2 + 8 = 26. A key without a view leaves this slot null.
            views[i] = FindSurfaceView(*surface, mip << 4 | clampedFace | (m_SRGBWrite ? 0 : 8));
        }
        ID3D11UnorderedAccessView* randomWrites[D3D11_PS_CS_UAV_REGISTER_COUNT];
        const int randomWriteCount = m_Compute.GetRandomWriteViews(count, randomWrites);
        // Random-write buffers start with their counters at zero.
        const UINT zeroCounts[D3D11_PS_CS_UAV_REGISTER_COUNT] = {};
        // In the pixel stage random-write views share their slot numbers with the colour targets,
        // so they start at count.
        if (randomWriteCount > 0)
            context->OMSetRenderTargetsAndUnorderedAccessViews(static_cast<UINT>(count), views, depthView, static_cast<UINT>(count),
                                                               static_cast<UINT>(randomWriteCount), randomWrites, zeroCounts);
        else
            context->OMSetRenderTargets(static_cast<UINT>(count), views, depthView);
        m_RandomWritesChanged = false;
    }
    // A surface with automatic mip maps that stops being a target gets its mips now.
    for (int i = 0; i < m_ActiveColorCount; ++i)
    {
        // m_ActiveColor still names the old targets here, so this has to run before it is
        // overwritten below. A surface that stays a target is left out and gets its mips later.
        RenderSurfaceD3D11* previous = static_cast<RenderSurfaceD3D11*>(m_ActiveColor[i].object);
        if (previous == nullptr || previous->srvMips == nullptr ||
            (previous->flags & (kSurfaceD3D11Mipmaps | kSurfaceD3D11AutoMipmaps)) != (kSurfaceD3D11Mipmaps | kSurfaceD3D11AutoMipmaps))
            continue;
        if (std::find(colors, colors + count, previous) == colors + count)
            context->GenerateMips(previous->srvMips);
    }
    m_ActiveColorCount = count;
    // Slots from count up are emptied, so nothing from a wider setup survives.
    for (int i = 0; i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
    {
        m_ActiveColor[i] = RenderSurfaceHandle(i < count ? colors[i] : nullptr);
        m_BoundViews[i] = views[i];
    }
    m_ActiveDepth = RenderSurfaceHandle(depth);
    m_BoundDepthView = depthView;
    m_ActiveMip = mip;
    m_ActiveFace = face;
    m_ActiveSRGBWrite = m_SRGBWrite;
    m_Textures.SetActiveColorResource(count > 0 && colors[0] != nullptr ? static_cast<RenderSurfaceD3D11*>(colors[0])->texture : nullptr);
    return true;
}

RenderSurfaceHandle D3D11GfxDevice::GetActiveRenderColorSurface(int index) const
{
    if (index < 0 || index >= GfxRenderTargetSetup::kMaxColorTargets)
        return RenderSurfaceHandle();
    // Only slot 0 falls back to the main back buffer; an empty higher slot is returned as an
    // invalid handle.
    return m_ActiveColor[index].IsValid() || index != 0 ? m_ActiveColor[index] : RenderSurfaceHandle(m_BackBufferColor);
}

RenderSurfaceHandle D3D11GfxDevice::GetActiveRenderDepthSurface() const
{
    return m_ActiveDepth.IsValid() ? m_ActiveDepth : RenderSurfaceHandle(m_BackBufferDepth);
}

void D3D11GfxDevice::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    ApplySRGBWrite();
    ID3D11DeviceContext* context = GetD3D11Context();
    if (context == nullptr)
        return;
    if ((clearFlags & kGfxClearColor) != 0 && color != nullptr)
    {
        // Works on the views BindRenderTargets recorded. Direct3D clears a whole view, whatever
        // the viewport and scissor are.
        for (int i = 0; i < m_ActiveColorCount; ++i)
        {
            if (m_BoundViews[i] != nullptr)
                context->ClearRenderTargetView(m_BoundViews[i], color);
        }
    }
    UINT depthFlags = 0;
    if ((clearFlags & kGfxClearDepth) != 0)
        depthFlags |= D3D11_CLEAR_DEPTH;
    if ((clearFlags & kGfxClearStencil) != 0)
        depthFlags |= D3D11_CLEAR_STENCIL;
    // Depth is clamped to the range 0 to 1, and the stencil value is cut to its low 8 bits, so 256
    // clears to 0.
    if (depthFlags != 0 && m_BoundDepthView != nullptr)
        context->ClearDepthStencilView(m_BoundDepthView, depthFlags, std::min(std::max(depth, 0.0f), 1.0f), static_cast<uint8_t>(stencil));
}
