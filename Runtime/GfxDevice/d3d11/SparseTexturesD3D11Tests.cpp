/*
 * Checks sparse textures from the device's public calls down to the tile mappings and pool bytes
 * they leave behind. The fixture makes a device on a simulated machine with tiled resources, and
 * its helpers read back which pool tile a resource tile maps to and what that pool tile holds.
 * Tests upload tiles of one repeated value or a known pattern, then compare mappings, pool
 * counters and recorded calls. A count of refused calls at zero shows that the simulated runtime
 * accepted each call.
 */
#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d11/TestFixtures/D3D11DeviceTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The size of one tile, 65536 bytes, as in D3D11_TILE_BYTES.
const int kTileBytes = 0x10000;

// Each test starts with a fresh device, so ids 1 and 2 and the pool counters begin unused. Native
// and Pool return null for an unknown id, while Mapping and PoolTile need a texture that exists.
class SparseTexturesD3D11Test : public D3D11DeviceTest
{
protected:
    void SetUp() override
    {
        D3D11DeviceTest::SetUp();
        // The machine has to be chosen before the device is made, as the device reads its
        // capabilities from it.
        UseMachine("tiled-resources");
        ASSERT_NE(nullptr, MakeDevice());
    }
    ID3D11Texture2D* Native(TextureID id)
    {
        const D3D11Texture* texture = m_Device->GetTextures().GetTexture(id);
        return texture != nullptr ? static_cast<ID3D11Texture2D*>(texture->resource) : nullptr;
    }
    const D3D11TilePool* Pool(TextureID id) { return m_Device->GetTextures().GetTilePools().GetTilePool(id); }
    // The pool tile resource tile `tile` of the texture maps to.
    int64_t Mapping(TextureID id, UINT tile) { return GetSoftwareTileMapping(Native(id), tile); }
    std::vector<uint8_t> PoolTile(TextureID id, int tile)
    {
        const std::vector<uint8_t>& bytes = *GetSoftwareBufferBytes(Pool(id)->pool);
        // Copies the bytes out, so a later upload does not change what was read. Pool tile 1 is
        // bytes 65536 to 131071.
        return std::vector<uint8_t>(bytes.begin() + tile * kTileBytes, bytes.begin() + (tile + 1) * kTileBytes);
    }
    void Upload(TextureID id, int x, int y, int mip, const std::vector<uint8_t>& data, int rowPitch)
    {
        // An empty vector becomes null data, which is how the tests ask for a tile's release.
        m_Device->UploadSparseTextureTile(id, x, y, mip, data.empty() ? nullptr : data.data(), static_cast<int>(data.size()), rowPitch);
    }
};

// 512 x 512 RGBA32 with ten levels: 128 x 128 tiles; 16 + 4 + 1 standard tiles and one packed,
// all backed by pool tile 0 of a 16-tile (1 MiB) pool.
TEST_F(SparseTexturesD3D11Test, ASparseTextureStartsBackedByItsPoolsFirstTile)
{
    EXPECT_EQ(2, GetGraphicsCaps().sparseTextures);
    // Taken before creation, so that the comparison below sees only what this texture adds.
    const size_t reported = GetExternalAllocationTotal();
    int tileWidth = 0, tileHeight = 0;
    m_Device->CreateSparseTexture(1, 512, 512, 4, 10, 0, tileWidth, tileHeight);
    EXPECT_EQ(128, tileWidth);
    EXPECT_EQ(128, tileHeight);
    ASSERT_NE(nullptr, Native(1));
    D3D11_TEXTURE2D_DESC desc = {};
    Native(1)->GetDesc(&desc);
    EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, desc.Format);
    EXPECT_EQ(10u, desc.MipLevels);
    EXPECT_EQ(UINT(D3D11_RESOURCE_MISC_TILED), desc.MiscFlags);
    EXPECT_EQ("SparseTexture-1-512x512", GetSoftwareDebugName(Native(1)));
    EXPECT_EQ(reported, GetExternalAllocationTotal()) << "a sparse texture reports no memory";

    const D3D11TilePool* pool = Pool(1);
    ASSERT_NE(nullptr, pool);
    ASSERT_NE(nullptr, pool->pool);
    D3D11_BUFFER_DESC poolDesc = {};
    pool->pool->GetDesc(&poolDesc);
    EXPECT_EQ(0x100000u, poolDesc.ByteWidth);
    EXPECT_EQ("SparseTexture-TilePool-1", GetSoftwareDebugName(pool->pool));
    EXPECT_EQ(16, pool->capacity);
    EXPECT_EQ(0, pool->count);
    // Levels of 512, 256 and 128 texels fill at least one 128 x 128 tile; from 64 down they are
    // packed.
    EXPECT_EQ(3, pool->standardMipCount);
    for (UINT tile = 0; tile < 22; ++tile)
        EXPECT_EQ(0, Mapping(1, tile)) << tile;
    EXPECT_EQ(0, Record().refusedCalls);

    // Deleting it unmaps the texture and releases pool and texture (the fixture checks none is left).
    m_Device->DeleteTexture(1);
    EXPECT_EQ(nullptr, Pool(1));
    EXPECT_EQ(nullptr, m_Device->GetTextures().GetTexture(1));
}

