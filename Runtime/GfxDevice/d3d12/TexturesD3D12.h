#pragma once

// The Direct3D 12 device's textures: one committed resource on the default heap per texture,
// a shader-resource view from the device's CPU descriptors and a sampler state, under the
// texture's identifier (TextureIdMap). Levels travel through the current command context's
// upload memory and a copy; when the upload budget is spent the context is submitted and waited
// for, and the upload goes on past the budget. Render surfaces register the textures they are
// sampled as. On the device thread only.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/d3d12/D3D12DescriptorHeap.h"
#include "Runtime/GfxDevice/d3d12/D3D12Samplers.h"

#include <unordered_map>

struct RenderSurfaceD3D12;

struct D3D12Texture
{
    ID3D12Resource*                         resource = nullptr;
    D3D12CpuDescriptorAllocator::Descriptor srv = {};
    D3D12CpuDescriptorAllocator::Descriptor uav = {};
    D3D12SamplerState                       sampler;
    RenderSurfaceD3D12*                     surface = nullptr;   // the render surface it is sampled from, or null
    bool                                    shadowMap = false;   // a shadow-map depth surface's: sampled with comparisons
    TextureDimension                        dimension = kTexDim2D;
    int                                     width = 0, height = 0, depth = 0, levels = 0;
    DXGI_FORMAT                             format = DXGI_FORMAT_UNKNOWN;
};

class TexturesD3D12
{
public:
    explicit TexturesD3D12(D3D12CpuDescriptorAllocator& views) : m_Views(views) {}
    ~TexturesD3D12();
    TexturesD3D12(const TexturesD3D12&) = delete;
    TexturesD3D12& operator=(const TexturesD3D12&) = delete;

    // data holds mipCount levels, largest first, in dataSize bytes; a too-short buffer is logged
    // and uploads nothing. A texture of another size, format or level count under the identifier
    // is made again. uploadFlags bit 2 asks for the BGRA layout the system can draw into.
    void UploadTexture2D(TextureID id, TextureDimension dimension, const uint8_t* data, int dataSize, int width, int height, int format,
                         int mipCount, uint32_t uploadFlags, int colorSpace);
    // Six faces of faceDataSize bytes each, every face its levels largest first.
    void UploadTextureCube(TextureID id, const uint8_t* data, int dataSize, int faceDataSize, int size, int format, int mipCount,
                           uint32_t uploadFlags, int colorSpace);
    void UploadTexture3D(TextureID id, const uint8_t* data, int dataSize, int width, int height, int depth, int format, int mipCount,
                         uint32_t uploadFlags);
    void UploadTextureSubData2D(TextureID id, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width, int height,
                                int format, int colorSpace);
    // The resource goes to the deferred release, the views back to the allocator.
    void DeleteTexture(TextureID id);
    // A shadow map's sampler compares unless the shadow sampling mode is 1 (raw depth); no other
    // texture's does.
    void SetTextureParams(TextureID id, int filter, int wrap, int anisoLevel, float mipBias, bool hasMipMap, int shadowSamplingMode);

    D3D12Texture* GetTexture(TextureID id) const;
    // A render surface's resource and views under its identifier; the surface keeps them. A shadow
    // map's sampler compares.
    D3D12Texture* RegisterSurfaceTexture(TextureID id, ID3D12Resource* resource, const D3D12CpuDescriptorAllocator::Descriptor& srv,
                                         const D3D12CpuDescriptorAllocator::Descriptor& uav, bool shadowMap);
    // Forgets a surface's texture without releasing what the surface keeps.
    void ReleaseTextureRecord(TextureID id);
    size_t GetTextureCount() const { return m_Textures.size(); }
    // Deletes every texture and forgets every surface's (the device's shutdown).
    void Clear();

private:
    D3D12Texture* PrepareTexture(TextureID id, TextureDimension dimension, int width, int height, int depth, int levels, DXGI_FORMAT format,
                                 DXGI_FORMAT viewFormat, size_t reportedBytes);
    bool UploadLevel(D3D12Texture& texture, UINT subresource, const uint8_t* data, int width, int height, int format, DXGI_FORMAT uploadFormat,
                     bool decompress, bool keptCompressed);
    void FreeRecord(D3D12Texture* record, bool ownsObjects);

    D3D12CpuDescriptorAllocator&                 m_Views;
    std::unordered_map<TextureID, D3D12Texture*> m_Textures;
    std::unordered_map<TextureID, bool>          m_SurfaceTextures;   // identifiers whose objects a surface keeps
};

// What an upload of width x height texels at the row pitch takes (rows of whole blocks for a
// block format), and where it is copied from in upload memory.
struct D3D12UploadFootprint
{
    UINT   rowPitch;        // a multiple of 256
    UINT   rows;
    UINT64 totalBytes;      // rounded up to 256
};
// The footprint of an upload of rowBytes bytes a row: the pitch rounded up to 256, the total to
// 256 once more.
D3D12UploadFootprint GetD3D12UploadFootprint(UINT rowBytes, UINT rows);
