/*
 * Turns engine texture data into Direct3D 12 resources and records the copies that fill them. A
 * whole-texture upload checks its arguments and byte count, chooses formats, lets PrepareTexture
 * reuse or remake the resource, then stages each level in upload memory and records a copy on the
 * current command context. A region upload skips PrepareTexture and writes into a texture that
 * must already exist. m_Textures owns the records, TextureIdMap mirrors their addresses, and
 * m_SurfaceTextures marks the identifiers whose resource and views belong to a render surface, so
 * the three have to change together. Copies need an open command context; without one a texture
 * can still be created, but nothing is filled.
 */
#include "Runtime/GfxDevice/d3d12/TexturesD3D12.h"

#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SoftwareTextureDecompression.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/d3d11/TexelConversionD3D11.h"
#include "Runtime/GfxDevice/d3d11/TextureUploadRules.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12FormatCodes.h"
#include "Runtime/GfxDevice/d3d12/D3D12Library.h"
#include "Runtime/GfxDevice/d3d12/D3D12ResourceStates.h"
#include "Runtime/GfxDevice/d3d12/D3D12Submission.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/GfxDevice/opengl/TexturesGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const char* const kSourcePath = "Runtime/GfxDevice/d3d12/TexturesD3D12";
// Direct3D 12 requires a row pitch in a placed footprint to be a multiple of 256 bytes.
const UINT kTextureRowAlignment = D3D12_TEXTURE_DATA_PITCH_ALIGNMENT;
// The start of a placed footprint must lie on a 512-byte boundary, a stricter rule than the one
// for rows, so offsets and pitches are aligned separately.
const size_t kTextureUploadAlignment = D3D12_TEXTURE_DATA_PLACEMENT_ALIGNMENT;
// The engine's 32-bit layouts the converter writes.
const int kFormatRGBA32 = 4;
const int kFormatBGRA32 = 14;

// Integer division drops the remainder after alignment - 1 is added: with 256, 100 gives 355 / 256
// * 256 = 256, 256 stays 256 and 257 becomes 512. It works for an alignment that is not a power of
// two as well, but not for zero.
UINT AlignUp(UINT64 value, UINT alignment)
{
    return static_cast<UINT>((value + alignment - 1) / alignment * alignment);
}

// The formats a texture of the engine format is made in and sampled as, and the one its levels
// travel in (the linear one).
void ChooseFormats(int format, int colorSpace, bool decompress, bool drawable, DXGI_FORMAT& textureFormat, DXGI_FORMAT& viewFormat,
                   DXGI_FORMAT& uploadFormat)
{
    // Both codes start at 0, which is DXGI_FORMAT_UNKNOWN. The callers test for that value and
    // stop before creating a resource.
    int linear = 0, sRGB = 0;
    // Decoded blocks come out as RGBA32, so a texture that is decompressed takes its formats from
    // that layout and not from its own.
    GetD3D12UploadFormatCodes(decompress ? kFormatRGBA32 : format, linear, sRGB);
    // Colour spaces 1 and 2 pick the sRGB variant where the format has one; otherwise the linear
    // code is used.
    textureFormat = static_cast<DXGI_FORMAT>((colorSpace == 1 || colorSpace == 2) && sRGB != 0 ? sRGB : linear);
    // The staged data keeps the linear code even for an sRGB texture. Both variants belong to one
    // typeless family, so the copy between them is allowed and moves the bytes unchanged.
    uploadFormat = static_cast<DXGI_FORMAT>(linear);
    // The two RGBA8 variants are the ones changed for a drawable texture; other formats pass
    // through. The upload format has to switch with the texture format, because RGBA and BGRA are
    // different families and a copy between them is invalid.
    if (drawable && textureFormat == DXGI_FORMAT_R8G8B8A8_UNORM)
        textureFormat = uploadFormat = DXGI_FORMAT_B8G8R8A8_UNORM;
    else if (drawable && textureFormat == DXGI_FORMAT_R8G8B8A8_UNORM_SRGB)
    {
        textureFormat = DXGI_FORMAT_B8G8R8A8_UNORM_SRGB;
        uploadFormat = DXGI_FORMAT_B8G8R8A8_UNORM;
    }
    // Packed 4:2:2 texels are sampled as their raw bytes.
    viewFormat = textureFormat == DXGI_FORMAT_YUY2 ? DXGI_FORMAT_R8G8B8A8_UINT : textureFormat;
}

