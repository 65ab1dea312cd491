/*
 * Creates, copies, resolves and destroys the Direct3D 12 resources and descriptors behind render
 * surfaces. Creation picks formats by render-texture format code, commits a resource, fills the
 * surface's native description, makes its shader views and, when the surface has a texture ID,
 * registers it in m_Textures with a pointer back to the surface. Destruction undoes this in order:
 * bindings and texture record first, then the active targets, the descriptors, and last the
 * resource, whose release waits on a fence value. The resolve methods record transitions and
 * copies on the current command context, so they do nothing without one. Descriptors come from
 * m_Views and belong to one surface each, which is why copying a surface description duplicates
 * them.
 */
#include "Runtime/GfxDevice/d3d12/D3D12GfxDevice.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12FormatCodes.h"
#include "Runtime/GfxDevice/d3d12/D3D12Library.h"
#include "Runtime/GfxDevice/d3d12/D3D12ResourceStates.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
// Length of both format tables and the bound for each index into them; a new format code needs an
// entry in both.
const int kRenderTextureFormats = 22;
const int kDepthRenderTexture = 1;
const int kShadowMapRenderTexture = 3;

// DXGI codes for creating the resource, indexed by render-texture format; -1 marks a format that
// cannot be a render surface.
const int kResourceFormats[kRenderTextureFormats] = {27, 44, 9, 53, -1, -1, -1, -1, 23, -1, 9, 1, 15, 33, 39, 53, 60, 1, 15, 39, 90, -1};
// Same indexing, with -1 in the same places. The clear value gets a table of its own because D3D12
// wants a fully typed format there, while a resource may be typeless.
const int kClearFormats[kRenderTextureFormats] = {28, 45, 10, 55, -1, -1, -1, -1, 24, -1, 11, 2, 16, 34, 41, 54, 61, 4, 18, 43, 87, -1};

// The whole resource when the two have as many levels; else the top level of each slice (of
// one size, with the same count of slices), a whole-resource copy being defined only between
// resources of one description.
void CopyTopLevels(ID3D12GraphicsCommandList& list, ID3D12Resource* destination, ID3D12Resource* source)
{
    D3D12_RESOURCE_DESC to, from;
    destination->GetDesc(&to);
    source->GetDesc(&from);
    if (to.MipLevels == from.MipLevels)
    {
        list.CopyResource(destination, source);
        return;
    }
    // For a 3D texture DepthOrArraySize is the depth, not an array length, and each of its levels
    // is a single subresource; hence one slice.
    const UINT slices = to.Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE3D ? 1 : to.DepthOrArraySize;
    for (UINT slice = 0; slice < slices; ++slice)
    {
        D3D12_TEXTURE_COPY_LOCATION target = {};
        target.pResource = destination;
        target.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
        // Subresources are numbered level by level within a slice, so the top level of a slice is
        // slice times the resource's own level count. Copying slice 2 from a one-level cube to a
        // four-level one goes from subresource 2 to subresource 8.
        target.SubresourceIndex = slice * to.MipLevels;
        D3D12_TEXTURE_COPY_LOCATION copied = {};
        copied.pResource = source;
        copied.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
        copied.SubresourceIndex = slice * from.MipLevels;
        // The null box copies the whole subresource.
        list.CopyTextureRegion(&target, 0, 0, 0, &copied, nullptr);
    }
}

// The two format codes that hold depth. Colour surface creation uses this to leave out the
// render-target flag, and the mip count to stay at one level.
bool IsDepthFormat(int renderTextureFormat)
{
    return renderTextureFormat == kDepthRenderTexture || renderTextureFormat == kShadowMapRenderTexture;
}

uint64_t NextFenceValue(D3D12Submission& submission)
{
    return submission.GetNextFenceValue();
}

