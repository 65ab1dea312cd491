#pragma once

// The Direct3D 11 device's textures: one record per texture identifier (in the process-wide
// texture-identifier map) with the native texture, its sampling view and its sampler key; 2D,
// cube and volume uploads (2D and cube levels through a cache of staging textures, volumes and
// rectangles through UpdateSubresource); sparse textures and their tile pools; sampler states
// cached by key; and binding to the shader stages. Driver memory is reported per texture. Only the thread that owns the device calls in.

#include "External/D3D11/D3D11.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/d3d11/SparseTexturesD3D11.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <cstdint>
#include <map>

// Compared as raw bytes, in this order; eight bytes without padding.
struct D3D11SamplerKey
{
    float   mipBias;
    uint8_t filter;         // 0 point, 1 bilinear, 2 trilinear
    uint8_t wrap;           // 0 repeat, 1 clamp
    uint8_t anisoLevel;
    uint8_t flags;          // kSamplerHasMips, kSamplerShadowMap, kSamplerNoComparison
};
enum { kSamplerHasMips = 1, kSamplerShadowMap = 2, kSamplerNoComparison = 4 };

struct D3D11Texture
{
    ID3D11Resource* resource;
    ID3D11ShaderResourceView* srv;
    D3D11SamplerKey sampler;
    // What the texture was made as, so that an upload of another shape makes it anew.
    int width, height, depth, levels;
    DXGI_FORMAT format;
    TextureDimension dimension;
    bool ownsObjects;       // false for views a render surface or a plug-in owns
    bool sparse;            // tiled, with a tile pool
};

class TexturesD3D11
{
public:
    enum { kStageCount = 6, kSamplerSlots = 32 };

    TexturesD3D11();
    ~TexturesD3D11();
    TexturesD3D11(const TexturesD3D11&) = delete;
    TexturesD3D11& operator=(const TexturesD3D11&) = delete;

    // data holds mipCount levels, largest first, in dataSize bytes; a too-short buffer is logged
    // and uploads nothing. uploadFlags bit 2 asks for a texture the system can draw into.
    void UploadTexture2D(TextureID id, TextureDimension dimension, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int colorSpace);
    // Six faces of faceDataSize bytes each, every face its levels largest first.
    void UploadTextureCube(TextureID id, const uint8_t* data, int dataSize, int faceDataSize, int size, int format, int mipCount,
                           int colorSpace);
    void UploadTexture3D(TextureID id, const uint8_t* data, int dataSize, int width, int height, int depth, int format, int mipCount);
    void UploadTextureSubData2D(TextureID id, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width, int height,
                                int format);
    // A tiled 2D texture whose tiles come and go one by one, with its tile pool; the tile size
    // in texels comes back, (1, 1) when no texture was made.
    void CreateSparseTexture(TextureID id, int width, int height, int format, int mipCount, int colorSpace, int& tileWidth, int& tileHeight);
    void UploadSparseTextureTile(TextureID id, int tileX, int tileY, int mipLevel, const uint8_t* data, int dataSize, int rowPitch);
    void DeleteTexture(TextureID id);

    // Binds the texture's view (and its sampler, when samplerUnit is not negative) at unit of the
    // stage (1 vertex .. 5 domain); false when the identifier has no record or the texture is the
    // one being rendered into.
    bool SetTexture(int stage, int unit, int samplerUnit, TextureID id);
    void SetTextureParams(TextureID id, int filter, int wrap, int anisoLevel, float mipBias, bool hasMipMap, int shadowSamplingMode);
    ID3D11SamplerState* GetSamplerState(const D3D11SamplerKey& key);
    // 0 point clamp, 1 bilinear clamp, 2 point repeat, 3 bilinear repeat.
    ID3D11SamplerState* GetBuiltinSamplerState(int kind);

    D3D11Texture* GetTexture(TextureID id) const;
    // A render surface's texture and view under its identifier; the surface keeps the objects.
    void AddSurfaceTexture(TextureID id, ID3D11Resource* resource, ID3D11ShaderResourceView* srv, bool shadowMap);
    void ReleaseTextureRecord(TextureID id);
    // The resource render target 0 shows: sampling it is refused while it is bound.
    void SetActiveColorResource(ID3D11Resource* resource) { m_ActiveColorResource = resource; }

    void InvalidateState();         // the next bind sets every sampler again
    void ClearResources();          // samplers, staging textures and every record (device shutdown)

    size_t GetStagingTextureCount() const { return m_Staging.size(); }
    // The cached staging texture of the shape, or null.
    ID3D11Texture2D* FindStagingTexture(int width, int height, DXGI_FORMAT format, int levels) const;
    size_t GetSamplerStateCount() const { return m_Samplers.size(); }
    const TilePoolsD3D11& GetTilePools() const { return m_TilePools; }

private:
    struct KeyLess
    {
        bool operator()(const D3D11SamplerKey& a, const D3D11SamplerKey& b) const;
    };
    static uint64_t StagingKey(int width, int height, DXGI_FORMAT format, int levels);
    D3D11Texture* NewRecord();
    void FreeRecord(D3D11Texture* record);
    // The texture of the shape, made anew (with its record, its driver memory reported as
    // reportedBytes) unless the id's record matches it.
    D3D11Texture* PrepareTexture(TextureID id, TextureDimension dimension, int width, int height, int depth, int levels,
                                 DXGI_FORMAT format, bool drawable, size_t reportedBytes);
    ID3D11Texture2D* GetStagingTexture(int width, int height, DXGI_FORMAT format, int levels);
    // One level through staging into subresource of the texture; false when abandoned (logged).
    bool UploadLevel(D3D11Texture& texture, UINT subresource, const uint8_t* data, int width, int height, int format, DXGI_FORMAT dxgiFormat,
                     bool decompress, bool keptCompressed);

    MemoryPool m_Records;
    std::map<D3D11SamplerKey, ID3D11SamplerState*, KeyLess> m_Samplers;
    std::map<uint64_t, ID3D11Texture2D*> m_Staging;
    ID3D11SamplerState* m_StageSamplers[kStageCount][kSamplerSlots];
    std::map<TextureID, D3D11Texture*> m_Textures;
    TilePoolsD3D11 m_TilePools;
    ID3D11Resource* m_ActiveColorResource;
};