// How the levels of an upload travel: decoded or kept in blocks, and the three formats.
struct UploadPlan
{
    bool        keptCompressed, decompress;
    DXGI_FORMAT textureFormat, viewFormat, uploadFormat;
};

// The decision about decoding comes first because ChooseFormats reads its result. textureFormat is
// DXGI_FORMAT_UNKNOWN when the engine format has no counterpart, and callers must check it.
UploadPlan PlanUpload(int format, int colorSpace, bool drawable)
{
    UploadPlan plan;
    DecideTextureUploadConversion(format, colorSpace, plan.keptCompressed, plan.decompress);
    ChooseFormats(format, colorSpace, plan.decompress, drawable, plan.textureFormat, plan.viewFormat, plan.uploadFormat);
    return plan;
}

// Gives null both when there is no submission and when it has no current context, so callers need
// a single test before they record.
D3D12Submission* CurrentSubmission()
{
    D3D12Submission* submission = GetCurrentD3D12Submission();
    return submission != nullptr && submission->GetCurrentContext() != nullptr ? submission : nullptr;
}

// Upload memory for the footprint in the current context; when the budget is spent the context
// is submitted and waited for, and the memory is taken past the budget.
D3D12UploadChunk* AllocateUpload(D3D12Submission& submission, UINT64 bytes, size_t& offset)
{
    // The first request respects the budget and may be refused. Submitting then also sends the
    // copies recorded for earlier levels, so one upload can be spread over several submissions.
    D3D12CommandContext* context = submission.GetCurrentContext();
    D3D12UploadChunk* chunk = context->AllocateUpload(static_cast<size_t>(bytes), kTextureUploadAlignment, false);
    if (chunk == nullptr)
    {
        submission.SubmitContextAndWait(*context);
        chunk = context->AllocateUpload(static_cast<size_t>(bytes), kTextureUploadAlignment, true);
    }
    // The offset is written only when a chunk was obtained; callers must test the chunk before
    // they use it. Take is given the same size and alignment as the request.
    if (chunk != nullptr)
        offset = chunk->Take(static_cast<size_t>(bytes), kTextureUploadAlignment);
    return chunk;
}

// Records the copy of the footprint at offset in the chunk into the subresource at (x, y, 0).
void RecordCopy(D3D12CommandContext& context, ID3D12Resource* destination, UINT subresource, UINT x, UINT y, const D3D12UploadChunk& chunk,
                size_t offset, DXGI_FORMAT format, UINT width, UINT height, UINT depth, UINT rowPitch)
{
    // The destination has to be in the copy-destination state before CopyTextureRegion is
    // recorded. The transition is requested for each copy, so callers need not track the state
    // between levels.
    context.TransitionResource(destination, D3D12_RESOURCE_STATE_COPY_DEST);
    D3D12_TEXTURE_COPY_LOCATION source = {};
    source.pResource = chunk.resource;
    source.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
    source.PlacedFootprint.Offset = offset;
    // Width and height are in texels, and for block formats they must be whole blocks. The row
    // pitch must be the one the rows were written with, or the copy reads them skewed.
    source.PlacedFootprint.Footprint = {format, width, height, depth, rowPitch};
    D3D12_TEXTURE_COPY_LOCATION target = {};
    target.pResource = destination;
    target.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    target.SubresourceIndex = subresource;
    // A null source box takes the whole footprint. The target's z is 0, so a 3D level is written
    // with all its slices in one copy.
    context.GetCommandList()->CopyTextureRegion(&target, x, y, 0, &source, nullptr);
}
}

D3D12UploadFootprint GetD3D12UploadFootprint(UINT rowBytes, UINT rows)
{
    D3D12UploadFootprint footprint;
    // An empty row counts as one byte, so the pitch is at least 256. A row of 100 RGBA texels is
    // 400 bytes and gets a pitch of 512; three such rows total 1536 bytes.
    footprint.rowPitch = AlignUp(std::max(rowBytes, 1u), kTextureRowAlignment);
    footprint.rows = rows;
    footprint.totalBytes = AlignUp(static_cast<UINT64>(footprint.rowPitch) * rows, kTextureRowAlignment);
    return footprint;
}