// A committed resource on the default heap in the common state, entered in the state map.
ID3D12Resource* CreateRenderSurfaceResource(int width, int height, int depth, D3D12_RESOURCE_FLAGS flags, TextureDimension dim, int samples,
                                            const D3D12_CLEAR_VALUE* clear, DXGI_FORMAT format, int mipCount)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    D3D12_RESOURCE_DESC desc = {};
    std::string name;
    if (dim == kTexDim3D)
    {
        desc.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE3D;
        desc.DepthOrArraySize = static_cast<UINT16>(depth);
        // Without support for mipmapped volumes the request drops to one level instead of failing.
        desc.MipLevels = static_cast<UINT16>(caps.hasMipMaps3D ? mipCount : 1);
        // D3D12 has no multisampled 3D textures, so the requested sample count is not used here.
        desc.SampleDesc.Count = 1;
        name = Format("RenderTexture-3D-%dx%dx%d", width, height, depth);
    }
    else
    {
        const bool cube = dim == kTexDimCube;
        desc.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE2D;
        // A cube is a 2D array of six slices, one a face; the views made later say whether it is
        // seen as a cube or as an array.
        desc.DepthOrArraySize = cube ? 6 : 1;
        desc.MipLevels = static_cast<UINT16>(cube && !caps.hasMipMapsCube ? 1 : mipCount);
        desc.SampleDesc.Count = static_cast<UINT>(samples);
        name = Format("RenderTexture-2D-%dx%d", width, height);
    }
    desc.Width = static_cast<UINT64>(width);
    desc.Height = static_cast<UINT>(height);
    desc.Format = format;
    desc.Flags = flags;
    ID3D12Resource* resource = nullptr;
    const HRESULT result = CreateDefaultHeapResource(GetD3D12Device(), desc, clear, &resource);
    if (FAILED(result))
    {
        // Failure goes to the console and returns null; callers test for null and report failure
        // themselves through their return value.
        printf_console("d3d12: failed to create render texture %s samples=%d d3dfmt=%d [%x]\n", name.c_str(), samples, format,
                       static_cast<unsigned>(result));
        return nullptr;
    }
    // A barrier names the state it leaves, so the starting state has to be on record before the
    // first transition.
    SetGlobalResourceState(resource, D3D12_RESOURCE_STATE_COMMON);
    SetD3D12DebugName(resource, name.c_str());
    return resource;
}
}

// Maps a format code to its resource format: 2 gives 9, while 4, a negative code or 22 gives
// DXGI_FORMAT_UNKNOWN. The range is tested before the table is read.
DXGI_FORMAT GetD3D12RenderSurfaceResourceFormat(int renderTextureFormat)
{
    if (renderTextureFormat < 0 || renderTextureFormat >= kRenderTextureFormats || kResourceFormats[renderTextureFormat] < 0)
        return DXGI_FORMAT_UNKNOWN;
    return static_cast<DXGI_FORMAT>(kResourceFormats[renderTextureFormat]);
}

// The counterpart for clear values, with the same fallback: 2 gives 10.
DXGI_FORMAT GetD3D12RenderSurfaceClearFormat(int renderTextureFormat)
{
    if (renderTextureFormat < 0 || renderTextureFormat >= kRenderTextureFormats || kClearFormats[renderTextureFormat] < 0)
        return DXGI_FORMAT_UNKNOWN;
    return static_cast<DXGI_FORMAT>(kClearFormats[renderTextureFormat]);
}

// Counts how often the largest side can be halved, rounding down, until it is 1, plus the top
// level. A 10 x 3 surface goes 10, 5, 2, 1 and has four levels. Without the mipmapped flag, or for
// a depth format, the answer is 1.
int GetD3D12RenderSurfaceMipCount(uint32_t flags, int renderTextureFormat, int width, int height, int depth)
{
    if ((flags & kSurfaceD3D12Mipmapped) == 0 || IsDepthFormat(renderTextureFormat))
        return 1;
    int levels = 1;
    for (int side = std::max(std::max(width, height), depth); side > 1; side >>= 1)
        ++levels;
    return levels;
}

