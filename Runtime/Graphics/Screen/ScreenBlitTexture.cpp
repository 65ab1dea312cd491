/*
 * Builds the pixel-less screen texture from code and keeps its size, which stays 0 x 0 until
 * SetSize is called.
 */
#include "Runtime/Graphics/Screen/ScreenBlitTexture.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
const int kScreenBlitHideFlags = 61;
}

ScreenBlitTexture* ScreenBlitTexture::CreateFromCode()
{
    ScreenBlitTexture* texture = TOLVA_NEW(ScreenBlitTexture, kMemBaseObject)(kMemBaseObject, kObjectCreateDefault);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    texture->SetHideFlags(kScreenBlitHideFlags);
    return texture;
}

void ScreenBlitTexture::MainThreadCleanup()
{
    TextureIdMap::RemoveTexture(m_TexID);
}

// Both sizes must be nonzero for the texel size to be finite; 640 x 400 gives 0.0015625 and
// 0.0025.
void ScreenBlitTexture::SetSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
    SetTexelSize(1.0f / float(width), 1.0f / float(height));
}