TexturesD3D12::~TexturesD3D12()
{
    Clear();
}

void TexturesD3D12::Clear()
{
    // Each pass looks up begin() afresh, because both branches erase the entry and would
    // invalidate an iterator kept across them. The identifier is copied out for the same reason.
    while (!m_Textures.empty())
    {
        const TextureID id = m_Textures.begin()->first;
        if (m_SurfaceTextures.count(id) != 0)
            ReleaseTextureRecord(id);
        else
            DeleteTexture(id);
    }
}

D3D12Texture* TexturesD3D12::GetTexture(TextureID id) const
{
    const auto found = m_Textures.find(id);
    return found != m_Textures.end() ? found->second : nullptr;
}

void TexturesD3D12::FreeRecord(D3D12Texture* record, bool ownsObjects)
{
    // A surface's record is freed with ownsObjects false: the record and its sampler go, while the
    // resource and views stay with the surface.
    if (ownsObjects)
    {
        if (record->resource != nullptr)
        {
            unregister_external_allocation(record->resource);
            D3D12Submission* submission = GetCurrentD3D12Submission();
            // Commands already recorded may still use the resource, so it is queued with the next
            // fence value and not released here. With no submission the value is 0.
            D3D12DeferredRelease::Add(kD3D12ReleaseNativeObject, record->resource, submission != nullptr ? submission->GetNextFenceValue() : 0);
        }
        m_Views.Free(record->srv);
        m_Views.Free(record->uav);
    }
    record->sampler.Release();
    delete record;
}

D3D12Texture* TexturesD3D12::PrepareTexture(TextureID id, TextureDimension dimension, int width, int height, int depth, int levels,
                                            DXGI_FORMAT format, DXGI_FORMAT viewFormat, size_t reportedBytes)
{
    // A matching texture is returned as it is, contents included, so repeated uploads of the same
    // shape cause no new allocation. A surface's texture is never reused, even if it matches,
    // since its resource belongs to the surface.
    D3D12Texture* existing = GetTexture(id);
    if (existing != nullptr && m_SurfaceTextures.count(id) == 0 && existing->dimension == dimension && existing->width == width
        && existing->height == height && existing->depth == depth && existing->levels == levels && existing->format == format)
        return existing;
    // Another size, format or level count: the old texture cannot hold the new levels.
    if (existing != nullptr)
        DeleteTexture(id);

    const bool cube = dimension == kTexDimCube;
    D3D12_RESOURCE_DESC desc = {};
    desc.Dimension = dimension == kTexDim3D ? D3D12_RESOURCE_DIMENSION_TEXTURE3D : D3D12_RESOURCE_DIMENSION_TEXTURE2D;
    desc.Width = static_cast<UINT64>(width);
    desc.Height = static_cast<UINT>(height);
    // The field means depth for a 3D texture and array size otherwise. A cube is a 2D array of six
    // faces, although its record keeps a depth of 1.
    desc.DepthOrArraySize = static_cast<UINT16>(dimension == kTexDim3D ? depth : cube ? 6 : 1);
    desc.MipLevels = static_cast<UINT16>(levels);
    desc.Format = format;
    desc.SampleDesc.Count = 1;
    ID3D12Resource* resource = nullptr;
    ID3D12Device* device = GetD3D12Device();
    const HRESULT result = CreateDefaultHeapResource(device, desc, nullptr, &resource);
    if (FAILED(result))
    {
        if (dimension == kTexDim3D)
            printf_console("d3d12: failed to create 3D texture id=%i s=%ix%ix%i mips=%i d3dfmt=%i [%x]\n", id, width, height, depth, levels, format,
                           static_cast<unsigned>(result));
        else if (cube)
            printf_console("d3d12: failed to create Cube texture id=%i s=%i mips=%i d3dfmt=%i [%x]\n", id, width, levels, format,
                           static_cast<unsigned>(result));
        else
            printf_console("d3d12: failed to create 2D texture id=%i w=%i h=%i mips=%i d3dfmt=%i [%x]\n", id, width, height, levels, format,
                           static_cast<unsigned>(result));
        // A previous texture under this identifier has already been deleted, so m_Textures has no
        // entry and the shared map is set to 0 to agree with it.
        TextureIdMap::UpdateTexture(id, 0);
        return nullptr;
    }
    // Records the starting state, so that the first transition to copy destination has a known
    // state to leave from.
    SetGlobalResourceState(resource, D3D12_RESOURCE_STATE_COMMON);
    register_external_allocation(resource, reportedBytes, TextureMemoryOwner(id), __FILE__, __LINE__);
    if (dimension == kTexDim3D)
        SetD3D12DebugName(resource, Format("Texture3D-%d-%dx%dx%d", id, width, height, depth).c_str());
    else if (cube)
        SetD3D12DebugName(resource, Format("TextureCube-%d-%dx%d", id, width, width).c_str());
    else
        SetD3D12DebugName(resource, Format("Texture2D-%d-%dx%d", id, width, height).c_str());

    D3D12Texture* record = new D3D12Texture();
    record->resource = resource;
    record->dimension = dimension;
    record->width = width;
    record->height = height;
    record->depth = depth;
    record->levels = levels;
    record->format = format;
    record->srv = m_Views.Allocate();
    // Without a descriptor no view is written, but the record is still kept and its resource can
    // take uploads.
    if (record->srv.handle.ptr != 0)
    {
        D3D12_SHADER_RESOURCE_VIEW_DESC view = {};
        view.Format = viewFormat;
        view.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
        view.ViewDimension = dimension == kTexDim3D ? D3D12_SRV_DIMENSION_TEXTURE3D : cube ? D3D12_SRV_DIMENSION_TEXTURECUBE : D3D12_SRV_DIMENSION_TEXTURE2D;
        // A count of -1 means every level from the most detailed one down.
        view.Texture2D.MipLevels = static_cast<UINT>(-1);   // the same place in the cube and 3D forms
        device->CreateShaderResourceView(resource, &view, record->srv.handle);
    }
    m_Textures[id] = record;
    // The map holds the record's raw address, so whoever deletes the record must also remove or
    // replace this entry.
    TextureIdMap::UpdateTexture(id, reinterpret_cast<intptr_t>(record));
    return record;
}

