/*
 * Cuts a tiled texture into 64 KiB tiles numbered in one sequence: the standard levels row by row,
 * then the tiles that the packed levels share. MakeSoftwareTiles has to run first, as it sets
 * standardMips and sizes tileMap, which holds a pool tile number or -1 for each tile. The calls
 * that query, map and write derive the grid from the texture again and turn coordinates into those
 * numbers. Mapping updates work on a copy of tileMap and hold a reference to the pool in tilePool;
 * tile writes follow the map into the pool's bytes.
 */
#include "External/D3D11/SoftwareTiles.h"

#include "External/D3D11/SoftwareFormats.h"

#include <cstring>

namespace
{
// Derived on demand by GridOf and not stored, so it follows the texture's format, levels and
// standardMips. The 1 x 1 default keeps TilesAcross from dividing by zero if the format has no
// tile shape.
struct TileGrid
{
    UINT tileWidth = 1, tileHeight = 1;     // texels of a tile
    UINT standardTiles = 0;                 // tiles of all the standard levels
    UINT packedTiles = 0;                   // tiles the packed levels share
};

UINT TilesAcross(UINT texels, UINT tile)
{
    // Rounds up, so a partly covered tile at the edge counts whole: 300 texels in tiles of 128
    // give 427 / 128 = 3.
    return (texels + tile - 1) / tile;
}

TileGrid GridOf(const SoftwareTexels& texels)
{
    TileGrid grid;
    GetSoftwareTileShape(texels.format, grid.tileWidth, grid.tileHeight);
    size_t packedBytes = 0;
    // Relies on standardMips being final: it decides whether a level takes tiles of its own or
    // only adds its bytes to the packed sum.
    for (UINT mip = 0; mip < texels.mips; ++mip)
    {
        if (mip < texels.standardMips)
            grid.standardTiles += TilesAcross(texels.LevelWidth(mip), grid.tileWidth) * TilesAcross(texels.LevelHeight(mip), grid.tileHeight);
        else
            packedBytes += static_cast<size_t>(texels.RowPitch(mip)) * texels.RowCount(mip);
    }
    // The packed levels are summed before rounding, so several small ones can share a tile; with
    // no packed bytes the result is 0.
    grid.packedTiles = static_cast<UINT>((packedBytes + D3D11_TILE_BYTES - 1) / D3D11_TILE_BYTES);
    return grid;
}

UINT FirstTileOfLevel(const SoftwareTexels& texels, const TileGrid& grid, UINT mip)
{
    UINT first = 0;
    // Stopping at standardMips makes each packed level answer with the first packed tile, which
    // equals grid.standardTiles.
    for (UINT level = 0; level < mip && level < texels.standardMips; ++level)
        first += TilesAcross(texels.LevelWidth(level), grid.tileWidth) * TilesAcross(texels.LevelHeight(level), grid.tileHeight);
    return first;
}

// The tiles of a region in resource order, appended; false when it leaves the resource.
bool RegionTiles(const SoftwareTexels& texels, const TileGrid& grid, const D3D11_TILED_RESOURCE_COORDINATE* coordinate,
                 const D3D11_TILE_REGION_SIZE* size, std::vector<UINT>& tiles)
{
    const D3D11_TILED_RESOURCE_COORDINATE at = coordinate != nullptr ? *coordinate : D3D11_TILED_RESOURCE_COORDINATE{0, 0, 0, 0};
    const D3D11_TILE_REGION_SIZE extent = size != nullptr ? *size : D3D11_TILE_REGION_SIZE{1, FALSE, 0, 0, 0};
    const UINT total = grid.standardTiles + grid.packedTiles;
    // Refusing an empty region here means that success leaves at least one tile in the list, which
    // UpdateSoftwareTiles needs for its call to back().
    if (at.Subresource >= texels.Count() || at.Z != 0 || extent.NumTiles == 0)
        return false;
    const UINT mip = at.Subresource % texels.mips;
    if (mip >= texels.standardMips)
    {
        // The packed levels are addressed as their shared tiles, from the first packed level.
        if (extent.bUseBox || mip != texels.standardMips || at.Y != 0 || at.X >= grid.packedTiles || extent.NumTiles > grid.packedTiles - at.X)
            return false;
        for (UINT tile = 0; tile < extent.NumTiles; ++tile)
            tiles.push_back(grid.standardTiles + at.X + tile);
        return true;
    }
    const UINT across = TilesAcross(texels.LevelWidth(mip), grid.tileWidth);
    const UINT down = TilesAcross(texels.LevelHeight(mip), grid.tileHeight);
    if (at.X >= across || at.Y >= down)
        return false;
    // In level 1 of a 512 x 512 texture with 128 x 128 tiles, the level starts at tile 16 and is 2
    // across, so (1, 1) is 16 + 1 * 2 + 1 = 19.
    const UINT first = FirstTileOfLevel(texels, grid, mip) + at.Y * across + at.X;
    // Without a box the run is bounded by the whole resource and not by its level, so it may go on
    // into smaller levels and the packed tiles.
    if (!extent.bUseBox)
    {
        if (extent.NumTiles > total - first)
            return false;
        for (UINT tile = 0; tile < extent.NumTiles; ++tile)
            tiles.push_back(first + tile);
        return true;
    }
    if (extent.Width == 0 || extent.Height == 0 || extent.Depth != 1 || extent.Width > across - at.X || extent.Height > down - at.Y ||
        extent.NumTiles != extent.Width * extent.Height)
        return false;
    // Row by row, stepping by the level's width: a 2 x 2 box at (1, 1) in a level 4 across and
    // starting at 0 gives 5, 6, 9, 10. Range mappings and tile data are matched to this order.
    for (UINT row = 0; row < extent.Height; ++row)
        for (UINT column = 0; column < extent.Width; ++column)
            tiles.push_back(first + row * across + column);
    return true;
}

// Answers null both for a null buffer and for one that is no tile pool; a caller that allows null
// must look at the raw pointer to tell them apart.
SoftwareBuffer* PoolOf(ID3D11Buffer* buffer)
{
    SoftwareBuffer* pool = dynamic_cast<SoftwareBuffer*>(buffer);
    return pool != nullptr && (pool->m_Desc.MiscFlags & D3D11_RESOURCE_MISC_TILE_POOL) != 0 ? pool : nullptr;
}

SoftwareTexels* TiledTexels(ID3D11Resource* resource)
{
    SoftwareTexels* texels = GetSoftwareTexels(resource);
    return texels != nullptr && texels->tiled ? texels : nullptr;
}
}

