#include "Runtime/GI/Enlighten/FastAlbedoUpdates.h"

#include "External/Enlighten/EnlightenMaterials.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"

#include <cstring>
#include <vector>

namespace
{
const ProfilerInformation gUpdateAlbedo("EnlightenRuntimeManager.UpdateAlbedo", kProfilerGI);
}

namespace FastAlbedoUpdates
{
void BuildRendererList(const Hash128& systemGuid, const EnlightenSceneMapping& mapping, AlbedoRendererList& list)
{
    const int systemIndex = mapping.GetSystemIndex(systemGuid);
    if (systemIndex < 0)
        return;
    const EnlightenSystemInformation& system = mapping.GetSystems()[size_t(systemIndex)];
    const auto& renderers = mapping.GetRenderers();
    for (uint32_t i = system.rendererIndex; i < system.rendererIndex + system.rendererSize && i < renderers.size(); ++i)
    {
        const EnlightenRendererInformation& record = renderers[i];
        AlbedoRendererEntry entry;
        entry.instanceID = record.renderer.GetInstanceID();
        const Renderer* renderer = dynamic_cast<const Renderer*>(Object::IDToPointer(entry.instanceID));
        entry.lightmapST = EnlightenSceneMapping::GetRendererUVScaleOffset(record, renderer);
        list.push_back(entry);
    }
}

bool UpdateAlbedo(const Hash128& systemGuid, const EnlightenSceneMapping& mapping, RadiosityData& data, bool renderEmission)
{
    ProfilerAutoSample sample(&gUpdateAlbedo);
    uint8_t* albedoTexture = data.GetAlbedoTextureData();
    uint8_t* emissiveTexture = data.GetEmissiveTextureData();
    Enlighten::AlbedoBuffer* albedo = data.GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* emissive = data.GetEmissiveBuffer();
    Enlighten::DynamicMaterialWorkspace* materials = data.GetDynamicMaterialWorkspace();
    int32_t width = 0, height = 0;
    if (albedoTexture == nullptr || emissiveTexture == nullptr || albedo == nullptr || emissive == nullptr || materials == nullptr ||
        data.albedoWorkspace == nullptr || !data.GetAlbedoTextureSize(width, height))
        return false;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    std::vector<uint8_t> result(bytes);
    AlbedoRendererList list(kMemTempAlloc);
    BuildRendererList(systemGuid, mapping, list);
    if (!AlbedoRenderer::RenderAlbedo(2 * width, 2 * height, list, result.data(), 1, 1, AlbedoRenderer::kMetaAlbedo, true, data.chartMask))
        return false;
    std::memcpy(albedoTexture, result.data(), bytes);
    if (renderEmission)
    {
        if (!AlbedoRenderer::RenderEmissive(2 * width, 2 * height, list, result.data(), 1, 1, AlbedoRenderer::kMetaRealtimeEmissive, true,
                                            data.chartMask))
            return false;
        std::memcpy(emissiveTexture, result.data(), bytes);
    }
    else
        std::memset(emissiveTexture, 0, bytes);
    const Enlighten::TextureDescription albedoImage = {albedoTexture, width, height, 4 * width};
    const Enlighten::TextureDescription emissiveImage = {emissiveTexture, width, height, 4 * width};
    const bool albedoMade =
        Enlighten::InitialiseAlbedoBufferFromTexture(materials, *data.albedoWorkspace, albedoImage, Enlighten::kAlbedoRGBA8, albedo);
    const bool emissiveMade = Enlighten::InitialiseEmissiveBufferFromTexture(materials, *data.albedoWorkspace, emissiveImage,
                                                                             Enlighten::kEmissiveRGBA8, Enlighten::kAlbedoRGBA8, emissive);
    return albedoMade && emissiveMade;
}
}