bool TexturesD3D12::UploadLevel(D3D12Texture& texture, UINT subresource, const uint8_t* data, int width, int height, int format,
                                DXGI_FORMAT uploadFormat, bool decompress, bool keptCompressed)
{
    D3D12Submission* submission = CurrentSubmission();
    if (submission == nullptr)
        return false;
    // Comparing with the linear codes is enough, because ChooseFormats never gives an sRGB upload
    // format.
    const bool bgra = uploadFormat == DXGI_FORMAT_B8G8R8A8_UNORM;
    const int destinationFormat = uploadFormat == DXGI_FORMAT_R8G8B8A8_UNORM ? kFormatRGBA32 : bgra ? kFormatBGRA32 : format;
    // For an upload format other than the two 32-bit layouts, destinationFormat equals format, so
    // the data is copied unchanged unless it is decoded. Conversion is left for engine formats
    // that travel as RGBA32 or BGRA32 without being stored that way, which is why its rows are
    // width * 4 bytes.
    const bool asStored = !decompress && (TextureCopiesRaw(format, keptCompressed, true) || destinationFormat == format);
    // Block data under 4 x 4 fills the whole block of the level.
    const UINT copyWidth = static_cast<UINT>(keptCompressed ? (width + 3) & ~3 : width);
    // A 5 x 3 level kept in blocks is copied as 8 x 4 texels, which is a single row of two blocks;
    // a 1 x 1 level still takes a full 4 x 4 block.
    const UINT copyHeight = static_cast<UINT>(keptCompressed ? (height + 3) & ~3 : height);
    const UINT rowBytes = static_cast<UINT>(asStored ? GetTextureImageSizeGLES(format, width, keptCompressed ? 4 : 1) : width * 4);
    const UINT rows = keptCompressed ? copyHeight / 4 : copyHeight;
    if (rowBytes == 0)
    {
        ErrorString(Format("d3d12: texture format %d has no size to upload", format).c_str());
        return false;
    }
    const D3D12UploadFootprint footprint = GetD3D12UploadFootprint(rowBytes, rows);
    size_t offset = 0;
    D3D12UploadChunk* chunk = AllocateUpload(*submission, footprint.totalBytes, offset);
    if (chunk == nullptr)
        return false;
    uint8_t* target = chunk->address + offset;
    const int pitch = static_cast<int>(footprint.rowPitch);
    bool filled = true;
    if (decompress)
    {
        const SoftwareTextureDecompression* decoder = GetSoftwareTextureDecompression();
        // The decoder writes whole blocks, so its output is rounded up to multiples of 4 while
        // only height rows are copied on. The wider rows still fit the pitch: 256 bytes are 64
        // texels, and rounding to 4 never passes a multiple of 64. At width 61, 244 bytes give a
        // pitch of 256, and the decoded row is 64 * 4 = 256.
        const int decodedWidth = (width + 3) & ~3, decodedHeight = (height + 3) & ~3;
        std::vector<uint8_t> decoded(static_cast<size_t>(decodedWidth) * decodedHeight * 4);
        filled = decoder != nullptr && decoder->decompress(format, width, height, data, decodedWidth, decodedHeight, decoded.data());
        if (filled)
            CopyTextureRows(decoded.data(), decodedWidth * 4, target, pitch, height);
    }
    else if (asStored)
        CopyTextureRows(data, static_cast<int>(rowBytes), target, pitch, static_cast<int>(rows));
    else
    {
        std::vector<uint8_t> converted(static_cast<size_t>(rowBytes) * height);
        filled = ConvertD3D11Texels(format, data, destinationFormat, converted.data(), width, height);
        if (filled)
            CopyTextureRows(converted.data(), static_cast<int>(rowBytes), target, pitch, height);
    }
    // No copy has been recorded yet, so a failed conversion leaves the level in the texture as it
    // was.
    if (!filled)
    {
        ErrorString(Format("d3d12: texture format %d cannot be converted for upload", format).c_str());
        return false;
    }
    RecordCopy(*submission->GetCurrentContext(), texture.resource, subresource, 0, 0, *chunk, offset, uploadFormat, copyWidth, copyHeight, 1,
               footprint.rowPitch);
    return true;
}

