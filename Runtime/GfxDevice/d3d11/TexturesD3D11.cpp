/*
 * Makes, fills, binds and deletes the textures of the device, with a record per TextureID in
 * m_Textures and the record's address in TextureIdMap. An upload checks its data size, picks
 * formats and lets PrepareTexture reuse or replace the resource; 2D and cube levels then go
 * through UploadLevel, straight into the texture or by way of a cached staging texture, while 3D
 * levels are written directly. Sampler states are cached by key and m_StageSamplers remembers what
 * each stage has bound, so InvalidateState must be called when the context's samplers change
 * elsewhere.
 */
#include "Runtime/GfxDevice/d3d11/TexturesD3D11.h"

#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SoftwareTextureDecompression.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/D3D11Formats.h"
#include "Runtime/GfxDevice/d3d11/TexelConversionD3D11.h"
#include "Runtime/GfxDevice/d3d11/TextureUploadRules.h"
#include "Runtime/GfxDevice/opengl/TexturesGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

namespace
{
const char* const kTexturesSourcePath = "Runtime/GfxDevice/d3d11/TexturesD3D11";

// The DXGI format a texture of the engine format is made in, and the one its staging copy uses.
void ChooseFormats(int format, int colorSpace, bool decompress, DXGI_FORMAT& textureFormat, DXGI_FORMAT& stagingFormat)
{
    // Decoded texels are RGBA32, so a texture to be decompressed takes the row of format 4
    // whatever its own format is.
    const D3D11UploadFormat row = GetUploadFormat(decompress ? 4 : format, GetGraphicsCaps().d3d11FeatureLevelIndex);
    // A format without an sRGB form keeps its linear one rather than making no texture at all.
    textureFormat = (colorSpace == 1 || colorSpace == 2) && row.sRGB != DXGI_FORMAT_UNKNOWN ? row.sRGB : row.linear;
    // Staging stays linear even for an sRGB texture: a copy between the two forms of one format
    // moves the bits unchanged.
    stagingFormat = row.linear;
}

// A GDI-compatible texture must be BGRA in Direct3D 11, so RGBA gives way to its BGRA twin, and
// sRGB stays sRGB. Other formats pass unchanged.
DXGI_FORMAT DrawableFormat(DXGI_FORMAT format)
{
    if (format == DXGI_FORMAT_R8G8B8A8_UNORM)
        return DXGI_FORMAT_B8G8R8A8_UNORM;
    if (format == DXGI_FORMAT_R8G8B8A8_UNORM_SRGB)
        return DXGI_FORMAT_B8G8R8A8_UNORM_SRGB;
    return format;
}

void Unmap(ID3D11Resource* resource, UINT subresource)
{
    GetD3D11Context()->Unmap(resource, subresource);
}
}

bool TexturesD3D11::KeyLess::operator()(const D3D11SamplerKey& a, const D3D11SamplerKey& b) const
{
    return std::memcmp(&a, &b, sizeof(D3D11SamplerKey)) < 0;
}

TexturesD3D11::TexturesD3D11()
    : m_Records(false, "TextureStructs", sizeof(D3D11Texture), 255 * sizeof(D3D11Texture), kMemGfxDevice, alignof(D3D11Texture))
    , m_StageSamplers{}
    , m_ActiveColorResource(nullptr)
{
}

TexturesD3D11::~TexturesD3D11()
{
    ClearResources();
}

// The pool hands out raw memory and no constructor runs, so the memset is what gives null
// pointers, sparse false and an empty sampler key. D3D11Texture must stay a type for which zero
// bytes are a valid start. Returns null when the pool has no block.
D3D11Texture* TexturesD3D11::NewRecord()
{
    void* block = m_Records.Allocate();
    if (block == nullptr)
        return nullptr;
    D3D11Texture* record = static_cast<D3D11Texture*>(block);
    std::memset(record, 0, sizeof(*record));
    record->ownsObjects = true;
    return record;
}

void TexturesD3D11::FreeRecord(D3D11Texture* record)
{
    // Records from AddSurfaceTexture do not own their view and resource; those stay with the
    // caller and just the record goes back to the pool.
    if (record->ownsObjects)
    {
        SafeRelease(record->srv);
        ReleaseD3D11Tracked(record->resource);
    }
    m_Records.Deallocate(record);
}

D3D11Texture* TexturesD3D11::GetTexture(TextureID id) const
{
    const auto found = m_Textures.find(id);
    return found != m_Textures.end() ? found->second : nullptr;
}

