/*
 * Refreshes the albedo and emission that one GI system feeds to Enlighten. UpdateAlbedo takes the
 * long way: it lists the system's renderers with BuildRendererList, renders them into a scratch
 * image, copies that into the textures held by RadiosityData and converts both textures into
 * Enlighten's buffers. SetEmissiveColour renders nothing; it changes the renderer's emissive
 * materials in the dynamic material workspace and remakes just the emissive buffer. Both change
 * the caller's RadiosityData in place and report failure through their return value.
 */
#include "Runtime/GI/Enlighten/FastAlbedoUpdates.h"

#include "External/Enlighten/EnlightenMaterials.h"
#include "External/Enlighten/GeoMemory.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/Graphics/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Math/FloatConversion.h"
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
// Appends without clearing the list; an unknown system adds nothing. With rendererIndex 10 and
// rendererSize 3, records 10, 11 and 12 are taken.
void BuildRendererList(const Hash128& systemGuid, const EnlightenSceneMapping& mapping, AlbedoRendererList& list)
{
    const int systemIndex = mapping.GetSystemIndex(systemGuid);
    if (systemIndex < 0)
        return;
    const EnlightenSystemInformation& system = mapping.GetSystems()[size_t(systemIndex)];
    const auto& renderers = mapping.GetRenderers();
    // The second bound keeps the walk inside the renderer array when the system's range reaches
    // past its end.
    for (uint32_t i = system.rendererIndex; i < system.rendererIndex + system.rendererSize && i < renderers.size(); ++i)
    {
        const EnlightenRendererInformation& record = renderers[i];
        AlbedoRendererEntry entry;
        entry.instanceID = record.renderer.GetInstanceID();
        // Null when the ID resolves to no object or to something that isn't a Renderer. The entry
        // is still added, with the null passed on to GetRendererUVScaleOffset.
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
    // Four bytes per texel at the system's own size, not the doubled render size: 64 by 32 gives
    // 8192 bytes, while the renders are requested at 128 by 64.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    // Renders land in this scratch buffer first, so a failed one leaves the matching texture with
    // its earlier contents.
    std::vector<uint8_t> result(bytes);
    AlbedoRendererList list(kMemTempAlloc);
    BuildRendererList(systemGuid, mapping, list);
    if (!AlbedoRenderer::RenderAlbedo(2 * width, 2 * height, list, result.data(), 1, 1, AlbedoRenderer::kMetaAlbedo, true, data.chartMask))
        return false;
    std::memcpy(albedoTexture, result.data(), bytes);
    // Without emission the texture is cleared rather than left alone, because the emissive buffer
    // is remade from it either way. A failed emissive render returns with the new albedo already
    // in its texture but neither Enlighten buffer remade.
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
    // Both conversions run before their results are combined, so a failed albedo conversion
    // doesn't hold back the emissive one.
    const bool albedoMade =
        Enlighten::InitialiseAlbedoBufferFromTexture(materials, *data.albedoWorkspace, albedoImage, Enlighten::kAlbedoRGBA8, albedo);
    const bool emissiveMade = Enlighten::InitialiseEmissiveBufferFromTexture(materials, *data.albedoWorkspace, emissiveImage,
                                                                             Enlighten::kEmissiveRGBA8, Enlighten::kAlbedoRGBA8, emissive);
    return albedoMade && emissiveMade;
}

bool SetEmissiveColour(const Hash128& rendererIdentifier, RadiosityData& data, const ColorRGBAf& colour)
{
    Enlighten::DynamicMaterialWorkspace* materials = data.GetDynamicMaterialWorkspace();
    uint8_t* emissiveTexture = data.GetEmissiveTextureData();
    Enlighten::EmissiveBuffer* emissive = data.GetEmissiveBuffer();
    if (materials == nullptr || emissiveTexture == nullptr || emissive == nullptr || data.albedoWorkspace == nullptr)
        return false;
    // Alpha passes through unconverted: a gamma red of 0.5 becomes about 0.214, an alpha of 0.5
    // stays 0.5.
    const float linear[4] = {GammaToLinearSpace(colour.r), GammaToLinearSpace(colour.g), GammaToLinearSpace(colour.b), colour.a};
    uint8_t allMaterials[16];
    std::memset(allMaterials, 0xFF, sizeof(allMaterials));
    // Scratch memory for the two kit calls below, sized from the albedo workspace. It has to
    // outlive both and is freed whether or not they succeed.
    void* lookup = Geo::AlignedMalloc(Enlighten::CalcMaterialGuidsLookupWorkspaceSize(*data.albedoWorkspace), 16,
                                      "Enlighten::CalcMaterialGuidsLookupWorkspaceSize (radData->materialData) 16");
    if (lookup == nullptr)
        return false;
    // Order matters: the emissive materials are made dynamic first, and if that fails the && skips
    // setting the colour.
    const bool made = Enlighten::InitialiseMaterialEmissiveAsDynamic(materials, *data.albedoWorkspace, rendererIdentifier.bytes, allMaterials,
                                                                     allMaterials, lookup) &&
                      Enlighten::SetMaterialEmissiveColour(materials, *data.albedoWorkspace, rendererIdentifier.bytes, allMaterials,
                                                           allMaterials, linear, lookup);
    Geo::AlignedFree(lookup, "emissiveWorkspaceMemory");
    int32_t width = 0, height = 0;
    // If only the size lookup fails, the material colour has already been set while the emissive
    // buffer still holds the earlier emission.
    if (!made || !data.GetAlbedoTextureSize(width, height))
        return false;
    const Enlighten::TextureDescription image = {emissiveTexture, width, height, 4 * width};
    return Enlighten::InitialiseEmissiveBufferFromTexture(materials, *data.albedoWorkspace, image, Enlighten::kEmissiveRGBA8,
                                                          Enlighten::kAlbedoRGBA8, emissive);
}
}
