/*
 * Decodes PNG or JPEG bytes straight into the top level of a texture the caller supplies. The
 * image's size is read and checked before the texture is allocated, then the pixels are decoded in
 * place and the smaller levels are built from them. A failure in the pixel data comes after
 * allocation, so a false return can leave the texture sized but not properly filled.
 */
#include "Tools/PlayerDataFolder/Builder/DecodedTextures.h"

#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/Images/ImageDecoder.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

#include <memory>

namespace GameBuilder
{
bool DecodeImageTexture(const std::string& name, const std::string& bytes, bool png, bool mipMaps, Texture2D& texture, std::string& error)
{
    std::unique_ptr<ImageDecoder> decoder;
    if (png)
        decoder.reset(new PngImageDecoder());
    else
        decoder.reset(new JpegImageDecoder());
    const TextureFormat format = png ? kTexFormatRGBA32 : kTexFormatRGB24;
    const char* kindName = png ? "PNG" : "JPEG";
    decoder->SetSource(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (decoder->HasError() || decoder->GetWidth() <= 0 || decoder->GetHeight() <= 0)
    {
        error = name + ": not a readable " + kindName + " image";
        return false;
    }
    if (decoder->GetWidth() > Texture2D::kMaxTextureSide || decoder->GetHeight() > Texture2D::kMaxTextureSide)
    {
        error = name + ": the image is larger than " + std::to_string(int(Texture2D::kMaxTextureSide)) + " pixels on a side";
        return false;
    }
    // The initial fill is skipped because Decode writes level 0 itself.
    const int flags = Texture2D::kNoInitializeFlag | (mipMaps ? Texture2D::kMipmapFlag : 0);
    ImageReference level0;
    if (!texture.InitTexture(decoder->GetWidth(), decoder->GetHeight(), format, flags) || !texture.GetWriteImageReference(&level0, 0, 0))
    {
        error = name + ": no texture of its size can be made";
        return false;
    }
    decoder->Decode(level0.GetImageData(), level0.GetRowBytes(), true, format);
    // The earlier check came before the pixels were decoded, so a file cut short shows up here.
    if (decoder->HasError())
    {
        error = name + ": not a readable " + kindName + " image (its data ends early or is damaged)";
        return false;
    }
    // Must follow the decode, since the smaller levels are computed from level 0.
    if (mipMaps)
        texture.RebuildMipMap();
    return true;
}
}
