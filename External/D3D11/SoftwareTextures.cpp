/*
 * Creates the software device's textures and the views on them, and gives access to their bytes. A
 * create call copies the description into a SoftwareTexels, which MakeTexels checks against the
 * feature level and the usage rules, fills in and gives memory. The view calls find those texels
 * again through the resource, settle the format, and turn the mip and slice ranges into plain
 * numbers before a view is made. Output pointers of the texture calls are cleared first, and a
 * null one turns a valid request into a check that returns S_FALSE and creates nothing.
 */
#include "External/D3D11/SoftwareObjects.h"

#include "External/D3D11/SoftwareFormats.h"
#include "External/D3D11/SoftwareTiles.h"

#include <cstring>

namespace
{
// The largest texture side of a level: 2048 on 9.1 and 9.2, 4096 on 9.3, 8192 on 10.x, 16384 on 11.0.
UINT MaxTextureSide(D3D_FEATURE_LEVEL level)
{
    // Feature level values grow with the level, so testing from the highest down finds the right
    // limit.
    if (level >= D3D_FEATURE_LEVEL_11_0)
        return 16384;
    if (level >= D3D_FEATURE_LEVEL_10_0)
        return 8192;
    return level >= D3D_FEATURE_LEVEL_9_3 ? 4096 : 2048;
}

UINT FullMipChain(UINT width, UINT height, UINT depth)
{
    // Counts the top level and then one more for each halving of the longest side down to 1. For
    // 320 by 240 the side goes 320, 160, 80, 40, 20, 10, 5, 2, 1, which is 9 levels.
    UINT levels = 1;
    UINT side = std::max(std::max(width, height), depth);
    while (side > 1)
    {
        side >>= 1;
        ++levels;
    }
    return levels;
}

// The view format checked against the resource's: its own (UNKNOWN: the resource's, which must
// then be typed), or one of its family when the resource is TYPELESS.
bool ResolveViewFormat(const SoftwareTexels& texels, DXGI_FORMAT requested, DXGI_FORMAT& format)
{
    format = requested == DXGI_FORMAT_UNKNOWN ? texels.format : requested;
    // Also catches UNKNOWN on a typeless resource: the format taken over is itself typeless, and a
    // view has to say how to read the bits.
    if (IsSoftwareTypelessFormat(format))
        return false;
    if (IsSoftwareTypelessFormat(texels.format))
        return GetSoftwareFormatFamily(format) == texels.format;
    return format == texels.format;
}

// The texels a view of the binding is made on (the view pointer cleared first); null when the
// resource is no texture of this runtime or lacks the binding.
template <class View> SoftwareTexels* ViewedTexels(ID3D11Resource* resource, UINT bind, View** view)
{
    // Cleared before any check, so a caller that ignores the error is left with null and not an
    // old pointer.
    if (view != nullptr)
        *view = nullptr;
    // A null resource gives null here and so ends as a refusal. The pointer returned leads into
    // the texture and is not owned by the caller.
    SoftwareTexels* texels = GetSoftwareTexels(resource);
    return texels != nullptr && (texels->bind & bind) != 0 ? texels : nullptr;
}

// Mips first .. first + count (count -1: the rest) inside the texture; count becomes the number.
bool ResolveRange(UINT available, UINT first, UINT& count)
{
    if (first >= available)
        return false;
    // With 5 mips and a first of 2, a count of -1 becomes 3.
    if (count == static_cast<UINT>(-1))
        count = available - first;
    // A count of 0 is refused, so a view covers at least one mip and one slice.
    return count >= 1 && first + count <= available;
}
}

UINT SoftwareTexels::RowPitch(UINT mip) const
{
    // The samples of a texel lie side by side, so a 4-sample row takes four times the bytes.
    return GetSoftwareRowBytes(format, LevelWidth(mip)) * samples;
}

UINT SoftwareTexels::RowCount(UINT mip) const
{
    // Asked of the format, because block-compressed formats store one row of blocks for several
    // rows of texels.
    return GetSoftwareRowCount(format, LevelHeight(mip));
}

