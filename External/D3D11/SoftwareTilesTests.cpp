/*
 * Drives tiled textures and tile pools through the D3D11 interfaces and checks the outcome in the
 * software runtime's own records: tile mappings, pool bytes, the held pool and the count of
 * refused calls. The fixture selects a machine profile with tiled resources before it creates the
 * device, as the default profile refuses them. Objects made by the fixture's helpers are released
 * at the end, when the count of live runtime objects must be back where it started.
 */
#include "External/D3D11/D3D11.h"
#include "External/D3D11/SoftwareDeviceRecord.h"
#include "External/DXGI/SoftwareMachine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const UINT kTile = D3D11_TILE_BYTES;

// Owns the device, its context and everything that Tiled and Pool make. A test uses those pointers
// without releasing them, unless it first takes them out of m_Made.
class SoftwareTilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Counted before anything is created, as the baseline for the leak check in TearDown.
        m_Live = GetLiveGraphicsRuntimeObjectCount();
        SoftwareGraphicsMachine machine;
        ASSERT_TRUE(GetSoftwareGraphicsMachineProfile("tiled-resources", machine));
        SetSoftwareGraphicsMachine(machine);
        const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
        ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION, &m_Device, nullptr,
                                          &m_Context));
        // Tile calls need the second version of both interfaces; each query adds a reference that
        // TearDown gives back.
        ASSERT_EQ(S_OK, m_Device->QueryInterface(IID_ID3D11Device2, reinterpret_cast<void**>(&m_Device2)));
        ASSERT_EQ(S_OK, m_Context->QueryInterface(IID_ID3D11DeviceContext2, reinterpret_cast<void**>(&m_Context2)));
    }
    void TearDown() override
    {
        for (IUnknown* object : m_Made)
            object->Release();
        SafeRelease(m_Context2);
        SafeRelease(m_Device2);
        SafeRelease(m_Context);
        SafeRelease(m_Device);
        // The machine is set outside the fixture object, so it is put back to the default for
        // whatever test runs next.
        SoftwareGraphicsMachine machine;
        GetSoftwareGraphicsMachineProfile("default", machine);
        SetSoftwareGraphicsMachine(machine);
        // Comes after all the releases; a reference leaked by a texture on its pool would show
        // here as a higher count.
        EXPECT_EQ(m_Live, GetLiveGraphicsRuntimeObjectCount());
    }

    // Returns null when creation is refused, which some tests expect. With mips 0 the texture gets
    // its full chain of levels down to 1 x 1.
    ID3D11Texture2D* Tiled(UINT side, DXGI_FORMAT format, UINT mips = 0, UINT bind = D3D11_BIND_SHADER_RESOURCE)
    {
        const D3D11_TEXTURE2D_DESC desc = {side, side, mips, 1, format, {1, 0}, D3D11_USAGE_DEFAULT, bind, 0, D3D11_RESOURCE_MISC_TILED};
        ID3D11Texture2D* texture = nullptr;
        m_Device->CreateTexture2D(&desc, nullptr, &texture);
        if (texture != nullptr)
            m_Made.push_back(texture);
        return texture;
    }
    // Takes the size in tiles, so its pools are whole multiples of 64 KiB; a test for other sizes
    // fills in its own description.
    ID3D11Buffer* Pool(UINT tiles)
    {
        const D3D11_BUFFER_DESC desc = {tiles * kTile, D3D11_USAGE_DEFAULT, 0, 0, D3D11_RESOURCE_MISC_TILE_POOL, 0};
        ID3D11Buffer* pool = nullptr;
        m_Device->CreateBuffer(&desc, nullptr, &pool);
        if (pool != nullptr)
            m_Made.push_back(pool);
        return pool;
    }
    // Maps count tiles from the coordinate to consecutive pool tiles from offset (flag 0), or as the flag says.
    HRESULT Map(ID3D11Resource* texture, D3D11_TILED_RESOURCE_COORDINATE at, UINT count, ID3D11Buffer* pool, UINT flag, UINT offset)
    {
        // No box, so a count larger than the rest of a row runs on into the next row.
        const D3D11_TILE_REGION_SIZE size = {count, FALSE, 0, 0, 0};
        // The same count serves as the region's size and the range's length, so the two cannot
        // disagree.
        return m_Context2->UpdateTileMappings(texture, 1, &at, &size, pool, 1, &flag, &offset, &count, 0);
    }
    // Read from the context's record, since a call such as UpdateTiles returns nothing that would
    // show a refusal.
    int Refused() const { return GetSoftwareContextRecord(m_Context)->refusedCalls; }

    ID3D11Device* m_Device = nullptr;
    ID3D11DeviceContext* m_Context = nullptr;
    ID3D11Device2* m_Device2 = nullptr;
    ID3D11DeviceContext2* m_Context2 = nullptr;
    std::vector<IUnknown*> m_Made;
    long m_Live = 0;
};