// Builds the colour side of a surface: resource, native description, shader view, per-level views,
// unordered access view, texture record, in that order, since each step uses what earlier ones
// stored. It returns false for an unsupported format, a bad size or a failed resource; a failed
// descriptor allocation merely leaves that view out.
bool D3D12GfxDevice::CreateColorRenderSurfacePlatform(RenderSurfaceBase* base, int renderTextureFormat)
{
    RenderSurfaceD3D12& surface = *static_cast<RenderSurfaceD3D12*>(base);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The range test must precede the lookup in supportsRenderTextureFormat, which the code
    // indexes directly.
    if (!caps.hasRenderToTexture || renderTextureFormat < 0 || renderTextureFormat >= kRenderTextureFormats
        || !caps.supportsRenderTextureFormat[renderTextureFormat] || GetD3D12RenderSurfaceResourceFormat(renderTextureFormat) == DXGI_FORMAT_UNKNOWN)
        return false;
    if (surface.width <= 0 || surface.height <= 0 || surface.depth <= 0 || surface.samples <= 0)
    {
        ErrorString(Format("d3d12: no render surface of %dx%dx%d with %d samples", surface.width, surface.height, surface.depth, surface.samples).c_str());
        return false;
    }
    surface.renderTextureFormat = renderTextureFormat;
    const bool depthFormat = IsDepthFormat(renderTextureFormat);
    const int mips = GetD3D12RenderSurfaceMipCount(surface.flags, renderTextureFormat, surface.width, surface.height, surface.depth);
    const bool multisampled = surface.samples > 1;
    const bool randomWrite = (surface.flags & kSurfaceD3D12RandomWrite) != 0;
    // A surface that arrives with a resource keeps it, and gets its description and views around
    // that one.
    if (surface.native.resource == nullptr)
    {
        const D3D12_RESOURCE_FLAGS flags = static_cast<D3D12_RESOURCE_FLAGS>((depthFormat ? 0 : D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET)
                                                                             | (randomWrite ? D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS : 0));
        // A depth format without random write has no flags at all and gets no resource here.
        // Creation still succeeds, which is why the view code below tests the resource for null.
        if (flags != D3D12_RESOURCE_FLAG_NONE)
        {
            // The colour stays zero, making transparent black the optimised clear; clearing to
            // another colour still works.
            D3D12_CLEAR_VALUE clear = {};
            clear.Format = GetD3D12RenderSurfaceClearFormat(renderTextureFormat);
            // D3D12 accepts a clear value only for a render target or depth-stencil resource, so a
            // depth format, created here without either flag, must pass null.
            surface.native.resource = CreateRenderSurfaceResource(surface.width, surface.height, surface.depth, flags, surface.dim, surface.samples,
                                                                  depthFormat ? nullptr : &clear, GetD3D12RenderSurfaceResourceFormat(renderTextureFormat), mips);
            if (surface.native.resource == nullptr)
                return false;
        }
    }

    const bool sRGB = (surface.flags & kSurfaceD3D12SRGB) != 0;
    const DXGI_FORMAT linear = static_cast<DXGI_FORMAT>(GetD3D12RenderTextureViewFormatCode(renderTextureFormat, false));
    const DXGI_FORMAT sRGBFormat = static_cast<DXGI_FORMAT>(GetD3D12RenderTextureViewFormatCode(renderTextureFormat, true));
    surface.native.linearFormat = linear;
    // The sRGB flag affects viewFormat alone. linearFormat is kept beside it so the same memory
    // can also be viewed without conversion.
    surface.native.viewFormat = sRGB ? sRGBFormat : linear;
    surface.native.sampleCount = static_cast<UINT>(surface.samples);
    surface.native.height = surface.height;
    // Texture ID 0 means the surface cannot be sampled by ID, and it is recorded as
    // kD3D12NoTexture.
    surface.native.texture = surface.textureID != 0 ? surface.textureID : kD3D12NoTexture;
    // There is no cube dimension for render-target views. A cube is therefore seen as a 2D array,
    // in which a single face can be the target.
    if (surface.dim == kTexDim3D)
        surface.native.viewDimension = D3D12_RTV_DIMENSION_TEXTURE3D;
    else if (surface.dim == kTexDimCube)
        surface.native.viewDimension = multisampled ? D3D12_RTV_DIMENSION_TEXTURE2DMSARRAY : D3D12_RTV_DIMENSION_TEXTURE2DARRAY;
    else
        surface.native.viewDimension = multisampled ? D3D12_RTV_DIMENSION_TEXTURE2DMS : D3D12_RTV_DIMENSION_TEXTURE2D;

    ID3D12Device* device = GetD3D12Device();
    if (surface.textureID != 0 && surface.native.resource != nullptr)
    {
        surface.srv = m_Views.Allocate();
        // A null handle means no descriptor was obtained; the surface is then still usable as a
        // target, without a shader view.
        if (surface.srv.handle.ptr != 0)
        {
            D3D12_SHADER_RESOURCE_VIEW_DESC view = {};
            view.Format = surface.native.viewFormat;
            view.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
            if (surface.dim == kTexDim3D)
                view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE3D;
            else if (surface.dim == kTexDimCube)
                view.ViewDimension = multisampled ? D3D12_SRV_DIMENSION_TEXTURE2DMSARRAY : D3D12_SRV_DIMENSION_TEXTURECUBE;
            else
                view.ViewDimension = multisampled ? D3D12_SRV_DIMENSION_TEXTURE2DMS : D3D12_SRV_DIMENSION_TEXTURE2D;
            // An array view must state its six faces, and a plain multisampled 2D view has no
            // fields to fill. For the others, -1 means every level from the top one down. Writing
            // through Texture2D also serves the cube and 3D views, as these union members begin
            // with the same two fields.
            if (view.ViewDimension == D3D12_SRV_DIMENSION_TEXTURE2DMSARRAY)
                view.Texture2DMSArray.ArraySize = 6;
            else if (!multisampled)
                view.Texture2D.MipLevels = static_cast<UINT>(-1);
            device->CreateShaderResourceView(surface.native.resource, &view, surface.srv.handle);
        }
        if (mips > 1)
        {
            const int faces = surface.dim == kTexDimCube ? 6 : 1;
            // One view for each face and each level but the last. An 8 x 8 cube with four levels
            // has 6 * 3 = 18, and face 2, level 1 sits at index 2 * 3 + 1 = 7.
            surface.mipViewCount = faces * (mips - 1);
            // The surface owns this array; ReleaseSurfaceViews frees the descriptors and then the
            // array.
            surface.mipViews = static_cast<D3D12CpuDescriptorAllocator::Descriptor*>(
                TOLVA_MALLOC(kMemDynamicArray, sizeof(D3D12CpuDescriptorAllocator::Descriptor) * surface.mipViewCount));
            for (int face = 0; face < faces; ++face)
            {
                for (int mip = 0; mip < mips - 1; ++mip)
                {
                    D3D12CpuDescriptorAllocator::Descriptor& descriptor = surface.mipViews[face * (mips - 1) + mip];
                    // Stored before the test below, so that a slot whose allocation failed holds
                    // that null result rather than raw memory when the views are released.
                    descriptor = m_Views.Allocate();
                    if (descriptor.handle.ptr == 0)
                        continue;
                    D3D12_SHADER_RESOURCE_VIEW_DESC view = {};
                    // These views are linear even on an sRGB surface, unlike the main shader view,
                    // so reads through them return the stored values unconverted.
                    view.Format = linear;
                    view.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
                    if (surface.dim == kTexDimCube)
                    {
                        // Viewed as an array of one slice, a cube face can be sampled like a flat
                        // texture; FirstArraySlice chooses the face.
                        view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DARRAY;
                        view.Texture2DArray.MostDetailedMip = static_cast<UINT>(mip);
                        view.Texture2DArray.MipLevels = 1;
                        view.Texture2DArray.FirstArraySlice = static_cast<UINT>(face);
                        view.Texture2DArray.ArraySize = 1;
                    }
                    else if (surface.dim == kTexDim3D)
                    {
                        view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE3D;
                        view.Texture3D.MostDetailedMip = static_cast<UINT>(mip);
                        view.Texture3D.MipLevels = 1;
                    }
                    else
                    {
                        view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
                        view.Texture2D.MostDetailedMip = static_cast<UINT>(mip);
                        view.Texture2D.MipLevels = 1;
                    }
                    device->CreateShaderResourceView(surface.native.resource, &view, descriptor.handle);
                }
            }
        }
    }
    if (randomWrite && surface.native.resource != nullptr)
    {
        surface.uav = m_Views.Allocate();
        if (surface.uav.handle.ptr != 0)
        {
            D3D12_UNORDERED_ACCESS_VIEW_DESC view = {};
            // D3D12 does not allow sRGB formats for unordered access, so the linear format is used
            // whatever the surface's flag says.
            view.Format = linear;
            if (surface.dim == kTexDim3D)
            {
                view.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE3D;
                // -1 takes in every depth slice; left at zero the view would cover none.
                view.Texture3D.WSize = static_cast<UINT>(-1);
            }
            else
                view.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE2D;
            device->CreateUnorderedAccessView(surface.native.resource, nullptr, &view, surface.uav.handle);
        }
    }
    if (surface.textureID != 0)
    {
        // Registration comes last because it passes on the resource and both views. The record
        // points back to the surface, so it must not outlive it; DestroyRenderSurfacePlatform
        // releases the record first.
        if (D3D12Texture* texture = m_Textures.RegisterSurfaceTexture(surface.textureID, surface.native.resource, surface.srv, surface.uav, false))
            texture->surface = &surface;
    }
    return true;
}

