/*
 * Backs tiled Direct3D 11 textures with memory on demand, one tile pool buffer per texture id.
 * Creating a pool maps the whole texture to pool tile 0, so a tile is readable before it gets
 * data. An upload finds the pool, checks its arguments, converts texels if the texture holds
 * another layout, then either writes a packed level whole or maps one 64 KiB tile and fills it. An
 * upload without data gives the tile back for reuse. The free list, the mapped list and the count
 * in the pool record must agree with the mappings made on the context.
 */
#include "Runtime/GfxDevice/d3d11/SparseTexturesD3D11.h"

#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/TexelConversionD3D11.h"
#include "Runtime/GfxDevice/opengl/TexturesGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const char* const kSourcePath = "Runtime/GfxDevice/d3d11/SparseTexturesD3D11";

// Formats stored as blocks four texels high, so a row of data covers four rows of texels and row
// counts are divided by 4.
bool IsBlockFormat(int format)
{
    return format >= 10 && format <= 12;
}

// One tile of the level at (x, y), or the whole resource, onto one pool tile (or unmapped).
HRESULT MapRegion(ID3D11Texture2D* texture, const D3D11_TILED_RESOURCE_COORDINATE& at, const D3D11_TILE_REGION_SIZE& size, ID3D11Buffer* pool,
                  UINT rangeFlag, UINT poolTile, UINT flags)
{
    // Tiled resources need the 11.2 context; without it the mapping fails like a refused call, and
    // callers need only test the result.
    ID3D11DeviceContext2* context = GetD3D11Context2();
    if (context == nullptr)
        return E_FAIL;
    // One range covers the whole region. With range flag 0 its tiles follow on from poolTile; with
    // the reuse flag all of them share poolTile; with the null flag they end up unmapped.
    UINT count = size.NumTiles;
    return context->UpdateTileMappings(texture, 1, &at, &size, pool, 1, &rangeFlag, &poolTile, &count, flags);
}

HRESULT MapOneTile(ID3D11Texture2D* texture, int x, int y, int mip, ID3D11Buffer* pool, UINT rangeFlag, UINT poolTile, UINT flags)
{
    // The subresource index equals the mip level because only array slice 0 is addressed.
    const D3D11_TILED_RESOURCE_COORDINATE at = {static_cast<UINT>(x), static_cast<UINT>(y), 0, static_cast<UINT>(mip)};
    const D3D11_TILE_REGION_SIZE one = {1, FALSE, 1, 1, 1};
    return MapRegion(texture, at, one, pool, rangeFlag, poolTile, flags);
}

UINT WholeResourceTiles(ID3D11Texture2D* texture)
{
    // Stays 0 without an 11.2 device, which makes DestroyTilePool skip the unmapping.
    UINT tiles = 0;
    if (ID3D11Device2* device = GetD3D11Device2())
        device->GetResourceTiling(texture, &tiles, nullptr, nullptr, nullptr, 0, nullptr);
    return tiles;
}
}

TilePoolsD3D11::~TilePoolsD3D11()
{
    DestroyAllTilePools();
}

const D3D11TilePool* TilePoolsD3D11::GetTilePool(TextureID id) const
{
    // The pointer leads into the map's own record, so it holds until that id's pool is destroyed.
    const auto found = m_Pools.find(id);
    return found != m_Pools.end() ? &found->second : nullptr;
}

