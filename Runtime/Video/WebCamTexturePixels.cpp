/*
 * Serves the scripts' pixel reads straight from the texture's image buffer. Each read first passes
 * IsReadable, which logs why it refuses, and then hands the buffer with its size and format to the
 * shared image code. A readable texture that has no buffer yet fails without a message.
 */
#include "Runtime/Video/WebCamTexture.h"

#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/Images/PixelAccess.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The 32-bit colour layout of the scripts' Color32 arrays.
const int kColor32Format = 4;

// Capturing is tested first, so a stopped texture reports that it is not running, whatever its
// buffer setting.
bool IsReadable(const WebCamTexture& texture)
{
    if (!texture.IsCapturing())
    {
        ErrorString("Cannot get pixels when webcam is not running");
        return false;
    }
    if (!texture.UsesImageBuffer())
    {
        ErrorString("Cannot get pixels when webcam is non-readable");
        return false;
    }
    return true;
}
}

ColorRGBAf WebCamTexture::GetPixel(int x, int y) const
{
    const uint8_t* buffer = reinterpret_cast<const uint8_t*>(GetImageBuffer());
    // IsReadable stands on the left so that its error is logged even when the buffer is null.
    if (!IsReadable(*this) || buffer == nullptr)
        return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    return GetImagePixel<ColorRGBAf>(buffer, GetDataWidth(), GetDataHeight(), GetBufferTextureFormat(), GetSettings().m_WrapMode, x, y);
}

bool WebCamTexture::GetPixels(int x, int y, int width, int height, ColorRGBAf* out) const
{
    const uint8_t* buffer = reinterpret_cast<const uint8_t*>(GetImageBuffer());
    if (!IsReadable(*this) || buffer == nullptr)
        return false;
    // An empty block counts as a success and leaves out untouched, but only once the texture has
    // proved readable.
    if (width <= 0 || height <= 0)
        return true;
    return GetImagePixelBlock<ColorRGBAf>(buffer, GetDataWidth(), GetDataHeight(), GetBufferTextureFormat(), x, y, width, height, out);
}

bool WebCamTexture::GetPixels32(ColorRGBA32* out, size_t count) const
{
    if (!IsReadable(*this))
        return false;
    const int width = GetDataWidth();
    const int height = GetDataHeight();
    // Worked out in 64 bits, so large sizes do not overflow. A 2 x 2 texture needs 16 bytes: a
    // count of 3 offers 12 and is refused, while 4 is enough.
    const int64_t needed = int64_t(GetRowBytesFromWidthAndFormat(width, kColor32Format)) * height;
    if (int64_t(count) * 4 < needed)
    {
        ErrorString("Buffer is too small to get image data");
        return false;
    }
    if (GetImageBuffer() == nullptr)
        return false;
    const int format = GetBufferTextureFormat();
    ImageReference source(width, height, GetRowBytesFromWidthAndFormat(width, format), TextureFormat(format), GetImageBuffer());
    // Wraps the caller's array without a copy of its own, so the blit writes straight into out.
    // Both images have the same size, which leaves only the format to convert.
    ImageReference destination(width, height, GetRowBytesFromWidthAndFormat(width, kColor32Format), TextureFormat(kColor32Format), out);
    destination.BlitImage(source, ImageReference::kBlitCopy);
    return true;
}
