#pragma once

// The base of the textures whose pixels arrive while the game runs (movies, capture devices): a
// CPU image buffer of 32-bit pixels uploaded into a 2D device texture, the conversion of planar
// YUV 4:2:0 frames into that buffer, and the process-wide list of live video textures that the
// audio module updates, pauses and resets every frame. Main thread only.

#include "Runtime/Graphics/Textures/Texture.h"

#include <cstdint>

// One planar YUV 4:2:0 frame as a decoder hands it over: the picture is width x height pixels at
// (xOffset, yOffset) of the coded planes; chroma has one sample per 2 x 2 pixels.
struct YUVFrame
{
    const uint8_t* y;
    const uint8_t* u;
    const uint8_t* v;
    int width;
    int height;
    int yStride;
    int uvStride;
    int xOffset;
    int yOffset;
    int uvStep;                     // chroma bytes per two pixels (1)
};

class BaseVideoTexture : public Texture
{
    TOLVA_DECLARE_OBJECT_CLASS(BaseVideoTexture, Texture, 237, kObjectClassAbstract)

    BaseVideoTexture(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;    // in the list of live video textures
    void MainThreadCleanup() override;          // off the device and the list of live video textures

    // The buffer (width x height pixels, each 255 at first: opaque black) and the device texture
    // of that size. Sizes whose buffer would overflow are refused with their error.
    virtual void InitVideoMemory(int width, int height);
    virtual void ReleaseVideoMemory();
    uint32_t*    GetImageBuffer() const         { return m_ImageBuffer; }
    // Sends the buffer to the device texture; false when there is none to send.
    virtual bool UploadTextureData();
    virtual void Update() = 0;
    virtual void Play()                         { m_IsPlaying = true; }
    virtual void Pause()                        { m_IsPlaying = false; }
    virtual void Stop()                         { m_IsPlaying = false; }
    virtual bool IsPlaying() const              { return m_IsPlaying; }
    // The format of the buffer's pixels: ARGB32 here.
    virtual int  GetBufferTextureFormat() const;

    void CreateGfxTexture(const uint32_t* pixels);
    void RecreateGfxTexture();
    // The frame into the buffer, its first picture row into the last buffer row. Only the part of
    // the picture that fits the buffer is written; an odd last row or column is converted on its own.
    void ConvertYUVToImageBuffer(const YUVFrame& frame);

    int      GetDataWidth() const override      { return m_Width; }
    int      GetDataHeight() const override     { return m_Height; }
    int64_t  GetRuntimeMemorySize() const override { return int64_t(m_Width) * int64_t(m_Height) * 4; }
    TextureDimension GetDimension() const override { return kTexDim2D; }
    bool     IsNPOTAllowed() const override     { return true; }
    bool     ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool chooseMip, int imageIndex) const override;
    void     UnloadFromGfxDevice(bool) override {}
    void     UploadToGfxDevice() override {}
    bool     DidUpdateThisFrame() const         { return m_DidUpdateThisFrame; }
    void     SetUsesImageBuffer(bool uses)      { m_UsesImageBuffer = uses; }
    bool     UsesImageBuffer() const            { return m_UsesImageBuffer; }

    // The list walks of the audio module: update (the frame flags cleared, the playing textures
    // updated), pause, and reset (stopped and made again on the device).
    static void UpdateAll();
    static void PauseAll();
    static void ResetAll();

protected:
    ~BaseVideoTexture() override;
    void SetDataSize(int width, int height)     { m_Width = width; m_Height = height; }

private:
    void List();                                // into the list of live video textures
    void Unlist();                              // out of the list of live video textures
    void ApplyDeviceParameters();
    int  DeviceColorSpace() const;

    uint32_t* m_Allocation;                     // the buffer with one row in front of it
    uint32_t* m_ImageBuffer;
    int m_Width;
    int m_Height;
    bool m_IsPlaying;
    bool m_DidUpdateThisFrame;
    bool m_UsesImageBuffer;
    bool m_Listed;                              // in the list of live video textures
};
