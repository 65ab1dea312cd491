#pragma once

// The tile pools of the Direct3D 11 device's sparse textures: one pool buffer per tiled texture,
// 16 tiles of 64 KiB at first and doubled whenever it fills. Tile 0 of each pool backs every
// tile that holds no data (the whole texture maps to it at creation and released tiles map back
// to it); it is never written. Only the thread that owns the device calls in.

#include "External/D3D11/D3D11.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <map>

struct D3D11MappedTile
{
    int x, y, mip;
    int tile;       // the pool tile it maps to
};

struct D3D11TilePool
{
    ID3D11Buffer* pool = nullptr;
    int capacity = 0;               // tiles the pool holds
    int count = 0;                  // the highest tile handed out; tile 0 never is
    int standardMipCount = 0;       // levels at least a tile in each direction; the others are packed
    int format = 0;                 // engine texture format
    DXGI_FORMAT dxgiFormat = DXGI_FORMAT_UNKNOWN;
    dynamic_array<int> freeTiles;               // released tiles, reused last first
    dynamic_array<D3D11MappedTile> mappedTiles;
};

class TilePoolsD3D11
{
public:
    enum { kInitialTiles = 16 };

    TilePoolsD3D11() = default;
    ~TilePoolsD3D11();
    TilePoolsD3D11(const TilePoolsD3D11&) = delete;
    TilePoolsD3D11& operator=(const TilePoolsD3D11&) = delete;

    // Makes the texture's pool and maps the whole texture to its tile 0; the tile size in
    // texels comes back, (1, 1) without a texture.
    void CreateTilePool(TextureID id, ID3D11Texture2D* texture, int format, DXGI_FORMAT dxgiFormat, int& tileWidth, int& tileHeight);
    // With data, maps the tile of the level (when it is not yet) and fills it from dataSize
    // bytes of rows rowPitch apart; null data releases the tile. Bad arguments are logged and
    // change nothing.
    void UploadTile(TextureID id, ID3D11Texture2D* texture, int tileX, int tileY, int mipLevel, const uint8_t* data, int dataSize,
                    int rowPitch);
    // Unmaps the whole texture and releases its pool.
    void DestroyTilePool(TextureID id, ID3D11Texture2D* texture);
    void DestroyAllTilePools();

    const D3D11TilePool* GetTilePool(TextureID id) const;

private:
    void ReleaseTile(D3D11TilePool& pool, ID3D11Texture2D* texture, int tileX, int tileY, int mipLevel);
    // The tile's pool index, mapped on first use; -1 when it could not be mapped (logged).
    int MapTile(D3D11TilePool& pool, ID3D11Texture2D* texture, int tileX, int tileY, int mipLevel);

    std::map<TextureID, D3D11TilePool> m_Pools;
};