// 64 KiB a tile: 16384 texels of 4 bytes make 128 x 128, 65536 of 1 byte 256 x 256; blocks of 8
// bytes make 128 x 64 blocks (512 x 256 texels), of 16 bytes 64 x 64 blocks.
TEST_F(SoftwareTilesTest, TilesAreSixtyFourKibibytesOfTheFormat)
{
    struct Case { DXGI_FORMAT format; UINT width, height; };
    // Odd exponents make the tile twice as wide as high: 2-byte texels give 32768 = 256 x 128, and
    // 8-byte texels 8192 = 128 x 64.
    const Case cases[] = {
        {DXGI_FORMAT_R8G8B8A8_UNORM, 128, 128},
        {DXGI_FORMAT_R8_UNORM, 256, 256},
        {DXGI_FORMAT_R16_FLOAT, 256, 128},
        {DXGI_FORMAT_R16G16B16A16_FLOAT, 128, 64},
        {DXGI_FORMAT_R32G32B32A32_FLOAT, 64, 64},
        {DXGI_FORMAT_BC1_UNORM, 512, 256},
        {DXGI_FORMAT_BC3_UNORM, 256, 256},
    };
    for (const Case& c : cases)
    {
        // 1024 texels a side hold at least one whole tile of every shape listed, the widest being
        // 512, so the single level is a standard one.
        ID3D11Texture2D* texture = Tiled(1024, c.format, 1);
        ASSERT_NE(nullptr, texture) << c.format;
        D3D11_TILE_SHAPE shape = {};
        m_Device2->GetResourceTiling(texture, nullptr, nullptr, &shape, nullptr, 0, nullptr);
        EXPECT_EQ(c.width, shape.WidthInTexels) << c.format;
        EXPECT_EQ(c.height, shape.HeightInTexels) << c.format;
        EXPECT_EQ(1u, shape.DepthInTexels);
    }
}

// 512 x 512 RGBA, ten levels: 512 (4 x 4 tiles), 256 (2 x 2) and 128 (1) are standard; 64 down
// to 1 hold 4 x (4096 + 1024 + 256 + 64 + 16 + 4 + 1) = 21844 bytes, one packed tile.
TEST_F(SoftwareTilesTest, LevelsUnderATileArePacked)
{
    ID3D11Texture2D* texture = Tiled(512, DXGI_FORMAT_R8G8B8A8_UNORM);
    ASSERT_NE(nullptr, texture);
    // tilings goes in as the room in the array and comes back as the number written. Four entries
    // reach one level past the three standard ones, to show what a packed level reports.
    UINT tiles = 0, tilings = 4;
    D3D11_PACKED_MIP_DESC packed = {};
    D3D11_SUBRESOURCE_TILING tiling[4] = {};
    m_Device2->GetResourceTiling(texture, &tiles, &packed, nullptr, &tilings, 0, tiling);
    EXPECT_EQ(22u, tiles);
    EXPECT_EQ(3, packed.NumStandardMips);
    EXPECT_EQ(7, packed.NumPackedMips);
    EXPECT_EQ(1u, packed.NumTilesForPackedMips);
    EXPECT_EQ(21u, packed.StartTileIndexInOverallResource);
    ASSERT_EQ(4u, tilings);
    // The starts add up the levels before: 4 x 4 = 16 tiles, then 2 x 2 = 4 more make 20, and one
    // tile for the third level puts the packed tile at 21.
    const UINT across[3] = {4, 2, 1}, start[3] = {0, 16, 20};
    for (int mip = 0; mip < 3; ++mip)
    {
        EXPECT_EQ(across[mip], tiling[mip].WidthInTiles) << mip;
        EXPECT_EQ(across[mip], tiling[mip].HeightInTiles) << mip;
        EXPECT_EQ(start[mip], tiling[mip].StartTileIndexInOverallResource) << mip;
    }
    EXPECT_EQ(0xFFFFFFFFu, tiling[3].StartTileIndexInOverallResource) << "a packed level has no tiling of its own";

    // The standard levels keep no bytes here; the packed ones do, and take updates.
    EXPECT_TRUE(GetSoftwareTextureBytes(texture, 0)->empty());
    EXPECT_EQ(64u * 64 * 4, GetSoftwareTextureBytes(texture, 3)->size());
    const std::vector<uint8_t> level(64 * 64 * 4, 9);
    // Level 3 is 64 x 64, the first packed one, with rows of 64 * 4 = 256 bytes.
    m_Context->UpdateSubresource(texture, 3, nullptr, level.data(), 64 * 4, 0);
    EXPECT_EQ(level, *GetSoftwareTextureBytes(texture, 3));
    EXPECT_EQ(0, Refused());
    m_Context->UpdateSubresource(texture, 0, nullptr, level.data(), 64 * 4, 0);
    EXPECT_EQ(1, Refused()) << "a standard level is written by tiles";
}

