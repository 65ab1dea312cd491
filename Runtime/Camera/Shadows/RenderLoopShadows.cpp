/*
 * Gets a shadow map for each shadowed light of the culling results and sets up its sampling for
 * each object and light. Prepare reduces the receivers to one box, sets the fade centre and calls
 * PrepareLight per light, which finds or draws the map and appends a ShadowedLight to m_Lights.
 * SetupReceiver searches that list by the light's address, so Prepare must come first and the
 * culling results must stay alive and unmoved. Drawn maps stay with the camera's cache; only the
 * screen-space textures are returned by the destructor.
 */
#include "Runtime/Camera/Shadows/RenderLoopShadows.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Shadows/PersistentShadowMaps.h"
#include "Runtime/Camera/Shadows/ScreenSpaceShadows.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/Camera/Shadows/ShadowShaderSetup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TextureShaderBinding.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedPassContext.h"

namespace
{
struct ReceiverParamIndices
{
    int worldToShadow, lightShadowData, lightmapFade, fadeCenterAndType, lightPositionRange, offsets[4];

    ReceiverParamIndices()
    {
        IsBuiltinMatrixParam("_World2Shadow", &worldToShadow);
        IsBuiltinVectorParam("_LightShadowData", &lightShadowData);
        IsBuiltinVectorParam("tolva_LightmapFade", &lightmapFade);
        IsBuiltinVectorParam("tolva_ShadowFadeCenterAndType", &fadeCenterAndType);
        IsBuiltinVectorParam("_LightPositionRange", &lightPositionRange);
        IsBuiltinVectorParam("_ShadowOffsets0", &offsets[0]);
        IsBuiltinVectorParam("_ShadowOffsets1", &offsets[1]);
        IsBuiltinVectorParam("_ShadowOffsets2", &offsets[2]);
        IsBuiltinVectorParam("_ShadowOffsets3", &offsets[3]);
    }
};

// The name lookups run once, on the first call; PrepareLight and SetupReceiver then share the same
// indices.
const ReceiverParamIndices& ReceiverParams()
{
    static const ReceiverParamIndices indices;
    return indices;
}

// Leaves the box untouched for a node without a renderer or with one that does not receive, so the
// box can still be empty after a full walk.
void AddReceiver(const VisibleNode& node, MinMaxAABB& bounds)
{
    if (node.renderer != nullptr && node.renderer->GetReceiveShadows())
        bounds.Encapsulate(node.transformInfo.worldAABB);
}

// The receiving objects of the list (every visible one without a list), grown by 0.01 on every
// side; empty when none receives.
MinMaxAABB ReceiverBounds(const CullResults& results, const RenderObjectList* list)
{
    MinMaxAABB bounds;
    // A null list and an empty one differ: null takes in every visible node, while an empty list
    // gives an empty box.
    if (list == nullptr)
        for (const VisibleNode& node : results.visibleNodes)
            AddReceiver(node, bounds);
    else
        for (const RenderObjectEntry& entry : *list)
            if (entry.nodeIndex < results.visibleNodes.size())
                AddReceiver(results.visibleNodes[entry.nodeIndex], bounds);
    GrowShadowReceiverBounds(bounds);
    return bounds;
}

void BindCameraTarget(Camera& camera, const RectInt& viewport)
{
    RenderTexture::SetActive(dynamic_cast<RenderTexture*>(camera.GetCurrentTargetTexture()));
    GetGfxDevice().SetViewport(viewport);
}
}

void GrowShadowReceiverBounds(MinMaxAABB& bounds)
{
    // An empty box has its minimum above its maximum and must stay recognisable as empty, so it is
    // not grown. A flat receiver with y from 0 to 0 gets some thickness, from -0.01 to 0.01.
    if (bounds.m_Min.x <= bounds.m_Max.x)
    {
        const Vector3f grow(0.01f, 0.01f, 0.01f);
        bounds.m_Min -= grow;
        bounds.m_Max += grow;
    }
}

