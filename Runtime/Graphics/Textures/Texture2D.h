#pragma once

#include "Runtime/Graphics/AsyncUpload/AsyncUploadInstruction.h"
#include "Runtime/Graphics/Textures/SharedTextureData.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>

// A 2D texture asset (class ID 28): a chain of mip levels for one or more images of one size in
// one format, kept on the CPU as shared pixel data, uploaded to the graphics device and, while
// readable, open to pixel reads and writes. A size the device cannot take as it is uploads scaled
// (and, as a second device texture, padded) to its GL size.
class Texture2D : public Texture
{
    TOLVA_DECLARE_OBJECT_CLASS(Texture2D, Texture, 28, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum { kMaxTextureSide = 16384 };
    // InitTexture flags.
    enum
    {
        kMipmapFlag = 0x01,             // a mip chain
        kUploadFlag4 = 0x08,            // every upload carries device upload flag 4
        kNoInitializeFlag = 0x10,       // new pixels are not filled with 0xCD
        kKeepGfxTexturesFlag = 0x20,    // only the pixel data is released, the device textures stay
        kNoCPUDataFlag = 0x40,          // no CPU pixels (set when a native texture is given)
    };

    Texture2D(MemLabelId label, ObjectCreationMode mode);

    void MainThreadCleanup() override;
    // A texture read from a file whose pixels stay in its resource file queues their upload here.
    void AwakeFromLoadThreaded() override;
    // Waits for a queued upload of its pixels, or uploads the pixels it holds.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int64_t GetRuntimeMemorySize() const override;

    TextureDimension GetDimension() const override          { return m_TextureDimension; }
    uint32_t  GetStorageMemorySize() const override         { return m_TexData != nullptr ? m_TexData->GetImageStorageSize() : 0; }
    TextureID GetUnscaledTextureID() const override         { return m_UnscaledTextureUploaded ? m_UnscaledTexID : m_TexID; }
    int       GetDataWidth() const override                 { return m_Width; }
    int       GetDataHeight() const override                { return m_Height; }
    bool      IsNPOTAllowed() const override;
    int       GetGLWidth() const override                   { return m_GLWidth; }
    int       GetGLHeight() const override                  { return m_GLHeight; }
    void      ApplySettings() override;
    void      UnloadFromGfxDevice(bool forceUnloadAll) override;
    void      UploadToGfxDevice() override;
    // Logs "Texture is not accessible." and fails without pixel data.
    bool      ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool chooseMip, int imageIndex) const override;

    // Sends the pixels to the device (both sets when the texture is scaled and padded).
    virtual void UploadTexture(bool dontUseSubImage);
    TextureFormat GetDataFormat() const                     { return m_TextureFormat; }
    // (Re)builds the texture in memory; logs "Texture has out of range width / height" for a side
    // above 16384 or below 0 and "TextureFormat is invalid!" for an unknown format, and fails
    // silently when the size would overflow. mipCount -1 is the full chain with kMipmapFlag.
    virtual bool InitTexture(int width, int height, TextureFormat format, int flags, int imageCount = 1, int mipCount = -1,
                             intptr_t nativeTexture = 0);
    virtual void UpdateImageData();                 // rebuilds the mips, then uploads
    virtual void UpdateImageDataDontTouchMipmap();  // uploads
    // Recomputes mip levels 1 and up of every image from level 0 (uncompressed formats only).
    virtual void RebuildMipMap();
    // Loading thread: what a kind of texture changes in its queued upload's description; a 2D
    // texture's pixels that need copies at the device size get them made by the upload's job.
    virtual void UpdateFileTextureUploadInstruction(FileTextureUploadInstruction& instruction);

