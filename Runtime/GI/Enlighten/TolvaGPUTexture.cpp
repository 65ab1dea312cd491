/*
 * Builds and frees the updater and texture objects handed to the GI kit, in memory from the kit's
 * own allocator. A caller makes the updater first and passes it to the texture, which then owns it
 * and releases it together with itself.
 */
#include "Runtime/GI/Enlighten/TolvaGPUTexture.h"

#include "External/Enlighten/GeoMemory.h"

#include <new>

namespace
{
const char kUpdaterDescription[] = "TolvaGPUTextureUpdater";
const char kTextureDescription[] = "TolvaGPUTexture";
}

TolvaGPUTextureUpdater* CreateTolvaGPUTextureUpdater(uintptr_t owner, int32_t rowPitch, void* texelAddress, int32_t outputWidth,
                                                     int32_t outputHeight, int32_t colorSpace, int32_t constant, int32_t outputIndex)
{
    void* memory = Geo::AlignedMalloc(sizeof(TolvaGPUTextureUpdater), alignof(TolvaGPUTextureUpdater), kUpdaterDescription);
    if (memory == nullptr)
        return nullptr;
    TolvaGPUTextureUpdater* updater = new (memory) TolvaGPUTextureUpdater();
    updater->m_Owner = owner;
    updater->m_RowPitch = rowPitch;
    updater->m_OutputWidth = outputWidth;
    updater->m_OutputHeight = outputHeight;
    updater->m_TexelAddress = texelAddress;
    updater->m_ColorSpace = colorSpace;
    updater->m_Constant = constant;
    updater->m_OutputIndex = outputIndex;
    return updater;
}

void TolvaGPUTextureUpdater::Release()
{
    // The object was built by placement new in the kit's memory, so a plain delete would give the
    // block to the wrong heap; the destructor runs by hand first, then the block goes back.
    this->~TolvaGPUTextureUpdater();
    Geo::AlignedFree(this, kUpdaterDescription);
}

TolvaGPUTexture* CreateTolvaGPUTexture(TolvaGPUTextureUpdater* updater)
{
    if (updater == nullptr)
        return nullptr;
    void* memory = Geo::AlignedMalloc(sizeof(TolvaGPUTexture), alignof(TolvaGPUTexture), kTextureDescription);
    // When there is no memory for the texture, the updater is not released here and still belongs
    // to the caller.
    return memory != nullptr ? new (memory) TolvaGPUTexture(updater) : nullptr;
}

void TolvaGPUTexture::Release()
{
    if (m_Updater != nullptr)
        m_Updater->Release();
    m_Updater = nullptr;
    this->~TolvaGPUTexture();
    Geo::AlignedFree(this, kTextureDescription);
}