RenderLoopShadows::~RenderLoopShadows()
{
    // The maps themselves are left alone, as the camera's cache holds them for later queues.
    for (ShadowedLight& shadowed : m_Lights)
        if (shadowed.screenTexture != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(shadowed.screenTexture);
}

void RenderLoopShadows::Prepare(Camera& camera, CullResults& results, const RenderObjectList* list)
{
    Prepare(camera, results, ReceiverBounds(results, list));
}

void RenderLoopShadows::Prepare(Camera& camera, CullResults& results, const MinMaxAABB& receivers)
{
    const ActiveLights& active = results.activeLights;
    if (!CanUseShadows(true))
        return;
    // Looks for one light worth preparing before any device state is touched, so without shadowed
    // lights the target, viewport and parameters stay as they were.
    bool any = false;
    for (const ActiveLight& light : active.lights)
        any = any || (light.sharedData != nullptr && light.shadowType != kShadowsNone);
    if (!any)
        return;
    // Drawing the maps changes the target and viewport, so the rectangle is kept for
    // BindCameraTarget after the last light.
    const RectInt viewport = GetGfxDevice().GetViewport();
    float shadowDistance = 0.0f, fadeDistance = 0.0f;
    const Vector4f fadeCenter = GetShadowFadeCenterAndType(camera, shadowDistance, fadeDistance);
    GetGfxDevice().GetBuiltinParamValues().SetVectorParam(ReceiverParams().fadeCenterAndType, fadeCenter);
    // Repeats the test made above because PrepareLight reads sharedData without checking it.
    // Lights are prepared in list order, so m_Lights keeps that order.
    for (const ActiveLight& light : active.lights)
        if (light.sharedData != nullptr && light.shadowType != kShadowsNone)
            PrepareLight(camera, results, light, receivers);
    BindCameraTarget(camera, viewport);
}

// Each early return comes before the push_back, so a light whose map could not be made is missing
// from m_Lights and SetupReceiver treats it as unshadowed.
void RenderLoopShadows::PrepareLight(Camera& camera, CullResults& results, const ActiveLight& light, const MinMaxAABB& receivers)
{
    ShaderPassContext& context = GetDefaultPassContext();
    PersistentShadowMaps& cache = camera.GetShadowCache();
    const int lightID = light.sharedData->m_LightInstanceID;
    ShadowMapJobHeader* header = nullptr;
    RenderTexture* map = nullptr;
    ShadowMapShading shading;
    ShadowCameraCullData cullData;
    SetupShadowCullData(camera, camera.GetPosition(), results, cullData);
    const bool collectsOnScreen = cullData.collectsOnScreen;
    // A hit skips culling, preparation and drawing; the stored shading has all that the later
    // steps need, so header may stay null.
    if (const PersistentShadowMap* cached = cache.Find(lightID))
    {
        map = cached->texture;
        shading = cached->shading;
    }
    else
    {
        ShadowCasterCulling* culling = StartShadowCasterCulling(light, cullData);
        header = PrepareShadowmap(light, culling, cullData, receivers);
        // Done ahead of the null test so that both outcomes release the culling.
        ReleaseShadowCasterCulling(culling);
        if (header == nullptr)
            return;
        map = RenderShadowmap(*header, context);
        if (map == nullptr)
        {
            DestroyShadowMapJobHeader(header);
            return;
        }
        // Taken by value, as the shading is still used by the cache entry and the receivers after
        // the header is destroyed.
        shading = header->shading;
        PersistentShadowMap kept;
        kept.texture = map;
        kept.shading = shading;
        kept.shadowMapWidth = header->width;
        kept.shadowMapHeight = header->height;
        cache.Insert(kept, lightID);
    }
    // Starts with the map itself as the texture and no screen-space texture, which is what remains
    // if nothing is collected.
    ShadowedLight shadowed{&light, map, nullptr, shading.worldToShadow[0], Vector4f(0.0f, 0.0f, 0.0f, 1.0f), false};
    float shadowDistance = 0.0f, fadeDistance = 0.0f;
    // Called again only for the two distances that the fade needs; the centre it returns was
    // already set by Prepare.
    GetShadowFadeCenterAndType(camera, shadowDistance, fadeDistance);
    shadowed.shadowData = CalculateLightShadowFade(camera, light.sharedData->m_Shadows.m_Strength, shadowDistance, fadeDistance);
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    // Set before collecting, so this light's values are in place for that draw. SetupReceiver sets
    // them again, because the next light prepared overwrites them.
    values.SetVectorParam(ReceiverParams().lightShadowData, shadowed.shadowData);

    // A cached map can be collected too, since the shading is passed and not the header. When no
    // texture comes back, the light keeps its map and is sampled directly.
    if (collectsOnScreen && light.type == kLightDirectional)
    {
        if (RenderTexture* screen = CollectShadows(camera, light, shading, map, context))
        {
            shadowed.screenTexture = screen;
            shadowed.texture = screen;
            shadowed.screenSpace = true;
        }
    }
    else if (light.type == kLightDirectional)
        SetCascadedShadowShaderParams(shading.worldToShadow, shading.cascadeCount, shading.splitDistances, shading.splitSpheres, context);
    DestroyShadowMapJobHeader(header);
    m_Lights.push_back(shadowed);
}

void RenderLoopShadows::SetupReceiver(const ActiveLight* light, bool receives, ShaderPassContext& context) const
{
    const ShadowedLight* shadowed = nullptr;
    // Entries hold addresses of real lights, so a null light matches none and ends in the
    // no-shadow branch.
    for (const ShadowedLight& candidate : m_Lights)
        if (candidate.light == light)
            shadowed = &candidate;
    if (shadowed == nullptr || !receives || shadowed->texture == nullptr)
    {
        SetNoShadowsKeywords(context);
        return;
    }
    const ReceiverParamIndices& p = ReceiverParams();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    values.SetMatrixParam(p.worldToShadow, shadowed->worldToShadow);
    const ShaderTextureObject bound = GetShaderTextureObject(*shadowed->texture, true);
    context.properties.SetTexture(GetFastPropertyNameID("_ShadowMapTexture"), &bound);
    // Neither pointer can be null here: light equals a stored address, and Prepare admits only
    // lights with sharedData.
    const SharedLightData& source = *light->sharedData;
    // Position and reciprocal range in one vector: a range of 20 gives 0.05 in the fourth
    // component.
    if (light->type == kLightPoint)
        values.SetVectorParam(p.lightPositionRange, Vector4f(source.GetWorldPosition(), 1.0f / source.m_Range));
    // Half a texel of whichever texture is bound: 1024 by 512 gives w of about 0.000488 and h of
    // about 0.000977. The signs below place the four samples at the corners (-w, -h), (w, -h),
    // (-w, h) and (w, h).
    const float h = 0.5f / float(shadowed->texture->GetHeight()), w = 0.5f / float(shadowed->texture->GetWidth());
    values.SetVectorParam(p.offsets[0], Vector4f(-w, -h, 0.0f, 0.0f));
    values.SetVectorParam(p.offsets[1], Vector4f(w, -h, 0.0f, 0.0f));
    values.SetVectorParam(p.offsets[2], Vector4f(-w, h, 0.0f, 0.0f));
    values.SetVectorParam(p.offsets[3], Vector4f(w, h, 0.0f, 0.0f));
    values.SetVectorParam(p.lightShadowData, shadowed->shadowData);
    values.SetVectorParam(p.lightmapFade, shadowed->shadowData);
    // The screen-space flag comes from this light's entry, so one light can use a collected
    // texture while another samples its map.
    SetShadowsKeywords(context, light->type, light->shadowType, shadowed->screenSpace, SoftShadowsEnabled());
}
