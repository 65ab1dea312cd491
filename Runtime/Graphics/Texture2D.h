#pragma once

#include "Runtime/Graphics/Image.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <cstdint>

// Pixel data of a texture, shared between textures until one of them writes (reference counted,
// main thread only). Frames follow one another, each holding its mip levels from level 0 down.
struct SharedTextureData
{
    int           refCount;
    uint8_t*      data;
    size_t        size;        // total bytes
    TextureFormat format;
    int           width, height;
    int           mipCount;
    int           imageCount;
};

// A 2D texture: optional CPU pixel data, its stored format and flags, and the device upload.
class Texture2D
{
public:
    enum { kMaxTextureSide = 16384 };
    enum { kMipmapFlag = 1 };   // InitTexture flags bit 0

    Texture2D();
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    const TolvaStr& GetName() const                 { return m_Name; }
    void            SetName(const char* name)       { m_Name = name; }

    // reallocates the pixel data (contents undefined); flags bit 0 makes a mip chain, mipCount -1
    // the full chain; logs and fails for a side outside 1..16384 or an unknown format, fails
    // silently when the size would overflow
    bool          InitTexture(int width, int height, TextureFormat format, int flags, int imageCount = 1, int mipCount = -1, intptr_t nativeTexture = 0);
    // shares other's pixel data (and its format, size and mip chain) with this texture
    void          ShareTextureData(const Texture2D& other);
    // makes the pixel data private, copying it when another texture shares it
    void          UnshareTextureData();

    int           GetDataWidth() const;                     // pixel width of the data (0 without data)
    int           GetDataHeight() const;                    // pixel height of the data (0 without data)
    bool          HasMipMap() const                         { return m_MipMap; }
    int           CountDataMipmaps() const;                 // mip levels in the data (1 without data)
    TextureFormat GetTextureFormat() const;                 // the data's format, else the stored one
    TextureFormat GetStoredFormat() const                   { return m_StoredFormat; }
    void          SetStoredFormat(TextureFormat format, bool mipMap) { m_StoredFormat = format; m_MipMap = mipMap; }
    SharedTextureData* GetSharedData() const                { return m_Data; }
    uint8_t*      GetRawImageData() const                   { return m_Data != nullptr ? m_Data->data : nullptr; }
    // byte offset of a mip level of a frame inside the data; 0 without data
    size_t        GetMipOffset(int frame, int mipLevel) const;

    bool          IsReadable() const                        { return m_IsReadable; }
    void          SetIsReadable(bool readable)              { m_IsReadable = readable; }
    bool          IsUploadBlocked() const                   { return m_UploadBlocked; }
    void          SetUploadBlocked(bool blocked)            { m_UploadBlocked = blocked; }
    int           GetUploadCount() const                    { return m_UploadCount; }

    // a writable view of one mip level of one frame; false without CPU data or for a block format
    bool          GetWriteImageReference(ImageReference* image, int frame, int mipLevel);
    // fills destination from the pixels (decoding block formats, scaling with mode), from the
    // smallest level not smaller than the destination when asked; logs "Texture is not
    // accessible." and fails without CPU data
    bool          ExtractImageImpl(ImageReference destination, ImageReference::BlitMode mode, bool useNearestMip, int frame) const;
    // level 0 of frame 0 as width * height colours; false when the data is absent or not readable
    bool          GetPixels32(int mipLevel, ColorRGBA32* colors) const;
    // recomputes mip levels 1 and up from level 0 by 2x2 averaging (pixel formats only)
    void          RebuildMipMap();
    // finishes creation: with CPU pixel data and uploads not blocked, uploads the texture
    void          AwakeFromLoad(int mode);

private:
    void          ReleaseData();
    // level size of the data at mipLevel, at least 1 pixel
    int           MipSide(int side, int mipLevel) const     { return side >> mipLevel > 0 ? side >> mipLevel : 1; }

    TolvaStr           m_Name;
    SharedTextureData* m_Data;
    TextureFormat      m_StoredFormat;
    bool               m_MipMap;
    bool               m_IsReadable;
    bool               m_UploadBlocked;
    int                m_UploadCount;
};
