#pragma once

#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

// How texture coordinates outside an image are brought inside.
enum TextureWrapMode
{
    kTexWrapRepeat = 0,
    kTexWrapClamp  = 1,
};

// true for the formats an image may hold: 1-8, 13-21 and 23
bool     IsImageFormat(int format);
// bytes of one image (one mip level, face or slice) of that size and format
uint32_t CalculateImageSize(int width, int height, int format);
// CalculateImageSize with 24-bit formats counted as 32-bit (the staging copy of an upload)
uint32_t CalculateUploadImageSize(int width, int height, int format);
// 1 + the index of the highest set bit of the largest dimension; 0 when all are 0
int      CalculateMipMapCount3D(int width, int height, int depth);
// bytes of mipCount levels starting at width x height
uint32_t CalculateImageMipMapSize(int width, int height, int format, int mipCount);
uint32_t CalculateImageFullMipMapSize(int width, int height, int format);
// value modulo size in 0 .. size - 1; 0 when size is 0
int      RepeatInt(int value, int size);
// value clamped (kTexWrapClamp) or repeated (kTexWrapRepeat) into 0 .. size - 1
int      TextureWrap(int value, int size, int wrapMode);

// A non-owning view of pixels: rows of rowBytes bytes, row 0 first. The pointer is kept only
// for a positive size of an image format; a view without it is empty and every operation on it
// does nothing.
class ImageReference
{
public:
    enum BlitMode
    {
        kBlitCopy        = 0,   // the top-left overlap, converting the format, never scaled
        kBlitNearest     = 1,   // scaled with nearest-pixel sampling
        kBlitBilinear    = 2,   // scaled with bilinear filtering
        kBlitHighQuality = 3,   // scaled with a separable resampling filter
    };

    ImageReference() : m_Format(TextureFormat(0)), m_Width(0), m_Height(0), m_RowBytes(0), m_Image(nullptr) {}
    ImageReference(int width, int height, int rowBytes, TextureFormat format, void* image);

    TextureFormat GetFormat() const     { return m_Format; }
    int           GetWidth() const      { return m_Width; }
    int           GetHeight() const     { return m_Height; }
    int           GetRowBytes() const   { return m_RowBytes; }
    uint8_t*      GetImageData() const  { return m_Image; }
    // true when the view has pixels to read or write
    bool          HasPixels() const     { return m_Image != nullptr; }

    // a view of the sub-rectangle, its origin clamped into the image first
    ImageReference ClipImage(int x, int y, int width, int height) const;
    // reverses the order of the rows in place
    void           FlipImageY();
    // bit 0 of clearMode writes the colour channels, bit 1 the alpha channel
    void           ClearImage(const ColorRGBA32& color, int clearMode);
    // copies the source into this view; nothing for a mode outside 0..3
    void           BlitImage(const ImageReference& source, BlitMode mode = kBlitCopy);
    // copies the source unscaled with its first pixel at (x, y), clipped to this view
    void           BlitImageAt(const ImageReference& source, int x, int y);

    // pixel (x, y) as bytes r, g, b, a; the position must be inside
    ColorRGBA32    GetPixel(int x, int y) const;
    // writes pixel (x, y) in the view's format; the position must be inside
    void           SetPixel(int x, int y, const ColorRGBA32& color);

protected:
    TextureFormat m_Format;
    int           m_Width;
    int           m_Height;
    int           m_RowBytes;
    uint8_t*      m_Image;
};

// An image that owns its tightly packed pixel buffer (16 spare bytes behind the pixels).
class Image : public ImageReference
{
public:
    Image() {}
    Image(int width, int height, TextureFormat format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // changes size and format, keeping the buffer when the new pixels fit (exactly, with
    // exactSize); the content is undefined afterwards
    void ReformatImage(int width, int height, TextureFormat format, bool exactSize = false);
    // changes size and format, blitting the current content into the new layout
    void ConvertImage(int width, int height, TextureFormat format, BlitMode mode);
    // becomes a copy of the source
    void SetImage(const ImageReference& source, bool exactSize = false);
};
