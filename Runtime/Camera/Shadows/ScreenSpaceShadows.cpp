/*
 * Turns a directional light's shadow map into a texture the size of the camera's viewport, which
 * receivers then sample in place of the map. CollectShadows sets the collector's keywords and
 * cascade values, takes and clears a temporary target, and draws one full-screen quad with the
 * collector material, with the light's command buffers run before and after. It then swaps the
 * keywords for those the receivers need. The caller owns the returned texture and must release it
 * to the pool; null means that nothing was collected and the map is still the caller's to use.
 */
#include "Runtime/Camera/Shadows/ScreenSpaceShadows.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Shadows/PersistentShadowMaps.h"
#include "Runtime/Camera/Shadows/ShadowGPUSection.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/Camera/Shadows/ShadowShaderSetup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TextureShaderBinding.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderImpl/ShaderPass.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
const ProfilerInformation gCollectMarker("Shadows.CollectShadows", kProfilerRender);
const char* const kCollectorShaderName = "Hidden/Internal-PrePassCollectShadows";
const int kClearColor = 1;
const int kHideAndDontSave = 61;

Tolva::Material* GetCollectorMaterial()
{
    // Only a created material is remembered. While the shader is missing or unsupported the result
    // is null and the next call looks it up again.
    static Tolva::Material* material = nullptr;
    if (material == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->FindShader(kCollectorShaderName) : nullptr;
        if (shader != nullptr && shader->IsSupported())
            material = Tolva::Material::CreateMaterial(*shader, kHideAndDontSave);
    }
    return material;
}

// The filtered sub-shader (tag "ShadowmapFilter" = "PCF_5x5", after the first) for a soft
// light where soft shadows are on and the device runs level 3.0 shaders; else the first.
int CollectorSubShader(const Tintforge::ShaderImpl& collector, int shadowType)
{
    // Index 0 is both the answer for hard shadows and the fallback when no tag matches. With
    // sub-shaders {untagged, PCF_5x5}, a soft light gets 1 and a hard one gets 0.
    if (shadowType != kShadowsSoft || !SoftShadowsEnabled() || GetGraphicsCaps().shaderCaps < 30)
        return 0;
    static const int filterTag = GetShaderTagID("ShadowmapFilter");
    static const int pcf5x5 = GetShaderTagID("PCF_5x5");
    for (int i = 0; i < collector.GetSubShaderCount(); ++i)
    {
        const Tintforge::ShaderTagMap& tags = collector.GetSubShader(i).GetTags();
        const auto found = tags.find(filterTag);
        if (found != tags.end() && found->second == pcf5x5)
            return i;
    }
    return 0;
}

void SetGlobalShadowMap(ShaderPassContext& context, RenderTexture& texture)
{
    const ShaderTextureObject bound = GetShaderTextureObject(texture, true);
    context.properties.SetTexture(GetFastPropertyNameID("_ShadowMapTexture"), &bound);
}
}

// Emits four vertices only, so it must be called between ImmediateBegin with quads and
// ImmediateEnd, with matrices that map 0 to 1 onto the whole target.
void DrawScreenSpaceShadowQuad(const Camera& camera)
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f toCamera = camera.GetWorldToCameraMatrix();
    // Flips the sign of the camera-space z: a far corner at z -1000 is passed on as 1000.
    for (int column = 0; column < 4; ++column)
        toCamera.Get(2, column) = -toCamera.Get(2, column);
    const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f}, vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float far = camera.GetProjectionFar();
    for (int i = 0; i < 4; ++i)
    {
        // Each corner of the viewport is taken out to the far plane and into camera space, then
        // sent as the normal. Interpolated over the quad, it gives each pixel its own ray to the
        // far plane.
        const Vector3f ray = toCamera.MultiplyPoint3(camera.ViewportToWorldPoint(Vector3f(us[i], vs[i], far)));
        device.ImmediateNormal(ray.x, ray.y, ray.z);
        device.ImmediateTexCoordAll(us[i], vs[i], 0.0f);
        device.ImmediateVertex(us[i], vs[i], 0.1f);
    }
}

