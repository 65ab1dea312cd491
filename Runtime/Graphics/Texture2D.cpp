/*
 * Holds a texture's pixels in a reference-counted block that several textures can point to.
 * InitTexture makes a new block, ShareTextureData takes another texture's, and UnshareTextureData
 * replaces a shared one with a private copy. Inside a block the frames follow one another, each
 * with its whole mip chain, and GetMipOffset finds a level for the accessors. Uncompressed levels
 * are used in place; compressed ones can only be read, by decoding into a temporary image.
 */
#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
int FullMipChain(int width, int height)
{
    int levels = 1;
    for (int side = std::max(width, height); side > 1; side >>= 1)
        ++levels;
    return levels;
}

// Returns a block with one reference, owned by the caller, or null when memory runs out. The
// caller fills in the format and dimensions.
SharedTextureData* NewSharedData(size_t size)
{
    uint8_t* pixels = static_cast<uint8_t*>(malloc_internal(size, 16, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (pixels == nullptr && size != 0)
        return nullptr;
    SharedTextureData* data = TOLVA_NEW(SharedTextureData, kMemTexture);
    if (data == nullptr)
    {
        TOLVA_FREE(kMemTexture, pixels);
        return nullptr;
    }
    *data = SharedTextureData{1, pixels, size, kTexFormatNone, 0, 0, 1, 1};
    return data;
}
}

Texture2D::Texture2D()
    : m_Data(nullptr), m_StoredFormat(kTexFormatNone), m_MipMap(false), m_IsReadable(true), m_UploadBlocked(false), m_UploadCount(0)
{
}

Texture2D::~Texture2D()
{
    ReleaseData();
}

void Texture2D::ReleaseData()
{
    if (m_Data != nullptr && --m_Data->refCount == 0)
    {
        TOLVA_FREE(kMemTexture, m_Data->data);
        TOLVA_FREE(kMemTexture, m_Data);
    }
    m_Data = nullptr;
}

bool Texture2D::InitTexture(int width, int height, TextureFormat format, int flags, int imageCount, int mipCount, intptr_t)
{
    if (width < 1 || height < 1 || width > kMaxTextureSide || height > kMaxTextureSide)
    {
        ErrorString("Texture has out of range width / height");
        return false;
    }
    if (CalculateImageSize(1, 1, format) == 0)
    {
        ErrorString("TextureFormat is invalid!");
        return false;
    }
    const bool mipMap = (flags & kMipmapFlag) != 0;
    const int fullChain = FullMipChain(width, height);
    // mipCount matters only with the mipmap flag; below 1 or above the full chain it means the
    // full chain. An 8 by 2 texture has four levels (8, 4, 2, 1), so 3 gives three, while 0 or 9
    // gives four.
    const int levels = !mipMap ? 1 : (mipCount < 1 || mipCount > fullChain ? fullChain : mipCount);
    if (imageCount < 1)
        return false;
    size_t frameSize = 0;
    for (int level = 0; level < levels; ++level)
        frameSize += CalculateImageSize(MipSide(width, level), MipSide(height, level), format);
    // Checked by division because the product below could wrap round and yield a block that is too
    // small.
    if (frameSize > SIZE_MAX / size_t(imageCount))
        return false;
    SharedTextureData* data = NewSharedData(frameSize * size_t(imageCount));
    if (data == nullptr)
        return false;
    data->format = format;
    data->width = width;
    data->height = height;
    data->mipCount = levels;
    data->imageCount = imageCount;
    // The old block is dropped only now, so a failure above leaves the texture as it was.
    ReleaseData();
    m_Data = data;
    m_StoredFormat = format;
    m_MipMap = mipMap;
    return true;
}

void Texture2D::ShareTextureData(const Texture2D& other)
{
    // Also covers sharing with itself, where releasing first could free the block about to be
    // taken.
    if (other.m_Data == m_Data)
        return;
    ReleaseData();
    m_Data = other.m_Data;
    if (m_Data != nullptr)
        ++m_Data->refCount;
    m_StoredFormat = other.m_StoredFormat;
    m_MipMap = other.m_MipMap;
}

void Texture2D::UnshareTextureData()
{
    if (m_Data == nullptr || m_Data->refCount == 1)
        return;
    SharedTextureData* copy = NewSharedData(m_Data->size);
    if (copy == nullptr)
        return;
    // The header copy overwrites the new pixel pointer and the count, so both are put back
    // afterwards.
    uint8_t* pixels = copy->data;
    *copy = *m_Data;
    copy->refCount = 1;
    copy->data = pixels;
    if (m_Data->size != 0)
        std::memcpy(pixels, m_Data->data, m_Data->size);
    ReleaseData();
    m_Data = copy;
}

int Texture2D::GetDataWidth() const
{
    return m_Data != nullptr ? m_Data->width : 0;
}

int Texture2D::GetDataHeight() const
{
    return m_Data != nullptr ? m_Data->height : 0;
}

int Texture2D::CountDataMipmaps() const
{
    return m_Data != nullptr ? m_Data->mipCount : 1;
}

TextureFormat Texture2D::GetTextureFormat() const
{
    return m_Data != nullptr ? m_Data->format : m_StoredFormat;
}

// A 4 by 4 RGBA32 texture with three levels has 64 + 16 + 4 = 84 bytes a frame, so frame 1, level
// 1 starts at 84 + 64 = 148. Neither argument is checked here; the callers do that first.
size_t Texture2D::GetMipOffset(int frame, int mipLevel) const
{
    if (m_Data == nullptr)
        return 0;
    size_t frameSize = 0, offset = 0;
    for (int level = 0; level < m_Data->mipCount; ++level)
    {
        if (level == mipLevel)
            offset = frameSize;
        frameSize += CalculateImageSize(MipSide(m_Data->width, level), MipSide(m_Data->height, level), m_Data->format);
    }
    return frameSize * size_t(frame) + offset;
}

// The reference points straight into the block, so writes show in every texture sharing it, and it
// must not outlive the block. Compressed formats give false.
bool Texture2D::GetWriteImageReference(ImageReference* image, int frame, int mipLevel)
{
    if (m_Data == nullptr || m_Data->data == nullptr || !IsImageFormat(m_Data->format)
        || frame < 0 || frame >= m_Data->imageCount || mipLevel < 0 || mipLevel >= m_Data->mipCount)
        return false;
    const int width = MipSide(m_Data->width, mipLevel);
    const int height = MipSide(m_Data->height, mipLevel);
    *image = ImageReference(width, height, width * GetBytesFromTextureFormat(m_Data->format), m_Data->format,
                            m_Data->data + GetMipOffset(frame, mipLevel));
    return true;
}

namespace
{
// Decodes one DXT level into an RGBA32 image of the level's size; false for other formats.
bool DecodeCompressedLevel(const uint8_t* blocks, int width, int height, TextureFormat format, Image& decoded)
{
    // Blocks are 4 by 4, so the decode target is rounded up: a 5 by 2 level decodes into 8 by 4
    // and is then clipped back.
    Image wholeBlocks((width + 3) & ~3, (height + 3) & ~3, kTexFormatRGBA32);
    if (!wholeBlocks.HasPixels()
        || !DecompressTexture(format, width, height, 0, blocks, wholeBlocks.GetWidth(), wholeBlocks.GetHeight(), wholeBlocks.GetImageData()))
        return false;
    decoded.SetImage(wholeBlocks.ClipImage(0, 0, width, height));
    return decoded.HasPixels();
}
}

bool Texture2D::ExtractImageImpl(ImageReference destination, ImageReference::BlitMode mode, bool useNearestMip, int frame) const
{
    if (m_Data == nullptr || m_Data->data == nullptr)
    {
        ErrorString("Texture is not accessible.");
        return false;
    }
    if (frame < 0 || frame >= m_Data->imageCount)
        return false;
    // Picks the smallest level that still covers the destination in both directions. For 256 by
    // 256 into 60 by 60 it stops at level 2 (64), as 32 would be too small; a larger destination
    // uses level 0.
    int level = 0;
    if (useNearestMip)
        while (level + 1 < m_Data->mipCount && MipSide(m_Data->width, level + 1) >= destination.GetWidth()
               && MipSide(m_Data->height, level + 1) >= destination.GetHeight())
            ++level;
    const int width = MipSide(m_Data->width, level);
    const int height = MipSide(m_Data->height, level);
    const uint8_t* pixels = m_Data->data + GetMipOffset(frame, level);
    if (IsImageFormat(m_Data->format))
    {
        destination.BlitImage(ImageReference(width, height, width * GetBytesFromTextureFormat(m_Data->format), m_Data->format,
                                             const_cast<uint8_t*>(pixels)), mode);
        return true;
    }
    Image decoded;
    if (!DecodeCompressedLevel(pixels, width, height, m_Data->format, decoded))
        return false;
    destination.BlitImage(decoded, mode);
    return true;
}

// Unlike ExtractImageImpl this honours the readable flag and reads only frame 0. colors needs room
// for the whole level: 8 entries for level 1 of an 8 by 4 texture.
bool Texture2D::GetPixels32(int mipLevel, ColorRGBA32* colors) const
{
    if (!m_IsReadable || m_Data == nullptr || m_Data->data == nullptr || mipLevel < 0 || mipLevel >= m_Data->mipCount)
        return false;
    const int width = MipSide(m_Data->width, mipLevel);
    const int height = MipSide(m_Data->height, mipLevel);
    ImageReference destination(width, height, width * 4, kTexFormatRGBA32, colors);
    const uint8_t* pixels = m_Data->data + GetMipOffset(0, mipLevel);
    if (IsImageFormat(m_Data->format))
    {
        destination.BlitImage(ImageReference(width, height, width * GetBytesFromTextureFormat(m_Data->format), m_Data->format,
                                             const_cast<uint8_t*>(pixels)), ImageReference::kBlitCopy);
        return true;
    }
    Image decoded;
    if (!DecodeCompressedLevel(pixels, width, height, m_Data->format, decoded))
        return false;
    destination.BlitImage(decoded, ImageReference::kBlitCopy);
    return true;
}

void Texture2D::RebuildMipMap()
{
    if (m_Data == nullptr || m_Data->data == nullptr || !IsImageFormat(m_Data->format))
        return;
    UnshareTextureData();
    // Each level is averaged from the one before it, which must be finished first, so levels run
    // upward from 1 and level 0 is only read.
    for (int frame = 0; frame < m_Data->imageCount; ++frame)
        for (int level = 1; level < m_Data->mipCount; ++level)
        {
            ImageReference parent, child;
            GetWriteImageReference(&parent, frame, level - 1);
            GetWriteImageReference(&child, frame, level);
            for (int y = 0; y < child.GetHeight(); ++y)
                for (int x = 0; x < child.GetWidth(); ++x)
                {
                    // Clamping repeats the single row or column once a side has shrunk to 1: going
                    // from 4 by 1 to 2 by 1, y0 and y1 are both 0.
                    const int x0 = std::min(2 * x, parent.GetWidth() - 1), x1 = std::min(2 * x + 1, parent.GetWidth() - 1);
                    const int y0 = std::min(2 * y, parent.GetHeight() - 1), y1 = std::min(2 * y + 1, parent.GetHeight() - 1);
                    const ColorRGBA32 c[4] = { parent.GetPixel(x0, y0), parent.GetPixel(x1, y0), parent.GetPixel(x0, y1), parent.GetPixel(x1, y1) };
                    // Adding 2 rounds to nearest: 10, 11, 11, 11 sum to 43, and 45 / 4 gives 11
                    // instead of 10.
                    child.SetPixel(x, y, ColorRGBA32(uint8_t((c[0].r + c[1].r + c[2].r + c[3].r + 2) / 4),
                                                     uint8_t((c[0].g + c[1].g + c[2].g + c[3].g + 2) / 4),
                                                     uint8_t((c[0].b + c[1].b + c[2].b + c[3].b + 2) / 4),
                                                     uint8_t((c[0].a + c[1].a + c[2].a + c[3].a + 2) / 4)));
                }
        }
}

// Raises the upload count only when there are pixels and uploading is not blocked; the argument is
// not used.
void Texture2D::AwakeFromLoad(int)
{
    if (m_Data != nullptr && m_Data->data != nullptr && !m_UploadBlocked)
        ++m_UploadCount;
}
