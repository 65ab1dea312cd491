#pragma once

// The Direct3D 9 device's 2D, cube and volume textures: one record per texture identifier (in the process-wide
// texture-identifier map) with the Direct3D texture and its sampler settings, and the uploads
// that fill its levels in the managed pool. DXT1, DXT3 and DXT5 stay compressed where the adapter
// samples them; other compressed data is decoded to colour. A texture uploaded again with another
// size, format or level count is made anew; the same shape is filled in place.

#include "External/D3D9/D3D9.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <set>

struct D3D9Caps;

const DWORD kD3DAddressWrap = 1;
const DWORD kD3DAddressClamp = 3;

struct D3D9TextureRecord
{
    IDirect3DTexture9* texture = nullptr;   // a 2D texture; null after a failed creation
    IDirect3DCubeTexture9* cube = nullptr;  // or a cube texture
    IDirect3DVolumeTexture9* volume = nullptr;  // or a volume texture
    DWORD addressMode = kD3DAddressClamp;   // for U, V and W
    DWORD minFilter = D3DTEXF_POINT, magFilter = D3DTEXF_POINT, mipFilter = D3DTEXF_NONE;
    int   maxAnisotropy = 1;
    float mipBias = 0.0f;
    bool  sRGB = false;
    // What the texture was made as.
    int width = 0, height = 0, depth = 1, levels = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
};

class TexturesD3D9
{
public:
    TexturesD3D9() = default;
    ~TexturesD3D9();
    TexturesD3D9(const TexturesD3D9&) = delete;
    TexturesD3D9& operator=(const TexturesD3D9&) = delete;

    // data holds mipCount levels, largest first; a buffer shorter than they need is logged and
    // nothing is uploaded.
    void UploadTexture2D(IDirect3DDevice9* device, const D3D9Caps& caps, TextureID id, TextureDimension dimension,
                         const uint8_t* data, int dataSize, int width, int height, int format, int mipCount,
                         bool sRGB);
    // Writes a width x height rectangle of an uncompressed format into a level of a texture made
    // before; a rectangle outside the level, short data, a compressed format or another format
    // than the texture's is logged and writes nothing.
    void UploadTextureSubData2D(IDirect3DDevice9* device, const D3D9Caps& caps, TextureID id, const uint8_t* data, int dataSize,
                                int mipLevel, int x, int y, int width, int height, int format);
    // The sampler settings the texture is bound with: wrap mode 0 repeats, 1 clamps; filter 0
    // point, 1 bilinear, 2 trilinear (bilinear without mips); anisotropy up to the adapter's
    // maximum, never on volumes.
    void SetTextureParams(const D3D9Caps& caps, TextureID id, TextureDimension dimension, int filter, int wrap, int anisoLevel,
                          float mipBias, bool hasMipMap, int colorSpace);
    // A texture made elsewhere under the identifier (the record keeps a reference of its own);
    // unregistering drops the record and that reference only.
    void RegisterNativeTexture(TextureID id, IDirect3DTexture9* texture);
    void UnregisterNativeTexture(TextureID id);
    // Enters a render texture's Direct3D texture (2D or cube) under the identifier (the record
    // keeps a reference of its own); an older record of the identifier is deleted first.
    void AddRenderTexture(TextureID id, IDirect3DTexture9* texture, IDirect3DCubeTexture9* cube = nullptr);
    // data holds the six faces in Direct3D face order, faceDataSize bytes apart, each with its
    // mipCount levels; a buffer shorter than they need is logged and nothing is uploaded.
    void UploadTextureCube(IDirect3DDevice9* device, const D3D9Caps& caps, TextureID id, const uint8_t* data, int dataSize,
                           int faceDataSize, int size, int format, int mipCount, bool sRGB);
    // data holds mipCount levels of depth slices, largest first; nothing without volume textures.
    // Volumes are never compressed; 16-bit luminance becomes colour or 8-bit luminance.
    void UploadTexture3D(IDirect3DDevice9* device, const D3D9Caps& caps, TextureID id, const uint8_t* data, int dataSize, int width,
                         int height, int depth, int format, int mipCount);
    void DeleteTexture(TextureID id);
    // The record of the identifier; null when it has none.
    const D3D9TextureRecord* GetRecord(TextureID id) const;

private:
    // The identifier's record, its texture released when it was made as another kind or shape.
    enum Kind { kKind2D, kKindCube, kKindVolume };
    D3D9TextureRecord* RecordOfShape(TextureID id, Kind kind, int width, int height, int depth, int levels, D3DFORMAT format, bool sRGB);

    std::set<TextureID> m_Ids;
};