// Checks a description, then allocates and fills its subresources. On failure texels may be partly
// changed (mips, for instance), so callers pass a local one and drop it.
bool SoftwareDevice::MakeTexels(SoftwareTexels& texels, const D3D11_SUBRESOURCE_DATA* initialData) const
{
    SoftwareFormatLayout layout;
    if (!GetSoftwareFormatLayout(texels.format, layout))
        return false;
    const UINT maxSide = MaxTextureSide(m_Level);
    if (texels.width == 0 || texels.height == 0 || texels.depth == 0 || texels.slices == 0 || texels.width > maxSide ||
        texels.height > maxSide || texels.depth > maxSide)
        return false;
    const UINT fullChain = FullMipChain(texels.width, texels.height, texels.depth);
    // 0 asks for the full chain. The number is written back, and the callers copy it into the
    // description they keep.
    if (texels.mips == 0)
        texels.mips = fullChain;
    if (texels.mips > fullChain)
        return false;
    // What each usage allows follows from who may touch the memory: DEFAULT gives the processor no
    // access, and STAGING gives it access but may not be bound.
    switch (texels.usage)
    {
        case D3D11_USAGE_DEFAULT:
            if (texels.cpuAccess != 0)
                return false;
            break;
        case D3D11_USAGE_IMMUTABLE:
            // Contents can't be written after creation, so they must come with the call.
            if (texels.cpuAccess != 0 || initialData == nullptr)
                return false;
            break;
        case D3D11_USAGE_DYNAMIC:
            // The processor may write but not read, and the texture is limited to one subresource
            // that shaders alone may be bound to.
            if (texels.cpuAccess != D3D11_CPU_ACCESS_WRITE || texels.mips != 1 || texels.slices != 1 ||
                (texels.bind & ~D3D11_BIND_SHADER_RESOURCE) != 0)
                return false;
            break;
        case D3D11_USAGE_STAGING:
            if (texels.bind != 0 || texels.cpuAccess == 0)
                return false;
            break;
        default:
            return false;
    }
    // Memory the processor reaches holds whole blocks at the top level.
    if (layout.blockSide > 1 && texels.cpuAccess != 0 && (texels.width % layout.blockSide != 0 || texels.height % layout.blockSide != 0))
        return false;
    // Multisampled textures may start from data (each texel's samples one after another), which
    // lets a user of this runtime resolve contents it cannot rasterise.
    if (texels.samples == 0 || (texels.samples > 1 && (texels.mips != 1 || texels.usage != D3D11_USAGE_DEFAULT ||
                                                        texels.dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D)))
        return false;
    // A cube has six square faces, so 6 or 12 slices pass and 8 do not.
    if ((texels.misc & D3D11_RESOURCE_MISC_TEXTURECUBE) != 0 && (texels.slices % 6 != 0 || texels.width != texels.height))
        return false;
    // Generating mips reads one level as a shader resource and writes the next as a render target,
    // so both flags are required.
    if ((texels.misc & D3D11_RESOURCE_MISC_GENERATE_MIPS) != 0 &&
        (texels.bind & (D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE)) != (D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE))
        return false;
    // A depth texture may have a depth format or one of the typeless formats that a depth view can
    // be laid over.
    if ((texels.bind & D3D11_BIND_DEPTH_STENCIL) != 0 && !IsSoftwareDepthFormat(GetSoftwareFormatFamily(texels.format)) &&
        !IsSoftwareDepthFormat(texels.format) && texels.format != DXGI_FORMAT_R24G8_TYPELESS && texels.format != DXGI_FORMAT_R16_TYPELESS &&
        texels.format != DXGI_FORMAT_R32_TYPELESS)
        return false;

    // A tiled texture starts with every tile unmapped, so it cannot start from data.
    if ((texels.misc & D3D11_RESOURCE_MISC_TILED) != 0 && (initialData != nullptr || !MakeSoftwareTiles(texels)))
        return false;

    // One byte vector and one mapped flag per subresource, both reached by the same index.
    texels.subresources.resize(texels.Count());
    texels.mapped.assign(texels.Count(), false);
    for (UINT slice = 0; slice < texels.slices; ++slice)
    {
        for (UINT mip = 0; mip < texels.mips; ++mip)
        {
            // Direct3D's subresource order, all mips of slice 0 first: with 3 mips, mip 2 of slice
            // 1 is 2 + 1 * 3 = 5. The initial data is indexed the same way.
            const UINT index = mip + slice * texels.mips;
            // Its contents live in tiles, so the byte vector stays empty.
            if (texels.TileBacked(index))
                continue;
            const UINT rowPitch = texels.RowPitch(mip);
            const UINT rows = texels.RowCount(mip);
            const UINT levelDepth = texels.LevelDepth(mip);
            std::vector<uint8_t>& bytes = texels.subresources[index];
            // Zeroed, so contents without initial data are defined. The cast comes before the
            // product because 32 bits can be too few: 16384 rows of 262144 bytes (16-byte texels)
            // are exactly 2^32.
            bytes.assign(static_cast<size_t>(rowPitch) * rows * levelDepth, 0);
            // A single subresource may come without data and then keeps its zeros.
            if (initialData == nullptr || initialData[index].pSysMem == nullptr)
                continue;
            const D3D11_SUBRESOURCE_DATA& data = initialData[index];
            // A pitch of 0 is read as tightly packed, for rows here and for depth slices on the
            // next line.
            const UINT sourcePitch = data.SysMemPitch != 0 ? data.SysMemPitch : rowPitch;
            const UINT slicePitch = data.SysMemSlicePitch != 0 ? data.SysMemSlicePitch : sourcePitch * rows;
            for (UINT z = 0; z < levelDepth; ++z)
            {
                // Copied row by row because the source may pad its rows while the destination has
                // no gaps. In a level of 4 rows, row 2 of depth slice 1 lands at row 1 * 4 + 2 =
                // 6.
                for (UINT row = 0; row < rows; ++row)
                    std::memcpy(&bytes[(static_cast<size_t>(z) * rows + row) * rowPitch],
                                static_cast<const uint8_t*>(data.pSysMem) + static_cast<size_t>(z) * slicePitch + static_cast<size_t>(row) * sourcePitch,
                                rowPitch);
            }
        }
    }
    return true;
}

