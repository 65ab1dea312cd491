/*
 * Reads, writes, resizes, encodes and compresses the pixel data a texture keeps in m_TexData. Most
 * calls first check that data exists and that the image and mip level are in range, then hand an
 * address or an ImageReference to shared pixel routines; failures are mostly logged and answered
 * with white, false or no change. Readers use GetImageData, while writers go through
 * GetWriteImageReference or GetWritableImageData. Pixel writes don't upload by themselves: Apply
 * does that, with or without rebuilding mipmaps, and Compress uploads its own result. InitTexture
 * replaces the data, so values needed afterwards are saved first.
 */
#include "Runtime/Graphics/Textures/Texture2D.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Compression/DXTCompression.h"
#include "Runtime/Graphics/Images/ImageEncoding.h"
#include "Runtime/Graphics/Images/PixelAccess.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const char* const kUnsupportedFormat = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
// Answer of the single-pixel readers when they fail. A caller can't tell it from a pixel that
// really is white, so the log is the only sign of failure.
const ColorRGBAf kWhitePixel(1.0f, 1.0f, 1.0f, 1.0f);
}

bool Texture2D::CheckHasPixelData() const
{
    // Success guarantees a non-null m_TexData, a non-null buffer and sides above zero, and the
    // callers below dereference on the strength of that.
    if (m_TexData != nullptr && m_TexData->data != nullptr && m_TexData->width > 0 && m_TexData->height > 0)
        return true;
    TolvaStr message;
    // The causes are tried from most to least specific. A 0x4 texture is called degenerate even if
    // it is also unreadable, and the import settings are mentioned only when the readable flag is
    // really off.
    if (m_TexData != nullptr && (m_TexData->width == 0 || m_TexData->height == 0))
        message = Format("Texture '%s' is degenerate (dimensions %dx%d)", GetName(), m_TexData->width, m_TexData->height);
    else if (m_IsReadable)
        message = Format("Texture '%s' has no data", GetName());
    else
        message = Format("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture "
                         "readable in the Texture Import Settings.", GetName());
    // Logged once because pixel calls tend to run in loops, where one bad texture would otherwise
    // repeat the message for each pixel.
    LogStringOnce(message, kLogModeError, GetInstanceID());
    return false;
}

ColorRGBAf Texture2D::GetPixel(int image, int x, int y) const
{
    if (!CheckHasPixelData())
        return kWhitePixel;
    if (image < 0 || image >= m_TexData->imageCount)
    {
        ErrorStringObject(Format("GetPixel called on an undefined image (valid values are 0 - %d", m_TexData->imageCount - 1).c_str(), GetInstanceID());
        return kWhitePixel;
    }
    // Reads mip level 0, since the full width and height are passed with the start of the image.
    // Coordinates aren't tested here; they go on together with the wrap mode.
    return GetImagePixel<ColorRGBAf>(GetImageData(image), m_TexData->width, m_TexData->height, m_TexData->format,
                                     m_TextureSettings.m_WrapMode, x, y);
}

void Texture2D::SetPixel(int image, int x, int y, const ColorRGBAf& color)
{
    if (!CheckHasPixelData())
        return;
    if (image < 0 || image >= m_TexData->imageCount)
    {
        ErrorStringObject(Format("SetPixel called on an undefined image (valid values are 0 - %d", m_TexData->imageCount - 1).c_str(), GetInstanceID());
        return;
    }
    ImageReference level;
    // The cause is sorted out only after the reference was refused: a compressed format gets the
    // list of usable formats, anything else the general message.
    if (!GetWriteImageReference(&level, image, 0))
    {
        ErrorStringObject(IsAnyCompressedTextureFormat(m_TexData->format) ? kUnsupportedFormat : "Unable to retrieve image reference",
                          GetInstanceID());
        return;
    }
    SetImagePixel(level, x, y, m_TextureSettings.m_WrapMode, color);
}

ColorRGBAf Texture2D::GetPixelBilinear(int image, float u, float v) const
{
    if (!CheckHasPixelData())
        return kWhitePixel;
    if (image < 0 || image >= m_TexData->imageCount)
    {
        ErrorStringObject(Format("GetPixelBilinear called on an undefined image (valid values are 0 - %d", m_TexData->imageCount - 1).c_str(),
                          GetInstanceID());
        return kWhitePixel;
    }
    return GetImagePixelBilinear(GetImageData(image), m_TexData->width, m_TexData->height, m_TexData->format, m_TextureSettings.m_WrapMode,
                                 u, v);
}

