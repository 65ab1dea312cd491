#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/Textures/TextureSettings.h"

#include <cstdint>

struct SharedTextureData;

// How shaders decode a texture's texels; 6 pads a non-power-of-two 2D texture without scaling it.
enum TextureUsageMode
{
    kTexUsageNone = 0,
    kTexUsageLightmapDoubleLDR = 1,
    kTexUsageLightmapRGBM = 2,
    kTexUsageNormalmapDXT5nm = 3,
    kTexUsageNormalmapPlain = 4,
    kTexUsageRGBMEncoded = 5,
    kTexUsageAlwaysPadded = 6,
    kTexUsageDoubleLDR = 7,
};

// The abstract base of every texture object (class ID 27): the sampler settings, the device
// texture identifier (taken from the real device when made), the usage mode, the stored colour
// space, a retain count, the texel size and the mip count. It also keeps the process-wide map
// from texture identifier to texture, the master texture limit (top mip levels every upload
// skips) and the anisotropic-filtering limits; those are used from the main thread.
class Texture : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(Texture, NamedObject, 27, kObjectClassAbstract)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum AnisotropicFiltering
    {
        kAnisotropicDisable = 0,
        kAnisotropicEnable = 1,         // each texture's own level
        kAnisotropicForceEnable = 2,    // at least the global minimum
    };

    Texture(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void Reset() override;
    // Brings the filter mode into 0 .. 2 and the wrap mode into 0 .. 1.
    void CheckConsistency() override;

    virtual TextureDimension   GetDimension() const = 0;
    virtual ShadowSamplingMode GetShadowSamplingMode() const    { return kShadowSamplingNone; }
    virtual uint32_t  GetStorageMemorySize() const = 0;         // bytes of CPU pixel data
    virtual TextureID GetUnscaledTextureID() const              { return m_TexID; }
    virtual int       GetDataWidth() const = 0;                 // pixels of the stored data
    virtual int       GetDataHeight() const = 0;
    virtual bool      IsNPOTAllowed() const                     { return false; }
    virtual int       GetGLWidth() const                        { return GetDataWidth(); }    // as uploaded
    virtual int       GetGLHeight() const                       { return GetDataHeight(); }
    virtual bool      HasMipMap() const                         { return m_MipCount > 1; }
    virtual int       CountMipmaps() const                      { return m_MipCount; }
    // Sends the sampler state for the texture identifier to the device.
    virtual void      ApplySettings();
    virtual void      UnloadFromGfxDevice(bool forceUnloadAll) = 0;
    virtual void      UploadToGfxDevice() = 0;
    // Copies the pixels into image, scaled with mode; with chooseMip from the largest level not
    // larger than the image, else from level 0.
    virtual bool      ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool chooseMip, int imageIndex) const = 0;

    bool      ExtractImage(ImageReference* image, int imageIndex = 0) const { return ExtractImageImpl(image, ImageReference::kBlitBilinear, true, imageIndex); }
    bool      ExtractImageQuality(ImageReference* image, ImageReference::BlitMode mode, int imageIndex = 0) const
    {
        return ExtractImageImpl(image, mode, false, imageIndex);
    }

    TextureID GetTextureID() const                              { return m_TexID; }
    const TextureSettings& GetSettings() const                  { return m_TextureSettings; }
    TextureSettings& GetSettings()                              { return m_TextureSettings; }
    int       GetAnisoLevel() const                             { return m_TextureSettings.m_Aniso; }
    float     GetTexelSizeX() const                             { return m_TexelSizeX; }
    float     GetTexelSizeY() const                             { return m_TexelSizeY; }
    void      SetTexelSize(float x, float y)                    { m_TexelSizeX = x; m_TexelSizeY = y; }
    TextureUsageMode  GetUsageMode() const                      { return m_UsageMode; }
    TextureColorSpace GetStoredColorSpace() const               { return m_ColorSpace; }
    // The stored colour space while the player renders in linear space, else linear.
    TextureColorSpace GetActiveTextureColorSpace() const;
    intptr_t  GetNativeTexturePtr() const;

    // Each stores the value and applies the settings when it changed.
    void      SetFilterMode(int mode);
    void      SetWrapMode(int mode);
    void      SetAnisoLevel(int level);
    void      SetMipMapBias(float bias);
    void      SetMipMapBiasNoDirty(float bias)                  { SetMipMapBias(bias); }
    void      SetUsageMode(TextureUsageMode mode);
    void      SetStoredColorSpace(TextureColorSpace space);
    void      SetUsageModeNoDirtyNoApply(TextureUsageMode mode) { m_UsageMode = mode; }
    void      SetStoredColorSpaceNoDirtyNoApply(TextureColorSpace space) { m_ColorSpace = space; }

    void      Retain()                                          { ++m_RetainCount; }
    // Destroys the texture when the last retain is released.
    void      Release();
    int       GetRetainCount() const                            { return m_RetainCount; }

    // The texture-identifier map: insert keeps an entry already there.
    static void     TextureIDMapInsert(TextureID id, Texture* texture);
    static void     TextureIDMapErase(TextureID id);
    static Texture* FindTextureByID(TextureID id);

    static int  GetMasterTextureLimit();
    // Stores the limit; when it changed and reloadTextures is set, every texture is uploaded again.
    static void SetMasterTextureLimit(int limit, bool reloadTextures);
    static AnisotropicFiltering GetAnisoLimit();
    static void SetAnisoLimit(AnisotropicFiltering mode);
    // -1 stands for the defaults (9 and 16).
    static void SetGlobalAnisoLimits(int minAniso, int maxAniso);
    static void GetGlobalAnisoLimits(int& minAniso, int& maxAniso);
    // Unloads and/or uploads every texture's device object.
    static void ReloadAll(bool unload, bool load, bool forceUnloadAll);
    // What refreshes the generated textures of procedural materials once every other texture has
    // been unloaded and/or uploaded again (by ReloadAll or a new master limit); null for nothing.
    static void SetProceduralTexturesReloader(void (*reload)(bool unload, bool load));

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

protected:
    ~Texture() override;

    TextureSettings    m_TextureSettings;
    TextureID          m_TexID;
    SharedTextureData* m_TexData;       // the CPU pixels of 2D textures and cube maps
    TextureUsageMode   m_UsageMode;
    TextureColorSpace  m_ColorSpace;
    int                m_RetainCount;
    float              m_TexelSizeX;
    float              m_TexelSizeY;
    int                m_MipCount;
};
