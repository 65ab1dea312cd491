/*
 * Checks texture uploads and writes them level by level into Direct3D 9 textures. The 2D, cube and
 * volume uploads take the same path: compare the buffer with the whole mip chain, cut the chain to
 * one level where the adapter lacks such mips, pick the format, get a record from RecordOfShape,
 * create the texture if the record holds none, then lock, WriteLevel and unlock each level.
 * Identifiers are entered in m_Ids and in TextureIdMap together; the map holds the pointer to a
 * record that this class owns and deletes.
 */
#include "Runtime/GfxDevice/d3d/TexturesD3D9.h"

#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SoftwareTextureDecompression.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/d3d/D3D9Utils.h"
#include "Runtime/GfxDevice/d3d/D3D9TextureFormats.h"
#include "Runtime/GfxDevice/d3d/GraphicsCapsD3D9.h"
#include "Runtime/GfxDevice/opengl/TexturesGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The map is shared by the whole process and stores plain integers, so the cast is right only for
// identifiers this object entered. Callers check m_Ids before they come here.
D3D9TextureRecord* Lookup(TextureID id)
{
    return reinterpret_cast<D3D9TextureRecord*>(TextureIdMap::QueryNativeTexture(id));
}

// Drops the record's references but keeps the record and its sampler settings. Each allocation is
// unregistered while its pointer is still known, before the release. RecordOfShape relies on the
// pointers being null afterwards.
void ReleaseTexture(D3D9TextureRecord& record)
{
    unregister_external_allocation(record.texture);
    SafeRelease(record.texture);
    unregister_external_allocation(record.cube);
    SafeRelease(record.cube);
    unregister_external_allocation(record.volume);
    SafeRelease(record.volume);
}

bool HasTexture(const D3D9TextureRecord& record)
{
    return record.texture != nullptr || record.cube != nullptr || record.volume != nullptr;
}