bool GetSoftwareTileShape(DXGI_FORMAT format, UINT& width, UINT& height)
{
    SoftwareFormatLayout layout;
    // The block size must be a power of two, or 64 KiB would not divide into whole blocks: 12 & 11
    // = 8 rejects 12 bytes. On false, width and height are left unwritten.
    if (!GetSoftwareFormatLayout(format, layout) || layout.blockBytes == 0 || (layout.blockBytes & (layout.blockBytes - 1)) != 0 ||
        layout.blockBytes > 16 || IsSoftwareDepthFormat(GetSoftwareFormatFamily(format)) || IsSoftwareDepthFormat(format))
        return false;
    // 64 KiB = 2^16 bytes: 2^(16 - log2 bytes) texels (blocks), as square as a power of two allows.
    UINT log2Bytes = 0;
    while ((1u << log2Bytes) < layout.blockBytes)
        ++log2Bytes;
    const UINT log2Texels = 16 - log2Bytes;
    // An odd exponent gives its spare factor of two to the width: 2-byte texels leave 15 bits, so
    // 2^8 = 256 wide and 2^7 = 128 high. For block formats blockSide turns blocks into texels.
    width = (1u << ((log2Texels + 1) / 2)) * layout.blockSide;
    height = (1u << (log2Texels / 2)) * layout.blockSide;
    return true;
}

bool MakeSoftwareTiles(SoftwareTexels& texels)
{
    UINT tileWidth, tileHeight;
    // All conditions are tested before the first write, so a refused texture keeps its state.
    if (texels.dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D || texels.usage != D3D11_USAGE_DEFAULT || texels.cpuAccess != 0 ||
        texels.samples != 1 || texels.slices != 1 || (texels.bind & ~(D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS)) != 0 ||
        (texels.misc & ~D3D11_RESOURCE_MISC_TILED) != 0 || !GetSoftwareTileShape(texels.format, tileWidth, tileHeight))
        return false;
    texels.tiled = true;
    texels.standardMips = 0;
    // The first level smaller than a tile in either direction ends the standard ones. A 512 x 64
    // texture with 128 x 128 tiles has none, and all its levels are packed.
    while (texels.standardMips < texels.mips && texels.LevelWidth(texels.standardMips) >= tileWidth &&
           texels.LevelHeight(texels.standardMips) >= tileHeight)
        ++texels.standardMips;
    // Must come after the loop above, since GridOf reads standardMips.
    const TileGrid grid = GridOf(texels);
    texels.tileMap.assign(grid.standardTiles + grid.packedTiles, -1);
    return true;
}