// Resource tiles of level 0 of a 512 x 512 texture: (x, y) is tile 4y + x.
TEST_F(SparseTexturesD3D11Test, TilesTakePoolTilesAndGiveThemBack)
{
    int tileWidth, tileHeight;
    m_Device->CreateSparseTexture(1, 512, 512, 4, 1, 0, tileWidth, tileHeight);
    const std::vector<uint8_t> first(kTileBytes, 0xA1), second(kTileBytes, 0xB2), third(kTileBytes, 0xC3);
    const int rowPitch = 128 * 4;

    Upload(1, 0, 0, 0, first, rowPitch);
    // The first tile with data gets pool tile 1, because tile 0 is kept as backing.
    EXPECT_EQ(1, Mapping(1, 0));
    EXPECT_EQ(first, PoolTile(1, 1));
    const int mappings = Record().CallCount("UpdateTileMappings");
    Upload(1, 0, 0, 0, second, rowPitch);
    // The second upload must find the entry in the mapped list and only rewrite the bytes.
    EXPECT_EQ(mappings, Record().CallCount("UpdateTileMappings")) << "a mapped tile is not mapped again";
    EXPECT_EQ(second, PoolTile(1, 1));

    Upload(1, 1, 2, 0, third, rowPitch);
    // (1, 2) is resource tile 4 * 2 + 1 = 9.
    EXPECT_EQ(2, Mapping(1, 9));
    EXPECT_EQ(third, PoolTile(1, 2));

    // Released, the tile reads pool tile 0 again and its pool tile is the next one handed out.
    Upload(1, 0, 0, 0, {}, 0);
    EXPECT_EQ(0, Mapping(1, 0));
    Upload(1, 3, 3, 0, first, rowPitch);
    EXPECT_EQ(1, Mapping(1, 15));
    // Three positions were uploaded but the count stays at 2, since (3, 3) took the freed tile 1.
    // The tiles still mapped are (1, 2) and (3, 3).
    EXPECT_EQ(2, Pool(1)->count);
    EXPECT_EQ(2u, Pool(1)->mappedTiles.size());

    // Releasing a tile never mapped does nothing.
    const int before = Record().CallCount("UpdateTileMappings");
    Upload(1, 2, 0, 0, {}, 0);
    EXPECT_EQ(before, Record().CallCount("UpdateTileMappings"));
    EXPECT_EQ(std::vector<uint8_t>(kTileBytes, 0), PoolTile(1, 0)) << "the backing tile is never written";
    EXPECT_EQ(0, Record().refusedCalls);
}

TEST_F(SparseTexturesD3D11Test, TheSixteenthTileDoublesThePool)
{
    int tileWidth, tileHeight;
    m_Device->CreateSparseTexture(1, 1024, 1024, 4, 1, 0, tileWidth, tileHeight);     // 8 x 8 tiles
    const std::vector<uint8_t> data(kTileBytes, 5);
    // Fills (0, 0) to (6, 1) and takes pool tiles 1 to 15, the last that a pool of 16 can hold.
    for (int tile = 0; tile < 15; ++tile)
        Upload(1, tile % 8, tile / 8, 0, data, 128 * 4);
    EXPECT_EQ(15, Pool(1)->count);
    EXPECT_EQ(16, Pool(1)->capacity);
    EXPECT_EQ(0, Record().CallCount("ResizeTilePool"));
    // (7, 1) is resource tile 15 and takes pool tile 16, which exists only once the pool has
    // doubled.
    Upload(1, 7, 1, 0, data, 128 * 4);
    EXPECT_EQ(16, Pool(1)->count);
    EXPECT_EQ(32, Pool(1)->capacity);
    D3D11_BUFFER_DESC desc = {};
    Pool(1)->pool->GetDesc(&desc);
    // 32 tiles of 64 KiB.
    EXPECT_EQ(2u * 1024 * 1024, desc.ByteWidth);
    EXPECT_EQ(16, Mapping(1, 15));
    EXPECT_EQ(data, PoolTile(1, 16));
    EXPECT_EQ(0, Record().refusedCalls);
}