void TilePoolsD3D11::CreateTilePool(TextureID id, ID3D11Texture2D* texture, int format, DXGI_FORMAT dxgiFormat, int& tileWidth, int& tileHeight)
{
    // Set before the early return so that the caller gets a usable divisor even when there is no
    // texture or no 11.2 device.
    tileWidth = tileHeight = 1;
    ID3D11Device2* device2 = GetD3D11Device2();
    if (texture == nullptr || device2 == nullptr)
        return;
    UINT tiles = 0;
    D3D11_PACKED_MIP_DESC packed = {};
    D3D11_TILE_SHAPE shape = {};
    device2->GetResourceTiling(texture, &tiles, &packed, &shape, nullptr, 0, nullptr);

    // 16 tiles of 65536 bytes make a first pool of 1 MiB.
    const D3D11_BUFFER_DESC desc = {kInitialTiles * D3D11_TILE_BYTES, D3D11_USAGE_DEFAULT, 0, 0, D3D11_RESOURCE_MISC_TILE_POOL, 0};
    ID3D11Buffer* buffer = nullptr;
    const HRESULT result = GetD3D11Device()->CreateBuffer(&desc, nullptr, &buffer);
    if (FAILED(result))
        printf_console("d3d11: failed to create sparse texture tile pool id=%i [%x]\n", id, static_cast<unsigned>(result));
    SetD3D11DebugName(buffer, Format("SparseTexture-TilePool-%d", id).c_str());

    // An id used again keeps its map entry: the old buffer is released and both lists are emptied,
    // since their tile numbers refer to the old pool.
    D3D11TilePool& pool = m_Pools[id];
    SafeRelease(pool.pool);
    pool.pool = buffer;
    pool.capacity = kInitialTiles;
    pool.count = 0;
    pool.standardMipCount = packed.NumStandardMips;
    pool.format = format;
    pool.dxgiFormat = dxgiFormat;
    pool.freeTiles.clear();
    pool.mappedTiles.clear();
    if (buffer != nullptr && tiles > 0)
    {
        // Every resource tile, packed ones included, goes to pool tile 0. A 512 x 512 RGBA texture
        // with ten levels has 22 of them, all sharing one tile of memory.
        const D3D11_TILED_RESOURCE_COORDINATE start = {0, 0, 0, 0};
        const D3D11_TILE_REGION_SIZE whole = {tiles, FALSE, 0, 0, 0};
        MapRegion(texture, start, whole, buffer, D3D11_TILE_RANGE_REUSE_SINGLE_TILE, 0, D3D11_TILE_MAPPING_NO_OVERWRITE);
    }
    // The shape can be zero when no level fills a tile; 1 is then reported instead.
    tileWidth = static_cast<int>(std::max(shape.WidthInTexels, 1u));
    tileHeight = static_cast<int>(std::max(shape.HeightInTexels, 1u));
}

void TilePoolsD3D11::ReleaseTile(D3D11TilePool& pool, ID3D11Texture2D* texture, int tileX, int tileY, int mipLevel)
{
    for (size_t i = 0; i < pool.mappedTiles.size(); ++i)
    {
        // A copy, because the slot is overwritten below before the function is done with the
        // entry.
        const D3D11MappedTile mapped = pool.mappedTiles[i];
        if (mapped.x != tileX || mapped.y != tileY || mapped.mip != mipLevel)
            continue;
        pool.freeTiles.push_back(mapped.tile);
        // The last entry fills the gap, so the list's order changes but nothing is shifted. A tile
        // that is not in the list falls through the loop and nothing happens.
        pool.mappedTiles[i] = pool.mappedTiles.back();
        pool.mappedTiles.pop_back();
        // Back to the shared tile 0 rather than to no mapping. The no-overwrite flag is not
        // passed, as draws already issued may still read the old tile.
        MapOneTile(texture, tileX, tileY, mipLevel, pool.pool, D3D11_TILE_RANGE_REUSE_SINGLE_TILE, 0, 0);
        return;
    }
}

int TilePoolsD3D11::MapTile(D3D11TilePool& pool, ID3D11Texture2D* texture, int tileX, int tileY, int mipLevel)
{
    for (const D3D11MappedTile& mapped : pool.mappedTiles)
    {
        if (mapped.x == tileX && mapped.y == tileY && mapped.mip == mipLevel)
            return mapped.tile;
    }
    int tile;
    if (!pool.freeTiles.empty())
    {
        tile = pool.freeTiles.back();
        pool.freeTiles.pop_back();
    }
    else
    {
        // Counting before use makes 1 the first tile handed out and keeps tile 0 for backing.
        tile = ++pool.count;
        // Tile numbers run from 0 to capacity - 1, so the pool must grow before the new tile is
        // mapped: tile 16 does not fit in 16 tiles, and the capacity becomes 32.
        if (pool.count == pool.capacity)
        {
            pool.capacity *= 2;
            if (ID3D11DeviceContext2* context = GetD3D11Context2())
                context->ResizeTilePool(pool.pool, static_cast<uint64_t>(pool.capacity) * D3D11_TILE_BYTES);
        }
    }
    if (FAILED(MapOneTile(texture, tileX, tileY, mipLevel, pool.pool, 0, static_cast<UINT>(tile), D3D11_TILE_MAPPING_NO_OVERWRITE)))
    {
        ErrorString(Format("d3d11: sparse texture tile (%d, %d) of level %d could not be mapped", tileX, tileY, mipLevel).c_str());
        // The number goes to the free list, not off the count, so the next MapTile call takes it
        // first.
        pool.freeTiles.push_back(tile);
        return -1;
    }
    pool.mappedTiles.push_back({tileX, tileY, mipLevel, tile});
    return tile;
}