// Bytes of the mip chain a width x height texture of the format has in levels levels.
long long ChainBytes(int format, int width, int height, int levels)
{
    // The sum is 64-bit so that a long chain can't wrap before it is compared with the buffer
    // size. A 4x4 RGBA32 chain of 3 levels gives 64 + 16 + 4 = 84 bytes.
    long long bytes = 0;
    for (int level = 0; level < levels; ++level)
    {
        bytes += GetTextureImageSizeGLES(format, width, height);
        // A side stops at 1, so a 4x1 level is followed by 2x1 and then 1x1.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return bytes;
}

// Bytes of a row of 4x4 blocks of a block-compressed engine format kept compressed; 0 for others.
int BlockRowBytes(int format, int width)
{
    if (format < 10 || format > 12)
        return 0;
    // Partial blocks count as whole ones: a width of 6 makes 2 blocks, which is 16 bytes for
    // format 10 and 32 bytes for 11 and 12.
    return std::max((width + 3) / 4, 1) * (format == 10 ? 8 : 16);
}

// True for formats whose data has no plain pixel rows. WriteLevel decodes them unless the target
// is a block format, while sub-image and volume uploads refuse them.
bool IsCompressedFormat(int format)
{
    return (format >= 10 && format <= 12) || (format >= 28 && format <= 36) || (format >= 41 && format <= 59);
}

// Source rows are packed tightly, but locked rows are Pitch bytes apart and Pitch may be larger
// than the row, so the image can't be copied in one piece. For block formats a row is a row of
// blocks.
void CopyRows(const uint8_t* rows, int rowBytes, int count, const D3DLOCKED_RECT& locked)
{
    for (int y = 0; y < count; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                    rows + static_cast<size_t>(y) * rowBytes, static_cast<size_t>(rowBytes));
}

bool IsBlockFormat(D3DFORMAT format)
{
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

// 16-bit luminance into the texture's form: rows as they are, the high byte, or the high byte as
// opaque grey.
void WriteLuminance16(const uint8_t* source, int width, int height, D3DFORMAT target, const D3DLOCKED_RECT& locked)
{
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* in = source + static_cast<size_t>(y) * width * 2;
        uint8_t* out = static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
        for (int x = 0; x < width; ++x)
        {
            // The low byte comes first in the source. The value 0x1234 is stored as 34 12, so
            // 8-bit luminance gets 12, and colour gets 12 12 12 with an alpha of 255.
            const uint8_t high = in[x * 2 + 1];
            if (target == D3DFMT_L16)
            {
                out[x * 2] = in[x * 2];
                out[x * 2 + 1] = high;
            }
            else if (target == D3DFMT_L8)
                out[x] = high;
            else
            {
                // Reached for a target that is neither L16 nor L8. It writes four bytes a pixel,
                // so the target has to be a 32-bit format. The three colour bytes are equal, so
                // their order doesn't matter.
                out[x * 4] = out[x * 4 + 1] = out[x * 4 + 2] = high;
                out[x * 4 + 3] = 255;
            }
        }
    }
}

// One level (or slice) into the locked memory of a texture of the target format: compressed data
// the texture keeps compressed block row by block row; 16-bit luminance through its own path;
// other compressed data decoded to RGBA32 first; then as it is when the upload layout is the
// format itself (or 0), else converted into the layout.
bool WriteLevel(int format, int layout, D3DFORMAT target, const uint8_t* source, int width, int height, const D3DLOCKED_RECT& locked)
{
    // Tested first because this path ignores the layout and goes by the target format alone.
    if (format == 9)
    {
        WriteLuminance16(source, width, height, target, locked);
        return true;
    }
    if (IsBlockFormat(target))
    {
        // The locked pitch of a block format spans a row of blocks, so a level 6 pixels high is
        // copied as 2 rows.
        CopyRows(source, BlockRowBytes(format, width), std::max((height + 3) / 4, 1), locked);
        return true;
    }
    std::vector<uint8_t> decoded;
    if (IsCompressedFormat(format))
    {
        const SoftwareTextureDecompression* decoder = GetSoftwareTextureDecompression();
        // The decoder writes whole 4x4 blocks, so both sides are rounded up to a multiple of 4: a
        // 6x6 level is decoded into 8x8 pixels, 256 bytes.
        const int decodedWidth = (width + 3) & ~3, decodedHeight = (height + 3) & ~3;
        decoded.resize(static_cast<size_t>(decodedWidth) * decodedHeight * 4);
        // Also reached by formats 10 to 12 when the chosen Direct3D format isn't a block format,
        // such as the sRGB case of format 10 on an adapter that can't sample it that way.
        if (decoder == nullptr || !decoder->decompress(format, width, height, source, decodedWidth, decodedHeight, decoded.data()))
            return false;
        // Keep the rows of the level's own width.
        for (int y = 0; y < height; ++y)
            std::memmove(decoded.data() + static_cast<size_t>(y) * width * 4, decoded.data() + static_cast<size_t>(y) * decodedWidth * 4,
                         static_cast<size_t>(width) * 4);
        // From here on the data counts as plain RGBA32, so the layout step below treats it like an
        // uncompressed upload.
        source = decoded.data();
        format = 4;
    }
    const uint8_t* rows = source;
    std::vector<uint8_t> converted;
    // The size of an image one row high is the length of a packed source row.
    int rowBytes = GetTextureImageSizeGLES(format, width, 1);
    if (layout != 0 && layout != format)
    {
        converted.resize(static_cast<size_t>(GetTextureImageSizeGLES(layout, width, height)));
        if (!ConvertTextureImageGLES(format, source, layout, converted.data(), width, height))
            return false;
        rows = converted.data();
        rowBytes = GetTextureImageSizeGLES(layout, width, 1);
    }
    CopyRows(rows, rowBytes, height, locked);
    return true;
}
}

TexturesD3D9::~TexturesD3D9()
{
    // DeleteTexture erases from m_Ids, which would invalidate the iterator of a loop over the set
    // itself, so the loop runs over a copy.
    const std::set<TextureID> ids = m_Ids;
    for (TextureID id : ids)
        DeleteTexture(id);
}

const D3D9TextureRecord* TexturesD3D9::GetRecord(TextureID id) const
{
    return m_Ids.count(id) != 0 ? Lookup(id) : nullptr;
}