void TexturesD3D12::UploadTexture2D(TextureID id, TextureDimension dimension, const uint8_t* data, int dataSize, int width, int height, int format,
                                    int mipCount, uint32_t uploadFlags, int colorSpace)
{
    if (dimension != kTexDim2D)
    {
        DebugStringToFile("Incorrect texture dimension!", 0, kSourcePath, __LINE__, kLogModeError, id);
        return;
    }
    if (width <= 0 || height <= 0)
        return;
    mipCount = std::max(mipCount, 1);
    // The check covers the entire chain before a resource is touched, so the loop below can
    // advance through data without testing each level.
    const int64_t needed = TextureLevelChainBytes(format, width, height, 1, mipCount);
    if (data != nullptr && needed > dataSize)
    {
        ErrorString(Format("d3d12: texture %d of %dx%d with %d levels needs %lld bytes, given %d", id, width, height, mipCount,
                           static_cast<long long>(needed), dataSize).c_str());
        return;
    }
    const UploadPlan plan = PlanUpload(format, colorSpace, (uploadFlags & 4) != 0);
    if (plan.textureFormat == DXGI_FORMAT_UNKNOWN)
        return;
    D3D12Texture* texture = PrepareTexture(id, kTexDim2D, width, height, 1, mipCount, plan.textureFormat, plan.viewFormat,
                                           ReportedTextureBytes(format, width, height, 1, mipCount));
    // Null data is a valid call: it creates the texture, or keeps a matching one, and fills
    // nothing.
    if (texture == nullptr || data == nullptr)
        return;
    // The result of UploadLevel is not used, so a level that fails does not stop the smaller ones.
    // Sides halve but stay at least 1: 8 x 2 goes to 4 x 1, 2 x 1 and 1 x 1.
    for (int level = 0; level < mipCount; ++level)
    {
        UploadLevel(*texture, static_cast<UINT>(level), data, width, height, format, plan.uploadFormat, plan.decompress, plan.keptCompressed);
        data += GetTextureImageSizeGLES(format, width, height);
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
    }
}

