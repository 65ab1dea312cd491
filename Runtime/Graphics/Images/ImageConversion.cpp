#include "Runtime/Graphics/Images/ImageConversion.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Compression/DXTCompression.h"
#include "Runtime/Graphics/Images/ImageDecoder.h"
#include "Runtime/Graphics/Images/PixelAccess.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>
#include <memory>

namespace
{
// The fallback image, rows from the bottom: a red question mark on white.
const char* const kQuestionMark[8] = {
    "...XX...",
    "...XX...",
    "........",
    "...XX...",
    "....XX..",
    ".XX..XX.",
    ".XX..XX.",
    "..XXXX..",
};

bool IsDXTFormat(TextureFormat format)
{
    return format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
}

bool LoadFallbackImage(Texture2D& texture)
{
    if (!texture.InitTexture(8, 8, kTexFormatRGB24, 0))
        return false;
    uint8_t* pixels = texture.GetWritableImageData();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            uint8_t* pixel = pixels + (y * 8 + x) * 3;
            const bool mark = kQuestionMark[y][x] == 'X';
            pixel[0] = 255;
            pixel[1] = pixel[2] = mark ? 0 : 255;
        }
    return true;
}

// Compresses level 0 of the RGBA32 chain into the texture and, with mips, every further level
// of the chain built from it.
void CompressIntoTexture(Texture2D& texture, uint8_t* rgba, bool highQuality)
{
    const int width = texture.GetDataWidth(), height = texture.GetDataHeight();
    const TextureFormat format = texture.GetTextureFormat();
    const bool alpha = format == kTexFormatDXT5;
    uint8_t* blocks = texture.GetWritableImageData();
    CompressImageDXT(width, height, rgba, blocks, alpha, highQuality);
    if (!texture.HasMipMap())
        return;
    CreateMipMap(rgba, width, height, 1, kTexFormatRGBA32);
    for (int level = 1; level < texture.CountDataMipmaps(); ++level)
        CompressImageDXT(std::max(width >> level, 1), std::max(height >> level, 1),
                         rgba + CalculateImageMipMapSize(width, height, kTexFormatRGBA32, level),
                         blocks + CalculateImageMipMapSize(width, height, format, level), alpha, highQuality);
}

// Decodes with the decoder into the texture; false when the decode fails or the texture cannot
// take the image.
bool Decode(Texture2D& texture, ImageDecoder& decoder, const uint8_t* data, size_t size, TextureFormat defaultFormat, int compressMode,
            bool& reinitialiseFailed)
{
    const bool compress = compressMode != kImageKeepUncompressed;
    decoder.SetSource(data, size);
    if (decoder.HasError())
        return false;
    const int width = decoder.GetWidth(), height = decoder.GetHeight();
    const TextureFormat target = compress ? kTexFormatDXT5 : defaultFormat;
    if (width != texture.GetDataWidth() || height != texture.GetDataHeight() || target != texture.GetTextureFormat()
        || texture.GetSharedData() == nullptr)
    {
        const int flags = Texture2D::kNoInitializeFlag | (texture.HasMipMap() ? Texture2D::kMipmapFlag : 0);
        if (!texture.InitTexture(width, height, target, flags, 1, -1, 0))
        {
            reinitialiseFailed = true;
            return false;
        }
    }
    if (!compress)
    {
        ImageReference level0;
        if (!texture.GetWriteImageReference(&level0, 0, 0))
            return false;
        decoder.Decode(level0.GetImageData(), level0.GetRowBytes(), true, defaultFormat);
        return !decoder.HasError();
    }
    // width + 3 and height + 3 must not wrap and width * height * 16 must fit in 31 bits
    if (uint64_t(width) * uint64_t(height) >= (uint64_t(1) << 27))
    {
        reinitialiseFailed = true;
        return false;
    }
    const size_t bytes = texture.HasMipMap() ? CalculateImageFullMipMapSize(width, height, kTexFormatRGBA32)
                                             : CalculateImageSize(width, height, kTexFormatRGBA32);
    std::unique_ptr<uint8_t[]> rgba(new (std::nothrow) uint8_t[bytes]);
    if (rgba == nullptr)
        return false;
    decoder.Decode(rgba.get(), width * 4, true, kTexFormatRGBA32);
    if (decoder.HasError())
        return false;
    CompressIntoTexture(texture, rgba.get(), compressMode == kImageCompressDXT5HighQuality);
    return true;
}

enum LoadResult
{
    kLoadFailed,        // the texture could not take the image nor the question mark
    kLoadedFallback,    // the data could not be decoded: the texture holds the question mark
    kLoadedImage,
};

LoadResult LoadImageOrFallback(Texture2D& texture, const uint8_t* data, size_t size, int compressMode, bool markNonReadable)
{
    if (!GetGraphicsCaps().hasS3TCCompression)
        compressMode = kImageKeepUncompressed;
    texture.UnshareTextureData();
    bool decoded = false, reinitialiseFailed = false;
    if (data != nullptr && size != 0 && data[0] == 0xFF)
    {
        JpegImageDecoder decoder;
        decoded = Decode(texture, decoder, data, size, kTexFormatRGB24, compressMode, reinitialiseFailed);
    }
    else if (data != nullptr && size != 0 && data[0] == 0x89)
    {
        PngImageDecoder decoder;
        decoded = Decode(texture, decoder, data, size, kTexFormatARGB32, compressMode, reinitialiseFailed);
    }
    if (reinitialiseFailed)
        return kLoadFailed;
    if (!decoded)
    {
        ErrorStringObject("The image data could not be decoded: it is not a complete PNG or JPEG file", texture.GetInstanceID());
        return LoadFallbackImage(texture) ? kLoadedFallback : kLoadFailed;
    }
    if (markNonReadable)
        texture.SetIsReadable(false);
    return kLoadedImage;
}
}

bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, int compressMode, bool markNonReadable)
{
    // The question mark shows in place of the image, but the caller learns that it failed.
    return LoadImageOrFallback(texture, data, size, compressMode, markNonReadable) == kLoadedImage;
}

bool LoadImageIntoTextureAndUpload(Texture2D& texture, const uint8_t* data, size_t size, int compressMode, bool markNonReadable)
{
    const LoadResult result = LoadImageOrFallback(texture, data, size, compressMode, markNonReadable);
    if (result == kLoadFailed)
        return false;
    // The question mark is uploaded too, so that the texture shows it at once.
    if (IsDXTFormat(texture.GetTextureFormat()))
        texture.UpdateImageDataDontTouchMipmap();
    else
        texture.UpdateImageData();
    return result == kLoadedImage;
}

Texture2D* CreateTextureFromImageData(const uint8_t* data, size_t size, bool markNonReadable)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    const int compressMode = IsDXTFormat(texture->GetTextureFormat()) ? kImageCompressDXT5HighQuality : kImageKeepUncompressed;
    if (!LoadImageIntoTexture(*texture, data, size, compressMode, markNonReadable))
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    // awakening uploads it; a new texture has no mips to rebuild
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return texture;
}