// Looks up the format row again with the record's sRGB flag and goes on only if it gives the
// format the texture has. The level is locked for the rectangle alone, so the rest of it stays as
// it was.
void TexturesD3D9::UploadTextureSubData2D(IDirect3DDevice9* device, const D3D9Caps& caps, TextureID id, const uint8_t* data,
                                          int dataSize, int mipLevel, int x, int y, int width, int height, int format)
{
    D3D9TextureRecord* record = m_Ids.count(id) != 0 ? Lookup(id) : nullptr;
    // Leaves without a message. That includes the smaller levels on an adapter without mips, where
    // UploadTexture2D made just level 0 and the caller's later levels have nowhere to go.
    if (device == nullptr || record == nullptr || record->texture == nullptr ||
        (mipLevel > 0 && (caps.caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP) == 0))
        return;
    const D3D9TextureFormatRow& row = GetD3DTextureFormatInfo(format, record->sRGB, caps);
    // The shift uses 0 for a negative level, because shifting by a negative count is undefined;
    // the check below then refuses that level.
    const int levelWidth = std::max(record->width >> std::max(mipLevel, 0), 1);
    const int levelHeight = std::max(record->height >> std::max(mipLevel, 0), 1);
    const int bytes = width > 0 && height > 0 ? GetTextureImageSizeGLES(format, width, height) : 0;
    // The position is compared with the room left, not by adding x and width, which could
    // overflow. In a level 64 wide, a rectangle 16 wide fits up to x = 48.
    if (data == nullptr || mipLevel < 0 || mipLevel >= record->levels || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        x > levelWidth - width || y > levelHeight - height || bytes <= 0 || bytes > dataSize || row.format != record->format ||
        IsCompressedFormat(format))
    {
        ErrorString(Format("d3d: sub-image %ix%i at (%i, %i) of format %i with %i bytes does not fit level %i of texture %i", width,
                           height, x, y, format, dataSize, mipLevel, id)
                        .c_str());
        return;
    }
    // Right and bottom are exclusive. The lock returns a pointer to the rectangle's first pixel
    // with the pitch of the whole level, so WriteLevel can write it like a small image.
    const RECT rect = {x, y, x + width, y + height};
    D3DLOCKED_RECT locked;
    const HRESULT result = record->texture->LockRect(static_cast<UINT>(mipLevel), &locked, &rect, 0);
    if (result < 0)
    {
        printf_console("d3d: failed to lock sub level %i of texture %i [%s]\n", mipLevel, id, D3DHRESULTToString(result));
        return;
    }
    const bool written = WriteLevel(format, row.uploadLayout, row.format, data, width, height, locked);
    // Unlocked before the result is looked at, so a failed conversion doesn't leave the level
    // locked.
    record->texture->UnlockRect(static_cast<UINT>(mipLevel));
    if (!written)
        ErrorString(Format("d3d: texture %i of format %i has no upload into layout %i", id, format, row.uploadLayout).c_str());
}

// Only stores the settings in the record and makes no Direct3D call. An identifier without a
// record is ignored, so the texture has to be entered first.
void TexturesD3D9::SetTextureParams(const D3D9Caps& caps, TextureID id, TextureDimension dimension, int filter, int wrap,
                                    int anisoLevel, float mipBias, bool hasMipMap, int colorSpace)
{
    D3D9TextureRecord* record = m_Ids.count(id) != 0 ? Lookup(id) : nullptr;
    if (record == nullptr)
        return;
    if (filter == 2 && !hasMipMap)
        filter = 1;
    record->addressMode = wrap == 0 ? kD3DAddressWrap : kD3DAddressClamp;
    record->minFilter = record->magFilter = filter == 0 ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    // Filters 0 and 1 take the nearest mip level; filter 2 blends between two of them.
    record->mipFilter = filter == 2 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    const GraphicsCaps& engine = GetGraphicsCaps();
    // The result is at least 1. A request for 16 on an adapter that allows 8 gives 8, and a
    // request for 0 gives 1.
    record->maxAnisotropy = engine.hasAnisoFilter && dimension != kTexDim3D ? std::max(std::min(engine.maxAnisoLevel, anisoLevel), 1) : 1;
    if (record->maxAnisotropy > 1)
    {
        // Replaces the minification filter chosen above. Magnification follows only where the
        // adapter reports it, as that is a separate capability.
        record->minFilter = D3DTEXF_ANISOTROPIC;
        if ((caps.caps.TextureFilterCaps & D3DPTFILTERCAPS_MAGFANISOTROPIC) != 0)
            record->magFilter = D3DTEXF_ANISOTROPIC;
    }
    record->mipBias = mipBias;
    record->sRGB = colorSpace == 1 || colorSpace == 2;
}

