#pragma once

#include "Runtime/Graphics/Texture.h"

#include <cstdint>
#include <vector>

// The base of the video textures (class ID 237): the 32-bit image buffer a capture fills, the
// texture data it is uploaded into, the playing flag and the flag that a frame arrived in this
// frame. The per-frame driver updates every playing video texture.
class BaseWebCamTexture : public Texture
{
    TOLVA_DECLARE_OBJECT_CLASS(BaseWebCamTexture, Texture, 237, kObjectClassAbstract)

    BaseWebCamTexture(MemLabelId label, ObjectCreationMode mode);

    virtual void    Update() = 0;                   // polls the source for a new frame
    virtual void    Play()                          { m_IsPlaying = true; }
    virtual void    Pause()                         { m_IsPlaying = false; }
    virtual void    Stop()                          { m_IsPlaying = false; }
    virtual bool    IsCapturing() const = 0;

    // Allocates the image buffer (R, G, B, A bytes per pixel) and the texture data of that size.
    virtual void    InitVideoMemory(int width, int height);
    virtual void    ReleaseVideoMemory();           // frees both
    uint8_t*        GetImageBuffer()                { return m_Image.empty() ? nullptr : m_Image.data(); }
    // Copies the image buffer into the texture data and marks that a frame arrived.
    virtual void    UploadTextureData();

    int             GetDataWidth() const override   { return m_Width; }
    int             GetDataHeight() const override  { return m_Height; }
    int64_t         GetRuntimeMemorySize() const override { return static_cast<int64_t>(m_Width) * m_Height * 4; }
    TextureDimension GetDimension() const override  { return kTexDim2D; }
    uint32_t        GetStorageMemorySize() const override { return static_cast<uint32_t>(m_TextureData.size()); }
    // The frames go up as they arrive; there is no device object of its own to drop or remake.
    void            UnloadFromGfxDevice(bool) override {}
    void            UploadToGfxDevice() override {}
    // The last frame's texture data, scaled into the image.
    bool            ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool, int) const override;
    const std::vector<uint8_t>& GetTextureData() const { return m_TextureData; }
    // The texture's pixels; refused with "Cannot get pixels when webcam is not running" while the
    // texture does not capture.
    bool            GetPixels(std::vector<uint8_t>& pixels) const;

    bool            IsPlaying() const               { return m_IsPlaying; }
    bool            DidUpdateThisFrame() const      { return m_DidUpdateThisFrame; }

    // The per-frame driver: clears every video texture's frame-arrived flag and updates the
    // playing ones; the other two pause or stop every video texture (player pause, shutdown).
    static void     UpdateAll();
    static void     PauseAll();
    static void     StopAll();

protected:
    ~BaseWebCamTexture() override;

private:
    bool            m_IsPlaying;
    bool            m_DidUpdateThisFrame;
    int             m_Width;
    int             m_Height;
    std::vector<uint8_t> m_Image;
    std::vector<uint8_t> m_TextureData;
};