TEST_F(SoftwareTilesTest, TilesWriteIntoThePoolTileTheyMapTo)
{
    // One level of 512 x 512 gives 4 x 4 = 16 tiles and no packed ones.
    ID3D11Texture2D* texture = Tiled(512, DXGI_FORMAT_R8G8B8A8_UNORM, 1);
    ID3D11Buffer* pool = Pool(4);
    ASSERT_NE(nullptr, texture);
    ASSERT_NE(nullptr, pool);
    // Everything onto pool tile 0, then tile (1, 2) of level 0 (resource tile 2 x 4 + 1 = 9) onto pool tile 3.
    EXPECT_EQ(S_OK, Map(texture, {0, 0, 0, 0}, 16, pool, D3D11_TILE_RANGE_REUSE_SINGLE_TILE, 0));
    for (UINT tile = 0; tile < 16; ++tile)
        EXPECT_EQ(0, GetSoftwareTileMapping(texture, tile)) << tile;
    EXPECT_EQ(S_OK, Map(texture, {1, 2, 0, 0}, 1, pool, 0, 3));
    EXPECT_EQ(3, GetSoftwareTileMapping(texture, 9));
    EXPECT_EQ(0, GetSoftwareTileMapping(texture, 8));

    const std::vector<uint8_t> data(kTile, 0x5A);
    const D3D11_TILED_RESOURCE_COORDINATE at = {1, 2, 0, 0};
    // A box of one tile, so the write takes the boxed path while Map above uses plain runs.
    const D3D11_TILE_REGION_SIZE one = {1, TRUE, 1, 1, 1};
    m_Context2->UpdateTiles(texture, &at, &one, data.data(), 0);
    // A reference to the pool's live bytes, so the checks below see later writes without fetching
    // it again.
    const std::vector<uint8_t>& bytes = *GetSoftwareBufferBytes(pool);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 3 * kTile, bytes.begin() + 4 * kTile), data);
    // The other 15 tiles still map to pool tile 0, so zeros here show that the write touched
    // nothing but its own target.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 3 * kTile), std::vector<uint8_t>(3 * kTile, 0));

    // Unmapped, the tile's writes are dropped.
    EXPECT_EQ(S_OK, Map(texture, {1, 2, 0, 0}, 1, nullptr, D3D11_TILE_RANGE_NULL, 0));
    EXPECT_EQ(-1, GetSoftwareTileMapping(texture, 9));
    const std::vector<uint8_t> other(kTile, 0x11);
    m_Context2->UpdateTiles(texture, &at, &one, other.data(), 0);
    // The pool still holds 0x5A: unmapping leaves its bytes alone, and the write of 0x11 went
    // nowhere. That is no refusal, so the count stays 0.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 3 * kTile, bytes.begin() + 4 * kTile), data);
    EXPECT_EQ(0, Refused());
}

