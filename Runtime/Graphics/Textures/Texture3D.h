#pragma once

#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

// A volume texture (class ID 117): mip levels of width x height x depth texels in one of the
// uncompressed formats 1 to 9, kept on the CPU and uploaded whole. A level is handled as a 2D
// image of width x (height * depth) texels, its depth slices stacked.
class Texture3D : public Texture
{
    TOLVA_DECLARE_OBJECT_CLASS(Texture3D, Texture, 117, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum { kMaxSize = 2048 };

    Texture3D(MemLabelId label, ObjectCreationMode mode);

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int64_t GetRuntimeMemorySize() const override           { return m_DataSize; }

    TextureDimension GetDimension() const override          { return kTexDim3D; }
    uint32_t  GetStorageMemorySize() const override         { return m_DataSize; }
    int       GetDataWidth() const override                 { return m_Width; }
    int       GetDataHeight() const override                { return m_Height; }
    void      UnloadFromGfxDevice(bool forceUnloadAll) override;
    // A forced upload.
    void      UploadToGfxDevice() override                  { UploadTexture(true); }
    // The first depth slice of mip 0; false without pixels.
    bool      ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool chooseMip, int imageIndex) const override;

    // A new block of 0xCD texels; the sizes must be powers of two up to 2048, the format one of
    // 1 to 9, and all levels below 2 GB. Logs why not and keeps the texture as it was.
    bool      InitTexture(int width, int height, int depth, TextureFormat format, bool mipmap);
    int       GetDepth() const                              { return m_Depth; }
    TextureFormat GetTextureFormat() const                  { return m_Format; }
    const uint8_t* GetImageData() const                     { return m_Data; }

    // Whole mip levels, row by row and slice by slice; none touches the device. SetPixels writes
    // at most count colours; SetPixels32 takes exactly the level's texel count.
    bool      SetPixels(const ColorRGBAf* colors, int count, int mipLevel);
    bool      SetPixels32(const ColorRGBA32* colors, int count, int mipLevel);
    bool      GetPixels(ColorRGBAf* colors, int mipLevel) const;
    bool      GetPixels32(ColorRGBA32* colors, int mipLevel) const;
    // Texels of one level: width x height x depth of that level.
    int       GetLevelTexelCount(int mipLevel) const;
    // Whether the level's pixels can be read or written; logs why not as the pixel calls do.
    bool      HasLevel(int mipLevel) const;

    void      RebuildMipMap();
    // Rebuilds the mips when asked, then uploads.
    void      Apply(bool updateMipmaps);
    bool      GetIsUploaded() const                         { return m_Uploaded; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Texture3D() override;

private:
    void      UploadTexture(bool forced);
    void      DeleteGfxTexture();
    void      FreeData();
    // The level's bytes and its 2D shape, or null with "Texture has no data" / "Invalid mip level".
    uint8_t*  GetLevel(int mipLevel, int& width, int& rows) const;

    int           m_Width;
    int           m_Height;
    int           m_Depth;
    TextureFormat m_Format;
    uint8_t*      m_Data;
    uint32_t      m_DataSize;
    bool          m_Uploaded;
};
