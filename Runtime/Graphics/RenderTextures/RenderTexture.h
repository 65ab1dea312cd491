#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Textures/Texture.h"

#include <cstdint>

// The texel layouts a render texture can have; the values are stored in files and passed to the
// device. 7 and 9 stand for the device's default and default HDR formats.
enum RenderTextureFormat
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5,
    kRTFormatARGB1555 = 6,
    kRTFormatDefault = 7,
    kRTFormatA2R10G10B10 = 8,
    kRTFormatDefaultHDR = 9,
    kRTFormatARGB64 = 10,
    kRTFormatARGBFloat = 11,
    kRTFormatRGFloat = 12,
    kRTFormatRGHalf = 13,
    kRTFormatRFloat = 14,
    kRTFormatRHalf = 15,
    kRTFormatR8 = 16,
    kRTFormatARGBInt = 17,
    kRTFormatRGInt = 18,
    kRTFormatRInt = 19,
    kRTFormatBGRA32 = 20,
    kRTFormatUnmapped21 = 21,
    kRTFormatCount = 22,
};

// A face of a cube render texture; -1 when the target is no cube face.
enum CubemapFace
{
    kCubeFaceUnknown = -1,
    kCubeFacePX = 0,
    kCubeFaceNX = 1,
    kCubeFacePY = 2,
    kCubeFaceNY = 3,
    kCubeFacePZ = 4,
    kCubeFaceNZ = 5,
};