bool Texture2D::CheckBlockAccess(const char* what, int mipLevel, int image) const
{
    // Must come first, because the two range tests below read m_TexData. With 5 levels and one
    // image, levels 0 to 4 and image 0 pass.
    if (!CheckHasPixelData())
        return false;
    if (mipLevel < 0 || mipLevel >= m_TexData->mipCount)
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    if (image < 0 || image >= m_TexData->imageCount)
    {
        ErrorStringObject(Format("%s called on an undefined image (valid values are 0 - %d", what, m_TexData->imageCount - 1).c_str(),
                          GetInstanceID());
        return false;
    }
    return true;
}

// Common body of the two GetPixels overloads, which differ in colour type alone. No count is
// passed, so colors must have room for width times height elements.
template<class Color>
bool Texture2D::GetPixelBlock(int x, int y, int width, int height, int mipLevel, Color* colors, int image) const
{
    if (!CheckBlockAccess("GetPixels", mipLevel, image))
        return false;
    // An empty block counts as success, but only after the access check, so a wrong mip level
    // still fails.
    if (width == 0 || height == 0)
        return true;
    // GetImageData already points at the start of the image, so only the distance from its level 0
    // to the wanted level is added. Sides are halved per level but stay at least 1: at level 2 an
    // 8x2 texture is 2x1, not 2x0.
    return GetImagePixelBlock<Color>(GetImageData(image) + (GetMipOffset(image, mipLevel) - GetMipOffset(image, 0)),
                                     std::max(m_TexData->width >> mipLevel, 1), std::max(m_TexData->height >> mipLevel, 1),
                                     m_TexData->format, x, y, width, height, colors);
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* colors, int image) const
{
    return GetPixelBlock(x, y, width, height, mipLevel, colors, image);
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBA32* colors, int image) const
{
    return GetPixelBlock(x, y, width, height, mipLevel, colors, image);
}

void Texture2D::SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors, int mipLevel, int image)
{
    // An empty block returns before the access check, so unlike reading it logs nothing even for a
    // wrong mip level.
    if (width == 0 || height == 0 || !CheckBlockAccess("SetPixels", mipLevel, image))
        return;
    uint8_t* data = GetWritableImageData(image);
    if (data == nullptr)
        return;
    // Only the chosen level is written; the others keep their contents. colorCount goes along so
    // that the block can be compared with the colours supplied.
    SetImagePixelBlock(data + (GetMipOffset(image, mipLevel) - GetMipOffset(image, 0)), std::max(m_TexData->width >> mipLevel, 1),
                       std::max(m_TexData->height >> mipLevel, 1), m_TexData->format, x, y, width, height, colorCount, colors);
}

namespace
{
const int kMetalRenderer = 16;

// Five formats are accepted on every renderer, while Alpha8 depends on the renderer in use.
bool CanReadPixelsInto(TextureFormat format, int renderer)
{
    if (format == kTexFormatARGB32 || format == kTexFormatRGB24 || format == kTexFormatARGBFloat || format == kTexFormatRGBAHalf
        || format == kTexFormatRGBAFloat)
        return true;
    return format == kTexFormatAlpha8
           && (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kMetalRenderer);
}
}

