/*
 * Computes image and mip chain sizes, wraps coordinates, and implements the views and the owning
 * image on top of the blitter functions. A view's constructor keeps the pixel pointer only for a
 * usable size and format, so the other methods can take a null pointer as the sign of an empty
 * view. Blits are sent on by mode, to the high quality resampler or to the general blitter. The
 * owning image builds its conversions and copies from the same blits.
 */
#include "Runtime/Graphics/Images/Image.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Images/ImageBlitter.h"
#include "Runtime/Graphics/Images/ImageBlocks.h"
#include "Runtime/Graphics/Images/ImageResize.h"
#include "Runtime/Graphics/Images/PixelAccess.h"

#include <algorithm>

bool IsImageFormat(int format)
{
    // The ranges depend on the numeric order of the format values, so a value added inside a range
    // counts as an image format.
    return (format >= kTexFormatAlpha8 && format <= kTexFormatBGR24)
        || (format >= kTexFormatRGBA4444 && format <= kTexFormatYUY2) || format == kTexFormatRGBFloat;
}

uint32_t CalculateImageSize(int width, int height, int format)
{
    if (width < 0 || height < 0)
        return 0;
    // Block formats hold whole blocks of their own size.
    const CompressedBlockShape shape = GetCompressedBlockShape(format);
    // A shape of 0 bytes means the format has no blocks; the sizes below then count single pixels.
    if (shape.bytes != 0)
        return BlocksAcross(shape, width) * BlocksDown(shape, height) * uint32_t(shape.bytes);
    const uint32_t w = uint32_t(width), h = uint32_t(height);
    if (format == kTexFormatYUY2)
        return w * h * 2;
    return w * uint32_t(GetBytesFromTextureFormat(format)) * h;
}

uint32_t CalculateUploadImageSize(int width, int height, int format)
{
    // A 10x10 RGB24 image counts 400 bytes here instead of 300.
    if (format == kTexFormatRGB24 || format == kTexFormatBGR24)
        format = kTexFormatARGB32;
    return CalculateImageSize(width, height, format);
}

int CalculateMipMapCount3D(int width, int height, int depth)
{
    // Raising depth to at least 0 keeps the largest value from being negative; converted to
    // unsigned, a negative one would count 32 levels. A 256x64 image gives 9 levels, and a largest
    // side of 5 gives 3 (5, 2, 1).
    uint32_t largest = uint32_t(std::max(std::max(width, height), std::max(depth, 0)));
    int count = 0;
    for (; largest != 0; largest >>= 1)
        ++count;
    return count;
}

uint32_t CalculateImageMipMapSize(int width, int height, int format, int mipCount)
{
    if (width == 0 || height == 0 || mipCount < 1)
        return 0;
    uint32_t size = 0;
    // Each side halves down to 1 and stays there: 4x1 with 4-byte pixels and 3 levels is 16 + 8 +
    // 4 = 28 bytes. The shift stops at 31 because shifting an int by 32 or more is undefined.
    for (int i = 0; i < mipCount; ++i)
        size += CalculateImageSize(std::max(1, width >> std::min(i, 31)), std::max(1, height >> std::min(i, 31)), format);
    return size;
}

uint32_t CalculateImageFullMipMapSize(int width, int height, int format)
{
    return CalculateImageMipMapSize(width, height, format, CalculateMipMapCount3D(width, height, 1));
}

int RepeatInt(int value, int size)
{
    if (size == 0)
        return 0;
    // The % operator keeps the sign of a negative value, so whole multiples of size are added
    // first: -5 with size 4 becomes -5 + 8 = 3, and -4 becomes 4, which wraps to 0.
    if (value < 0)
        value += (1 - value / size) * size;
    return value % size;
}

// Any mode other than clamp repeats.
int TextureWrap(int value, int size, int wrapMode)
{
    if (wrapMode == kTexWrapClamp)
    {
        if (size <= 0 || value < 0)
            return 0;
        return std::min(value, size - 1);
    }
    return RepeatInt(value, size);
}

ImageReference::ImageReference(int width, int height, int rowBytes, TextureFormat format, void* image)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes), m_Image(nullptr)
{
    if (width > 0 && height > 0 && IsImageFormat(format))
        m_Image = static_cast<uint8_t*>(image);
}

// The size counts from the clamped origin: x -2 and width 5 on a 10 pixel wide image give columns
// 0 to 4. A caller that wants the part outside cut off has to shorten the rectangle itself, as
// BlitImageAt does.
ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    if (m_Image == nullptr)
        return ImageReference(0, 0, m_RowBytes, m_Format, nullptr);
    const int x0 = std::clamp(x, 0, m_Width);
    const int y0 = std::clamp(y, 0, m_Height);
    // The 64-bit sum cannot overflow for a huge width. A width or height of 0 makes the
    // constructor drop the pointer, so the result is empty.
    const int w = std::max(0, int(std::min(int64_t(x0) + width, int64_t(m_Width)) - x0));
    const int h = std::max(0, int(std::min(int64_t(y0) + height, int64_t(m_Height)) - y0));
    return ImageReference(w, h, m_RowBytes, m_Format,
                          m_Image + int64_t(y0) * m_RowBytes + int64_t(x0) * GetBytesFromTextureFormat(m_Format));
}