// A texture the GPU draws into (class ID 84). The object is a description (size, formats,
// samples, dimension, flags) until Create asks the device for its colour, resolved colour and
// depth surfaces; while created the description is frozen and every setter refuses with a message
// naming the property. Live render textures form one process-wide list in order of awakening.
// Main thread only.
class RenderTexture : public Texture
{
    TOLVA_DECLARE_OBJECT_CLASS(RenderTexture, Texture, 84, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    // Binding flags of SetActive.
    enum
    {
        kFlagKeepViewport = 1,
        kFlagPassOn2 = 2,               // becomes setup flag 8
        kFlagDontRestoreColor = 4,      // setup flag 1
        kFlagDontRestoreDepth = 8,      // setup flag 2, which also resolves a target bound again
        kFlagPassOn10 = 0x10,           // passed on as setup flag 0x10
    };

    RenderTexture(MemLabelId label, ObjectCreationMode mode);

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Bytes of the described surfaces (the requested sample count, not the reduced one).
    int64_t GetRuntimeMemorySize() const override;

    TextureDimension   GetDimension() const override            { return m_Dimension; }
    ShadowSamplingMode GetShadowSamplingMode() const override    { return m_ShadowSamplingMode; }
    uint32_t  GetStorageMemorySize() const override             { return 0; }
    int       GetDataWidth() const override                     { return m_Width; }
    int       GetDataHeight() const override                    { return m_Height; }
    void      ApplySettings() override;
    void      UnloadFromGfxDevice(bool) override                {}
    void      UploadToGfxDevice() override                      {}
    bool      ExtractImageImpl(ImageReference*, ImageReference::BlitMode, bool, int) const override { return false; }

    // Makes the surfaces; true when created afterwards (also when it already was).
    bool      Create();
    // Unbinds it when it is the active target (with an error), then destroys the surfaces.
    void      Release();
    bool      IsCreated() const { return m_ColorHandle.IsValid() || m_DepthHandle.IsValid(); }
    bool      IsAntiAliased() const                             { return m_AntiAliasing > 1; }
    bool      GetIsPowerOfTwo() const;                          // 0 counts as a power of two

    // Setters: each refuses while created; the checks of invalid values come first.
    void      SetWidth(int width);
    void      SetHeight(int height);
    void      SetMipMap(bool mipmap);
    void      SetDimension(TextureDimension dim);
    void      SetVolumeDepth(int depth);
    void      SetAntiAliasing(int samples);                     // 1, 2, 4 or 8
    void      SetDepthFormat(DepthBufferFormat format);         // 0 .. 2
    void      SetColorFormat(RenderTextureFormat format);       // 0 .. 21; 7 becomes the device default
    void      SetGenerateMips(bool generate);
    void      SetSRGBReadWrite(bool sRGB);                      // kept only in linear colour space
    void      SetVR(bool vr);
    void      SetEnableRandomWrite(bool enable);
    void      SetCreatedFromScript(bool fromScript)             { m_CreatedFromScript = fromScript; }
    void      SetSampleOnlyDepth(bool sampleOnly)               { m_SampleOnlyDepth = sampleOnly; }
    void      SetAllowVerticalFlip(bool allow)                  { m_AllowVerticalFlip = allow; }
    // Acts only on a shadow-map texture whose mode changes.
    void      SetShadowSamplingMode(ShadowSamplingMode mode);

    int       GetWidth() const                                  { return m_Width; }
    int       GetHeight() const                                 { return m_Height; }
    int       GetAntiAliasing() const                           { return m_AntiAliasing; }
    int       GetVolumeDepth() const                            { return m_VolumeDepth; }
    RenderTextureFormat GetColorFormat() const                  { return m_ColorFormat; }
    DepthBufferFormat   GetDepthFormat() const                  { return m_DepthFormat; }
    bool      GetMipMap() const                                 { return m_MipMap; }
    bool      GetGenerateMips() const                           { return m_GenerateMips; }
    bool      GetSRGBReadWrite() const                          { return m_SRGB; }
    bool      GetVR() const                                     { return m_VR; }
    bool      GetEnableRandomWrite() const                      { return m_EnableRandomWrite; }
    bool      GetCreatedFromScript() const                      { return m_CreatedFromScript; }
    bool      GetSampleOnlyDepth() const                        { return m_SampleOnlyDepth; }
    bool      GetAllowVerticalFlip() const                      { return m_AllowVerticalFlip; }
    TextureID GetSecondaryTextureID() const                     { return m_SecondaryTexID; }
    RenderSurfaceHandle GetColorSurfaceHandle() const           { return m_ColorHandle; }
    RenderSurfaceHandle GetResolvedColorSurfaceHandle() const   { return m_ResolvedColorHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const           { return m_DepthHandle; }

    // The mip-map flag the device allows for this dimension.
    bool      GetSupportedMipMapFlag(bool requested) const;
    // Texel size and mip count from the size.
    void      OnUpdateExtents(bool mipmapped);
    // Negates the vertical texel size to the asked sign, unless the device addresses textures
    // from the bottom row.
    void      CorrectVerticalTexelSize(bool positive);
    // Resolves a multisampled colour surface into its resolved surface, when it has one.
    void      ResolveAntiAliasedSurface();
    // Copies a rectangle of the current render target into this texture (its resolved surface
    // when multisampled), created first when it has no surfaces. A negative corner shrinks the
    // rectangle to start at 0; the size is capped at the texture's.
    void      GrabPixels(int x, int y, int width, int height);
    // Tells the device the contents need not be kept; only while created.
    void      DiscardContents(bool color, bool depth);
    void      DiscardContents()                                 { DiscardContents(true, true); }
    // Tells the device that the next rendering into the texture keeps its contents on purpose:
    // its colour, depth and resolved surfaces, in that order.
    void      MarkRestoreExpected();

    // The live list.
    static int      GetLiveRenderTextureCount();
    static int      GetCreatedRenderTextureCount();
    static int64_t  GetCreatedRenderTextureBytes();
    // Unbinds, then releases every live render texture in list order.
    static void     ReleaseAll();

    // Told of each surface of a render texture just before the device destroys it (the render
    // manager, so that no camera keeps drawing into it).
    typedef void (*SurfaceDestroyedCallback)(RenderSurfaceHandle surface, RenderTexture* texture);
    static void SetSurfaceDestroyedCallback(SurfaceDestroyedCallback callback);

    // --- Active render targets (RenderTextureActive.cpp) ---

    // Binds one render texture (created first; the back buffer when null or when it cannot be
    // created). The mip level counts only for a texture with mip maps.
    static void SetActive(RenderTexture* texture, int mipLevel = 0, CubemapFace face = kCubeFaceUnknown, uint32_t flags = 0);
    // Binds count colour surfaces and a depth surface (null handles: the back buffer's), with the
    // surfaces' pending load and store actions (taken and reset to 0); the mip level is clamped
    // to the first surface's chain.
    static bool SetActive(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture** textures,
                          int mipLevel = 0, CubemapFace face = kCubeFaceUnknown, uint32_t flags = 0);
    // Resolves the multisampled targets being left, binds, sets the viewport and the projection
    // flip. False (nothing bound) for a 3D texture.
    static bool SetActive(const GfxRenderTargetSetup& setup, RenderTexture** textures, uint32_t flags);
    // The render texture whose colour surface is bound at index, else the one of the bound depth
    // surface; null for the back buffer.
    static RenderTexture* GetActive(int index = 0);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~RenderTexture() override;

private:
    // Refuses a change of a created texture with "Setting <what> of already created render
    // texture is not supported!"; true when the change may go on.
    bool      CanChange(const char* what) const;
    void      DestroySurfaces();
    void      LinkIntoLiveList();
    void      UnlinkFromLiveList();

    int                 m_Width;
    int                 m_Height;
    int                 m_AntiAliasing;
    int                 m_VolumeDepth;
    RenderTextureFormat m_ColorFormat;
    DepthBufferFormat   m_DepthFormat;
    TextureDimension    m_Dimension;
    ShadowSamplingMode  m_ShadowSamplingMode;
    bool                m_MipMap;
    bool                m_GenerateMips;
    bool                m_SRGB;
    bool                m_VR;
    bool                m_EnableRandomWrite;
    bool                m_CreatedFromScript;
    bool                m_SampleOnlyDepth;
    bool                m_AllowVerticalFlip;
    TextureID           m_SecondaryTexID;
    RenderSurfaceHandle m_ColorHandle;
    RenderSurfaceHandle m_ResolvedColorHandle;
    RenderSurfaceHandle m_DepthHandle;
    int64_t             m_RegisteredSizeForStats;
    RenderTexture*      m_LivePrevious;
    RenderTexture*      m_LiveNext;
    bool                m_Live;
    bool                m_SecondaryTexIDUsed;
};

// Whether the device has stencil and the texture's depth format (the back buffer's without one)
// is 24-bit depth with stencil.
bool RenderTextureSupportsStencil(const RenderTexture* texture);
// The texture after Create when render textures are supported and it is created, else null.
RenderTexture* EnsureRenderTextureCreated(RenderTexture* texture);
// Bytes per texel of a render-texture format (0 outside 0 .. 21) and of a depth format.
int GetRenderTextureFormatBytes(int format);
int GetDepthBufferFormatBytes(int format);

template<class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    int colorFormat = m_ColorFormat, depthFormat = m_DepthFormat;
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(depthFormat, "m_DepthFormat");
    transfer.Transfer(colorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    m_ColorFormat = RenderTextureFormat(colorFormat);
    m_DepthFormat = DepthBufferFormat(depthFormat);
}
