/*
 * Each call that changes or deletes a texture goes through two members in a fixed order: m_Binding
 * drops the texture ID, then m_Textures does the work. The pointer query only reads m_Textures and
 * leaves the bindings alone.
 */
#include "Runtime/GfxDevice/d3d12/D3D12GfxDevice.h"

// A texture that changes is first forgotten by the bindings that sample it.

void D3D12GfxDevice::UploadTexture2D(TextureID textureID, TextureDimension dim, const uint8_t* data, int dataSize, int width, int height,
                                     int textureFormat, int mipCount, uint32_t uploadFlags, int, int colorSpace)
{
    m_Binding.UnbindTexture(textureID);
    m_Textures.UploadTexture2D(textureID, dim, data, dataSize, width, height, textureFormat, mipCount, uploadFlags, colorSpace);
}

// faceDataSize covers one face with its whole mip chain, not just the top level. A 4 x 4 RGBA32
// face of three levels takes 64 + 16 + 4 = 84 bytes, and six faces follow one another in data.
void D3D12GfxDevice::UploadTextureCube(TextureID textureID, const uint8_t* data, int dataSize, int faceDataSize, int size, int textureFormat,
                                       int mipCount, uint32_t uploadFlags, int colorSpace)
{
    m_Binding.UnbindTexture(textureID);
    m_Textures.UploadTextureCube(textureID, data, dataSize, faceDataSize, size, textureFormat, mipCount, uploadFlags, colorSpace);
}

void D3D12GfxDevice::UploadTexture3D(TextureID textureID, const uint8_t* data, int dataSize, int width, int height, int depth, int textureFormat,
                                     int mipCount, uint32_t uploadFlags)
{
    m_Binding.UnbindTexture(textureID);
    m_Textures.UploadTexture3D(textureID, data, dataSize, width, height, depth, textureFormat, mipCount, uploadFlags);
}

void D3D12GfxDevice::UploadTextureSubData2D(TextureID textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width, int height,
                                            int textureFormat, int colorSpace)
{
    m_Binding.UnbindTexture(textureID);
    m_Textures.UploadTextureSubData2D(textureID, data, dataSize, mipLevel, x, y, width, height, textureFormat, colorSpace);
}

// The dimension and the unnamed int are ignored. The shadow sampling mode is passed on because it
// decides whether a shadow map's sampler compares.
void D3D12GfxDevice::SetTextureParams(TextureID textureID, TextureDimension, int filter, int wrap, int anisoLevel, float mipBias, bool hasMipMap,
                                      int, int shadowSamplingMode)
{
    m_Binding.UnbindTexture(textureID);
    m_Textures.SetTextureParams(textureID, filter, wrap, anisoLevel, mipBias, hasMipMap, shadowSamplingMode);
}

void D3D12GfxDevice::DeleteTexture(TextureID textureID)
{
    m_Binding.UnbindTexture(textureID);
    // Deletion also clears random write use, which the upload paths leave in place.
    m_Binding.ForgetRandomWriteTexture(textureID);
    m_Textures.DeleteTexture(textureID);
}

intptr_t D3D12GfxDevice::GetNativeTexturePointer(TextureID textureID)
{
    // An unknown ID gives 0. The pointer is lent without an added reference.
    const D3D12Texture* texture = m_Textures.GetTexture(textureID);
    return texture != nullptr ? reinterpret_cast<intptr_t>(texture->resource) : 0;
}