// Returns the record whose texture fits the request, reusing a match so that its sampler settings
// and address stay. A replaced texture starts with a zeroed sampler key until SetTextureParams is
// called. Null means that no record could be had; a failed creation still returns a record, with a
// null resource, so callers test both.
D3D11Texture* TexturesD3D11::PrepareTexture(TextureID id, TextureDimension dimension, int width, int height, int depth, int levels,
                                             DXGI_FORMAT format, bool drawable, size_t reportedBytes)
{
    D3D11Texture* existing = GetTexture(id);
    if (existing != nullptr && existing->ownsObjects && !existing->sparse && existing->dimension == dimension && existing->width == width &&
        existing->height == height && existing->depth == depth && existing->levels == levels && existing->format == format)
        return existing;
    // Another size, format or level count: the old texture cannot hold the new levels.
    if (existing != nullptr)
        DeleteTexture(id);
    ID3D11Device* device = GetD3D11Device();
    ID3D11Resource* resource = nullptr;
    HRESULT result = E_FAIL;
    // The view starts at level 0, and -1 asks for all the levels from there. Both values suit 3D
    // and cube views too, so the branches below change the dimension alone.
    D3D11_SHADER_RESOURCE_VIEW_DESC view = {format, D3D11_SRV_DIMENSION_TEXTURE2D, 0, static_cast<UINT>(-1), 0, 0};
    if (dimension == kTexDim3D)
    {
        D3D11_TEXTURE3D_DESC desc = {static_cast<UINT>(width), static_cast<UINT>(height), static_cast<UINT>(depth), static_cast<UINT>(levels),
                                     format, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
        ID3D11Texture3D* texture = nullptr;
        result = device->CreateTexture3D(&desc, nullptr, &texture);
        resource = texture;
        view.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE3D;
        if (FAILED(result))
            printf_console("d3d11: failed to create 3D texture id=%i s=%ix%ix%i mips=%i d3dfmt=%i [%x]\n", id, width, height, depth, levels,
                           format, static_cast<unsigned>(result));
    }
    else
    {
        // A cube is a 2D texture array of six slices with the cube flag; without the flag a cube
        // view of it cannot be made.
        const bool cube = dimension == kTexDimCube;
        D3D11_TEXTURE2D_DESC desc = {static_cast<UINT>(width), static_cast<UINT>(height), static_cast<UINT>(levels), cube ? 6u : 1u, format,
                                     {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, cube ? UINT(D3D11_RESOURCE_MISC_TEXTURECUBE) : 0u};
        // GDI compatibility requires the render-target bind flag as well as the BGRA format that
        // the caller chose through DrawableFormat.
        if (drawable)
        {
            desc.BindFlags |= D3D11_BIND_RENDER_TARGET;
            desc.MiscFlags |= D3D11_RESOURCE_MISC_GDI_COMPATIBLE;
        }
        ID3D11Texture2D* texture = nullptr;
        result = device->CreateTexture2D(&desc, nullptr, &texture);
        resource = texture;
        if (cube)
            view.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBE;
        if (FAILED(result) && cube)
            printf_console("d3d11: failed to create Cube texture id=%i s=%i mips=%i d3dfmt=%i [%x]\n", id, width, levels, format,
                           static_cast<unsigned>(result));
        else if (FAILED(result))
            printf_console("d3d11: failed to create 2D texture id=%i w=%i h=%i mips=%i d3dfmt=%i [%x]\n", id, width, height, levels, format,
                           static_cast<unsigned>(result));
    }
    ID3D11ShaderResourceView* srv = nullptr;
    if (resource != nullptr)
    {
        // Registered under the id's owner, so the memory is accounted to that texture. A failed
        // view below is logged and leaves srv null, while the resource is kept.
        register_external_allocation(resource, reportedBytes, TextureMemoryOwner(id), __FILE__, __LINE__);
        const HRESULT viewResult = device->CreateShaderResourceView(resource, &view, &srv);
        const char* kind = dimension == kTexDim3D ? "3D" : dimension == kTexDimCube ? "Cube" : "2D";
        if (FAILED(viewResult))
            printf_console("d3d11: failed to create %s texture view id=%i [%x]\n", kind, id, static_cast<unsigned>(viewResult));
        if (dimension == kTexDim3D)
        {
            SetD3D11DebugName(resource, Format("Texture3D-%d-%dx%dx%d", id, width, height, depth).c_str());
            SetD3D11DebugName(srv, Format("Texture3D-SRV-%d-%dx%dx%d", id, width, height, depth).c_str());
        }
        else if (dimension == kTexDimCube)
        {
            SetD3D11DebugName(resource, Format("TextureCube-%d-%dx%d", id, width, width).c_str());
            SetD3D11DebugName(srv, Format("TextureCube-SRV-%d-%d", id, width).c_str());
        }
        else
        {
            SetD3D11DebugName(resource, Format("Texture2D-%d-%dx%d", id, width, height).c_str());
            SetD3D11DebugName(srv, Format("Texture2D-SRV-%d-%dx%d", id, width, height).c_str());
        }
    }
    D3D11Texture* record = NewRecord();
    if (record == nullptr)
    {
        SafeRelease(srv);
        SafeRelease(resource);
        TextureIdMap::UpdateTexture(id, 0);
        return nullptr;
    }
    // The record takes over the references that creation returned; FreeRecord gives them up.
    record->resource = resource;
    record->srv = srv;
    record->width = width;
    record->height = height;
    record->depth = depth;
    record->levels = levels;
    record->format = format;
    record->dimension = dimension;
    m_Textures[id] = record;
    // The map holds the address of the record, not of the resource, so the record must stay where
    // it is until DeleteTexture removes the id.
    TextureIdMap::UpdateTexture(id, reinterpret_cast<intptr_t>(record));
    return record;
}

// Packs four values of 16 bits each: width lowest, then height, format and levels. Each must stay
// below 65536 or it would spill into its neighbour; Direct3D 11 limits texture sides to 16384. A
// 4x4 RGBA8 texture (DXGI format 28) with one level gives 0x0001001C00040004.
uint64_t TexturesD3D11::StagingKey(int width, int height, DXGI_FORMAT format, int levels)
{
    return static_cast<uint64_t>(width) | static_cast<uint64_t>(height) << 16 | static_cast<uint64_t>(format) << 32 |
           static_cast<uint64_t>(levels) << 48;
}

ID3D11Texture2D* TexturesD3D11::FindStagingTexture(int width, int height, DXGI_FORMAT format, int levels) const
{
    const auto found = m_Staging.find(StagingKey(width, height, format, levels));
    return found != m_Staging.end() ? found->second : nullptr;
}

// One staging texture is made for each size, format and level count and kept until ClearResources,
// so repeated uploads of a size share it. The cache owns it and callers must not release it. A
// failure is not stored, so the next call tries again.
ID3D11Texture2D* TexturesD3D11::GetStagingTexture(int width, int height, DXGI_FORMAT format, int levels)
{
    const uint64_t key = StagingKey(width, height, format, levels);
    const auto found = m_Staging.find(key);
    if (found != m_Staging.end())
        return found->second;
    // Staging usage allows no bind flags, and CPU write access is what lets UploadLevel map it for
    // writing.
    D3D11_TEXTURE2D_DESC desc = {static_cast<UINT>(width), static_cast<UINT>(height), static_cast<UINT>(levels), 1, format, {1, 0},
                                 D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_WRITE, 0};
    ID3D11Texture2D* staging = nullptr;
    const HRESULT result = GetD3D11Device()->CreateTexture2D(&desc, nullptr, &staging);
    if (FAILED(result))
    {
        printf_console("d3d11: failed to create staging 2D texture w=%i h=%i d3dfmt=%i [%x]\n", width, height, format, static_cast<unsigned>(result));
        return nullptr;
    }
    SetD3D11DebugName(staging, Format("Staging-Texture2D-%dx%d-fmt%d", width, height, format).c_str());
    m_Staging[key] = staging;
    return staging;
}

// Writes one tightly packed level into the given subresource; width and height must be that
// level's true size. False means the level was left unwritten. The upload loops do not stop on it,
// so the remaining levels are still tried.
bool TexturesD3D11::UploadLevel(D3D11Texture& texture, UINT subresource, const uint8_t* data, int width, int height, int format,
                                DXGI_FORMAT dxgiFormat, bool decompress, bool keptCompressed)
{
    // The engine format the texels must have to match the texture: 4 for RGBA, 14 for BGRA,
    // otherwise their own. RGBA32 data for a drawable BGRA texture thus gets 14, which differs
    // from 4 and leads to the conversion branch.
    const int destinationFormat = dxgiFormat == DXGI_FORMAT_R8G8B8A8_UNORM ? 4 : dxgiFormat == DXGI_FORMAT_B8G8R8A8_UNORM ? 14 : format;
    const bool asStored = !decompress && (TextureCopiesRaw(format, keptCompressed, GetGraphicsCaps().d3d11FeatureLevelIndex != 0) || destinationFormat == format);
    if (asStored && (!keptCompressed || (width >= 4 && height >= 4)))
    {
        // The bytes are already the texture's own: they go straight into its level, one copy
        // where staging would make two.
        const int rowBytes = GetTextureImageSizeGLES(format, width, keptCompressed ? 4 : 1);
        // Compressed data counts rows of 4x4 blocks, rounded up: a height of 10 gives (10 + 3) / 4
        // = 3 rows.
        const int rows = keptCompressed ? (height + 3) / 4 : height;
        GetD3D11Context()->UpdateSubresource(texture.resource, subresource, nullptr, data, static_cast<UINT>(rowBytes),
                                             static_cast<UINT>(rowBytes * rows));
        return true;
    }
    // The staging copy: at least 4 x 4 for decoded data; a DXT level under 4 x 4 goes into the
    // last level of a larger texture, whose top level holds whole blocks.
    int stagingWidth = width, stagingHeight = height, stagingLevels = 1;
    // The decoder's output is given at least one whole block of room; the copy at the end cuts it
    // back to the level's size.
    if (decompress)
    {
        stagingWidth = std::max(width, 4);
        stagingHeight = std::max(height, 4);
    }
    else if (keptCompressed)
    {
        // Doubles both sides until each holds a block, counting a level each time: 2x1 becomes
        // 4x2, then 8x4 with 3 levels, whose last level is again 2x1.
        while (stagingWidth < 4 || stagingHeight < 4)
        {
            stagingWidth *= 2;
            stagingHeight *= 2;
            ++stagingLevels;
        }
    }
    ID3D11Texture2D* staging = GetStagingTexture(stagingWidth, stagingHeight, dxgiFormat, stagingLevels);
    if (staging == nullptr)
        return false;
    // The last level is the one with the wanted size; it is level 0 when a single level was made.
    const UINT level = static_cast<UINT>(stagingLevels - 1);
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    // The cached staging texture may still be the source of an earlier copy; mapping without the
    // do-not-wait flag blocks until the GPU is done with it.
    const HRESULT result = GetD3D11Context()->Map(staging, level, D3D11_MAP_WRITE, 0, &mapped);
    if (FAILED(result))
    {
        printf_console("d3d11: failed to map staging 2D texture w=%i h=%i d3dfmt=%i [%x]\n", stagingWidth, stagingHeight, dxgiFormat,
                       static_cast<unsigned>(result));
        return false;
    }
    uint8_t* target = static_cast<uint8_t*>(mapped.pData);
    // The driver chooses the pitch, which may be wider than the texels of a row, so each branch
    // below checks or passes it.
    const int targetPitch = static_cast<int>(mapped.RowPitch);
    bool filled = true;
    if (decompress)
    {
        // Decoded straight into the mapped level when it is laid out as the decoder writes.
        const SoftwareTextureDecompression* decoder = GetSoftwareTextureDecompression();
        // Rounds up to whole blocks: 10x6 decodes as 12x8, which does not fit the 10x6 level and
        // goes through the vector.
        const int decodedWidth = (stagingWidth + 3) & ~3, decodedHeight = (stagingHeight + 3) & ~3;
        const bool inPlace = decodedWidth == stagingWidth && decodedHeight == stagingHeight && targetPitch == decodedWidth * 4;
        std::vector<uint8_t> decoded(inPlace ? 0 : static_cast<size_t>(decodedWidth) * decodedHeight * 4);
        uint8_t* into = inPlace ? target : decoded.data();
        // A missing decoder counts as a failed conversion, so it reaches the error below instead
        // of a null call.
        filled = decoder != nullptr && decoder->decompress(format, width, height, data, decodedWidth, decodedHeight, into);
        if (filled && !inPlace)
            CopyTextureRows(decoded.data(), decodedWidth * 4, target, targetPitch, stagingHeight);
    }
    else if (asStored)
    {
        // Reached just by kept DXT levels with a side under 4, since other stored data has
        // returned above. A partial block still takes a full block's bytes.
        const int rowBytes = GetTextureImageSizeGLES(format, width, keptCompressed ? 4 : 1);
        CopyTextureRows(data, rowBytes, target, targetPitch, keptCompressed ? (height + 3) / 4 : height);
    }
    else
    {
        // Converted straight into the mapped level when its rows are packed as the converter writes.
        const int destinationBytes = GetTextureImageSizeGLES(destinationFormat, width, 1);
        // The converter leaves no gaps between rows: 5 RGBA texels take 20 bytes, so a mapped
        // pitch of 256 sends them through the vector and a copy row by row.
        const bool inPlace = targetPitch == destinationBytes;
        std::vector<uint8_t> converted(inPlace ? 0 : static_cast<size_t>(destinationBytes) * height);
        filled = ConvertD3D11Texels(format, data, destinationFormat, inPlace ? target : converted.data(), width, height);
        if (filled && !inPlace)
            CopyTextureRows(converted.data(), destinationBytes, target, targetPitch, height);
    }
    // Unmapped before the result is looked at: the failure path must not leave the texture mapped,
    // and a mapped texture cannot be copied from.
    Unmap(staging, level);
    if (!filled)
    {
        ErrorString(Format("d3d11: texture format %d cannot be converted for upload", format).c_str());
        return false;
    }
    // Decoded staging can be larger than the level, as 4x4 is for a 2x2 level, so the box limits
    // the copy to the real texels. In the other cases the staging level has the exact size, and
    // null copies all of it.
    const D3D11_BOX box = {0, 0, 0, static_cast<UINT>(width), static_cast<UINT>(height), 1};
    GetD3D11Context()->CopySubresourceRegion(texture.resource, subresource, 0, 0, 0, staging, level, decompress ? &box : nullptr);
    return true;
}

// The levels lie one after another in data, largest first. Null data makes the texture without
// filling it, and a mipCount below 1 counts as 1.
void TexturesD3D11::UploadTexture2D(TextureID id, TextureDimension dimension, const uint8_t* data, int dataSize, int width, int height,
                                    int format, int mipCount, uint32_t uploadFlags, int colorSpace)
{
    if (dimension != kTexDim2D)
    {
        DebugStringToFile("Incorrect texture dimension!", 0, kTexturesSourcePath, __LINE__, kLogModeError, id);
        return;
    }
    if (width <= 0 || height <= 0)
        return;
    mipCount = std::max(mipCount, 1);
    // The whole chain is measured before anything is made, since the loop below steps through data
    // without further checks. RGBA32 at 8x8 with 3 levels needs 256 + 64 + 16 = 336 bytes.
    const int64_t needed = TextureLevelChainBytes(format, width, height, 1, mipCount);
    if (data != nullptr && needed > dataSize)
    {
        ErrorString(Format("d3d11: texture %d of %dx%d with %d levels needs %lld bytes, given %d", id, width, height, mipCount,
                           static_cast<long long>(needed), dataSize).c_str());
        return;
    }
    bool keptCompressed, decompress;
    DecideTextureUploadConversion(format, colorSpace, keptCompressed, decompress);
    DXGI_FORMAT textureFormat, stagingFormat;
    ChooseFormats(format, colorSpace, decompress, textureFormat, stagingFormat);
    const bool drawable = (uploadFlags & 4) != 0;
    // Both formats change together, because RGBA and BGRA belong to different format families and
    // a copy between them is refused.
    if (drawable)
    {
        textureFormat = DrawableFormat(textureFormat);
        stagingFormat = DrawableFormat(stagingFormat);
    }
    D3D11Texture* texture = PrepareTexture(id, kTexDim2D, width, height, 1, mipCount, textureFormat, drawable,
                                           ReportedTextureBytes(format, width, height, 1, mipCount));
    if (texture == nullptr || texture->resource == nullptr || data == nullptr)
        return;
    for (int level = 0; level < mipCount; ++level)
    {
        UploadLevel(*texture, static_cast<UINT>(level), data, width, height, format, stagingFormat, decompress, keptCompressed);
        // Stepped before the sides are halved, as the distance to the next level is the size of
        // the one just written. Sides halve downwards and stop at 1: 5, 2, 1.
        data += GetTextureImageSizeGLES(format, width, height);
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
    }
}

// The faces start faceDataSize bytes apart, each with its own chain of levels, so a face may be
// longer than the levels read from it.
void TexturesD3D11::UploadTextureCube(TextureID id, const uint8_t* data, int dataSize, int faceDataSize, int size, int format, int mipCount,
                                      int colorSpace)
{
    if (size <= 0)
        return;
    mipCount = std::max(mipCount, 1);
    const int64_t needed = TextureLevelChainBytes(format, size, size, 1, mipCount);
    // Each face must hold its chain and the data all six faces; the product is taken in 64 bits
    // since six large faces can exceed an int.
    if (data != nullptr && (faceDataSize < needed || static_cast<int64_t>(faceDataSize) * 6 > dataSize))
    {
        ErrorString(Format("d3d11: cube texture %d of %d with %d levels needs six faces of %lld bytes, given %d of %d", id, size, mipCount,
                           static_cast<long long>(needed), dataSize, faceDataSize).c_str());
        return;
    }
    bool keptCompressed, decompress;
    DecideTextureUploadConversion(format, colorSpace, keptCompressed, decompress);
    DXGI_FORMAT textureFormat, stagingFormat;
    ChooseFormats(format, colorSpace, decompress, textureFormat, stagingFormat);
    // Without cube mip maps just the top level is used. The faces are still found, because their
    // distance is faceDataSize and not a sum of levels.
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasMipMapsCube)
        mipCount = 1;
    // Too large for the GPU: each dropped top level halves the size.
    const int requested = size;
    int dropped = 0;
    int64_t droppedBytes = 0;
    while (size > caps.maxCubeMapSize && mipCount > 0)
    {
        // Added before the halving, since it measures the level being dropped. RGBA32 of side 4096
        // on a limit of 2048 skips 4096 * 4096 * 4 = 67108864 bytes a face and goes on with side
        // 2048 and one level fewer.
        droppedBytes += GetTextureImageSizeGLES(format, size, size);
        size /= 2;
        --mipCount;
        ++dropped;
    }
    // No level is left when the chain is too short: side 4096 with one level on a limit of 2048
    // ends here.
    if (mipCount <= 0)
    {
        DebugStringToFile(Format("Failed to create cubemap because it is too large for the GPU.\n\tMax cubemap size supported by hardware: %d\n"
                                 "\tCubemap size: %d\nPossible solutions include enabling mip mapping on the cubemap or reducing cubemap resolution.",
                                 caps.maxCubeMapSize, requested).c_str(),
                          0, kTexturesSourcePath, __LINE__, kLogModeError, id);
        return;
    }
    D3D11Texture* texture = PrepareTexture(id, kTexDimCube, size, size, 1, mipCount, textureFormat, false,
                                           ReportedTextureBytes(format, size, size, 6, mipCount));
    if (texture == nullptr || texture->resource == nullptr || data == nullptr)
        return;
    for (int face = 0; face < 6; ++face)
    {
        // The dropped levels lead every face's chain, so each face skips them anew.
        const uint8_t* at = data + static_cast<size_t>(face) * faceDataSize + droppedBytes;
        int side = size;
        for (int level = 0; level < mipCount; ++level)
        {
            // Subresources run through the levels of one face before the next, so mipCount must be
            // the count the texture was made with, after the drops. With 10 levels, face 2 level 1
            // is 2 * 10 + 1 = 21.
            UploadLevel(*texture, static_cast<UINT>(face * mipCount + level), at, side, side, format, stagingFormat, decompress, keptCompressed);
            at += GetTextureImageSizeGLES(format, side, side);
            side = std::max(side >> 1, 1);
        }
    }
}

// Uses the format's linear form and writes each level with UpdateSubresource, without staging.
// Null data makes the texture unfilled.
void TexturesD3D11::UploadTexture3D(TextureID id, const uint8_t* data, int dataSize, int width, int height, int depth, int format, int mipCount)
{
    if (GetD3D11Device() == nullptr || width <= 0 || height <= 0 || depth <= 0)
        return;
    // Settled before the size check, so where 3D mip maps are missing the data needs to hold just
    // the top level.
    mipCount = GetGraphicsCaps().hasMipMaps3D ? std::max(mipCount, 1) : 1;
    const int64_t needed = TextureLevelChainBytes(format, width, height, depth, mipCount);
    if (data != nullptr && needed > dataSize)
    {
        ErrorString(Format("d3d11: 3D texture %d of %dx%dx%d with %d levels needs %lld bytes, given %d", id, width, height, depth, mipCount,
                           static_cast<long long>(needed), dataSize).c_str());
        return;
    }
    const DXGI_FORMAT dxgiFormat = GetUploadFormat(format, GetGraphicsCaps().d3d11FeatureLevelIndex).linear;
    D3D11Texture* texture = PrepareTexture(id, kTexDim3D, width, height, depth, mipCount, dxgiFormat, false,
                                           ReportedTextureBytes(format, width, height, depth, mipCount));
    if (texture == nullptr || texture->resource == nullptr || data == nullptr)
        return;
    // The texture was made RGBA8 for a format that is not RGBA32, so its texels have to be
    // rewritten first.
    const bool convert = dxgiFormat == DXGI_FORMAT_R8G8B8A8_UNORM && format != 4;
    // Sized for the top level and reused for the smaller ones, which need less.
    std::vector<uint8_t> converted(convert ? static_cast<size_t>(width) * height * depth * 4 : 0);
    for (int level = 0; level < mipCount; ++level)
    {
        const int sliceBytes = GetTextureImageSizeGLES(format, width, height);
        const uint8_t* source = data;
        UINT rowPitch = static_cast<UINT>(GetTextureImageSizeGLES(format, width, IsDXTTextureFormat(format) ? 4 : 1));
        if (convert)
        {
            // The converter works on flat images, so the slices are converted one at a time and
            // packed behind each other.
            for (int slice = 0; slice < depth; ++slice)
                ConvertD3D11Texels(format, data + static_cast<size_t>(slice) * sliceBytes, 4, converted.data() + static_cast<size_t>(slice) * width * height * 4,
                              width, height);
            source = converted.data();
            rowPitch = static_cast<UINT>(width) * 4;
        }
        const UINT rows = IsDXTTextureFormat(format) ? static_cast<UINT>((height + 3) / 4) : static_cast<UINT>(height);
        // The last argument is the distance between slices, which a 3D texture needs; with DXT it
        // counts rows of blocks.
        GetD3D11Context()->UpdateSubresource(texture->resource, static_cast<UINT>(level), nullptr, source, rowPitch, rowPitch * rows);
        // Steps by the size in the source format, even when the converted texels took another
        // size. It comes before the sides and the depth are halved.
        data += static_cast<size_t>(sliceBytes) * depth;
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
        depth = std::max(depth >> 1, 1);
    }
}

// Replaces a rectangle of one level in an existing texture and never makes one; an unknown id,
// null data or an empty rectangle does nothing. The data holds just the rectangle, tightly packed.
void TexturesD3D11::UploadTextureSubData2D(TextureID id, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width, int height,
                                           int format)
{
    D3D11Texture* texture = GetTexture(id);
    if (GetD3D11Context() == nullptr || texture == nullptr || texture->resource == nullptr || data == nullptr || width <= 0 || height <= 0)
        return;
    if (GetTextureImageSizeGLES(format, width, height) > dataSize || x < 0 || y < 0 || mipLevel < 0 || mipLevel >= texture->levels)
    {
        ErrorString(Format("d3d11: texture %d rectangle %dx%d at (%d, %d) of level %d does not fit its data or texture", id, width, height, x, y,
                           mipLevel).c_str());
        return;
    }
    const DXGI_FORMAT linear = GetUploadFormat(format, GetGraphicsCaps().d3d11FeatureLevelIndex).linear;
    std::vector<uint8_t> converted;
    const uint8_t* source = data;
    // For DXT, the size of a strip 4 texels high is the size of one row of blocks.
    UINT rowPitch = static_cast<UINT>(GetTextureImageSizeGLES(format, width, IsDXTTextureFormat(format) ? 4 : 1));
    if (linear == DXGI_FORMAT_R8G8B8A8_UNORM && format != 4)
    {
        converted.resize(static_cast<size_t>(width) * height * 4);
        if (!ConvertD3D11Texels(format, data, 4, converted.data(), width, height))
            return;
        source = converted.data();
        rowPitch = static_cast<UINT>(width) * 4;
    }
    // Right and bottom are exclusive: x 8 with width 16 covers 8 to 23 and is written as 8 to 24.
    // Front 0 and back 1 are the single slice of a 2D texture; an empty depth range would write
    // nothing.
    const D3D11_BOX box = {static_cast<UINT>(x), static_cast<UINT>(y), 0, static_cast<UINT>(x + width), static_cast<UINT>(y + height), 1};
    GetD3D11Context()->UpdateSubresource(texture->resource, static_cast<UINT>(mipLevel), &box, source, rowPitch, 0);
}

void TexturesD3D11::CreateSparseTexture(TextureID id, int width, int height, int format, int mipCount, int colorSpace, int& tileWidth,
                                        int& tileHeight)
{
    // Set first, so the caller has usable numbers even when no record can be made and
    // CreateTilePool is not reached.
    tileWidth = tileHeight = 1;
    // The old texture goes in any case; there is no reuse of a matching one as in PrepareTexture.
    if (GetTexture(id) != nullptr)
        DeleteTexture(id);
    const D3D11UploadFormat row = GetUploadFormat(format, GetGraphicsCaps().d3d11FeatureLevelIndex);
    const DXGI_FORMAT dxgiFormat = colorSpace == 1 || colorSpace == 2 ? row.sRGB : row.linear;
    const D3D11_TEXTURE2D_DESC desc = {static_cast<UINT>(width), static_cast<UINT>(height), static_cast<UINT>(std::max(mipCount, 1)), 1, dxgiFormat,
                                       {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, D3D11_RESOURCE_MISC_TILED};
    ID3D11Device* device = GetD3D11Device();
    ID3D11Texture2D* texture = nullptr;
    // A missing device is treated like a failed creation. The record is made all the same, with a
    // null resource that UploadSparseTextureTile checks for.
    const HRESULT result = device != nullptr ? device->CreateTexture2D(&desc, nullptr, &texture) : E_FAIL;
    if (FAILED(result))
        printf_console("d3d11: failed to create sparse texture id=%i w=%i h=%i mips=%i d3dfmt=%i [%x]\n", id, width, height, desc.MipLevels,
                       dxgiFormat, static_cast<unsigned>(result));
    SetD3D11DebugName(texture, Format("SparseTexture-%d-%dx%d", id, width, height).c_str());
    ID3D11ShaderResourceView* srv = nullptr;
    if (texture != nullptr)
    {
        const D3D11_SHADER_RESOURCE_VIEW_DESC view = {dxgiFormat, D3D11_SRV_DIMENSION_TEXTURE2D, 0, static_cast<UINT>(-1), 0, 0};
        const HRESULT viewResult = device->CreateShaderResourceView(texture, &view, &srv);
        if (FAILED(viewResult))
            printf_console("d3d11: failed to create sparse texture view id=%i [%x]\n", id, static_cast<unsigned>(viewResult));
        SetD3D11DebugName(srv, Format("SparseTexture-SRV-%d-%dx%d", id, width, height).c_str());
    }
    // Sparse textures hold no memory of their own until tiles arrive: nothing is reported.
    D3D11Texture* record = NewRecord();
    if (record == nullptr)
    {
        SafeRelease(srv);
        SafeRelease(texture);
        TextureIdMap::UpdateTexture(id, 0);
        return;
    }
    record->resource = texture;
    record->srv = srv;
    record->width = width;
    record->height = height;
    record->depth = 1;
    record->levels = static_cast<int>(desc.MipLevels);
    record->format = dxgiFormat;
    record->dimension = kTexDim2D;
    // Keeps PrepareTexture from reusing this texture for a plain upload, lets tiles be uploaded
    // and tells DeleteTexture to destroy the tile pool.
    record->sparse = true;
    m_Textures[id] = record;
    TextureIdMap::UpdateTexture(id, reinterpret_cast<intptr_t>(record));
    m_TilePools.CreateTilePool(id, texture, format, row.linear, tileWidth, tileHeight);
}

// Needs a texture made by CreateSparseTexture; a plain, unknown or failed one is logged and the
// tile dropped.
void TexturesD3D11::UploadSparseTextureTile(TextureID id, int tileX, int tileY, int mipLevel, const uint8_t* data, int dataSize, int rowPitch)
{
    const D3D11Texture* record = GetTexture(id);
    if (record == nullptr || record->resource == nullptr || !record->sparse)
    {
        DebugStringToFile("Could not find texture for D3D11 sparse texture upload", 0, kTexturesSourcePath, __LINE__, kLogModeError, id);
        return;
    }
    m_TilePools.UploadTile(id, static_cast<ID3D11Texture2D*>(record->resource), tileX, tileY, mipLevel, data, dataSize, rowPitch);
}

// Removes the texture and its traces; an unknown id is ignored. The tile pool goes first, because
// it is handed the resource that FreeRecord may release.
void TexturesD3D11::DeleteTexture(TextureID id)
{
    const auto found = m_Textures.find(id);
    if (found == m_Textures.end())
        return;
    if (found->second->sparse)
        m_TilePools.DestroyTilePool(id, static_cast<ID3D11Texture2D*>(found->second->resource));
    // A later texture could get the same address, and SetTexture would then refuse it as the
    // active colour target.
    if (found->second->resource == m_ActiveColorResource)
        m_ActiveColorResource = nullptr;
    FreeRecord(found->second);
    m_Textures.erase(found);
    TextureIdMap::RemoveTexture(id);
}

// Enters a surface's view and resource under an id without taking ownership, replacing what the id
// held. The caller must keep both alive as long as the id is in use. Sizes and format stay zero in
// the record.
void TexturesD3D11::AddSurfaceTexture(TextureID id, ID3D11Resource* resource, ID3D11ShaderResourceView* srv, bool shadowMap)
{
    DeleteTexture(id);
    D3D11Texture* record = NewRecord();
    if (record == nullptr)
        return;
    record->resource = resource;
    record->srv = srv;
    record->ownsObjects = false;
    // The shadow flag is set here alone; SetTextureParams preserves it.
    record->sampler.flags = shadowMap ? kSamplerShadowMap : 0;
    m_Textures[id] = record;
    TextureIdMap::UpdateTexture(id, reinterpret_cast<intptr_t>(record));
}

// For a surface this drops just the record and the id, since the objects are not owned.
void TexturesD3D11::ReleaseTextureRecord(TextureID id)
{
    DeleteTexture(id);
}

// Binds the texture's view and, when samplerUnit is not negative, its sampler. False means nothing
// was bound: the id is unknown, a slot is out of range (Direct3D 11 has 128 view slots a stage) or
// the texture is the active colour target.
bool TexturesD3D11::SetTexture(int stage, int unit, int samplerUnit, TextureID id)
{
    D3D11Texture* texture = GetTexture(id);
    if (texture == nullptr || unit < 0 || unit >= 128 || samplerUnit >= kSamplerSlots)
        return false;
    // A resource cannot be read by a shader while it is being rendered to; the runtime would put
    // null in the slot.
    if (texture->resource != nullptr && texture->resource == m_ActiveColorResource)
        return false;
    ID3D11DeviceContext* context = GetD3D11Context();
    ID3D11SamplerState* sampler = GetSamplerState(texture->sampler);
    ID3D11ShaderResourceView* view = texture->srv;
    const UINT slot = static_cast<UINT>(unit);
    switch (stage)
    {
        case kShaderVertex: context->VSSetShaderResources(slot, 1, &view); break;
        case kShaderFragment: context->PSSetShaderResources(slot, 1, &view); break;
        case kShaderGeometry: context->GSSetShaderResources(slot, 1, &view); break;
        case kShaderHull: context->HSSetShaderResources(slot, 1, &view); break;
        case kShaderDomain: context->DSSetShaderResources(slot, 1, &view); break;
        // Other stages return here, so the sampler switch below can treat its default as the
        // domain stage and the stage index is one of the five.
        default: return true;
    }
    // Views are set on every call, but a sampler already bound in the slot is skipped.
    if (samplerUnit < 0 || m_StageSamplers[stage][samplerUnit] == sampler)
        return true;
    const UINT samplerSlot = static_cast<UINT>(samplerUnit);
    switch (stage)
    {
        case kShaderVertex: context->VSSetSamplers(samplerSlot, 1, &sampler); break;
        case kShaderFragment: context->PSSetSamplers(samplerSlot, 1, &sampler); break;
        case kShaderGeometry: context->GSSetSamplers(samplerSlot, 1, &sampler); break;
        case kShaderHull: context->HSSetSamplers(samplerSlot, 1, &sampler); break;
        default: context->DSSetSamplers(samplerSlot, 1, &sampler); break;
    }
    m_StageSamplers[stage][samplerUnit] = sampler;
    return true;
}

// Changes just the key; the matching state is looked up at the next SetTexture, so a bound texture
// keeps its old sampler until then. Filter, wrap and anisotropy are clamped before they are
// narrowed to a byte: 300 becomes 255, not 44.
void TexturesD3D11::SetTextureParams(TextureID id, int filter, int wrap, int anisoLevel, float mipBias, bool hasMipMap, int shadowSamplingMode)
{
    D3D11Texture* texture = GetTexture(id);
    if (texture == nullptr)
        return;
    D3D11SamplerKey& key = texture->sampler;
    key.filter = static_cast<uint8_t>(std::min(std::max(filter, 0), 2));
    key.wrap = static_cast<uint8_t>(std::min(std::max(wrap, 0), 1));
    key.anisoLevel = static_cast<uint8_t>(std::min(std::max(anisoLevel, 0), 255));
    key.mipBias = mipBias;
    // The shadow flag belongs to the surface and is kept; the other flags are rebuilt on each
    // call.
    key.flags = static_cast<uint8_t>((key.flags & kSamplerShadowMap) | (hasMipMap ? kSamplerHasMips : 0) |
                                     (shadowSamplingMode == 1 ? kSamplerNoComparison : 0));
}

// States are made on first use and owned by the cache, so callers must not release them. A failed
// creation returns null and is not cached, so it is tried again.
ID3D11SamplerState* TexturesD3D11::GetSamplerState(const D3D11SamplerKey& key)
{
    const auto found = m_Samplers.find(key);
    if (found != m_Samplers.end())
        return found->second;
    const int level = GetGraphicsCaps().d3d11FeatureLevelIndex;
    D3D11_SAMPLER_DESC desc = {};
    // Depth comparison comes before anisotropy. Here filters 1 and 2 both give linear filtering
    // with point mips; the plain branch tells 0 point, 1 bilinear and 2 trilinear apart.
    if ((key.flags & kSamplerShadowMap) != 0 && (key.flags & kSamplerNoComparison) == 0)
        desc.Filter = key.filter == 0 ? D3D11_FILTER_COMPARISON_MIN_MAG_MIP_POINT : D3D11_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT;
    else if (key.anisoLevel > 1 && level >= 2)
        desc.Filter = D3D11_FILTER_ANISOTROPIC;
    else
        desc.Filter = key.filter == 0 ? D3D11_FILTER_MIN_MAG_MIP_POINT : key.filter == 1 ? D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT : D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    const D3D11_TEXTURE_ADDRESS_MODE address = key.wrap == 0 ? D3D11_TEXTURE_ADDRESS_WRAP : D3D11_TEXTURE_ADDRESS_CLAMP;
    desc.AddressU = desc.AddressV = desc.AddressW = address;
    desc.MipLODBias = key.mipBias;
    // Direct3D 11 accepts at most 16, while the key can hold up to 255.
    desc.MaxAnisotropy = std::min<UINT>(key.anisoLevel, 16);
    desc.ComparisonFunc = level < 3 ? D3D11_COMPARISON_LESS_EQUAL : D3D11_COMPARISON_LESS;
    // The range is left open, so the levels of the view set the limits.
    desc.MinLOD = -FLT_MAX;
    desc.MaxLOD = FLT_MAX;
    ID3D11SamplerState* state = nullptr;
    const HRESULT result = GetD3D11Device()->CreateSamplerState(&desc, &state);
    if (FAILED(result))
    {
        printf_console("d3d11: failed to create sampler state [0x%X]\n", static_cast<unsigned>(result));
        return nullptr;
    }
    SetD3D11DebugName(state, Format("SamplerState-%d-%d", key.filter, key.wrap).c_str());
    m_Samplers[key] = state;
    return state;
}

// The low bit of kinds 0 to 3 picks the filter and the upper one the address mode: 0 point clamp,
// 1 linear clamp, 2 point repeat, 3 linear repeat. The states share the cache with those of
// textures.
ID3D11SamplerState* TexturesD3D11::GetBuiltinSamplerState(int kind)
{
    D3D11SamplerKey key = {};
    key.filter = static_cast<uint8_t>(kind == 1 || kind == 3 ? 1 : 0);
    key.wrap = static_cast<uint8_t>(kind < 2 ? 1 : 0);
    return GetSamplerState(key);
}

// Forgets what is bound, so the next SetTexture with a sampler sets it again. Otherwise a sampler
// changed elsewhere on the context would be taken as still bound.
void TexturesD3D11::InvalidateState()
{
    std::memset(m_StageSamplers, 0, sizeof(m_StageSamplers));
}

void TexturesD3D11::ClearResources()
{
    for (auto& entry : m_Samplers)
        SafeRelease(entry.second);
    m_Samplers.clear();
    for (auto& entry : m_Staging)
        SafeRelease(entry.second);
    m_Staging.clear();
    // Pools go before the textures, while the resources they were made for are still held by their
    // records.
    m_TilePools.DestroyAllTilePools();
    // DeleteTexture erases the entry it is given, which would break a running iterator, so the
    // first entry is taken anew until none is left.
    while (!m_Textures.empty())
        DeleteTexture(m_Textures.begin()->first);
    // The remembered samplers are released by now; a new state at an old address would otherwise
    // pass as already bound.
    InvalidateState();
}