void TexturesD3D12::UploadTextureCube(TextureID id, const uint8_t* data, int dataSize, int faceDataSize, int size, int format, int mipCount,
                                      uint32_t uploadFlags, int colorSpace)
{
    if (size <= 0)
        return;
    // Without cube mipmap support only the largest level of each face is used. The faces are still
    // found correctly, since they are stepped by faceDataSize and not by the bytes consumed.
    if (!GetGraphicsCaps().hasMipMapsCube)
        mipCount = 1;
    mipCount = std::max(mipCount, 1);
    const int64_t needed = TextureLevelChainBytes(format, size, size, 1, mipCount);
    // The product is taken in 64 bits, as six large faces could overflow an int.
    if (data != nullptr && (faceDataSize < needed || static_cast<int64_t>(faceDataSize) * 6 > dataSize))
    {
        ErrorString(Format("d3d12: cube texture %d of %d with %d levels needs %lld bytes a face, given %d (%d a face)", id, size, mipCount,
                           static_cast<long long>(needed), dataSize, faceDataSize).c_str());
        return;
    }
    const UploadPlan plan = PlanUpload(format, colorSpace, (uploadFlags & 4) != 0);
    if (plan.textureFormat == DXGI_FORMAT_UNKNOWN)
        return;
    D3D12Texture* texture = PrepareTexture(id, kTexDimCube, size, size, 1, mipCount, plan.textureFormat, plan.viewFormat,
                                           ReportedTextureBytes(format, size, size, 6, mipCount));
    if (texture == nullptr || data == nullptr)
        return;
    for (int face = 0; face < 6; ++face)
    {
        const uint8_t* at = data + static_cast<size_t>(face) * faceDataSize;
        int side = size;
        for (int level = 0; level < mipCount; ++level)
        {
            // Subresources run through all levels of one face before the next: with 3 levels,
            // level 1 of face 2 is 2 * 3 + 1 = 7.
            UploadLevel(*texture, static_cast<UINT>(face * mipCount + level), at, side, side, format, plan.uploadFormat, plan.decompress,
                        plan.keptCompressed);
            at += GetTextureImageSizeGLES(format, side, side);
            side = std::max(side >> 1, 1);
        }
    }
}