// With a record already there, only its texture is exchanged, so its sampler settings stay.
// Without one, the work goes to AddRenderTexture, which enters nothing for a null texture.
void TexturesD3D9::RegisterNativeTexture(TextureID id, IDirect3DTexture9* texture)
{
    D3D9TextureRecord* record = m_Ids.count(id) != 0 ? Lookup(id) : nullptr;
    if (record == nullptr)
    {
        AddRenderTexture(id, texture);
        return;
    }
    // The new reference is taken before the old one is dropped. If the same texture is registered
    // again and the record held its last reference, the other order would destroy it.
    if (texture != nullptr)
        texture->AddRef();
    ReleaseTexture(*record);
    record->texture = texture;
}

void TexturesD3D9::UnregisterNativeTexture(TextureID id)
{
    DeleteTexture(id);
}

// Reads size, format and level count from the texture itself. With neither a texture nor a cube,
// the older record is still deleted and the identifier is left without one.
void TexturesD3D9::AddRenderTexture(TextureID id, IDirect3DTexture9* texture, IDirect3DCubeTexture9* cube)
{
    DeleteTexture(id);
    if (texture == nullptr && cube == nullptr)
        return;
    D3D9TextureRecord* record = new D3D9TextureRecord();
    D3DSURFACE_DESC desc = {};
    if (texture != nullptr)
    {
        texture->AddRef();
        texture->GetLevelDesc(0, &desc);
        record->levels = static_cast<int>(texture->GetLevelCount());
    }
    else
    {
        cube->AddRef();
        cube->GetLevelDesc(0, &desc);
        record->levels = static_cast<int>(cube->GetLevelCount());
    }
    record->texture = texture;
    record->cube = cube;
    record->width = static_cast<int>(desc.Width);
    record->height = static_cast<int>(desc.Height);
    record->format = desc.Format;
    // Both entries are needed: the lookups test m_Ids first and then fetch the pointer from the
    // map.
    m_Ids.insert(id);
    TextureIdMap::UpdateTexture(id, reinterpret_cast<intptr_t>(record));
}

// Returns a record that either holds a fitting texture or none, in which case the caller has to
// create it. Going from 1 level to 7 at the same size, for example, releases the old texture. The
// record itself stays, and with it the filter and wrap settings.
D3D9TextureRecord* TexturesD3D9::RecordOfShape(TextureID id, Kind kind, int width, int height, int depth, int levels,
                                               D3DFORMAT format, bool sRGB)
{
    D3D9TextureRecord* record = m_Ids.count(id) != 0 ? Lookup(id) : nullptr;
    // A texture of another shape would be written past its levels: it is made anew.
    const bool madeAs = record != nullptr && (kind == kKindCube ? record->cube != nullptr
                                              : kind == kKindVolume ? record->volume != nullptr
                                              : record->texture != nullptr);
    if (record != nullptr && (!madeAs || record->width != width || record->height != height || record->depth != depth ||
                              record->levels != levels || record->format != format))
        ReleaseTexture(*record);
    if (record == nullptr)
    {
        record = new D3D9TextureRecord();
        m_Ids.insert(id);
        TextureIdMap::UpdateTexture(id, reinterpret_cast<intptr_t>(record));
    }
    // Updated even when the texture is kept, since the same Direct3D format can serve both colour
    // spaces.
    record->sRGB = sRGB;
    // The shape is written only when a texture is about to be made, so it describes what the
    // record holds.
    if (!HasTexture(*record))
    {
        record->width = width;
        record->height = height;
        record->depth = depth;
        record->levels = levels;
        record->format = format;
    }
    return record;
}