// Adds the checks that need the adapter (multisampling and tiles) and leaves the rest to
// MakeTexels.
HRESULT SoftwareDevice::CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData, ID3D11Texture2D** texture)
{
    if (texture != nullptr)
        *texture = nullptr;
    if (desc == nullptr)
        return E_INVALIDARG;
    SoftwareTexels texels;
    texels.dimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D;
    texels.width = desc->Width;
    texels.height = desc->Height;
    texels.mips = desc->MipLevels;
    texels.slices = desc->ArraySize;
    texels.samples = desc->SampleDesc.Count;
    texels.format = desc->Format;
    texels.usage = desc->Usage;
    texels.bind = desc->BindFlags;
    texels.cpuAccess = desc->CPUAccessFlags;
    texels.misc = desc->MiscFlags;
    UINT qualityLevels = 0;
    // The quality must be below the number of levels reported, so a report of 0 levels refuses any
    // quality. A sample count of 0 passes by here and is refused in MakeTexels.
    if (desc->SampleDesc.Count > 1 &&
        (FAILED(const_cast<SoftwareDevice*>(this)->CheckMultisampleQualityLevels(desc->Format, desc->SampleDesc.Count, &qualityLevels)) ||
         desc->SampleDesc.Quality >= qualityLevels))
        return E_INVALIDARG;
    if ((desc->MiscFlags & D3D11_RESOURCE_MISC_TILED) != 0 && m_Adapter.tiledResourcesTier == 0)
        return E_INVALIDARG;
    if (!MakeTexels(texels, initialData))
        return E_INVALIDARG;
    // Reached after all checks have passed, so a caller can test a description without getting a
    // texture. Nothing is counted then.
    if (texture == nullptr)
        return S_FALSE;
    // The texture keeps the real number of mips, so one asked for with 0 reports its full chain.
    D3D11_TEXTURE2D_DESC kept = *desc;
    kept.MipLevels = texels.mips;
    *texture = new SoftwareTexture2D(this, kept, texels);
    ++m_Counts.textures;
    return S_OK;
}