void TexturesD3D12::UploadTexture3D(TextureID id, const uint8_t* data, int dataSize, int width, int height, int depth, int format, int mipCount,
                                    uint32_t uploadFlags)
{
    if (width <= 0 || height <= 0 || depth <= 0)
        return;
    if (!GetGraphicsCaps().hasMipMaps3D)
        mipCount = 1;
    mipCount = std::max(mipCount, 1);
    const int64_t needed = TextureLevelChainBytes(format, width, height, depth, mipCount);
    // Unlike the 2D and cube paths, a computed size of 0 is refused here too.
    if (data != nullptr && (needed == 0 || needed > dataSize))
    {
        ErrorString(Format("d3d12: 3D texture %d of %dx%dx%d with %d levels needs %lld bytes, given %d", id, width, height, depth, mipCount,
                           static_cast<long long>(needed), dataSize).c_str());
        return;
    }
    DXGI_FORMAT textureFormat, viewFormat, uploadFormat;
    // Colour space 0 and no decoding mean a 3D texture gets the linear format and its data is
    // treated as plain rows of texels.
    ChooseFormats(format, 0, false, (uploadFlags & 4) != 0, textureFormat, viewFormat, uploadFormat);
    if (textureFormat == DXGI_FORMAT_UNKNOWN)
        return;
    D3D12Texture* texture = PrepareTexture(id, kTexDim3D, width, height, depth, mipCount, textureFormat, viewFormat,
                                           ReportedTextureBytes(format, width, height, depth, mipCount));
    // This is checked after PrepareTexture, so the texture is created even when no context is open
    // to fill it.
    D3D12Submission* submission = CurrentSubmission();
    if (texture == nullptr || data == nullptr || submission == nullptr)
        return;
    const bool toRGBA = uploadFormat == DXGI_FORMAT_R8G8B8A8_UNORM && format != kFormatRGBA32;
    for (int level = 0; level < mipCount; ++level)
    {
        const int sourceRowBytes = GetTextureImageSizeGLES(format, width, 1);
        const UINT rowBytes = static_cast<UINT>(toRGBA ? width * 4 : sourceRowBytes);
        // The slices lie one after another in a single footprint, each rowPitch * height bytes
        // long, as a copy with depth expects. A 4 x 4 x 4 level therefore counts as 16 rows.
        const D3D12UploadFootprint footprint = GetD3D12UploadFootprint(rowBytes, static_cast<UINT>(height * depth));
        size_t offset = 0;
        D3D12UploadChunk* chunk = AllocateUpload(*submission, footprint.totalBytes, offset);
        // Stops this level and the smaller ones; copies recorded for larger levels stay in place.
        if (chunk == nullptr)
            return;
        uint8_t* target = chunk->address + offset;
        // Rows a pitch of 256 bytes apart: a padded copy when the rows are shorter.
        for (int slice = 0; slice < depth; ++slice)
        {
            const uint8_t* source = data + static_cast<size_t>(slice) * sourceRowBytes * height;
            uint8_t* sliceTarget = target + static_cast<size_t>(slice) * footprint.rowPitch * height;
            if (toRGBA)
            {
                std::vector<uint8_t> converted(static_cast<size_t>(rowBytes) * height);
                if (!ConvertD3D11Texels(format, source, kFormatRGBA32, converted.data(), width, height))
                {
                    ErrorString(Format("d3d12: texture format %d cannot be converted for upload", format).c_str());
                    return;
                }
                CopyTextureRows(converted.data(), static_cast<int>(rowBytes), sliceTarget, static_cast<int>(footprint.rowPitch), height);
            }
            else
                CopyTextureRows(source, sourceRowBytes, sliceTarget, static_cast<int>(footprint.rowPitch), height);
        }
        // All slices of a 3D level form one subresource, so the level number is the index.
        RecordCopy(*submission->GetCurrentContext(), texture->resource, static_cast<UINT>(level), 0, 0, *chunk, offset, uploadFormat,
                   static_cast<UINT>(width), static_cast<UINT>(height), static_cast<UINT>(depth), footprint.rowPitch);
        // Advances by the tightly packed source size, not by the padded footprint. Depth halves
        // along with the other sides, so the slice count changes from level to level.
        data += static_cast<size_t>(sourceRowBytes) * height * depth;
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
        depth = std::max(depth >> 1, 1);
    }
}

void TexturesD3D12::UploadTextureSubData2D(TextureID id, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width, int height,
                                           int format, int colorSpace)
{
    D3D12Texture* texture = GetTexture(id);
    D3D12Submission* submission = CurrentSubmission();
    if (texture == nullptr || texture->resource == nullptr || data == nullptr || submission == nullptr || width <= 0 || height <= 0)
        return;
    // The level is clamped to 0 before the shift because shifting by a negative count is
    // undefined; the range test that follows still rejects the negative value.
    const int levelWidth = std::max(texture->width >> std::max(mipLevel, 0), 1);
    const int levelHeight = std::max(texture->height >> std::max(mipLevel, 0), 1);
    // Subtracting the region from the level size avoids overflow in x + width. On a level 32 wide,
    // a region 16 wide fits at x = 16, and at x = 24 it is refused because 24 > 16.
    if (mipLevel < 0 || mipLevel >= texture->levels || x < 0 || y < 0 || x > levelWidth - width || y > levelHeight - height)
    {
        ErrorString(Format("d3d12: a %dx%d region at (%d, %d) of level %d is outside texture %d", width, height, x, y, mipLevel, id).c_str());
        return;
    }
    const UploadPlan plan = PlanUpload(format, colorSpace, false);
    const DXGI_FORMAT uploadFormat = plan.uploadFormat;
    // Regions are limited to formats uploaded texel by texel; one that stays in blocks or has to
    // be decoded is refused.
    if (plan.keptCompressed || plan.decompress || uploadFormat == DXGI_FORMAT_UNKNOWN)
    {
        ErrorString(Format("d3d12: a region of texture format %d cannot be uploaded", format).c_str());
        return;
    }
    const int sourceRowBytes = GetTextureImageSizeGLES(format, width, 1);
    // The source rows are expected tightly packed, with no padding between them.
    if (static_cast<int64_t>(sourceRowBytes) * height > dataSize)
    {
        ErrorString(Format("d3d12: a %dx%d region of format %d needs %lld bytes, given %d", width, height, format,
                           static_cast<long long>(sourceRowBytes) * height, dataSize).c_str());
        return;
    }
    const bool toRGBA = uploadFormat == DXGI_FORMAT_R8G8B8A8_UNORM && format != kFormatRGBA32;
    const UINT rowBytes = static_cast<UINT>(toRGBA ? width * 4 : sourceRowBytes);
    const D3D12UploadFootprint footprint = GetD3D12UploadFootprint(rowBytes, static_cast<UINT>(height));
    size_t offset = 0;
    D3D12UploadChunk* chunk = AllocateUpload(*submission, footprint.totalBytes, offset);
    if (chunk == nullptr)
        return;
    if (toRGBA)
    {
        std::vector<uint8_t> converted(static_cast<size_t>(rowBytes) * height);
        if (!ConvertD3D11Texels(format, data, kFormatRGBA32, converted.data(), width, height))
            return;
        CopyTextureRows(converted.data(), static_cast<int>(rowBytes), chunk->address + offset, static_cast<int>(footprint.rowPitch), height);
    }
    else
        CopyTextureRows(data, sourceRowBytes, chunk->address + offset, static_cast<int>(footprint.rowPitch), height);
    RecordCopy(*submission->GetCurrentContext(), texture->resource, static_cast<UINT>(mipLevel), static_cast<UINT>(x), static_cast<UINT>(y), *chunk,
               offset, uploadFormat, static_cast<UINT>(width), static_cast<UINT>(height), 1, footprint.rowPitch);
}