void ImageReference::FlipImageY()
{
    if (m_Image != nullptr)
        FlipImageRows(*this);
}

void ImageReference::ClearImage(const ColorRGBA32& color, int clearMode)
{
    if (m_Image != nullptr)
        ClearIntegerImage(*this, color, clearMode);
}

void ImageReference::BlitImage(const ImageReference& source, BlitMode mode)
{
    if (m_Image == nullptr || source.m_Image == nullptr || mode < kBlitCopy || mode > kBlitHighQuality)
        return;
    if (mode == kBlitHighQuality)
        BlitImageHighQuality(source, *this);
    else
        BlitIntegerImage(source, *this, mode);
}

// Cuts the rectangle in this view's coordinates and takes the matching part of the source. A 4
// pixel wide source at x -1 gives right = 3 and x0 = 0, so source columns 1 to 3 land in columns 0
// to 2.
void ImageReference::BlitImageAt(const ImageReference& source, int x, int y)
{
    if (m_Image == nullptr || source.m_Image == nullptr)
        return;
    const int right = int(std::min(int64_t(x) + source.m_Width, int64_t(m_Width)));
    const int bottom = int(std::min(int64_t(y) + source.m_Height, int64_t(m_Height)));
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    if (right - x0 <= 0 || bottom - y0 <= 0)
        return;
    ImageReference destination = ClipImage(x0, y0, right - x0, bottom - y0);
    const ImageReference part = source.ClipImage(x0 - x, y0 - y, right - x0, bottom - y0);
    destination.BlitImage(part, kBlitCopy);
}

ColorRGBA32 ImageReference::GetPixel(int x, int y) const
{
    return ReadPixel<ColorRGBA32>(m_Image + int64_t(y) * m_RowBytes + int64_t(x) * GetBytesFromTextureFormat(m_Format), m_Format);
}

void ImageReference::SetPixel(int x, int y, const ColorRGBA32& color)
{
    WritePixel(m_Image + int64_t(y) * m_RowBytes + int64_t(x) * GetBytesFromTextureFormat(m_Format), m_Format, color);
}

namespace
{
bool ValidImageLayout(int width, int height, int format)
{
    return width > 0 && height > 0 && IsImageFormat(format);
}

uint8_t* AllocateImagePixels(int rowBytes, int height)
{
    // The cast before the product keeps large images from overflowing an int.
    return static_cast<uint8_t*>(TOLVA_MALLOC_ALIGNED(kMemNewDelete, size_t(rowBytes) * size_t(height) + 16, 16));
}
}

// An unusable size or format is still recorded, but m_Image stays null and the image is empty.
Image::Image(int width, int height, TextureFormat format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = GetRowBytesFromWidthAndFormat(width, format);
    if (ValidImageLayout(width, height, format))
        m_Image = AllocateImagePixels(m_RowBytes, height);
}

Image::~Image()
{
    TOLVA_FREE(kMemNewDelete, m_Image);
}

void Image::ReformatImage(int width, int height, TextureFormat format, bool exactSize)
{
    // Must be computed before the members change. It reflects the current layout, not the buffer's
    // real capacity, so growing back after a shrink allocates again. With 4-byte pixels, 40-byte
    // rows and 10 rows it is 404; a 3-byte layout with 30-byte rows needs 303 and keeps the buffer
    // unless exactSize is set.
    const int64_t oldSize = int64_t(GetBytesFromTextureFormat(m_Format)) + int64_t(m_RowBytes) * m_Height;
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = GetRowBytesFromWidthAndFormat(width, format);
    const int64_t newSize = int64_t(GetBytesFromTextureFormat(format)) + int64_t(m_RowBytes) * height;
    const bool keep = exactSize ? newSize == oldSize : newSize <= oldSize;
    if (keep && m_Image != nullptr && ValidImageLayout(width, height, format))
        return;
    TOLVA_FREE(kMemNewDelete, m_Image);
    m_Image = ValidImageLayout(width, height, format) ? AllocateImagePixels(m_RowBytes, height) : nullptr;
}

// The new pixels are blitted from the current ones, so the old buffer is freed only afterwards. If
// the new layout is unusable, the blit does nothing and the image ends up empty.
void Image::ConvertImage(int width, int height, TextureFormat format, BlitMode mode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    const int rowBytes = GetRowBytesFromWidthAndFormat(width, format);
    uint8_t* pixels = ValidImageLayout(width, height, format) ? AllocateImagePixels(rowBytes, height) : nullptr;
    ImageReference converted(width, height, rowBytes, format, pixels);
    converted.BlitImage(*this, mode);
    TOLVA_FREE(kMemNewDelete, m_Image);
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = rowBytes;
    m_Image = pixels;
}

void Image::SetImage(const ImageReference& source, bool exactSize)
{
    // Copying an image onto itself is skipped, since ReformatImage could free the very pixels to
    // be read.
    if (source.GetImageData() == m_Image && m_Image != nullptr)
        return;
    ReformatImage(source.GetWidth(), source.GetHeight(), source.GetFormat(), exactSize);
    if (m_Image != nullptr && source.HasPixels())
        BlitImage(source, kBlitCopy);
}
