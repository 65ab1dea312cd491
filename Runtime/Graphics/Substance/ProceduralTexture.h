#pragma once

// One generated output of a procedural material (class ID 186): a 2D texture whose pixels come
// from the procedural-texture system, or from baked pixels stored with it. It shows a one-texel
// placeholder until either exists and answers GetPixels32 from its CPU copy when its material
// is readable and its output is raw.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Substance/SubstancePixelBlocks.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Math/Color.h"

#include <cstdint>
#include <vector>

class ProceduralMaterial;

// Content states of a procedural texture.
enum ProceduralTextureState
{
    kProceduralTextureEmpty       = 0,
    kProceduralTexturePlaceholder = 1,
    kProceduralTextureBaked       = 3,
    kProceduralTextureGenerated   = 4
};

// The stored shape of baked pixels.
struct ProceduralTextureParameters
{
    int width = 0;
    int height = 0;
    int mipLevels = 0;
    int textureFormat = 62;

    static const char* GetTypeString()      { return "TextureParameters"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

class ProceduralTexture : public Texture
{
    TOLVA_DECLARE_OBJECT_CLASS(ProceduralTexture, Texture, 186, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    ProceduralTexture(MemLabelId label, ObjectCreationMode mode);

    // Baked pixels or the placeholder uploaded; baked pixels shorter than their stored shape (or
    // a shape out of range) are refused with an error and dropped.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

    TextureDimension GetDimension() const override          { return kTexDim2D; }
    uint32_t  GetStorageMemorySize() const override         { return static_cast<uint32_t>(GetPixelSize()); }
    int       GetDataWidth() const override                 { return m_UploadedWidth; }
    int       GetDataHeight() const override                { return m_UploadedHeight; }
    bool      HasMipMap() const override                    { return m_UploadedMipCount != 1; }
    int       CountMipmaps() const override                 { return m_UploadedMipCount; }
    void      UnloadFromGfxDevice(bool forceUnloadAll) override;
    // The baked pixels uploaded again; once they were let go, the texture is read again from its file.
    void      UploadToGfxDevice() override;
    // Through GetPixels32; "Texture data not accessible." when that refuses.
    bool      ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool chooseMip, int imageIndex) const override;

    int  GetOutputType() const                              { return m_Type; }
    int  GetOutputFormatCode() const                        { return m_Format; }    // 0 to 3; 1 raw
    bool HasAlpha() const                                   { return m_Format == 0 || m_Format == 1; }
    // 12 for code 0, 4 for 1, 10 for 2 (12 in the normal-map usage modes), else 4.
    TextureFormat GetGeneratedTextureFormat() const;
    TextureFormat GetUploadedTextureFormat() const          { return TextureFormat(m_UploadedFormat); }
    bool HasBeenGenerated() const                           { return m_State == kProceduralTextureGenerated; }
    ProceduralMaterial* GetSubstanceMaterial() const;
    uint32_t GetAuthoredUID() const                         { return static_cast<uint32_t>(m_SubstanceTextureUID >> 32); }
    // The output whose channel gives the alpha (0: none), its authored UID and how it is read.
    int  GetAlphaSource() const                             { return m_AlphaSource; }
    uint32_t GetAlphaSourceAuthoredUID() const              { return static_cast<uint32_t>(m_AlphaSourceUID >> 32); }
    bool IsAlphaSourceGrayscale() const                     { return m_AlphaSourceIsGrayscale; }
    bool IsAlphaSourceInverted() const                      { return m_AlphaSourceIsInverted; }
    bool GeneratesMipmaps() const                           { return m_Mipmaps != 0; }

    // A new texture for the same output owned by the material: the source's name, output
    // parameters, settings, usage mode and colour space, without pixels until it is generated.
    ProceduralTexture* CloneFor(ProceduralMaterial& owner) const;

    // A texture made by CloneFor lives while a material holds it: the one it was made for, and the
    // copies made of that material that show it until their own first rebuild. Its material is the
    // first holder left, so that it stays readable through whoever shows it. A loaded texture
    // belongs to its file and has no holders.
    void AddHolder(const ProceduralMaterial& material);
    // Whether that was the last holder, so that the texture is to be destroyed.
    bool RemoveHolder(int materialInstanceID);

    // Marks the output generated by the procedural-texture system.
    void MarkGenerated()                                    { m_State = kProceduralTextureGenerated; }
    int  GetContentState() const                            { return m_State; }     // ProceduralTextureState
    // Forgets the uploaded pixels (no shape, empty) and deletes the device texture.
    void UnloadPixels();
    // Takes generated RGBA pixels, every level of the chain largest first, as the texture's content
    // and uploads them; a mip count of 0 means the full chain down to 1 x 1. The block stays as the
    // readable copy where one is kept (the copy it replaces let go), else it is let go once
    // uploaded: given back for the worker's later outputs while the procedural-texture system is
    // busy, else freed. Pixels whose size is not that of the shape are refused with an error and
    // change nothing (the block is let go).
    bool UploadSubstanceTexture(SubstancePixelBlock pixels, int width, int height, int mipCount);
    // Fills width x height colours from the raw, readable CPU copy; false (with the warning
    // naming the material when the output is not raw or the material not readable) otherwise.
    bool GetPixels32(ColorRGBA32* colors, int width, int height) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~ProceduralTexture() override;

private:
    void DeleteGfxTexture();
    void UploadPlaceholder();
    // Uploads the content (generated pixels when the texture holds them, else the baked ones) and
    // lets it go unless it is kept as the readable copy.
    void UploadBakedData();
    const uint8_t* GetPixelData() const     { return m_GeneratedPixels.IsEmpty() ? m_BakedData.data() : m_GeneratedPixels.GetData(); }
    size_t GetPixelSize() const             { return m_GeneratedPixels.IsEmpty() ? m_BakedData.size() : m_GeneratedPixels.GetSize(); }

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    uint64_t m_SubstanceTextureUID;
    int m_Type;
    int m_AlphaSource;
    uint64_t m_AlphaSourceUID;
    bool m_AlphaSourceIsGrayscale;
    bool m_AlphaSourceIsInverted;
    int m_Mipmaps;
    int m_Format;
    std::vector<uint8_t> m_BakedData;
    SubstancePixelBlock m_GeneratedPixels;      // the generated content, in place of the baked data
    ProceduralTextureParameters m_BakedParameters;
    int m_LightmapFormat;
    int m_State;
    bool m_Uploaded;
    int m_UploadedWidth;
    int m_UploadedHeight;
    int m_UploadedMipCount;
    int m_UploadedFormat;
    bool m_MadeForCopy;
    std::vector<int> m_Holders;                 // instance IDs of the materials holding it, its material first
};

template<class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
    transfer.Transfer(m_Type, "Type");
    transfer.Transfer(m_AlphaSource, "AlphaSource");
    transfer.Transfer(m_AlphaSourceUID, "m_AlphaSourceUID");
    transfer.Transfer(m_AlphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    transfer.Transfer(m_AlphaSourceIsInverted, "m_AlphaSourceIsInverted");
    transfer.Align();
    transfer.Transfer(m_Mipmaps, "m_Mipmaps");
    if (m_Format < 0 || m_Format > 3)
        m_Format = 0;
    transfer.Transfer(m_Format, "Format");
    if (m_Format < 0 || m_Format > 3)
        m_Format = 0;
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    // Generated pixels are written as the baked data they replace; read baked data replaces them.
    if (transfer.IsReading())
        m_GeneratedPixels.Free();
    if (!transfer.IsReading() && !m_GeneratedPixels.IsEmpty())
    {
        std::vector<uint8_t> generated(m_GeneratedPixels.GetData(), m_GeneratedPixels.GetData() + m_GeneratedPixels.GetSize());
        transfer.Transfer(generated, "m_BakedData");
    }
    else
        transfer.Transfer(m_BakedData, "m_BakedData");
    transfer.Align();
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    int colorSpace = int(m_ColorSpace);
    transfer.Transfer(colorSpace, "m_ColorSpace");
    if (transfer.IsReading())
        m_ColorSpace = TextureColorSpace(colorSpace);
}
