/*
 * Forwards the device's texture calls to m_Textures and records, per shader stage and slot, the
 * texture identifier last bound there, with -1 for an empty slot. SetTextures reads that record to
 * skip bindings already in place and updates it after each one that succeeds. Calls that may
 * replace, reconfigure or delete a texture go through UnbindTextureEverywhere first, so that
 * neither the record nor the context still holds the old state under the same identifier.
 */
#include "Runtime/GfxDevice/d3d11/D3D11GfxDevice.h"

#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/opengl/TexturesGLES.h"

#include <algorithm>

void D3D11GfxDevice::UploadTexture2D(TextureID textureID, TextureDimension dim, const uint8_t* data, int dataSize, int width, int height,
                                     int textureFormat, int mipCount, uint32_t uploadFlags, int skipMipLevels, int colorSpace)
{
    // The upload may put another resource behind the same identifier; with the old record kept,
    // SetTextures would take the slot as bound and skip the new one.
    UnbindTextureEverywhere(textureID);
    // Steps over the bytes of the largest levels, so data must hold its levels one after another,
    // largest first. With 256 x 256, 9 levels and 2 to skip, the 256 and 128 levels are passed
    // over and 64 x 64 with 7 levels is uploaded. The last level is kept however many are to be
    // skipped, and null data skips none.
    for (int level = 0; level < skipMipLevels && mipCount > 1 && data != nullptr; ++level, --mipCount)
    {
        const int size = GetTextureImageSizeGLES(textureFormat, width, height);
        data += size;
        dataSize -= size;
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
    }
    m_Textures.UploadTexture2D(textureID, dim, data, dataSize, width, height, textureFormat, mipCount, uploadFlags, colorSpace);
}

void D3D11GfxDevice::UploadTextureCube(TextureID textureID, const uint8_t* data, int dataSize, int faceDataSize, int size, int textureFormat,
                                       int mipCount, uint32_t, int colorSpace)
{
    UnbindTextureEverywhere(textureID);
    m_Textures.UploadTextureCube(textureID, data, dataSize, faceDataSize, size, textureFormat, mipCount, colorSpace);
}

void D3D11GfxDevice::UploadTexture3D(TextureID textureID, const uint8_t* data, int dataSize, int width, int height, int depth,
                                     int textureFormat, int mipCount, uint32_t)
{
    UnbindTextureEverywhere(textureID);
    m_Textures.UploadTexture3D(textureID, data, dataSize, width, height, depth, textureFormat, mipCount);
}

void D3D11GfxDevice::UploadTextureSubData2D(TextureID textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width,
                                            int height, int textureFormat, int)
{
    m_Textures.UploadTextureSubData2D(textureID, data, dataSize, mipLevel, x, y, width, height, textureFormat);
}

void D3D11GfxDevice::SetTextureParams(TextureID textureID, TextureDimension, int filter, int wrap, int anisoLevel, float mipBias, bool hasMipMap,
                                      int, int shadowSamplingMode)
{
    // Sampler slots are recorded by texture identifier, so without this SetTextures could skip a
    // slot that still has the former filter and wrap settings.
    UnbindTextureEverywhere(textureID);
    m_Textures.SetTextureParams(textureID, filter, wrap, anisoLevel, mipBias, hasMipMap, shadowSamplingMode);
}

void D3D11GfxDevice::SetTextureName(TextureID textureID, const char* name)
{
    const D3D11Texture* texture = m_Textures.GetTexture(textureID);
    if (texture != nullptr && texture->resource != nullptr && name != nullptr)
        SetD3D11DebugName(texture->resource, name);
}

void D3D11GfxDevice::CreateSparseTexture(TextureID textureID, int width, int height, int textureFormat, int mipCount, int colorSpace,
                                         int& tileWidth, int& tileHeight)
{
    UnbindTextureEverywhere(textureID);
    m_Textures.CreateSparseTexture(textureID, width, height, textureFormat, mipCount, colorSpace, tileWidth, tileHeight);
}