void TexturesD3D9::UploadTexture3D(IDirect3DDevice9* device, const D3D9Caps& caps, TextureID id, const uint8_t* data, int dataSize,
                                   int width, int height, int depth, int format, int mipCount)
{
    if (!GetGraphicsCaps().has3DTexture)
        return;
    long long bytes = 0;
    // Depth halves along with the other sides. An 8x8x4 RGBA32 volume with 3 levels needs 1024 +
    // 128 + 16 = 1168 bytes. This runs before the arguments are checked, so sides below 1 are
    // counted as 1.
    for (int level = 0, w = width, h = height, d = depth; level < mipCount; ++level)
    {
        bytes += static_cast<long long>(GetTextureImageSizeGLES(format, std::max(w, 1), std::max(h, 1))) * std::max(d, 1);
        w /= 2;
        h /= 2;
        d /= 2;
    }
    if (device == nullptr || width <= 0 || height <= 0 || depth <= 0 || mipCount <= 0 || data == nullptr || IsCompressedFormat(format) ||
        GetTextureImageSizeGLES(format, width, height) <= 0 || bytes > dataSize)
    {
        ErrorString(Format("d3d: 3D texture %i upload of %ix%ix%i format %i with %i levels has %i bytes, too few or invalid", id, width,
                           height, depth, format, mipCount, dataSize)
                        .c_str());
        return;
    }
    // Volume mips are a capability of their own. The cut follows the size check, so the buffer
    // still has to hold the levels the caller announced.
    if ((caps.caps.TextureCaps & D3DPTEXTURECAPS_MIPVOLUMEMAP) == 0)
        mipCount = 1;
    D3D9TextureFormatRow row = GetD3DTextureFormatInfo(format, false, caps);
    if (format == 9)   // 16-bit luminance: colour where the adapter has 16-bit luminance, else 8-bit luminance
        row.format = caps.hasTextureFormatL16 ? D3DFMT_A8R8G8B8 : (caps.hasTextureFormatL8 ? D3DFMT_L8 : D3DFMT_A8R8G8B8);
    D3D9TextureRecord* record = RecordOfShape(id, kKindVolume, width, height, depth, mipCount, row.format, false);
    if (record->volume == nullptr)
    {
        const HRESULT result = device->CreateVolumeTexture(static_cast<UINT>(width), static_cast<UINT>(height), static_cast<UINT>(depth),
                                                           static_cast<UINT>(mipCount), 0, row.format, D3DPOOL_MANAGED, &record->volume,
                                                           nullptr);
        if (result < 0 || record->volume == nullptr)
        {
            // A null pointer marks the record as empty, so the next upload tries the creation
            // again.
            record->volume = nullptr;
            printf_console("d3d: failed to create 3D texture id=%i w=%i h=%i d=%i mips=%i d3dfmt=%i [%s]\n", id, width, height, depth,
                           mipCount, static_cast<int>(row.format), D3DHRESULTToString(result));
            return;
        }
        const double scale = mipCount >= 2 ? 1.33 : 1.0;
        register_external_allocation(record->volume,
                                     static_cast<size_t>(static_cast<double>(GetTextureImageSizeGLES(format, width, height)) * depth * scale),
                                     TextureMemoryOwner(id), __FILE__, __LINE__);
    }
    const uint8_t* source = data;
    for (int level = 0; level < mipCount; ++level)
    {
        D3DLOCKED_BOX locked;
        const HRESULT result = record->volume->LockBox(static_cast<UINT>(level), &locked, nullptr, 0);
        if (result < 0)
        {
            printf_console("d3d: failed to lock level %i of 3D texture %i [%s]\n", level, id, D3DHRESULTToString(result));
            return;
        }
        const int sliceBytes = GetTextureImageSizeGLES(format, width, height);
        bool written = true;
        for (int slice = 0; slice < depth && written; ++slice)
        {
            // Slices lie SlicePitch bytes apart. Each is presented as a locked rectangle, so
            // WriteLevel can treat it as a 2D level.
            const D3DLOCKED_RECT rows = {locked.RowPitch, static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(slice) * locked.SlicePitch};
            written = WriteLevel(format, row.uploadLayout, row.format, source, width, height, rows);
            // The source moves on by the size in the engine's format, not by the size of what was
            // written.
            source += sliceBytes;
        }
        record->volume->UnlockBox(static_cast<UINT>(level));
        if (!written)
        {
            ErrorString(Format("d3d: 3D texture %i of format %i has no upload into layout %i", id, format, row.uploadLayout).c_str());
            return;
        }
        // The parameters now serve as the size of the next level; the creation above was the last
        // to need the original size.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        depth = std::max(depth / 2, 1);
    }
}