TEST_F(SoftwareTilesTest, BadMappingsChangeNothing)
{
    ID3D11Texture2D* texture = Tiled(512, DXGI_FORMAT_R8G8B8A8_UNORM, 1);
    ID3D11Buffer* pool = Pool(2);
    ID3D11Buffer* second = Pool(2);
    ASSERT_NE(nullptr, texture);
    // The state every bad call must leave as it is: tile 0 on pool tile 1, all the others
    // unmapped.
    ASSERT_EQ(S_OK, Map(texture, {0, 0, 0, 0}, 1, pool, 0, 1));
    struct Case { D3D11_TILED_RESOURCE_COORDINATE at; UINT count; ID3D11Buffer* pool; UINT flag; UINT offset; };
    // Each case is to fail for the reason beside it. The second starts at tile 3 * 4 + 3 = 15,
    // where only one of the 16 tiles is left.
    const Case cases[] = {
        {{0, 0, 0, 0}, 2, pool, 0, 1},              // pool tile 2 of 2
        {{3, 3, 0, 0}, 2, pool, 0, 0},              // past the last tile
        {{4, 0, 0, 0}, 1, pool, 0, 0},              // column 4 of 4
        {{0, 0, 0, 1}, 1, pool, 0, 0},              // no subresource 1
        {{1, 0, 0, 0}, 1, nullptr, 0, 0},           // mapped without a pool
        {{1, 0, 0, 0}, 1, second, 0, 0},            // tile 0 still maps into the first pool
        {{1, 0, 0, 0}, 1, pool, 0x10, 0},           // no such range flag
    };
    const int refusedBefore = Refused();
    for (const Case& c : cases)
    {
        EXPECT_EQ(E_INVALIDARG, Map(texture, c.at, c.count, c.pool, c.flag, c.offset)) << c.at.X << "," << c.at.Y << " " << c.count;
        // Checked after each case, so a call that changes something before refusing is caught at
        // the case that did it.
        EXPECT_EQ(1, GetSoftwareTileMapping(texture, 0));
        EXPECT_EQ(-1, GetSoftwareTileMapping(texture, 1));
        EXPECT_EQ(pool, GetSoftwareTilePool(texture));
    }
    // One refusal for each case: returning E_INVALIDARG is not enough, the call must be counted
    // too.
    EXPECT_EQ(static_cast<int>(sizeof(cases) / sizeof(cases[0])), Refused() - refusedBefore);
    // Once nothing maps into the first pool, the second may be used.
    EXPECT_EQ(S_OK, Map(texture, {0, 0, 0, 0}, 1, nullptr, D3D11_TILE_RANGE_NULL, 0));
    // Tile 0 was the only one mapped, so clearing it also drops the texture's hold on the pool.
    EXPECT_EQ(nullptr, GetSoftwareTilePool(texture));
    EXPECT_EQ(S_OK, Map(texture, {1, 0, 0, 0}, 1, second, 0, 0));
    EXPECT_EQ(second, GetSoftwareTilePool(texture));
}

TEST_F(SoftwareTilesTest, AMappedPoolLivesWithItsTexture)
{
    // 256 x 256 texels make 2 x 2 = 4 tiles, all of them mapped to the pool's one tile below.
    ID3D11Texture2D* texture = Tiled(256, DXGI_FORMAT_R8G8B8A8_UNORM, 1);
    ID3D11Buffer* pool = Pool(1);
    ASSERT_EQ(S_OK, Map(texture, {0, 0, 0, 0}, 4, pool, D3D11_TILE_RANGE_REUSE_SINGLE_TILE, 0));
    // Takes the pool off the release list, where it is last because it was made last. Without this
    // TearDown would release it a second time.
    m_Made.pop_back();
    // The test's own reference goes here; the one left was added when the mapping made it the
    // texture's pool.
    EXPECT_EQ(1u, pool->Release()) << "the texture holds the pool";
    EXPECT_EQ(pool, GetSoftwareTilePool(texture));
    // TearDown releases the texture, and with it the pool: no object is left.
}