void GetSoftwareResourceTiling(ID3D11Resource* resource, UINT* tileCount, D3D11_PACKED_MIP_DESC* packedMips, D3D11_TILE_SHAPE* standardShape,
                               UINT* subresourceTilingCount, UINT firstSubresourceTiling, D3D11_SUBRESOURCE_TILING* subresourceTilings)
{
    const SoftwareTexels* texels = TiledTexels(resource);
    // Read before the outputs are cleared below, because the same variable carries the capacity in
    // and the number written out.
    const UINT wanted = subresourceTilingCount != nullptr ? *subresourceTilingCount : 0;
    if (tileCount != nullptr)
        *tileCount = 0;
    if (packedMips != nullptr)
        *packedMips = {};
    if (standardShape != nullptr)
        *standardShape = {};
    if (subresourceTilingCount != nullptr)
        *subresourceTilingCount = 0;
    // The outputs are already zero here, so a resource that is not tiled reports no tiles.
    if (texels == nullptr)
        return;
    const TileGrid grid = GridOf(*texels);
    if (tileCount != nullptr)
        *tileCount = grid.standardTiles + grid.packedTiles;
    if (packedMips != nullptr)
        *packedMips = {static_cast<uint8_t>(texels->standardMips), static_cast<uint8_t>(texels->mips - texels->standardMips), grid.packedTiles,
                       grid.standardTiles};
    if (standardShape != nullptr)
        *standardShape = {grid.tileWidth, grid.tileHeight, 1};
    if (subresourceTilingCount == nullptr || subresourceTilings == nullptr)
        return;
    UINT written = 0;
    // Stops at the last level or the caller's capacity, whichever comes first; a start past the
    // last level writes nothing and reports 0.
    for (UINT mip = firstSubresourceTiling; mip < texels->mips && written < wanted; ++mip, ++written)
    {
        D3D11_SUBRESOURCE_TILING& tiling = subresourceTilings[written];
        if (mip >= texels->standardMips)
            tiling = {0, 0, 0, 0xFFFFFFFFu};        // packed: no tiling of its own
        else
            tiling = {TilesAcross(texels->LevelWidth(mip), grid.tileWidth),
                      static_cast<uint16_t>(TilesAcross(texels->LevelHeight(mip), grid.tileHeight)), 1, FirstTileOfLevel(*texels, grid, mip)};
    }
    *subresourceTilingCount = written;
}

HRESULT UpdateSoftwareTileMappings(ID3D11Resource* resource, UINT regionCount, const D3D11_TILED_RESOURCE_COORDINATE* coordinates,
                                   const D3D11_TILE_REGION_SIZE* sizes, ID3D11Buffer* poolBuffer, UINT rangeCount, const UINT* rangeFlags,
                                   const UINT* startOffsets, const UINT* rangeTileCounts)
{
    SoftwareTexels* texels = TiledTexels(resource);
    SoftwareBuffer* pool = PoolOf(poolBuffer);
    // A null pool is accepted here, as clearing or skipping tiles needs none, but a buffer that is
    // not a pool is refused. Without tile counts only a single range makes sense: it covers all
    // the tiles.
    if (texels == nullptr || regionCount == 0 || rangeCount == 0 || (poolBuffer != nullptr && pool == nullptr) ||
        (rangeTileCounts == nullptr && rangeCount != 1))
        return E_INVALIDARG;
    const TileGrid grid = GridOf(*texels);
    std::vector<UINT> tiles;
    // The regions are flattened into one list that the ranges then use up in order, so their
    // borders need not agree: regions of 2 and 3 tiles fit ranges of 4 and 1.
    for (UINT region = 0; region < regionCount; ++region)
    {
        if (!RegionTiles(*texels, grid, coordinates != nullptr ? &coordinates[region] : nullptr, sizes != nullptr ? &sizes[region] : nullptr,
                         tiles))
            return E_INVALIDARG;
    }
    // The new mapping of each tile, checked whole before any changes.
    const int64_t poolTiles = pool != nullptr ? static_cast<int64_t>(pool->m_Bytes.size() / D3D11_TILE_BYTES) : 0;
    // Edits go to this copy, so any later refusal simply drops it and the texture keeps its old
    // map.
    std::vector<int64_t> mapping = texels->tileMap;
    std::vector<bool> intoPool(mapping.size(), false);      // mapped by this call
    size_t next = 0;
    for (UINT range = 0; range < rangeCount; ++range)
    {
        const UINT flag = rangeFlags != nullptr ? rangeFlags[range] : 0;
        const UINT count = rangeTileCounts != nullptr ? rangeTileCounts[range] : static_cast<UINT>(tiles.size());
        const int64_t start = startOffsets != nullptr ? startOffsets[range] : 0;
        // next never passes tiles.size(), because each count is checked against what is left, so
        // the subtraction cannot wrap.
        if (count > tiles.size() - next || (flag != 0 && flag != D3D11_TILE_RANGE_NULL && flag != D3D11_TILE_RANGE_SKIP &&
                                            flag != D3D11_TILE_RANGE_REUSE_SINGLE_TILE))
            return E_INVALIDARG;
        const bool maps = flag == 0 || flag == D3D11_TILE_RANGE_REUSE_SINGLE_TILE;
        // Flag 0 uses consecutive pool tiles, so start 3 with 4 tiles needs pool tile 6; a reused
        // single tile needs only start. The 64-bit sum cannot wrap round to a small, valid-looking
        // number.
        const int64_t lastPoolTile = flag == 0 ? start + count - 1 : start;
        if (maps && (pool == nullptr || lastPoolTile >= poolTiles))
            return E_INVALIDARG;
        for (UINT tile = 0; tile < count; ++tile, ++next)
        {
            // A tile listed twice takes its last setting. Skipped tiles keep both their mapping
            // and their mark, yet still use up their place in the list.
            if (flag == D3D11_TILE_RANGE_NULL)
                mapping[tiles[next]] = -1;
            else if (maps)
                mapping[tiles[next]] = flag == 0 ? start + tile : start;
            if (flag != D3D11_TILE_RANGE_SKIP)
                intoPool[tiles[next]] = maps;
        }
    }
    // The ranges must cover the regions exactly; leftover tiles refuse the whole call.
    if (next != tiles.size())
        return E_INVALIDARG;
    bool anyMapped = false, anyIntoPool = false;
    for (size_t tile = 0; tile < mapping.size(); ++tile)
    {
        anyMapped = anyMapped || mapping[tile] >= 0;
        anyIntoPool = anyIntoPool || intoPool[tile];
    }
    // One pool at a time: no tile may keep a mapping into another.
    if (anyIntoPool && texels->tilePool != nullptr && texels->tilePool != poolBuffer)
    {
        // A mapping this call did not set still counts in the old pool's tiles, and would point at
        // unrelated bytes once tilePool changed.
        for (size_t tile = 0; tile < mapping.size(); ++tile)
        {
            if (mapping[tile] >= 0 && !intoPool[tile])
                return E_INVALIDARG;
        }
    }
    // Nothing of the texture has changed before this point, and nothing after it can refuse the
    // call.
    texels->tileMap.swap(mapping);
    // The pool is held only while some tile maps into it: clearing the last mapping gives it up,
    // and a call that only clears or skips never adopts the buffer passed in.
    ID3D11Buffer* kept = anyIntoPool ? poolBuffer : anyMapped ? texels->tilePool : nullptr;
    if (kept != texels->tilePool)
    {
        if (kept != nullptr)
            kept->AddRef();
        if (texels->tilePool != nullptr)
            texels->tilePool->Release();
        texels->tilePool = kept;
    }
    return S_OK;
}

