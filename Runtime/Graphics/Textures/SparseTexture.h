#pragma once

#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Math/Color.h"

#include <cstddef>
#include <cstdint>

// A large, partially resident 2D texture (class ID 171). It keeps no pixels: once made on the
// device, its tiles are filled or released one by one, at any mip level.
class SparseTexture : public Texture
{
    TOLVA_DECLARE_OBJECT_CLASS(SparseTexture, Texture, 171, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum { kMaxSize = 16384 };

    SparseTexture(MemLabelId label, ObjectCreationMode mode);

    void MainThreadCleanup() override;

    TextureDimension GetDimension() const override          { return kTexDim2D; }
    uint32_t  GetStorageMemorySize() const override         { return 0; }
    int       GetDataWidth() const override                 { return m_Width; }
    int       GetDataHeight() const override                { return m_Height; }
    void      UnloadFromGfxDevice(bool forceUnloadAll) override;
    void      UploadToGfxDevice() override                  {}
    bool      ExtractImageImpl(ImageReference*, ImageReference::BlitMode, bool, int) const override { return false; }

    // Makes the texture on the device; mipCount -1 asks for the full chain, others are clamped
    // into it. Logs why not (the device lacks sparse textures or the format, a size outside
    // 1..16384) and keeps the texture as it was.
    bool      InitTexture(int width, int height, TextureFormat format, int mipCount, bool linear);
    bool      IsInitialized() const                         { return m_Initialized; }
    int       GetTileWidth() const                          { return m_TileWidth; }
    int       GetTileHeight() const                         { return m_TileHeight; }
    TextureFormat GetTextureFormat() const                  { return m_Format; }

    // Whether a tile of the mip may be uploaded: false and silent without device support, else
    // with the reason logged. The tile indices count the mip's own tiles.
    bool      TileUploadErrorCheck(int tileX, int tileY, int mipLevel) const;
    // The texels a tile of the mip holds: the mip's size, at most one tile.
    void      GetUploadTileSize(int mipLevel, int& width, int& height) const;
    // One tile's pixels in the texture's format; null data with size 0 releases the tile.
    void      UploadTile(int tileX, int tileY, int mipLevel, const uint8_t* data, size_t size);
    // One tile's colours, converted into the texture's format; null colours release the tile.
    void      UploadTileColor32(int tileX, int tileY, int mipLevel, const ColorRGBA32* colors, size_t count);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~SparseTexture() override;

private:
    void      DeleteGfxTexture();

    int           m_Width;
    int           m_Height;
    int           m_TileWidth;
    int           m_TileHeight;
    TextureFormat m_Format;
    bool          m_Initialized;
};