void TilePoolsD3D11::UploadTile(TextureID id, ID3D11Texture2D* texture, int tileX, int tileY, int mipLevel, const uint8_t* data, int dataSize,
                                int rowPitch)
{
    const auto found = m_Pools.find(id);
    if (found == m_Pools.end())
    {
        DebugStringToFile("Could not find tile pool for D3D11 sparse texture", 0, kSourcePath, __LINE__, kLogModeError, id);
        return;
    }
    D3D11TilePool& pool = found->second;
    D3D11_TEXTURE2D_DESC desc = {};
    // The texture must not be null here. Upper bounds of x and y are not tested; a standard tile
    // outside the level is refused later by the mapping call.
    texture->GetDesc(&desc);
    if (mipLevel < 0 || mipLevel >= static_cast<int>(desc.MipLevels) || tileX < 0 || tileY < 0)
    {
        ErrorString(Format("d3d11: sparse texture %d has no tile (%d, %d) of level %d", id, tileX, tileY, mipLevel).c_str());
        return;
    }
    // Handled before the size checks, so a release may pass zero for size and pitch.
    if (data == nullptr)
    {
        ReleaseTile(pool, texture, tileX, tileY, mipLevel);
        return;
    }

    // 8-bit RGBA textures hold the other 8-bit layouts converted.
    std::vector<uint8_t> converted;
    const int texelBytes = IsBlockFormat(pool.format) ? 0 : GetTextureImageSizeGLES(pool.format, 1, 1);
    if (pool.dxgiFormat == DXGI_FORMAT_R8G8B8A8_UNORM && pool.format != 4 && texelBytes > 0)
    {
        if (rowPitch <= 0 || rowPitch % texelBytes != 0)
        {
            ErrorString(Format("d3d11: sparse texture %d rows %d bytes apart do not hold whole texels of %d bytes", id, rowPitch, texelBytes).c_str());
            return;
        }
        // RGB rows of 384 bytes hold 128 texels, and 49152 bytes hold 128 such rows; converted,
        // they are 65536 bytes with a pitch of 512.
        const int pixels = rowPitch / texelBytes, rows = dataSize / rowPitch;
        converted.resize(static_cast<size_t>(pixels) * 4 * rows);
        if (!ConvertD3D11Texels(pool.format, data, 4, converted.data(), pixels, rows))
        {
            ErrorString(Format("d3d11: sparse texture format %d cannot be converted for upload", pool.format).c_str());
            return;
        }
        data = converted.data();
        rowPitch = pixels * 4;
        dataSize = static_cast<int>(converted.size());
    }

    const int levelWidth = std::max(static_cast<int>(desc.Width) >> mipLevel, 1);
    const int levelHeight = std::max(static_cast<int>(desc.Height) >> mipLevel, 1);
    // From here on the data counts as format 4 if it was converted, so the sizes below describe
    // the converted bytes.
    const int dataFormat = converted.empty() ? pool.format : 4;
    const bool blocks = IsBlockFormat(dataFormat);
    // Packed levels share tiles and have no position of their own, so tileX and tileY are ignored
    // and no pool tile is taken. Level 3 of a 512 x 512 RGBA texture is 64 rows of 256 bytes.
    if (mipLevel >= pool.standardMipCount)
    {
        // A packed level: the whole level at once.
        const int rowBytes = GetTextureImageSizeGLES(dataFormat, levelWidth, blocks ? 4 : 1);
        const int rows = blocks ? (levelHeight + 3) / 4 : levelHeight;
        if (rowPitch < rowBytes || static_cast<int64_t>(rowPitch) * rows > dataSize)
        {
            ErrorString(Format("d3d11: sparse texture %d level %d needs %d rows of %d bytes, given %d bytes of rows %d apart", id, mipLevel, rows,
                               rowBytes, dataSize, rowPitch).c_str());
            return;
        }
        if (ID3D11DeviceContext* context = GetD3D11Context())
            context->UpdateSubresource(texture, static_cast<UINT>(mipLevel), nullptr, data, static_cast<UINT>(rowPitch), 0);
        return;
    }

    // A standard level: one 64 KiB tile, rows of tile width.
    UINT tileCount = 0;
    D3D11_TILE_SHAPE shape = {};
    GetD3D11Device2()->GetResourceTiling(texture, &tileCount, nullptr, &shape, nullptr, 0, nullptr);
    const int tileRows = static_cast<int>(blocks ? shape.HeightInTexels / 4 : shape.HeightInTexels);
    // 65536 bytes over 128 rows gives 512 bytes a row; a block format with tiles 256 texels high
    // has 64 rows of 1024 bytes.
    const int tileRowBytes = static_cast<int>(D3D11_TILE_BYTES) / std::max(tileRows, 1);
    // The product is taken in 64 bits so that a large pitch cannot overflow. The test precedes
    // MapTile, so short data takes no pool tile.
    if (rowPitch < tileRowBytes || static_cast<int64_t>(rowPitch) * tileRows > dataSize)
    {
        ErrorString(Format("d3d11: sparse texture %d tile needs %d rows of %d bytes, given %d bytes of rows %d apart", id, tileRows, tileRowBytes,
                           dataSize, rowPitch).c_str());
        return;
    }
    if (MapTile(pool, texture, tileX, tileY, mipLevel) < 0)
        return;
    // UpdateTiles has no pitch argument and expects the rows of a tile tightly packed, so any
    // padding is dropped here.
    std::vector<uint8_t> packedRows;
    if (rowPitch != tileRowBytes)
    {
        packedRows.resize(D3D11_TILE_BYTES);
        for (int row = 0; row < tileRows; ++row)
            std::memcpy(&packedRows[static_cast<size_t>(row) * tileRowBytes], data + static_cast<size_t>(row) * rowPitch, static_cast<size_t>(tileRowBytes));
        data = packedRows.data();
    }
    const D3D11_TILED_RESOURCE_COORDINATE at = {static_cast<UINT>(tileX), static_cast<UINT>(tileY), 0, static_cast<UINT>(mipLevel)};
    const D3D11_TILE_REGION_SIZE one = {1, FALSE, 1, 1, 1};
    // The write goes through the mapping to the pool, which is why MapTile has to come first.
    GetD3D11Context2()->UpdateTiles(texture, &at, &one, data, 0);
}

void TilePoolsD3D11::DestroyTilePool(TextureID id, ID3D11Texture2D* texture)
{
    const auto found = m_Pools.find(id);
    if (found == m_Pools.end())
        return;
    if (texture != nullptr)
    {
        // Unmapped while the pool is still held, so the texture does not keep mappings into a
        // released buffer.
        const UINT tiles = WholeResourceTiles(texture);
        if (tiles > 0)
        {
            const D3D11_TILED_RESOURCE_COORDINATE start = {0, 0, 0, 0};
            const D3D11_TILE_REGION_SIZE whole = {tiles, FALSE, 0, 0, 0};
            MapRegion(texture, start, whole, nullptr, D3D11_TILE_RANGE_NULL, 0, 0);
        }
    }
    SafeRelease(found->second.pool);
    m_Pools.erase(found);
}

void TilePoolsD3D11::DestroyAllTilePools()
{
    // No textures are at hand here, so the pools are released without unmapping anything.
    for (auto& entry : m_Pools)
        SafeRelease(entry.second.pool);
    m_Pools.clear();
}