RenderTexture* CollectShadows(Camera& camera, const ActiveLight& active, const ShadowMapShading& shading, RenderTexture* shadowMap,
                              ShaderPassContext& context)
{
    ProfilerAutoSample sample(&gCollectMarker);
    const ShadowGPUSectionScope section;
    // The collector compares through the sampler: without native comparison the receivers read
    // the map itself.
    const bool native = GetGraphicsCaps().hasShadowSamplers;
    Tolva::Material* material = native ? GetCollectorMaterial() : nullptr;
    if (material == nullptr || shadowMap == nullptr)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    const ShadowKeywords& k = GetShadowKeywords();
    const bool stable = GetShadowProjection() == kShadowProjStableFit;
    const int shadowType = active.shadowType;
    // the collector's own keywords
    ShaderKeywordSet& keywords = context.keywords;
    // Shadow keywords left from earlier work are cleared first, so the collector variant depends
    // only on what is enabled here.
    ClearShadowsKeywords(context);
    if (shadowType != 0 && stable)
        keywords.Enable(k.splitSpheres);
    keywords.Enable(k.depth);
    if (native)
        keywords.Enable(k.native);
    static int worldToShadow = -1;
    // The index is kept in a static, so the lookup by name is not repeated once it is known.
    if (worldToShadow < 0)
        IsBuiltinMatrixParam("_World2Shadow", &worldToShadow);
    device.GetBuiltinParamValues().SetMatrixParam(worldToShadow, shading.worldToShadow[0]);
    SetCascadedShadowShaderParams(shading.worldToShadow, shading.cascadeCount, shading.splitDistances, shading.splitSpheres, context);

    const RectInt pixels = camera.GetScreenViewportRectInt();
    RenderTexture* screen = GetRenderBufferManager().GetTempBuffer(pixels.width, pixels.height, kDepthFormatNone, kRTFormatARGB32, 0,
                                                                   RenderBufferManager::kRWLinear, 1);
    // The shadow map has not been released yet at this point, so the caller can go on sampling it
    // directly.
    if (screen == nullptr)
        return nullptr;
    screen->SetName("Screenspace ShadowMap");
    RenderTexture::SetActive(screen);
    const float clearColor[4] = {1.0f, 0.0f, 1.0f, 0.0f};
    // If no collector pass can be applied below, the whole texture keeps this colour and is still
    // returned.
    device.Clear(kClearColor, clearColor, 1.0f, 0);

    const int lightID = active.sharedData->m_LightInstanceID;
    RenderingEvents* events = GetLightRenderingEvents(lightID);
    {
        // The braces end the life of savedMatrices before the later command buffers run, so the
        // full-screen matrices belong to the collecting draw alone.
        const DeviceMatricesState savedMatrices(device);
        LoadFullScreenOrthoMatrix(device, -1.0f, 100.0f);
        device.SetWorldMatrix(Matrix4x4f::identity);
        SetGlobalShadowMap(context, *shadowMap);
        // Run once the target, matrices and shadow map are bound, so the light's buffers can work
        // on the cleared mask before the collector draws.
        if (events != nullptr)
            events->ExecuteCommandBuffers(kBeforeScreenspaceMask, context, kLightEventMarkers, lightID);
        Shader* shader = material->GetShader();
        const Tintforge::ShaderImpl* parsed = shader != nullptr ? shader->GetShaderImpl() : nullptr;
        const int subShader = parsed != nullptr ? CollectorSubShader(*parsed, shadowType) : 0;
        // The pass count is tested as well as the sub-shader's index, because pass 0 is read
        // without any other check.
        if (parsed != nullptr && parsed->GetSubShaderCount() > subShader && parsed->GetSubShader(subShader).GetPassCount() > 0)
        {
            const ChannelAssigns* channels = material->SetPassFast(parsed->GetSubShader(subShader).GetPass(0), context, shader, 0, true);
            if (channels != nullptr)
            {
                device.ImmediateBegin(kPrimitiveQuads, channels);
                DrawScreenSpaceShadowQuad(camera);
                device.ImmediateEnd();
            }
        }
    }
    // A map the cache owns must not be released here, or Clear would return it a second time.
    // PrepareLight stores its map before collecting, so it stays available to later queues; a
    // stereo camera's map is kept as well.
    if (!camera.GetStereoEnabled() && !camera.GetShadowCache().Owns(shadowMap))
        GetRenderBufferManager().ReleaseTempBuffer(shadowMap);

    // what the receivers sample with
    ClearShadowsKeywords(context);
    // The collector's keywords are gone by now, and the receivers' set is built before the
    // after-mask buffers run, so those buffers see it. With a soft light under stable fit, soft,
    // splitSpheres and screen are enabled.
    if (shadowType == 2)
        keywords.Enable(k.soft);
    if (shadowType != 0 && stable)
        keywords.Enable(k.splitSpheres);
    keywords.Enable(k.screen);
    if (native && !UseScreenSpaceShadows())
        keywords.Enable(k.native);
    if (events != nullptr)
        events->ExecuteCommandBuffers(kAfterScreenspaceMask, context, kLightEventMarkers, lightID);
    return screen;
}