// Each face is checked against faceDataSize and the six faces together against dataSize, so the
// pointer arithmetic below stays inside the buffer.
void TexturesD3D9::UploadTextureCube(IDirect3DDevice9* device, const D3D9Caps& caps, TextureID id, const uint8_t* data,
                                     int dataSize, int faceDataSize, int size, int format, int mipCount, bool sRGB)
{
    if (device == nullptr || size <= 0 || mipCount <= 0 || data == nullptr || faceDataSize <= 0 ||
        GetTextureImageSizeGLES(format, size, size) <= 0 || ChainBytes(format, size, size, mipCount) > faceDataSize ||
        6LL * faceDataSize > dataSize)
    {
        ErrorString(Format("d3d: cubemap %i upload of size %i format %i with %i levels has %i bytes (%i a face), too few or invalid",
                           id, size, format, mipCount, dataSize, faceDataSize)
                        .c_str());
        return;
    }
    if ((caps.caps.TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP) == 0)
        mipCount = 1;
    const D3D9TextureFormatRow& row = GetD3DTextureFormatInfo(format, sRGB, caps);
    D3D9TextureRecord* record = RecordOfShape(id, kKindCube, size, size, 1, mipCount, row.format, sRGB);
    if (record->cube == nullptr)
    {
        const HRESULT result = device->CreateCubeTexture(static_cast<UINT>(size), static_cast<UINT>(mipCount), 0, row.format,
                                                         D3DPOOL_MANAGED, &record->cube, nullptr);
        if (result < 0 || record->cube == nullptr)
        {
            record->cube = nullptr;
            printf_console("d3d: failed to create cubemap id=%i size=%i mips=%i d3dfmt=%i [%s]\n", id, size, mipCount,
                           static_cast<int>(row.format), D3DHRESULTToString(result));
            return;
        }
        const double scale = mipCount >= 2 ? 1.33 : 1.0;
        register_external_allocation(record->cube, static_cast<size_t>(GetTextureImageSizeGLES(format, size, size) * 6 * scale),
                                     TextureMemoryOwner(id), __FILE__, __LINE__);
    }
    for (int face = 0; face < 6; ++face)
    {
        // Each face starts at its own fixed offset, so faces stay aligned even when the mip chain
        // was cut to one level or the faces carry padding.
        const uint8_t* source = data + static_cast<size_t>(face) * faceDataSize;
        int levelSize = size;
        for (int level = 0; level < mipCount; ++level)
        {
            // The loop index is the Direct3D face number, from positive X at 0 to negative Z at 5.
            const D3DCUBEMAP_FACES d3dFace = static_cast<D3DCUBEMAP_FACES>(face);
            D3DLOCKED_RECT locked;
            const HRESULT result = record->cube->LockRect(d3dFace, static_cast<UINT>(level), &locked, nullptr, 0);
            if (result < 0)
            {
                printf_console("d3d: failed to lock level %i of face %i of cubemap %i [%s]\n", level, face, id,
                               D3DHRESULTToString(result));
                return;
            }
            const bool written = WriteLevel(format, row.uploadLayout, row.format, source, levelSize, levelSize, locked);
            record->cube->UnlockRect(d3dFace, static_cast<UINT>(level));
            if (!written)
            {
                ErrorString(Format("d3d: cubemap %i of format %i has no upload into layout %i", id, format, row.uploadLayout).c_str());
                return;
            }
            source += GetTextureImageSizeGLES(format, levelSize, levelSize);
            levelSize = std::max(levelSize / 2, 1);
        }
    }
}

// An identifier this object doesn't hold is ignored, so deleting twice does no harm. The
// destructor, AddRenderTexture and UnregisterNativeTexture all come through here.
void TexturesD3D9::DeleteTexture(TextureID id)
{
    if (m_Ids.erase(id) == 0)
        return;
    // The pointer has to be fetched before the map entry is removed, or the record would be lost
    // and never deleted.
    D3D9TextureRecord* record = Lookup(id);
    TextureIdMap::RemoveTexture(id);
    if (record == nullptr)
        return;
    ReleaseTexture(*record);
    delete record;
}