HRESULT SoftwareDevice::CreateTexture3D(const D3D11_TEXTURE3D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData, ID3D11Texture3D** texture)
{
    if (texture != nullptr)
        *texture = nullptr;
    // Cube maps, tiles and depth binding are for 2D textures here, so they are refused before any
    // texels are set up.
    if (desc == nullptr || (desc->MiscFlags & (D3D11_RESOURCE_MISC_TEXTURECUBE | D3D11_RESOURCE_MISC_TILED)) != 0 ||
        (desc->BindFlags & D3D11_BIND_DEPTH_STENCIL) != 0)
        return E_INVALIDARG;
    // Slices and samples are not set below and keep the defaults of SoftwareTexels. These must not
    // be 0, or MakeTexels would refuse the texture.
    SoftwareTexels texels;
    texels.dimension = D3D11_RESOURCE_DIMENSION_TEXTURE3D;
    texels.width = desc->Width;
    texels.height = desc->Height;
    texels.depth = desc->Depth;
    texels.mips = desc->MipLevels;
    texels.format = desc->Format;
    texels.usage = desc->Usage;
    texels.bind = desc->BindFlags;
    texels.cpuAccess = desc->CPUAccessFlags;
    texels.misc = desc->MiscFlags;
    if (!MakeTexels(texels, initialData))
        return E_INVALIDARG;
    if (texture == nullptr)
        return S_FALSE;
    D3D11_TEXTURE3D_DESC kept = *desc;
    kept.MipLevels = texels.mips;
    *texture = new SoftwareTexture3D(this, kept, texels);
    ++m_Counts.textures;
    return S_OK;
}

HRESULT SoftwareDevice::CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                                 ID3D11ShaderResourceView** view)
{
    // Buffers have no texels, so they must branch off before ViewedTexels, which would refuse
    // them.
    if (SoftwareBuffer* buffer = dynamic_cast<SoftwareBuffer*>(resource))
        return CreateBufferShaderResourceView(buffer, desc, view);
    SoftwareTexels* texels = ViewedTexels(resource, D3D11_BIND_SHADER_RESOURCE, view);
    if (texels == nullptr)
        return E_INVALIDARG;
    D3D11_SHADER_RESOURCE_VIEW_DESC made = {};
    if (desc != nullptr)
        made = *desc;
    else
    {
        // With no description the view covers the whole resource, and its kind follows from the
        // texture: 4 samples and one slice give TEXTURE2DMS, one sample and 3 slices without the
        // cube flag give TEXTURE2DARRAY.
        const bool cube = (texels->misc & D3D11_RESOURCE_MISC_TEXTURECUBE) != 0;
        made.ViewDimension = texels->dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D ? D3D11_SRV_DIMENSION_TEXTURE3D
                             : texels->samples > 1 ? (texels->slices > 1 ? D3D11_SRV_DIMENSION_TEXTURE2DMSARRAY : D3D11_SRV_DIMENSION_TEXTURE2DMS)
                             : cube ? D3D11_SRV_DIMENSION_TEXTURECUBE
                             : texels->slices > 1 ? D3D11_SRV_DIMENSION_TEXTURE2DARRAY : D3D11_SRV_DIMENSION_TEXTURE2D;
        made.MipLevels = static_cast<UINT>(-1);
        made.ArraySize = texels->slices;
    }
    DXGI_FORMAT format;
    if (!ResolveViewFormat(*texels, made.Format, format))
        return E_INVALIDARG;
    // The view keeps the settled format, so its description doesn't say UNKNOWN.
    made.Format = format;
    const bool multisampled = made.ViewDimension == D3D11_SRV_DIMENSION_TEXTURE2DMS || made.ViewDimension == D3D11_SRV_DIMENSION_TEXTURE2DMSARRAY;
    // Refuses a mismatch both ways: a plain view of a multisampled texture and a multisampled view
    // of a plain one.
    if (multisampled != (texels->samples > 1))
        return E_INVALIDARG;
    // Starts from slice 0 alone; the array and cube cases widen that below.
    UINT firstMip = made.MostDetailedMip, mips = made.MipLevels, firstSlice = 0, slices = 1;
    switch (made.ViewDimension)
    {
        case D3D11_SRV_DIMENSION_TEXTURE2D: case D3D11_SRV_DIMENSION_TEXTURE2DMS:
            if (texels->dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D)
                return E_INVALIDARG;
            break;
        case D3D11_SRV_DIMENSION_TEXTURE2DARRAY: case D3D11_SRV_DIMENSION_TEXTURE2DMSARRAY:
            if (texels->dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D)
                return E_INVALIDARG;
            firstSlice = made.FirstArraySlice;
            slices = made.ArraySize;
            break;
        case D3D11_SRV_DIMENSION_TEXTURECUBE:
            if ((texels->misc & D3D11_RESOURCE_MISC_TEXTURECUBE) == 0)
                return E_INVALIDARG;
            // The view takes the six faces starting at slice 0.
            slices = 6;
            break;
        case D3D11_SRV_DIMENSION_TEXTURE3D:
            if (texels->dimension != D3D11_RESOURCE_DIMENSION_TEXTURE3D)
                return E_INVALIDARG;
            break;
        default:
            return E_INVALIDARG;
    }
    // A multisampled texture has a single mip, so whatever the description holds in its mip fields
    // is ignored.
    if (multisampled)
        firstMip = 0, mips = 1;
    // Resolves the locals and not the description: made may still hold -1 while the view gets the
    // real counts beside it.
    if (!ResolveRange(texels->mips, firstMip, mips) || !ResolveRange(texels->slices, firstSlice, slices))
        return E_INVALIDARG;
    if (view == nullptr)
        return S_FALSE;
    *view = new SoftwareShaderResourceView(this, resource, made, firstMip, mips, firstSlice, slices);
    ++m_Counts.views;
    return S_OK;
}

