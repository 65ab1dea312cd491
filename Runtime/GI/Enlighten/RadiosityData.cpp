/*
 * Makes, hands out and frees the memory behind one system's GI data and one probe set's. The five
 * dynamic buffers are sized from three loaded kit objects by CreateDynamicBuffers, which the
 * getters reach through MadeOnUse when the member asked for is null. A null member is the one sign
 * that something is absent, so each free here also resets its pointer.
 */
#include "Runtime/GI/Enlighten/RadiosityData.h"

#include "External/Enlighten/EnlightenObjects.h"
#include "External/Enlighten/GeoMemory.h"
#include "External/Enlighten/GeoRGBXTexture.h"
#include "Runtime/GI/HashFile/ChartMask.h"
#include "Runtime/GI/HashFile/HashFile.h"
#include "Runtime/GI/HashFile/ProbeSetPositions.h"

#include <cstring>

namespace
{
const char kDynamicDescription[] = "RadiosityData dynamic buffer";

// Takes the pointer by reference so that the caller's member becomes null; MadeOnUse would
// otherwise hand out freed memory.
template<class T>
void FreeBuffer(T*& buffer)
{
    Geo::AlignedFree(buffer, kDynamicDescription);
    buffer = nullptr;
}

void* AllocateBuffer(size_t bytes)
{
    return Geo::AlignedMalloc(bytes, 16, kDynamicDescription);
}
}

bool RadiosityData::GetAlbedoTextureSize(int32_t& width, int32_t& height) const
{
    return radSystemCore != nullptr && Enlighten::GetTextureSize(*radSystemCore, width, height);
}

bool RadiosityData::CreateDynamicBuffers()
{
    // The buffers below are sized and built from these objects, so they must be loaded first.
    if (radSystemCore == nullptr || albedoWorkspace == nullptr || inputWorkspace == nullptr)
        return false;
    // The three kit buffers are kept when they exist, so a call after a partial failure makes just
    // the missing ones.
    if (dynamicMaterialWorkspace == nullptr)
        dynamicMaterialWorkspace = Enlighten::CreateDynamicMaterialWorkspace(
            AllocateBuffer(Enlighten::CalcDynamicMaterialWorkspaceSize(*albedoWorkspace)), *albedoWorkspace);
    if (albedoBuffer == nullptr)
        albedoBuffer = Enlighten::CreateAlbedoBuffer(AllocateBuffer(Enlighten::CalcAlbedoBufferSize(*inputWorkspace)), *inputWorkspace);
    if (emissiveBuffer == nullptr)
        emissiveBuffer = Enlighten::CreateEmissiveBuffer(AllocateBuffer(Enlighten::CalcEmissiveBufferSize(*inputWorkspace)), *inputWorkspace);
    int32_t width = 0, height = 0;
    // The texture images are replaced on every call that gets this far, so pointers taken from
    // them earlier are stale afterwards. Freeing first also leaves both null when the core gives
    // no size, and the result is then false.
    FreeBuffer(albedoTextureData);
    FreeBuffer(emissiveTextureData);
    if (GetAlbedoTextureSize(width, height))
    {
        // Widened before multiplying, so the product is not computed in int32_t; a 4 by 2 texture
        // takes 32 bytes.
        const size_t bytes = size_t(width) * size_t(height) * 4;
        albedoTextureData = static_cast<uint8_t*>(AllocateBuffer(bytes));
        emissiveTextureData = static_cast<uint8_t*>(AllocateBuffer(bytes));
        if (albedoTextureData != nullptr)
            std::memset(albedoTextureData, 0, bytes);
        if (emissiveTextureData != nullptr)
            std::memset(emissiveTextureData, 0, bytes);
    }
    return dynamicMaterialWorkspace != nullptr && albedoBuffer != nullptr && emissiveBuffer != nullptr && albedoTextureData != nullptr &&
           emissiveTextureData != nullptr;
}

template<class T>
T* RadiosityData::MadeOnUse(T*& member)
{
    // The result can be ignored: member is a reference, so the return below sees whatever was
    // made, even when another buffer failed.
    if (member == nullptr)
        CreateDynamicBuffers();
    return member;
}

uint8_t* RadiosityData::GetAlbedoTextureData()                                  { return MadeOnUse(albedoTextureData); }
uint8_t* RadiosityData::GetEmissiveTextureData()                                { return MadeOnUse(emissiveTextureData); }
Enlighten::AlbedoBuffer* RadiosityData::GetAlbedoBuffer()                       { return MadeOnUse(albedoBuffer); }
Enlighten::EmissiveBuffer* RadiosityData::GetEmissiveBuffer()                   { return MadeOnUse(emissiveBuffer); }
Enlighten::DynamicMaterialWorkspace* RadiosityData::GetDynamicMaterialWorkspace() { return MadeOnUse(dynamicMaterialWorkspace); }

void RadiosityData::FreeDynamicBuffers()
{
    FreeBuffer(dynamicMaterialWorkspace);
    FreeBuffer(albedoBuffer);
    FreeBuffer(emissiveBuffer);
    FreeBuffer(albedoTextureData);
    FreeBuffer(emissiveTextureData);
}

void RadiosityData::Release()
{
    Enlighten::ReleaseObject(inputWorkspace);
    inputWorkspace = nullptr;
    FreeVisibilityData(visibilityData);
    visibilityData = nullptr;
    Enlighten::ReleaseObject(radSystemCore);
    radSystemCore = nullptr;
    Enlighten::ReleaseObject(albedoWorkspace);
    albedoWorkspace = nullptr;
    if (rgbxTexture != nullptr)
        rgbxTexture->Release();
    rgbxTexture = nullptr;
    ChartMask::Delete(chartMask);
    chartMask = nullptr;
    FreeDynamicBuffers();
}

void ProbeSetData::Release()
{
    Enlighten::ReleaseObject(radProbeSetCore);
    radProbeSetCore = nullptr;
    ProbeSetPositions::Delete(positions);
    positions = nullptr;
}