void Texture2D::ReadPixels(int image, int left, int bottom, int width, int height, int destX, int destY, bool flip, bool recalculateMipMaps)
{
    if (destX < 0 || destY < 0 || destX >= GetDataWidth() || destY >= GetDataHeight())
    {
        ErrorStringObject("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorStringObject(width < 0 ? "Negative read pixels rectangle width" : "Negative read pixels rectangle height", GetInstanceID());
        return;
    }
    // Without a device there is nothing to read from, so the call ends quietly. This must precede
    // GetGfxDevice.
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const RenderSurfaceHandle target = device.GetActiveRenderColorSurface(0);
    if (!device.IsInsideFrame() && target.IsValid() && target.object->backBuffer)
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.", GetInstanceID());
    if (m_TexData == nullptr || image < 0 || image >= m_TexData->imageCount)
    {
        const int imageCount = m_TexData != nullptr ? m_TexData->imageCount : 0;
        ErrorStringObject(Format("ReadPixels called on undefined image %d (valid values are 0 - %d", image, imageCount - 1).c_str(), GetInstanceID());
        return;
    }
    if (!CanReadPixelsInto(m_TexData->format, device.GetRenderer()))
    {
        ErrorStringObject("Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf", GetInstanceID());
        return;
    }
    ImageReference level;
    if (!GetWriteImageReference(&level, image, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    // A source that starts outside the target loses the outside part: left -10 with width 50
    // becomes left 0 with width 40. The width may drop to zero or below here, which the test after
    // the next clipping catches.
    if (left < 0)
    {
        width += left;
        left = 0;
    }
    if (bottom < 0)
    {
        height += bottom;
        bottom = 0;
    }
    // The rectangle is also cut to the room right of destX and beyond destY: 100 columns at destX
    // 30 in a 64 wide texture become 34. This must be done before the readback, which writes
    // directly into the level.
    width = std::min(width, level.GetWidth() - destX);
    height = std::min(height, level.GetHeight() - destY);
    if (width <= 0 || height <= 0)
        return;
    device.ReadbackImage(level, left, bottom, width, height, destX, destY);
    // Just the rectangle that was written is mirrored, in place, so pixels around it stay
    // untouched.
    if (flip)
        level.ClipImage(destX, destY, width, height).FlipImageY();
    if (recalculateMipMaps && HasMipMap())
        RebuildMipMap();
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    // The flags change before the update calls below, so those already run with the texture marked
    // as unreadable and unreloadable.
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    // Mipmaps aren't regenerated for a compressed format, even when asked for; its stored levels
    // are uploaded as they are.
    if (updateMipmaps && !IsAnyCompressedTextureFormat(GetTextureFormat()))
        UpdateImageData();
    else
        UpdateImageDataDontTouchMipmap();
}

namespace
{
// Shared path of both encoders: takes level 0 of image 0 and lets the functor write the file
// bytes. Each way to fail logs its own message. The functor is called before this returns, so the
// lambdas below may capture their arguments by reference.
template<class Encode>
bool EncodeTexture(Texture2D& texture, const char* what, Encode encode)
{
    if (IsAnyCompressedTextureFormat(texture.GetTextureFormat()))
    {
        ErrorStringObject(kUnsupportedFormat, texture.GetInstanceID());
        return false;
    }
    ImageReference image;
    if (!texture.GetWriteImageReference(&image, 0, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", texture.GetInstanceID());
        return false;
    }
    if (!encode(image))
    {
        ErrorStringObject(Format("Failed to encode to %s", what).c_str(), texture.GetInstanceID());
        return false;
    }
    return true;
}
}

bool Texture2D::EncodeToPNG(dynamic_array<uint8_t>& bytes)
{
    return EncodeTexture(*this, "PNG", [&](const ImageReference& image) { return EncodeImageToPNG(image, bytes); });
}

bool Texture2D::EncodeToJPG(dynamic_array<uint8_t>& bytes, int quality)
{
    return EncodeTexture(*this, "JPG", [&](const ImageReference& image) { return EncodeImageToJPG(image, bytes, quality); });
}

void Texture2D::SetPixels32(int mipLevel, const ColorRGBA32* colors, int count)
{
    ImageReference level;
    // The reference is used just to learn the level's size; the block overload obtains its own
    // writable one. A count that differs in either direction is refused, not only one that is too
    // small.
    if (m_TexData == nullptr || !GetImageReferenceInternal(&level, 0, mipLevel) || count != level.GetWidth() * level.GetHeight())
        return;
    SetPixels32(0, 0, level.GetWidth(), level.GetHeight(), mipLevel, colors);
}

void Texture2D::SetPixels32(int x, int y, int width, int height, int mipLevel, const ColorRGBA32* colors)
{
    ImageReference level;
    // Nothing is clipped: a block that sticks out is dropped whole and silently. At x 6 a width of
    // 4 ends at 10, which an 8 wide level refuses.
    if (width <= 0 || height <= 0 || !GetWriteImageReference(&level, 0, mipLevel) || x < 0 || y < 0 || x + width > level.GetWidth()
        || y + height > level.GetHeight())
        return;
    // Wraps the caller's colours without copying them, at 4 bytes per pixel and no padding between
    // rows. The const_cast is needed because ImageReference takes writable memory, though here it
    // serves as the source of the blit.
    ImageReference source(width, height, width * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors));
    level.ClipImage(x, y, width, height).BlitImage(source, ImageReference::kBlitCopy);
}

bool Texture2D::LoadRawTextureData(const void* data, size_t size)
{
    if (m_TexData == nullptr || (data == nullptr && size != 0))
        return false;
    if (IsCompressedCrunchTextureFormat(m_TexData->format))
    {
        // Crunched data has no size that follows from its dimensions, so the storage is made anew
        // to fit the incoming bytes. The properties are copied out first because
        // ReleaseTextureData gives up the object they are read from.
        const int width = m_TexData->width, height = m_TexData->height, mipCount = m_TexData->mipCount;
        const TextureFormat format = m_TexData->format;
        ReleaseTextureData();
        m_TexData = SharedTextureData::Create(width, height, format, uint32_t(size), 1, mipCount, true, false);
        if (m_TexData == nullptr)
            return false;
    }
    // Too few bytes leave the pixels unchanged. Surplus bytes are ignored: for an image of 64
    // bytes, an input of 100 has its first 64 copied.
    if (size < m_TexData->imageSize || m_TexData->data == nullptr)
        return false;
    if (m_TexData->imageSize != 0)
        std::memcpy(GetWritableImageData(), data, m_TexData->imageSize);
    return true;
}

bool Texture2D::Resize(int width, int height)
{
    return ResizeWithFormat(width, height, GetTextureFormat(), HasMipMap());
}

bool Texture2D::ResizeWithFormat(int width, int height, TextureFormat format, bool mipmapped)
{
    if (!m_IsReadable)
    {
        ErrorStringObject("Texture is not readable.", GetInstanceID());
        return false;
    }
    // The target format is what counts, so a compressed texture can be resized only by naming an
    // uncompressed format. No old pixels are carried over here.
    if (IsAnyCompressedTextureFormat(format))
    {
        ErrorStringObject("Can't resize to a compressed texture format", GetInstanceID());
        return false;
    }
    return InitTexture(width, height, format, mipmapped ? kMipmapFlag : 0, 1, -1, 0);
}

void Texture2D::Compress(bool highQuality)
{
    if (!m_IsReadable)
    {
        ErrorStringObject(Format("Texture '%s' is not readable, Compress will not work. You can make the texture readable in the Texture "
                                 "Import Settings.", GetName()).c_str(), GetInstanceID());
        return;
    }
    // Missing hardware support and an already compressed texture are not errors: the texture
    // simply keeps its format.
    if (!GetGraphicsCaps().hasS3TCCompression || IsAnyCompressedTextureFormat(GetTextureFormat()))
        return;
    if (m_TexData == nullptr || m_TexData->data == nullptr)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return;
    }
    const int width = m_TexData->width, height = m_TexData->height, levels = m_TexData->mipCount;
    const bool mipmapped = HasMipMap();
    // Holds a full RGBA32 copy of all levels, needed because InitTexture below replaces the data
    // being compressed. CalculateImageMipMapSize gives the bytes of the first so many levels, so
    // it serves as total and as offset: for 4x4 the levels start at 0, 64 and 80, and 84 bytes are
    // needed.
    std::vector<uint8_t> rgba(CalculateImageMipMapSize(width, height, kTexFormatRGBA32, levels));
    for (int level = 0; level < levels; ++level)
    {
        const int w = std::max(width >> level, 1), h = std::max(height >> level, 1);
        ImageReference target(w, h, w * 4, kTexFormatRGBA32, rgba.data() + CalculateImageMipMapSize(width, height, kTexFormatRGBA32, level));
        ImageReference source;
        GetImageReferenceInternal(&source, 0, level);
        target.BlitImage(source, ImageReference::kBlitCopy);
    }
    // Chosen while the old format is still in place, since InitTexture overwrites it. Formats with
    // alpha become DXT5, the others DXT1.
    const TextureFormat target = HasAlphaTextureFormat(GetTextureFormat()) ? kTexFormatDXT5 : kTexFormatDXT1;
    if (!InitTexture(width, height, target, mipmapped ? kMipmapFlag : 0, 1, -1, 0))
    {
        ErrorStringObject("Unable to create destination texture", GetInstanceID());
        return;
    }
    uint8_t* blocks = GetWritableImageData();
    // The new texture may have a different number of levels, so the smaller count keeps both the
    // RGBA copy and the block storage within bounds.
    for (int level = 0; level < std::min(levels, m_TexData->mipCount); ++level)
        CompressImageDXT(std::max(width >> level, 1), std::max(height >> level, 1),
                         rgba.data() + CalculateImageMipMapSize(width, height, kTexFormatRGBA32, level),
                         blocks + CalculateImageMipMapSize(width, height, target, level), target == kTexFormatDXT5, highQuality);
    // Every level copied above was compressed from its own pixels, so the upload must not try to
    // rebuild the mipmaps.
    UpdateImageDataDontTouchMipmap();
}