void D3D11GfxDevice::UploadSparseTextureTile(TextureID textureID, int tileX, int tileY, int mipLevel, const uint8_t* data, int dataSize,
                                             int rowPitch)
{
    m_Textures.UploadSparseTextureTile(textureID, tileX, tileY, mipLevel, data, dataSize, rowPitch);
}

void D3D11GfxDevice::DeleteTexture(TextureID textureID)
{
    UnbindTextureEverywhere(textureID);
    m_Textures.DeleteTexture(textureID);
}

intptr_t D3D11GfxDevice::GetNativeTexturePointer(TextureID textureID)
{
    const D3D11Texture* texture = m_Textures.GetTexture(textureID);
    // No reference is added here, and 0 stands both for an unknown identifier and for a texture
    // without a resource.
    return texture != nullptr ? reinterpret_cast<intptr_t>(texture->resource) : 0;
}

void D3D11GfxDevice::SetTextures(ShaderType stage, int count, const D3D11TextureBinding* bindings)
{
    if (stage < kShaderVertex || stage > kShaderDomain || bindings == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        const D3D11TextureBinding& binding = bindings[i];
        // A negative sampler slot passes, as a binding of the texture alone; a negative texture
        // slot drops the binding.
        if (binding.textureSlot < 0 || binding.textureSlot >= TexturesD3D11::kSamplerSlots || binding.samplerSlot >= TexturesD3D11::kSamplerSlots)
            continue;
        const bool bound = m_BoundTextures[stage][binding.textureSlot] == binding.texture;
        if (bound && binding.samplerSlot >= 0 && m_BoundSamplerTextures[stage][binding.samplerSlot] == binding.texture)
            continue;
        // A refused binding leaves the record unchanged and out of the statistics, so the next
        // call tries it again.
        if (!m_Textures.SetTexture(stage, binding.textureSlot, binding.samplerSlot, binding.texture))
            continue;
        if (m_Stats.recording)
            m_Stats.AddUsedTexture(binding.texture);
        m_BoundTextures[stage][binding.textureSlot] = binding.texture;
        if (binding.samplerSlot >= 0)
            m_BoundSamplerTextures[stage][binding.samplerSlot] = binding.texture;
    }
}

void D3D11GfxDevice::UnbindTextureEverywhere(TextureID texture)
{
    ID3D11DeviceContext* context = GetD3D11Context();
    ID3D11ShaderResourceView* none = nullptr;
    for (int stage = kShaderVertex; stage <= kShaderDomain; ++stage)
    {
        for (int slot = 0; slot < TexturesD3D11::kSamplerSlots; ++slot)
        {
            // Only the record is cleared for samplers, which is enough to make the next
            // SetTextures set the slot again.
            if (m_BoundSamplerTextures[stage][slot] == texture)
                m_BoundSamplerTextures[stage][slot] = -1;
            if (m_BoundTextures[stage][slot] != texture)
                continue;
            m_BoundTextures[stage][slot] = -1;
            // Without a context the records are still reset, only the device calls are left out.
            if (context == nullptr)
                continue;
            switch (stage)
            {
                case kShaderVertex: context->VSSetShaderResources(static_cast<UINT>(slot), 1, &none); break;
                case kShaderFragment: context->PSSetShaderResources(static_cast<UINT>(slot), 1, &none); break;
                case kShaderGeometry: context->GSSetShaderResources(static_cast<UINT>(slot), 1, &none); break;
                case kShaderHull: context->HSSetShaderResources(static_cast<UINT>(slot), 1, &none); break;
                default: context->DSSetShaderResources(static_cast<UINT>(slot), 1, &none); break;
            }
        }
    }
}

// Resets the records without touching the context, so the next SetTextures passes every valid
// binding on. The element count comes from sizeof, which holds only while both members are true
// arrays and not pointers.
void D3D11GfxDevice::ForgetBoundTextures()
{
    std::fill(&m_BoundTextures[0][0], &m_BoundTextures[0][0] + sizeof(m_BoundTextures) / sizeof(TextureID), -1);
    std::fill(&m_BoundSamplerTextures[0][0], &m_BoundSamplerTextures[0][0] + sizeof(m_BoundSamplerTextures) / sizeof(TextureID), -1);
}