// Builds a depth surface: always 2D with one level, in a 16-bit or a 24-bit layout. A surface with
// a texture ID also gets a shader view and a texture record, as in the colour path.
bool D3D12GfxDevice::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* base, DepthBufferFormat depthFormat)
{
    RenderSurfaceD3D12& surface = *static_cast<RenderSurfaceD3D12*>(base);
    if (!GetGraphicsCaps().hasRenderToTexture)
        return false;
    // Asking for no depth succeeds with a null resource, so code that uses a depth surface has to
    // test for that.
    if (depthFormat == kDepthFormatNone)
        return true;
    if (surface.width <= 0 || surface.height <= 0 || surface.samples <= 0)
    {
        ErrorString(Format("d3d12: no depth surface of %dx%d with %d samples", surface.width, surface.height, surface.samples).c_str());
        return false;
    }
    const bool shadowMap = (surface.flags & kSurfaceD3D12ShadowMap) != 0;
    // A shadow map is 16-bit whatever depth format was asked for.
    const bool sixteen = shadowMap || depthFormat == kDepthFormat16;
    // The resource is typeless because two typed views share its memory: one writes depth, the
    // other lets shaders read it. In the 24-bit case the shader view exposes the depth bits and
    // leaves the stencil bits out.
    const DXGI_FORMAT resourceFormat = sixteen ? DXGI_FORMAT_R16_TYPELESS : DXGI_FORMAT_R24G8_TYPELESS;
    const DXGI_FORMAT depthView = sixteen ? DXGI_FORMAT_D16_UNORM : DXGI_FORMAT_D24_UNORM_S8_UINT;
    const DXGI_FORMAT sampling = sixteen ? DXGI_FORMAT_R16_UNORM : DXGI_FORMAT_R24_UNORM_X8_TYPELESS;
    const bool multisampled = surface.samples > 1;
    surface.dim = kTexDim2D;
    const bool sampled = surface.textureID != 0;
    // Without a texture ID no shader view will be made, and denying shader access tells the driver
    // so.
    const D3D12_RESOURCE_FLAGS flags = static_cast<D3D12_RESOURCE_FLAGS>(D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL
                                                                         | (sampled ? 0 : D3D12_RESOURCE_FLAG_DENY_SHADER_RESOURCE));
    D3D12_CLEAR_VALUE clear = {};
    clear.Format = depthView;
    // Depth 1 with stencil 0 is the optimised clear. The format has to be the typed depth format,
    // not the typeless one of the resource.
    clear.DepthStencil.Depth = 1.0f;
    surface.native.resource = CreateRenderSurfaceResource(surface.width, surface.height, 1, flags, kTexDim2D, surface.samples, &clear, resourceFormat, 1);
    if (surface.native.resource == nullptr)
        return false;
    surface.native.depthView = {};
    surface.native.depthView.Format = depthView;
    surface.native.depthView.ViewDimension = multisampled ? D3D12_DSV_DIMENSION_TEXTURE2DMS : D3D12_DSV_DIMENSION_TEXTURE2D;
    surface.native.sampleCount = static_cast<UINT>(surface.samples);
    surface.native.height = surface.height;
    surface.native.texture = sampled ? surface.textureID : kD3D12NoTexture;
    if (sampled)
    {
        surface.srv = m_Views.Allocate();
        if (surface.srv.handle.ptr != 0)
        {
            D3D12_SHADER_RESOURCE_VIEW_DESC view = {};
            view.Format = sampling;
            view.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
            view.ViewDimension = multisampled ? D3D12_SRV_DIMENSION_TEXTURE2DMS : D3D12_SRV_DIMENSION_TEXTURE2D;
            // A multisampled view has no level fields, so the count is set just for the
            // single-sampled one.
            if (!multisampled)
                view.Texture2D.MipLevels = 1;
            GetD3D12Device()->CreateShaderResourceView(surface.native.resource, &view, surface.srv.handle);
        }
        // No unordered access view is made on this path. The last argument marks the record as a
        // shadow map; the colour path passes false there.
        if (D3D12Texture* texture = m_Textures.RegisterSurfaceTexture(surface.textureID, surface.native.resource, surface.srv, surface.uav, shadowMap))
            texture->surface = &surface;
    }
    return true;
}