// Levels under a tile are written whole; RGB24 lands in the RGBA texture with an opaque alpha.
TEST_F(SparseTexturesD3D11Test, PackedLevelsAreWrittenWholeAndOtherLayoutsConverted)
{
    int tileWidth, tileHeight;
    m_Device->CreateSparseTexture(1, 512, 512, 4, 10, 0, tileWidth, tileHeight);
    std::vector<uint8_t> level(64 * 64 * 4);
    // Values that differ along a row, so a wrong pitch or offset would show in the comparison.
    for (size_t i = 0; i < level.size(); ++i)
        level[i] = static_cast<uint8_t>(i * 3);
    // Level 3 of 512 x 512 is 64 x 64, smaller than a 128 x 128 tile, so its 64 rows of 256 bytes
    // go in as one piece.
    Upload(1, 0, 0, 3, level, 64 * 4);
    EXPECT_EQ(level, *GetSoftwareTextureBytes(Native(1), 3));
    EXPECT_EQ(0, Pool(1)->count) << "no tile is mapped for a packed level";

    // 256 x 256 texels make 2 x 2 tiles, so (1, 1) is resource tile 3. The tile size is that of
    // the RGBA texture, not of the RGB data.
    m_Device->CreateSparseTexture(2, 256, 256, 3, 1, 0, tileWidth, tileHeight);
    ASSERT_EQ(128, tileWidth);
    std::vector<uint8_t> rgb(128 * 128 * 3);
    // 251 does not divide the 384 bytes of a row, so neighbouring rows differ and a slipped row
    // would be noticed.
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>(i % 251);
    Upload(2, 1, 1, 0, rgb, 128 * 3);
    // Asserted first, because the bytes compared below are those of pool tile 1.
    ASSERT_EQ(1, Mapping(2, 3));
    std::vector<uint8_t> expected;
    for (size_t texel = 0; texel < 128 * 128; ++texel)
        expected.insert(expected.end(), {rgb[texel * 3], rgb[texel * 3 + 1], rgb[texel * 3 + 2], 255});
    EXPECT_EQ(expected, PoolTile(2, 1));
    EXPECT_EQ(0, Record().refusedCalls);
}

TEST_F(SparseTexturesD3D11Test, BadUploadsAreLoggedAndChangeNothing)
{
    int tileWidth, tileHeight;
    m_Device->CreateSparseTexture(1, 512, 512, 4, 10, 0, tileWidth, tileHeight);
    m_Device->CreateSparseTexture(2, 256, 256, 3, 1, 0, tileWidth, tileHeight);     // RGB24, held as RGBA
    // One RGBA texel short of a tile, and one byte short of the 64 x 64 level.
    const std::vector<uint8_t> tile(kTileBytes, 1), shortTile(kTileBytes - 4, 1), shortLevel(64 * 64 * 4 - 1, 1);
    struct Case { TextureID id; int x, y, mip; const std::vector<uint8_t>* data; int rowPitch; const char* error; };
    // Each case fails a different test or fails it in another way. Tile (4, 0) passes the argument
    // checks, as level 0 has columns 0 to 3 but only the mapping call refuses it. 385 leaves a
    // remainder of 1 when divided by 3.
    const Case cases[] = {
        {7, 0, 0, 0, &tile, 512, "Could not find texture for D3D11 sparse texture upload"},
        {1, 0, 0, 0, &shortTile, 512, "tile needs 128 rows of 512 bytes"},
        {1, 0, 0, 0, &tile, 256, "tile needs 128 rows of 512 bytes"},
        {1, 0, 0, 3, &shortLevel, 256, "level 3 needs 64 rows of 256 bytes"},
        {1, 0, 0, 10, &tile, 512, "has no tile (0, 0) of level 10"},
        {1, 4, 0, 0, &tile, 512, "tile (4, 0) of level 0 could not be mapped"},
        {2, 0, 0, 0, &tile, 385, "rows 385 bytes apart do not hold whole texels of 3 bytes"},
    };
    for (const Case& c : cases)
    {
        // Counted before each case because two of them share a message, and the total alone would
        // not show that both logged it.
        const size_t before = ErrorsContaining(c.error);
        Upload(c.id, c.x, c.y, c.mip, *c.data, c.rowPitch);
        EXPECT_EQ(before + 1, ErrorsContaining(c.error)) << c.error;
    }
    EXPECT_EQ(0u, Pool(1)->mappedTiles.size());
    for (UINT resourceTile = 0; resourceTile < 22; ++resourceTile)
        EXPECT_EQ(0, Mapping(1, resourceTile));
    // The index the refused mapping took is handed out next.
    Upload(1, 0, 0, 0, tile, 512);
    EXPECT_EQ(1, Mapping(1, 0));
}

TEST_F(SparseTexturesD3D11Test, NoSparseTexturesWithoutTiledResources)
{
    // Replaces the device that SetUp made with one on a machine without tiled resources.
    DestroyDevice();
    UseMachine("default");
    ASSERT_NE(nullptr, MakeDevice());
    EXPECT_EQ(0, GetGraphicsCaps().sparseTextures);
    // Starting from 0 shows that the call itself writes the fallback size of 1 x 1.
    int tileWidth = 0, tileHeight = 0;
    m_Device->CreateSparseTexture(1, 512, 512, 4, 1, 0, tileWidth, tileHeight);
    EXPECT_EQ(1, tileWidth);
    EXPECT_EQ(1, tileHeight);
    EXPECT_EQ(nullptr, Native(1));
    EXPECT_EQ(1u, ConsoleLinesContaining("d3d11: failed to create sparse texture id=1 w=512 h=512 mips=1 d3dfmt=28"));
}
}