TEST_F(SoftwareTilesTest, PoolsGrowByWholeTilesKeepingThem)
{
    ID3D11Buffer* pool = Pool(1);
    ASSERT_NE(nullptr, pool);
    // Exactly one tile in size, so a single mapping covers the texture and its write fills the
    // first pool tile.
    ID3D11Texture2D* texture = Tiled(128, DXGI_FORMAT_R8G8B8A8_UNORM, 1);
    ASSERT_EQ(S_OK, Map(texture, {0, 0, 0, 0}, 1, pool, 0, 0));
    const std::vector<uint8_t> data(kTile, 7);
    const D3D11_TILED_RESOURCE_COORDINATE at = {0, 0, 0, 0};
    const D3D11_TILE_REGION_SIZE one = {1, FALSE, 0, 0, 0};
    m_Context2->UpdateTiles(texture, &at, &one, data.data(), 0);
    EXPECT_EQ(S_OK, m_Context2->ResizeTilePool(pool, 2 * kTile));
    // Fetched only after the pool has grown, since growing may move the bytes.
    const std::vector<uint8_t>& bytes = *GetSoftwareBufferBytes(pool);
    ASSERT_EQ(2u * kTile, bytes.size());
    EXPECT_EQ(data, std::vector<uint8_t>(bytes.begin(), bytes.begin() + kTile));
    D3D11_BUFFER_DESC desc = {};
    pool->GetDesc(&desc);
    // The description has to follow the new size as well as the storage.
    EXPECT_EQ(2u * kTile, desc.ByteWidth);
    EXPECT_EQ(E_INVALIDARG, m_Context2->ResizeTilePool(pool, kTile)) << "pools do not shrink";
    // Larger than the present two tiles, so only the odd byte can be the reason for the refusal.
    EXPECT_EQ(E_INVALIDARG, m_Context2->ResizeTilePool(pool, 3 * kTile + 1));
    EXPECT_EQ(2, Refused());
}

TEST_F(SoftwareTilesTest, OnlyPlainSampledTexturesAreTiled)
{
    EXPECT_NE(nullptr, Tiled(256, DXGI_FORMAT_R8G8B8A8_UNORM));
    // The same size and format as the accepted texture above, so the render target bind flag is
    // what gets it refused.
    EXPECT_EQ(nullptr, Tiled(256, DXGI_FORMAT_R8G8B8A8_UNORM, 1, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET));
    EXPECT_EQ(nullptr, Tiled(256, DXGI_FORMAT_D24_UNORM_S8_UINT, 1, D3D11_BIND_DEPTH_STENCIL));
    const D3D11_TEXTURE2D_DESC desc = {256, 256, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0,
                                       D3D11_RESOURCE_MISC_TILED};
    const std::vector<uint8_t> pixels(256 * 256 * 4);
    const D3D11_SUBRESOURCE_DATA initial = {pixels.data(), 256 * 4, 0};
    ID3D11Texture2D* texture = nullptr;
    EXPECT_EQ(E_INVALIDARG, m_Device->CreateTexture2D(&desc, &initial, &texture)) << "tiles start unmapped";
    // 65536 + 16 bytes is no whole number of tiles.
    const D3D11_BUFFER_DESC odd = {kTile + 16, D3D11_USAGE_DEFAULT, 0, 0, D3D11_RESOURCE_MISC_TILE_POOL, 0};
    ID3D11Buffer* pool = nullptr;
    EXPECT_EQ(E_INVALIDARG, m_Device->CreateBuffer(&odd, nullptr, &pool));

    // Without tiled resources on the adapter, neither is made.
    SafeRelease(m_Context2);
    SafeRelease(m_Device2);
    SafeRelease(m_Context);
    SafeRelease(m_Device);
    // The profile must be set before the new device is created. The fixture's own pointers are
    // used again, so TearDown releases this device as well.
    SoftwareGraphicsMachine machine;
    ASSERT_TRUE(GetSoftwareGraphicsMachineProfile("default", machine));
    SetSoftwareGraphicsMachine(machine);
    const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION, &m_Device, nullptr, &m_Context));
    // Without initial data this time, so the missing support is what refuses it and not the rule
    // tested above.
    EXPECT_EQ(E_INVALIDARG, m_Device->CreateTexture2D(&desc, nullptr, &texture));
    // Exactly one tile, so its size cannot be the reason for the refusal.
    const D3D11_BUFFER_DESC whole = {kTile, D3D11_USAGE_DEFAULT, 0, 0, D3D11_RESOURCE_MISC_TILE_POOL, 0};
    EXPECT_EQ(E_INVALIDARG, m_Device->CreateBuffer(&whole, nullptr, &pool));
}
}