// Returns the surface's descriptors to m_Views. The array is freed after the loop that reads the
// handles from it, and its pointer and count are reset so that a second call finds no per-level
// views to free again.
void D3D12GfxDevice::ReleaseSurfaceViews(RenderSurfaceD3D12& surface)
{
    m_Views.Free(surface.srv);
    m_Views.Free(surface.uav);
    for (int i = 0; i < surface.mipViewCount; ++i)
        m_Views.Free(surface.mipViews[i]);
    if (surface.mipViews != nullptr)
        TOLVA_FREE(kMemDynamicArray, surface.mipViews);
    surface.mipViews = nullptr;
    surface.mipViewCount = 0;
}

// Takes a surface out of use without assuming the GPU has finished with it. The surface object
// itself stays, emptied; its memory is not freed here.
void D3D12GfxDevice::DestroyRenderSurfacePlatform(RenderSurfaceBase* base)
{
    RenderSurfaceD3D12& surface = *static_cast<RenderSurfaceD3D12*>(base);
    if (surface.native.resource != nullptr || surface.textureID != 0)
    {
        // These three calls find the texture by its ID, so they run before textureID is zeroed at
        // the end.
        m_Binding.UnbindTexture(surface.textureID);
        m_Binding.ForgetRandomWriteTexture(surface.textureID);
        m_Textures.ReleaseTextureRecord(surface.textureID);
    }
    // The targets bound may name the surface: they go back to the back buffer.
    for (int i = 0; i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
    {
        if (m_ActiveColor[i].object == base)
            m_ActiveColor[i] = RenderSurfaceHandle();
    }
    if (m_ActiveDepth.object == base)
        m_ActiveDepth = RenderSurfaceHandle();
    // Rebinding comes before the views are freed and the resource is queued for release, so the
    // targets no longer name the surface by then. It runs even when no active handle matched.
    RebindTargets();
    ReleaseSurfaceViews(surface);
    // Commands already recorded may still use the resource, so it is queued with the submission's
    // next fence value instead of being released at once. A back buffer's resource is not released
    // here, and its pointer is kept.
    if (surface.native.resource != nullptr && !surface.backBuffer)
        D3D12DeferredRelease::Add(kD3D12ReleaseNativeObject, surface.native.resource, NextFenceValue(*m_Submission));
    if (!surface.backBuffer)
        surface.native.resource = nullptr;
    // A handle that still points to this object now finds an empty surface: no texture, no size,
    // one sample.
    surface.textureID = 0;
    surface.width = surface.height = surface.depth = 0;
    surface.samples = 1;
    surface.dim = kTexDim2D;
    surface.native.texture = kD3D12NoTexture;
}

// Copies the description, then gives the destination descriptors of its own. With shared ones,
// destroying either surface would free the views the other still uses.
void D3D12GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) const
{
    // Copying onto itself would overwrite the surface's own handles with new ones and lose the
    // old.
    if (destination == source)
        return;
    GfxDevice::CopyRenderSurfaceDesc(destination, source);
    RenderSurfaceD3D12& copy = *static_cast<RenderSurfaceD3D12*>(destination);
    const RenderSurfaceD3D12& original = *static_cast<const RenderSurfaceD3D12*>(source);
    // The method is const but has to take descriptors from the device's allocator, hence the cast.
    D3D12CpuDescriptorAllocator& views = const_cast<D3D12CpuDescriptorAllocator&>(m_Views);
    copy.srv = original.srv.handle.ptr != 0 ? views.AllocateCopy(original.srv.handle) : D3D12CpuDescriptorAllocator::Descriptor{};
    copy.uav = original.uav.handle.ptr != 0 ? views.AllocateCopy(original.uav.handle) : D3D12CpuDescriptorAllocator::Descriptor{};
    copy.mipViews = nullptr;
    copy.mipViewCount = original.mipViewCount;
    if (original.mipViewCount > 0)
    {
        // A new array is needed for the same reason as new descriptors: ReleaseSurfaceViews frees
        // the array of each surface it is given.
        copy.mipViews = static_cast<D3D12CpuDescriptorAllocator::Descriptor*>(
            TOLVA_MALLOC(kMemDynamicArray, sizeof(D3D12CpuDescriptorAllocator::Descriptor) * original.mipViewCount));
        for (int i = 0; i < original.mipViewCount; ++i)
            copy.mipViews[i] = views.AllocateCopy(original.mipViews[i].handle);
    }
}