void TexturesD3D9::UploadTexture2D(IDirect3DDevice9* device, const D3D9Caps& caps, TextureID id,
                                   TextureDimension dimension, const uint8_t* data, int dataSize, int width, int height,
                                   int format, int mipCount, bool sRGB)
{
    if (dimension != kTexDim2D)
    {
        ErrorString("Incorrect texture dimension!");
        return;
    }
    // The whole chain is checked before anything is created or locked, so a short buffer leaves an
    // existing texture as it was.
    if (device == nullptr || width <= 0 || height <= 0 || mipCount <= 0 || data == nullptr ||
        GetTextureImageSizeGLES(format, width, height) <= 0 || ChainBytes(format, width, height, mipCount) > dataSize)
    {
        ErrorString(Format("d3d: texture %i upload of %ix%i format %i with %i levels has %i bytes, too few or invalid",
                           id, width, height, format, mipCount, dataSize)
                        .c_str());
        return;
    }
    // Cut before RecordOfShape is called, so the recorded level count is the one the texture is
    // created with.
    if ((caps.caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP) == 0)
        mipCount = 1;
    // A copy of the row, because the format may be replaced below for this upload alone.
    D3D9TextureFormatRow row = GetD3DTextureFormatInfo(format, sRGB, caps);
    if (format == 9)   // 16-bit luminance: as it is, else through the 8-bit form or colour
        row.format = caps.hasTextureFormatL16 ? D3DFMT_L16 : (caps.hasTextureFormatL8 ? D3DFMT_L8 : D3DFMT_A8R8G8B8);

    D3D9TextureRecord* record = RecordOfShape(id, kKind2D, width, height, 1, mipCount, row.format, sRGB);
    // Null for a new record, after a change of shape or after a failed creation. Otherwise the
    // levels are refilled in place.
    if (record->texture == nullptr)
    {
        const HRESULT result = device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height),
                                                     static_cast<UINT>(mipCount), 0, row.format, D3DPOOL_MANAGED,
                                                     &record->texture, nullptr);
        if (result < 0 || record->texture == nullptr)
        {
            record->texture = nullptr;
            printf_console("d3d: failed to create 2D texture id=%i w=%i h=%i mips=%i d3dfmt=%i [%s]\n", id, width,
                           height, mipCount, static_cast<int>(row.format), D3DHRESULTToString(result));
            return;
        }
        // A full mip chain adds about a third to level 0. The figure is an estimate for the memory
        // statistics: 256x256 RGBA32 with mips is entered as 348651 bytes.
        const double scale = mipCount >= 2 ? 1.33 : 1.0;
        register_external_allocation(record->texture,
                                     static_cast<size_t>(GetTextureImageSizeGLES(format, width, height) * scale),
                                     TextureMemoryOwner(id), __FILE__, __LINE__);
    }

    const uint8_t* source = data;
    int levelWidth = width, levelHeight = height;
    for (int level = 0; level < mipCount; ++level)
    {
        D3DLOCKED_RECT locked;
        const HRESULT result = record->texture->LockRect(static_cast<UINT>(level), &locked, nullptr, 0);
        if (result < 0)
        {
            printf_console("d3d: failed to lock level %i of texture %i [%s]\n", level, id, D3DHRESULTToString(result));
            // Levels written before the failure keep their new contents, and the record stays.
            return;
        }
        const bool written = WriteLevel(format, row.uploadLayout, row.format, source, levelWidth, levelHeight, locked);
        record->texture->UnlockRect(static_cast<UINT>(level));
        if (!written)
        {
            ErrorString(Format("d3d: texture %i of format %i has no upload into layout %i", id, format,
                               row.uploadLayout)
                            .c_str());
            return;
        }
        // Levels follow each other without gaps. For 4x2 RGBA32 they start at bytes 0, 32 and 40,
        // and the last one ends at 44.
        source += GetTextureImageSizeGLES(format, levelWidth, levelHeight);
        levelWidth = std::max(levelWidth / 2, 1);
        levelHeight = std::max(levelHeight / 2, 1);
    }
}
