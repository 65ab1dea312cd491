/*
 * Finds or draws the shadow map of a queue's main light and hands it to the shaders ahead of each
 * object's pass. Prepare has to run first: it takes the map from the camera's
 * PersistentShadowMaps, or draws it and stores it there, and leaves the light, texture, matrix and
 * fade values in members. SetupReceiver only reads those members and falls back to the no-shadow
 * keywords when they were never set. The map stays with the camera's cache, while the screen-space
 * texture belongs to this object until its destructor.
 */
#include "Runtime/Camera/Shadows/ForwardShadows.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Shadows/PersistentShadowMaps.h"
#include "Runtime/Camera/Shadows/ScreenSpaceShadows.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/Camera/Shadows/ShadowShaderSetup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureShaderBinding.h"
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

// The indices are looked up by name on the first call and shared from then on, so the per-object
// path in SetupReceiver passes integers and compares no strings.
const ReceiverParamIndices& ReceiverParams()
{
    static const ReceiverParamIndices indices;
    return indices;
}

// The receiving objects of the list, grown by 0.01 on every side; empty when none receives.
MinMaxAABB ReceiverBounds(const CullResults& results, const RenderObjectList& list)
{
    MinMaxAABB bounds;
    for (const RenderObjectEntry& entry : list)
    {
        // An index past the visible nodes is skipped, not read: with 10 nodes, an entry with index
        // 10 adds nothing.
        if (entry.nodeIndex >= results.visibleNodes.size())
            continue;
        const VisibleNode& node = results.visibleNodes[entry.nodeIndex];
        if (node.renderer != nullptr && node.renderer->GetReceiveShadows())
            bounds.Encapsulate(node.transformInfo.worldAABB);
    }
    // A box that took in no object still has its minimum above its maximum, so testing x alone
    // tells it apart and it stays empty. A box from x 2 to 5 becomes 1.99 to 5.01.
    if (bounds.m_Min.x <= bounds.m_Max.x)
    {
        const Vector3f grow(0.01f, 0.01f, 0.01f);
        bounds.m_Min -= grow;
        bounds.m_Max += grow;
    }
    return bounds;
}

void BindCameraTarget(Camera& camera, const RectInt& viewport)
{
    // The cast gives null for a target that is not a RenderTexture. The viewport is set second so
    // that it applies to the target just bound.
    RenderTexture::SetActive(dynamic_cast<RenderTexture*>(camera.GetCurrentTargetTexture()));
    GetGfxDevice().SetViewport(viewport);
}
}