HRESULT SoftwareDevice::CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                               ID3D11RenderTargetView** view)
{
    SoftwareTexels* texels = ViewedTexels(resource, D3D11_BIND_RENDER_TARGET, view);
    if (texels == nullptr)
        return E_INVALIDARG;
    D3D11_RENDER_TARGET_VIEW_DESC made = {};
    if (desc != nullptr)
        made = *desc;
    else
    {
        made.ViewDimension = texels->dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D ? D3D11_RTV_DIMENSION_TEXTURE3D
                             : texels->samples > 1 ? D3D11_RTV_DIMENSION_TEXTURE2DMS : D3D11_RTV_DIMENSION_TEXTURE2D;
        made.ArraySize = static_cast<UINT>(-1);
    }
    DXGI_FORMAT format;
    // A depth format can't be drawn to as colour, even when the binding and the family would
    // match.
    if (!ResolveViewFormat(*texels, made.Format, format) || IsSoftwareDepthFormat(format))
        return E_INVALIDARG;
    made.Format = format;
    const bool multisampled = made.ViewDimension == D3D11_RTV_DIMENSION_TEXTURE2DMS || made.ViewDimension == D3D11_RTV_DIMENSION_TEXTURE2DMSARRAY;
    if (multisampled != (texels->samples > 1))
        return E_INVALIDARG;
    // A render target is one mip, so the count is fixed at 1 and ResolveRange just checks that the
    // mip exists.
    UINT mip = multisampled ? 0 : made.MipSlice, mips = 1, firstSlice = 0, slices = 1;
    switch (made.ViewDimension)
    {
        case D3D11_RTV_DIMENSION_TEXTURE2D: case D3D11_RTV_DIMENSION_TEXTURE2DMS:
            if (texels->dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D)
                return E_INVALIDARG;
            break;
        case D3D11_RTV_DIMENSION_TEXTURE2DARRAY: case D3D11_RTV_DIMENSION_TEXTURE2DMSARRAY:
            if (texels->dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D)
                return E_INVALIDARG;
            // An ArraySize of -1 takes the slices left from FirstArraySlice on: first 2 of 6 gives
            // 4.
            firstSlice = made.FirstArraySlice;
            slices = made.ArraySize;
            break;
        case D3D11_RTV_DIMENSION_TEXTURE3D:
            if (texels->dimension != D3D11_RESOURCE_DIMENSION_TEXTURE3D)
                return E_INVALIDARG;
            break;
        default:
            return E_INVALIDARG;
    }
    if (!ResolveRange(texels->mips, mip, mips) || !ResolveRange(texels->slices, firstSlice, slices))
        return E_INVALIDARG;
    if (view == nullptr)
        return S_FALSE;
    *view = new SoftwareRenderTargetView(this, resource, made, mip, 1, firstSlice, slices);
    ++m_Counts.views;
    return S_OK;
}