void TexturesD3D12::DeleteTexture(TextureID id)
{
    const auto found = m_Textures.find(id);
    if (found == m_Textures.end())
        return;
    // Erasing the mark also tells whether the objects belong to a surface, so one call serves both
    // kinds of texture. The record is freed while the iterator is still valid, and the entry is
    // erased afterwards.
    const bool surface = m_SurfaceTextures.erase(id) != 0;
    FreeRecord(found->second, !surface);
    m_Textures.erase(found);
    TextureIdMap::RemoveTexture(id);
}

void TexturesD3D12::SetTextureParams(TextureID id, int filter, int wrap, int anisoLevel, float mipBias, bool hasMipMap, int shadowSamplingMode)
{
    const int kRawDepthSampling = 1;
    D3D12Texture* texture = GetTexture(id);
    if (texture == nullptr)
        return;
    // The settings live in the record and last only as long as it does: a texture that is remade
    // or registered again starts with a new sampler state.
    texture->sampler.Set(filter, wrap, anisoLevel, mipBias, hasMipMap);
    texture->sampler.SetComparison(texture->shadowMap && shadowSamplingMode != kRawDepthSampling);
}

D3D12Texture* TexturesD3D12::RegisterSurfaceTexture(TextureID id, ID3D12Resource* resource, const D3D12CpuDescriptorAllocator::Descriptor& srv,
                                                    const D3D12CpuDescriptorAllocator::Descriptor& uav, bool shadowMap)
{
    // An earlier texture under the identifier is dropped first, and its resource is queued for
    // release if it was made here.
    if (GetTexture(id) != nullptr)
        DeleteTexture(id);
    // Dimension, size, level count and format keep their defaults. With levels at 0,
    // UploadTextureSubData2D refuses every region unless the caller fills them in through the
    // returned record.
    D3D12Texture* record = new D3D12Texture();
    record->resource = resource;
    record->srv = srv;
    record->uav = uav;
    record->shadowMap = shadowMap;
    record->sampler.SetComparison(shadowMap);
    m_Textures[id] = record;
    // Only the presence of the key counts; the lookups use count and erase.
    m_SurfaceTextures[id] = true;
    TextureIdMap::UpdateTexture(id, reinterpret_cast<intptr_t>(record));
    return record;
}

// Meant for identifiers registered by a surface. The resource and views are left alone whatever
// the identifier is, so a texture made by PrepareTexture has to go through DeleteTexture instead.
void TexturesD3D12::ReleaseTextureRecord(TextureID id)
{
    const auto found = m_Textures.find(id);
    if (found == m_Textures.end())
        return;
    m_SurfaceTextures.erase(id);
    FreeRecord(found->second, false);
    m_Textures.erase(found);
    TextureIdMap::RemoveTexture(id);
}