ForwardShadows::~ForwardShadows()
{
    // m_Texture is not released here: it is either this same texture or the map the camera's cache
    // still holds.
    if (m_ScreenTexture != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(m_ScreenTexture);
}

void ForwardShadows::Prepare(Camera& camera, CullResults& results, const RenderObjectList& list)
{
    const ActiveLights& active = results.activeLights;
    // The empty test must come before lights[0] is read. Each early return leaves m_Light null, so
    // IsDrawingShadows stays false and objects are drawn unshadowed.
    if (!active.hasMainLight || active.lights.empty() || active.lights[0].shadowType == kShadowsNone || !CanUseShadows(true))
        return;
    const ActiveLight& light = active.lights[0];
    if (light.light == nullptr)
        return;
    ShaderPassContext& context = GetDefaultPassContext();
    GfxDevice& device = GetGfxDevice();
    // Taken before the map is drawn, because drawing it binds another target; BindCameraTarget
    // needs this rectangle afterwards.
    const RectInt viewport = device.GetViewport();

    PersistentShadowMaps& cache = camera.GetShadowCache();
    const int lightID = light.light->GetInstanceID();
    ShadowCameraCullData cullData;
    SetupShadowCullData(camera, camera.GetPosition(), results, cullData);
    ShadowMapJobHeader* header = nullptr;
    RenderTexture* map = nullptr;
    ShadowMapShading shading;
    // On a hit the culling and drawing are skipped and header stays null, which later tells a
    // reused map from one drawn now.
    if (const PersistentShadowMap* cached = cache.Find(lightID))
    {
        map = cached->texture;
        shading = cached->shading;
    }
    else
    {
        const MinMaxAABB receivers = ReceiverBounds(results, list);
        ShadowCasterCulling* culling = StartShadowCasterCulling(light, cullData);
        header = PrepareShadowmap(light, culling, cullData, receivers);
        // Released before the null test, so the culling is freed whether or not a header came
        // back.
        ReleaseShadowCasterCulling(culling);
        if (header == nullptr)
            return;
        map = RenderShadowmap(*header, context);
        if (map == nullptr)
        {
            // This exit skips the common cleanup at the end, so it frees the header and binds the
            // camera's target itself.
            DestroyShadowMapJobHeader(header);
            BindCameraTarget(camera, viewport);
            return;
        }
        // Copied out because the header is destroyed at the end, while the cache entry has to keep
        // the values.
        shading = header->shading;
        PersistentShadowMap kept;
        kept.texture = map;
        kept.shading = shading;
        kept.shadowMapWidth = header->width;
        kept.shadowMapHeight = header->height;
        cache.Insert(kept, lightID);
    }
    // Points into results.activeLights, so the results must outlive this object's use and their
    // light list must not be reallocated meanwhile.
    m_Light = &light;
    m_Texture = map;
    m_WorldToShadow = shading.worldToShadow[0];

    float shadowDistance = 0.0f, fadeDistance = 0.0f;
    const Vector4f fadeCenter = GetShadowFadeCenterAndType(camera, shadowDistance, fadeDistance);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    values.SetVectorParam(ReceiverParams().fadeCenterAndType, fadeCenter);
    m_ShadowData = CalculateLightShadowFade(camera, light.light->GetShadowSettings().m_Strength, shadowDistance, fadeDistance);

    // Collecting needs the header, so a directional map found in the cache takes the cascade
    // branch and is sampled directly. If collecting returns null, m_Texture remains the map.
    if (UseScreenSpaceShadows() && light.type == kLightDirectional && header != nullptr)
    {
        RenderTexture* screen = CollectShadows(camera, *header, map, context);
        if (screen != nullptr)
        {
            m_ScreenTexture = screen;
            m_Texture = screen;
            m_ScreenSpace = true;
        }
    }
    else if (light.type == kLightDirectional)
        SetCascadedShadowShaderParams(shading.worldToShadow, shading.cascadeCount, shading.splitDistances, shading.splitSpheres, context);
    DestroyShadowMapJobHeader(header);
    BindCameraTarget(camera, viewport);
}

void ForwardShadows::SetupReceiver(const ActiveLight* mainLight, bool receives, ShaderPassContext& context) const
{
    // The light is compared by address: the caller must pass the very ActiveLight that Prepare
    // saw, not a copy of it.
    if (m_Light == nullptr || mainLight != m_Light || !receives || m_Texture == nullptr)
    {
        SetNoShadowsKeywords(context);
        return;
    }
    const ReceiverParamIndices& p = ReceiverParams();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    values.SetMatrixParam(p.worldToShadow, m_WorldToShadow);
    const ShaderTextureObject bound = GetShaderTextureObject(*m_Texture, true);
    context.properties.SetTexture(GetFastPropertyNameID("_ShadowMapTexture"), &bound);
    const Light& light = *m_Light->light;
    // The fourth component is the reciprocal of the range, so a range of 10 gives 0.1.
    if (m_Light->type == kLightPoint)
        values.SetVectorParam(p.lightPositionRange, Vector4f(light.GetWorldPosition(), 1.0f / light.GetRange()));
    // Half a texel of the bound texture, which is the screen-space one after collecting. At 2048
    // by 1024, w is about 0.000244 and h about 0.000488, and the four offsets are the corners of
    // one texel around the sample point.
    const float h = 0.5f / float(m_Texture->GetHeight()), w = 0.5f / float(m_Texture->GetWidth());
    values.SetVectorParam(p.offsets[0], Vector4f(-w, -h, 0.0f, 0.0f));
    values.SetVectorParam(p.offsets[1], Vector4f(w, -h, 0.0f, 0.0f));
    values.SetVectorParam(p.offsets[2], Vector4f(-w, h, 0.0f, 0.0f));
    values.SetVectorParam(p.offsets[3], Vector4f(w, h, 0.0f, 0.0f));
    values.SetVectorParam(p.lightShadowData, m_ShadowData);
    values.SetVectorParam(p.lightmapFade, m_ShadowData);
    SetShadowsKeywords(context, m_Light->type, m_Light->shadowType, m_ScreenSpace, SoftShadowsEnabled());
}