HRESULT SoftwareDevice::CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                               ID3D11DepthStencilView** view)
{
    SoftwareTexels* texels = ViewedTexels(resource, D3D11_BIND_DEPTH_STENCIL, view);
    // Depth views exist for 2D textures alone, so a 3D one stops here before its format is looked
    // at.
    if (texels == nullptr || texels->dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D)
        return E_INVALIDARG;
    D3D11_DEPTH_STENCIL_VIEW_DESC made = {};
    if (desc != nullptr)
        made = *desc;
    else
        made.ViewDimension = texels->samples > 1 ? D3D11_DSV_DIMENSION_TEXTURE2DMS : D3D11_DSV_DIMENSION_TEXTURE2D;
    DXGI_FORMAT format;
    // A typeless texture needs a description that names a depth format. R24G8_TYPELESS with a null
    // description is refused, as there is no typed format to take over.
    if (!ResolveViewFormat(*texels, made.Format, format) || !IsSoftwareDepthFormat(format))
        return E_INVALIDARG;
    made.Format = format;
    const bool multisampled = made.ViewDimension == D3D11_DSV_DIMENSION_TEXTURE2DMS;
    if (multisampled != (texels->samples > 1))
        return E_INVALIDARG;
    UINT mip = multisampled ? 0 : made.MipSlice, mips = 1, firstSlice = 0, slices = 1;
    // Besides plain 2D and multisampled 2D, arrays are the one other kind accepted. A multisampled
    // array doesn't count as multisampled above and is refused either way.
    if (made.ViewDimension == D3D11_DSV_DIMENSION_TEXTURE2DARRAY)
    {
        firstSlice = made.FirstArraySlice;
        slices = made.ArraySize;
    }
    else if (made.ViewDimension != D3D11_DSV_DIMENSION_TEXTURE2D && !multisampled)
        return E_INVALIDARG;
    if (!ResolveRange(texels->mips, mip, mips) || !ResolveRange(texels->slices, firstSlice, slices))
        return E_INVALIDARG;
    if (view == nullptr)
        return S_FALSE;
    *view = new SoftwareDepthStencilView(this, resource, made, mip, 1, firstSlice, slices);
    ++m_Counts.views;
    return S_OK;
}

// Finds the concrete texture type by cast. Null, buffers and resources of another runtime give
// null. The pointer is good for as long as the texture lives.
SoftwareTexels* GetSoftwareTexels(ID3D11Resource* resource)
{
    if (SoftwareTexture2D* texture = dynamic_cast<SoftwareTexture2D*>(resource))
        return &texture->m_Texels;
    if (SoftwareTexture3D* texture = dynamic_cast<SoftwareTexture3D*>(resource))
        return &texture->m_Texels;
    return nullptr;
}

const std::vector<uint8_t>* GetSoftwareTextureBytes(ID3D11Resource* texture, UINT subresource)
{
    const SoftwareTexels* texels = GetSoftwareTexels(texture);
    // Count() is mips times slices as used in MakeTexels, so an index past the last subresource
    // gives null.
    if (texels == nullptr || subresource >= texels->Count())
        return nullptr;
    // Points at the texture's own storage, not a copy, so later writes show through it. For a
    // tile-backed subresource MakeTexels left this vector empty.
    return &texels->subresources[subresource];
}