    // The data block's format when there is one, else the stored format; -1 reads as ARGB32.
    TextureFormat GetTextureFormat() const;
    // Levels in the data: the full chain for the data size with mips, else 1.
    int       CountDataMipmaps() const;
    int       GetImageCount() const                         { return m_TexData != nullptr ? m_TexData->imageCount : 0; }
    uint32_t  GetRawImageDataSize() const                   { return m_TexData != nullptr ? m_TexData->imageSize : 0; }
    const uint8_t* GetImageData(int image = 0) const;
    uint8_t*  GetWritableImageData(int image = 0);          // unshares first
    // Byte offset of a mip level of an image inside the data; 0 without data.
    size_t    GetMipOffset(int image, int mipLevel) const;
    // Views of one mip level; false for compressed formats and data without storage. The
    // writable one unshares first.
    bool      GetImageReferenceInternal(ImageReference* image, int imageIndex, int mipLevel) const;
    bool      GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel);
    // Level 0 of image 0 as width * height colours; false without readable pixel data.
    bool      GetPixels32(int mipLevel, ColorRGBA32* colors) const;
    // A whole level of image 0 as 32-bit colours, rows as wide as the level (compressed levels at
    // least the format's minimum mip size on each axis); false when count does not cover it.
    bool      GetPixels32(int mipLevel, ColorRGBA32* colors, int count) const;

    // Pixel operations for scripts and engine code (main thread). Reads answer opaque white and
    // writes do nothing when the texture has no readable pixels; writes touch only the CPU copy
    // until Apply.
    // Logs once per texture and message why it has no readable pixels.
    bool      CheckHasPixelData() const;
    ColorRGBAf GetPixel(int image, int x, int y) const;
    void      SetPixel(int image, int x, int y, const ColorRGBAf& color);
    ColorRGBAf GetPixelBilinear(int image, float u, float v) const;
    // A block of a mip level of an image, row by row; an empty block reads or writes nothing.
    // SetPixels takes at least width * height colours.
    bool      GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* colors, int image = 0) const;
    bool      GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBA32* colors, int image = 0) const;
    void      SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors, int mipLevel = 0, int image = 0);
    // Copies a rectangle of the device's active colour target into mip 0 of an image at destX,
    // destY, clipped to the texture; flipped vertically and mips rebuilt when asked. The device
    // texture is not updated (Apply does that).
    void      ReadPixels(int image, int left, int bottom, int width, int height, int destX, int destY, bool flip, bool recalculateMipMaps);
    // Uploads (mips rebuilt when asked, uncompressed formats only); makeNoLongerReadable drops the
    // CPU copy for good.
    void      Apply(bool updateMipmaps, bool makeNoLongerReadable);
    // A whole level of image 0 when count is its width * height, or a block inside it; nothing
    // otherwise.
    void      SetPixels32(int mipLevel, const ColorRGBA32* colors, int count);
    void      SetPixels32(int x, int y, int width, int height, int mipLevel, const ColorRGBA32* colors);
    // Copies image-size bytes into the pixels; false when fewer are given.
    bool      LoadRawTextureData(const void* data, size_t size);
    // A new empty texture of the size (and format and mip flag); false with "Texture is not
    // readable." or "Can't resize to a compressed texture format".
    bool      Resize(int width, int height);
    bool      ResizeWithFormat(int width, int height, TextureFormat format, bool mipmapped);
    // Compresses every level of image 0 to DXT5 (with alpha) or DXT1 and uploads, when the device
    // takes DXT and the format is not compressed yet.
    void      Compress(bool highQuality);
    // Image 0, level 0 as a PNG or JPEG file; false for compressed formats and failed encodes.
    bool      EncodeToPNG(dynamic_array<uint8_t>& bytes);
    bool      EncodeToJPG(dynamic_array<uint8_t>& bytes, int quality);

    // The pixel block shared with this texture (its count goes up; the caller releases), or null.
    SharedTextureData* AcquireSharedTextureData();
    const SharedTextureData* GetSharedData() const          { return m_TexData; }
    // Shares other's pixel block and its size fields.
    void      ShareTextureData(Texture2D& other);
    // Makes the pixel block private, copying it when another holder shares it.
    void      UnshareTextureData();

    bool      GetIsReadable() const                         { return m_IsReadable; }
    void      SetIsReadable(bool readable)                  { m_IsReadable = readable; }
    bool      GetIsUploaded() const                         { return m_TextureUploaded; }
    bool      IsUnscaledTextureUploaded() const             { return m_UnscaledTextureUploaded; }
    bool      IsFrozen() const                              { return m_IsUnreloadable; }
    void      SetIsUnreloadable(bool frozen)                { m_IsUnreloadable = frozen; }
    bool      IsNonPowerOfTwo() const                       { return !m_PowerOfTwo; }
    int       GetCreationFlags() const                      { return m_InitFlags; }
    const StreamingInfo& GetStreamData() const              { return m_StreamData; }
    // Where the pixels are kept outside the object stream: with a path and a size set, a write
    // leaves the pixels out (whoever writes the texture puts them in its resource file there).
    void      SetStreamData(const StreamingInfo& stream)    { m_StreamData = stream; }
    // The upload of the stream data still in flight, or an empty fence.
    AsyncFence GetAsyncFence() const;
    // The upload manager, once the queued upload is over (its thread; before the fence moves).
    void      SetAsyncUploadOutcome(bool uploaded)          { m_AsyncUploadOutcome.store(uploaded ? kAsyncUploaded : kAsyncFailed, std::memory_order_release); }
    bool      GetSecurityPolicyAllowAccess() const          { return m_ReadAllowed; }
    // Storing false also clears the process-wide screen-read permission for good.
    void      SetSecurityPolicyAllowAccess(bool allow);
    static bool GetScreenReadAllowed();

    // The size a side of a texture is uploaded at on the current device.
    static int GetGLSize(int size, bool mipmapped, TextureFormat format);
    // Deletes the device textures; clears both uploaded flags.
    void      DeleteGfxTexture();
    // Releases the pixel data and deletes the device textures.
    void      DestroyTexture();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Texture2D() override;

    // For textures built on this one: the dimension saved and reported, the uploaded mark and
    // dropping the pixel block.
    void      SetTextureDimensionField(TextureDimension dimension) { m_TextureDimension = dimension; }
    void      MarkUploaded()                                { m_TextureUploaded = true; }
    void      ReleaseTextureData();

