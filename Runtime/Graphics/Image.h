#pragma once

#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

// How BlitImage maps the source onto the destination.
enum BlitMode
{
    kImageBlitCopy     = 0,   // pixel for pixel; the overlap of two different sizes
    kImageBlitBilinear = 2,   // the source resampled to the destination's size
};

// A non-owning view of pixels: rows of rowBytes bytes, row 0 first.
class ImageReference
{
public:
    ImageReference() : m_Format(kTexFormatNone), m_Width(0), m_Height(0), m_RowBytes(0), m_Image(nullptr) {}
    ImageReference(int width, int height, int rowBytes, TextureFormat format, void* image)
        : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes), m_Image(static_cast<uint8_t*>(image)) {}

    TextureFormat GetFormat() const     { return m_Format; }
    int           GetWidth() const      { return m_Width; }
    int           GetHeight() const     { return m_Height; }
    int           GetRowBytes() const   { return m_RowBytes; }
    uint8_t*      GetImageData() const  { return m_Image; }
    // true when the view has pixels of a pixel format to read or write
    bool          HasPixels() const     { return m_Image != nullptr && m_Width > 0 && m_Height > 0 && IsPixelTextureFormat(m_Format); }

    // a view of the sub-rectangle clamped to the image's bounds (empty when outside)
    ImageReference ClipImage(int x, int y, int width, int height) const;
    // copies the source into this view, converting the format; nothing when either has no pixels
    void           BlitImage(const ImageReference& source, BlitMode mode);

    // pixel (x, y) as bytes r, g, b, a; the view must have pixels and the position be inside
    ColorRGBA32    GetPixel(int x, int y) const;
    // writes pixel (x, y) in the view's format
    void           SetPixel(int x, int y, const ColorRGBA32& color);

protected:
    TextureFormat m_Format;
    int           m_Width;
    int           m_Height;
    int           m_RowBytes;
    uint8_t*      m_Image;
};

// An image that owns its tightly packed pixel buffer (label Texture).
class Image : public ImageReference
{
public:
    Image() {}
    Image(int width, int height, TextureFormat format) { ReformatImage(width, height, format, 0); }
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // changes size and format, reallocating only when the buffer must grow; contents undefined;
    // false (and an empty image) when out of memory. No flags are defined yet.
    bool ReformatImage(int width, int height, TextureFormat format, int flags);

private:
    size_t m_Capacity = 0;
};

// Decodes one mip level of DXT1 or DXT5 blocks into an RGBA32 view of the same size; false for
// other formats.
bool DecompressImageBlocks(const uint8_t* blocks, int width, int height, int format, ImageReference& destination);