// Checks that the two surfaces match, then resolves or copies. Each mismatch logs one warning and
// leaves the destination untouched, and the first check that fails decides the message. Four
// samples into one resolves; one into one or four into four copies; one into two is refused.
void D3D12GfxDevice::ResolveColorSurface(RenderSurfaceHandle sourceHandle, RenderSurfaceHandle destinationHandle)
{
    const RenderSurfaceD3D12* source = static_cast<const RenderSurfaceD3D12*>(sourceHandle.object);
    const RenderSurfaceD3D12* destination = static_cast<const RenderSurfaceD3D12*>(destinationHandle.object);
    if (source == nullptr || destination == nullptr || !source->colorSurface || !destination->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    // Equal dimensions also mean equal slice counts, six for a cube and one otherwise, which
    // CopyTopLevels relies on when it walks both resources with one slice number.
    if (source->dim != destination->dim)
    {
        WarningString("RenderTexture: Resolving surfaces of different types.");
        return;
    }
    if (source->renderTextureFormat != destination->renderTextureFormat)
    {
        WarningString("RenderTexture: Resolving surfaces of different formats.");
        return;
    }
    if (source->width != destination->width || source->height != destination->height)
    {
        WarningString("RenderTexture: Resolving surfaces of different sizes.");
        return;
    }
    // Only a single-sampled surface takes a resolve; equal counts copy.
    if (destination->samples > 1 && destination->samples != source->samples)
    {
        WarningString("RenderTexture: Resolving into a multisampled surface of another sample count.");
        return;
    }
    D3D12CommandContext* context = m_Submission->GetCurrentContext();
    // A surface without a resource, or no open command context, ends the call without a message.
    if (source->native.resource == nullptr || destination->native.resource == nullptr || context == nullptr)
        return;
    if (source->samples > 1 && destination->samples <= 1)
    {
        // Both transitions have to be recorded before the resolve, which requires exactly these
        // two states.
        context->TransitionResource(source->native.resource, D3D12_RESOURCE_STATE_RESOLVE_SOURCE);
        context->TransitionResource(destination->native.resource, D3D12_RESOURCE_STATE_RESOLVE_DEST);
        // Resolves subresource 0 alone, the top level of the first slice. The format is passed
        // explicitly because a resource may be typeless and a resolve needs a typed format; the
        // linear one is used.
        context->GetCommandList()->ResolveSubresource(
            destination->native.resource, 0, source->native.resource, 0,
            static_cast<DXGI_FORMAT>(GetD3D12RenderTextureViewFormatCode(destination->renderTextureFormat, false)));
        // What was resolved is drawn down the destination's levels; a copy takes no mipmaps.
        const uint32_t mipmaps = kSurfaceD3D12Mipmapped | kSurfaceD3D12AutoMips;
        // Both flags must be set; a mipmapped surface without the automatic flag keeps its lower
        // levels as they were.
        if ((destination->flags & mipmaps) == mipmaps)
            GenerateRenderTextureMips(*destination, 0);
    }
    else
    {
        context->TransitionResource(source->native.resource, D3D12_RESOURCE_STATE_COPY_SOURCE);
        context->TransitionResource(destination->native.resource, D3D12_RESOURCE_STATE_COPY_DEST);
        // The level counts may differ, since they were not compared above; CopyTopLevels then
        // copies just the top levels.
        CopyTopLevels(*context->GetCommandList(), destination->native.resource, source->native.resource);
    }
}

// Copies the active depth surface into the given one. The first handle is unnamed and unused: the
// source is whatever depth surface is bound at the time of the call.
void D3D12GfxDevice::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depthHandle)
{
    const RenderSurfaceD3D12* destination = static_cast<const RenderSurfaceD3D12*>(depthHandle.object);
    const RenderSurfaceD3D12* active = static_cast<const RenderSurfaceD3D12*>(GetActiveRenderDepthSurface().object);
    D3D12CommandContext* context = m_Submission->GetCurrentContext();
    // Copying a surface onto itself is ruled out here along with null surfaces, as one resource
    // cannot be copy source and destination at once. These cases return without a message.
    if (destination == nullptr || active == nullptr || context == nullptr || destination->native.resource == nullptr ||
        active->native.resource == nullptr || destination == active)
        return;
    // A whole-resource copy is only defined between resources of one description.
    D3D12_RESOURCE_DESC from, to;
    active->native.resource->GetDesc(&from);
    destination->native.resource->GetDesc(&to);
    // Sample counts must agree as well, because this is a plain copy and not a resolve. A 24-bit
    // depth buffer into a 16-bit shadow map, for example, fails on the format and is reported.
    if (from.Format != to.Format || from.Width != to.Width || from.Height != to.Height || from.SampleDesc.Count != to.SampleDesc.Count ||
        from.MipLevels != to.MipLevels || from.DepthOrArraySize != to.DepthOrArraySize)
    {
        ErrorString(Format("d3d12: cannot copy a depth surface of format %d, %dx%d with %u samples into one of format %d, %dx%d with %u samples",
                           static_cast<int>(from.Format), static_cast<int>(from.Width), static_cast<int>(from.Height), from.SampleDesc.Count,
                           static_cast<int>(to.Format), static_cast<int>(to.Width), static_cast<int>(to.Height), to.SampleDesc.Count).c_str());
        return;
    }
    // The resources are left in their copy states afterwards, so the next use of either, including
    // further drawing with the active depth surface, needs its own transition.
    context->TransitionResource(destination->native.resource, D3D12_RESOURCE_STATE_COPY_DEST);
    context->TransitionResource(active->native.resource, D3D12_RESOURCE_STATE_COPY_SOURCE);
    context->GetCommandList()->CopyResource(destination->native.resource, active->native.resource);
}