private:
    template<class TransferFunction>
    void TransferImageData(TransferFunction& transfer, int width, int height, TextureFormat format, uint32_t imageSize, int imageCount,
                           int mipCount);
    // CheckHasPixelData, then the mip level and image index, saying which is wrong.
    bool      CheckBlockAccess(const char* what, int mipLevel, int image) const;
    template<class Color>
    bool      GetPixelBlock(int x, int y, int width, int height, int mipLevel, Color* colors, int image) const;
    void      UpdatePOTStatus();
    void      SetSizeFields(int width, int height, TextureFormat format, bool mipmapped);
    // Whether pixels of that size and format need scaled and padded copies for the device: not
    // whole blocks of the format, or not a power of two where the device wants one.
    bool      NeedsScaledAndPaddedSets(int width, int height, TextureFormat format) const;
    // A reference to the block for the main and for the unscaled upload (scaled, padded or the
    // texture's own); false when a block cannot be made.
    bool      CreateScaledAndPaddedData(SharedTextureData*& main, SharedTextureData*& unscaled);
    uint32_t  GetUploadFlags(bool uploadedBefore, bool dontUseSubImage) const;
    // Whether pixels in a resource file can go to the device through the upload manager: a plain
    // 2D texture (with copies at the device size made by the upload's job, unless crunched) or a
    // cube of six square faces needing no copies, not kept readable.
    bool      CanUploadStreamDataAsync(int imageCount) const;
    // Loading thread: resolves the stream path and queues the upload; false when it is not queued.
    bool      CreateFileTextureUploadInstruction();
    // Main thread: the stream data read here and uploaded, for a texture whose upload was not queued.
    void      UploadStreamDataNow();
    // Main thread: the queued upload's outcome once its fence is reached.
    void      FinishAsyncUpload();

    enum { kAsyncPending = 0, kAsyncUploaded = 1, kAsyncFailed = 2 };

    TextureDimension m_TextureDimension;
    int           m_Width;
    int           m_Height;
    TextureFormat m_TextureFormat;
    int           m_GLWidth;
    int           m_GLHeight;
    int           m_InitFlags;
    bool          m_PowerOfTwo;
    bool          m_TextureUploaded;
    bool          m_UnscaledTextureUploaded;
    bool          m_IsReadable;
    bool          m_ReadAllowed;
    bool          m_IsUnreloadable;     // made unreadable by an apply: never uploaded again
    TextureID     m_UnscaledTexID;
    StreamingInfo m_StreamData;
    bool          m_StreamUploadPending;    // read without its pixels: they come from the resource file
    TolvaStr      m_StreamFilePath;         // the resolved resource file, once checked
    AsyncFence    m_AsyncFence;
    std::atomic<int> m_AsyncUploadOutcome;
};
