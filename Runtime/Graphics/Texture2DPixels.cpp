/*
 * Gives scripts and engine code per-pixel access to a texture's CPU copy, plus the upload of
 * changes and the encoding to PNG or JPG. Reads and writes of single pixels first pass
 * CheckHasPixelData, which logs why there is nothing to access. Writes change only the CPU pixels
 * of mip level 0 until Apply pushes them on. Both encoders share one template that obtains level 0
 * of image 0 and differ only in the function they pass to it.
 */
#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/PixelAccess.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
const char* const kUnsupportedFormat = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);
}

bool Texture2D::CheckHasPixelData() const
{
    if (m_TexData != nullptr && m_TexData->data != nullptr && m_TexData->width > 0 && m_TexData->height > 0)
        return true;
    TolvaStr message;
    // The most specific cause is tested first: a data block with a zero side, then a readable
    // texture without data, and last a texture whose pixels are withheld from scripts.
    if (m_TexData != nullptr && (m_TexData->width == 0 || m_TexData->height == 0))
        message = Format("Texture '%s' is degenerate (dimensions %dx%d)", GetName(), m_TexData->width, m_TexData->height);
    else if (m_IsReadable)
        message = Format("Texture '%s' has no data", GetName());
    else
        message = Format("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture "
                         "readable in the Texture Import Settings.", GetName());
    // Logged once, since a script looping over pixels would otherwise repeat the same message for
    // each one.
    LogStringOnce(message, kLogModeError, GetInstanceID());
    return false;
}

ColorRGBAf Texture2D::GetPixel(int image, int x, int y) const
{
    if (!CheckHasPixelData())
        return kWhite;
    // The pixel data was checked above, so m_TexData can be read here. With imageCount 1 only
    // image 0 is valid; other values log an error and give white, the same answer as for missing
    // data.
    if (image < 0 || image >= m_TexData->imageCount)
    {
        ErrorStringObject(Format("GetPixel called on an undefined image (valid values are 0 - %d", m_TexData->imageCount - 1).c_str(), GetInstanceID());
        return kWhite;
    }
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
    // Fails for block formats, which have no address for a single pixel. The message then tells
    // that case from other failures.
    if (!GetWriteImageReference(&level, image, 0))
    {
        ErrorStringObject(IsAnyCompressedTextureFormat(m_TexData->format) ? kUnsupportedFormat : "Unable to retrieve image reference",
                          GetInstanceID());
        return;
    }
    SetImagePixel(level, x, y, m_TextureSettings.m_WrapMode, color);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    // The flag is cleared before the update because the upload may consult it to decide whether
    // the CPU copy is kept, as Cubemap::UploadTexture does.
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    // Mip levels cannot be rebuilt from compressed blocks, so such a texture takes the second path
    // even when updateMipmaps is true. GetTextureFormat also works without a data block.
    if (updateMipmaps && !IsAnyCompressedTextureFormat(GetTextureFormat()))
        UpdateImageData();
    else
        UpdateImageDataDontTouchMipmap();
}

namespace
{
// The callable receives the view of the image and answers whether it succeeded; the name in what
// serves the error text only. Each failure logs its own message and gives false, which the
// bindings turn into a null array.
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