bool UpdateSoftwareTiles(ID3D11Resource* resource, const D3D11_TILED_RESOURCE_COORDINATE* coordinate, const D3D11_TILE_REGION_SIZE* size,
                         const void* data)
{
    SoftwareTexels* texels = TiledTexels(resource);
    if (texels == nullptr || coordinate == nullptr || size == nullptr || data == nullptr)
        return false;
    const TileGrid grid = GridOf(*texels);
    std::vector<UINT> tiles;
    // The tiles are in rising order, so the last one alone shows whether the region reaches the
    // packed tiles.
    if (!RegionTiles(*texels, grid, coordinate, size, tiles) || tiles.back() >= grid.standardTiles)
        return false;       // the packed levels are written with UpdateSubresource
    SoftwareBuffer* pool = PoolOf(texels->tilePool);
    const uint8_t* from = static_cast<const uint8_t*>(data);
    for (size_t tile = 0; tile < tiles.size(); ++tile)
    {
        // An unmapped tile is skipped, but its 64 KiB in data are still stepped over, so later
        // tiles keep their offsets. If two tiles share a pool tile, the later one's bytes remain.
        const int64_t poolTile = texels->tileMap[tiles[tile]];
        if (poolTile >= 0 && pool != nullptr)
            std::memcpy(&pool->m_Bytes[static_cast<size_t>(poolTile) * D3D11_TILE_BYTES], from + tile * D3D11_TILE_BYTES, D3D11_TILE_BYTES);
    }
    return true;
}

HRESULT ResizeSoftwareTilePool(ID3D11Buffer* buffer, uint64_t size)
{
    SoftwareBuffer* pool = PoolOf(buffer);
    // The limit is 0xFFFF0000, the largest multiple of 64 KiB that fits the 32-bit ByteWidth.
    // Refusing to shrink keeps pool tile numbers already stored in a tileMap within range.
    if (pool == nullptr || size % D3D11_TILE_BYTES != 0 || size < pool->m_Bytes.size() || size > 0xFFFFFFFFull - 0xFFFF)
        return E_INVALIDARG;
    // Existing tiles keep their bytes and new ones start as zero. The storage may move, so
    // pointers into m_Bytes do not outlive this call.
    pool->m_Bytes.resize(static_cast<size_t>(size), 0);
    pool->m_Desc.ByteWidth = static_cast<UINT>(size);
    return S_OK;
}
