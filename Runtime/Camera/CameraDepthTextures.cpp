// The camera's depth and depth-normals textures: temporary render textures of the camera's
// size, drawn from its visible renderers before the render loop and named to shaders as globals;
// on the deferred paths the loop's own buffer, handed over.

#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Settings/GraphicsSettings.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/DeferredUtilities.h"
#include "Runtime/Camera/RenderLoops/DepthPasses.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TextureShaderBinding.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedPassContext.h"

namespace
{
// Works out which depth textures a render needs, draws them and publishes them to shaders.
// UpdateDepthTextures settles the mode and calls the two render methods, which share BeginTexture
// and run the camera's command-buffer events around their draws. The textures stay in camera
// members, borrowed from the pool, until CleanupDepthTextures or the next draw of the same kind
// returns them. Cleanup must therefore wait until the last reader is done.
const ProfilerInformation gUpdateDepthTextureMarker("UpdateDepthTexture", kProfilerRender);
const ProfilerInformation gUpdateDepthNormalsTextureMarker("UpdateDepthNormalsTexture", kProfilerRender);
const char* const kDepthNormalsShaderName = "Hidden/Camera-DepthNormalTexture";
const int kClearAll = 7;
const int kPointFilter = 0;

void SetGlobalTexture(ShaderPassContext& context, const char* name, Texture& texture)
{
    const ShaderTextureObject bound = GetShaderTextureObject(texture, true);
    context.properties.SetTexture(GetFastPropertyNameID(name), &bound);
}

// Takes the pointer by reference so that the camera's member becomes null too. A second call then
// does nothing, and GetBuiltinRenderTexture stops handing out a texture the pool may lend to
// someone else.
void ReturnToPool(RenderTexture*& texture)
{
    if (texture != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(texture);
    texture = nullptr;
}

// A temporary texture of the camera's pixel size, bound and cleared; null when none can be had.
RenderTexture* BeginTexture(const RectInt& pixels, DepthBufferFormat depth, RenderTextureFormat format, const char* name,
                            const float color[4])
{
    // Linear read and write keeps the stored depths and normals free of sRGB conversion.
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(pixels.width, pixels.height, depth, format, 0,
                                                                    RenderBufferManager::kRWLinear, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(kPointFilter);
    // The texture must be active before the clear, which acts on whatever target is bound.
    RenderTexture::SetActive(texture);
    GraphicsHelper::Clear(kClearAll, ColorRGBAf(color[0], color[1], color[2], color[3]), 1.0f, 0, GetDefaultPassContext());
    return texture;
}
}

void Camera::UpdateDepthTextures(CullResults& results)
{
    // Soft particles read the depth texture: the keyword says whether this render has one.
    ShaderPassContext& context = GetDefaultPassContext();
    static const int softParticlesKeyword = ShaderKeywords::Create("SOFTPARTICLES_ON");
    // The keyword lives in the shared pass context, so one left on by an earlier camera would
    // carry over. Turning it off first means that every early return below leaves it off unless
    // the deferred branch has enabled it.
    context.keywords.Disable(softParticlesKeyword);
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Only perspective cameras get soft particles, whatever the quality settings say.
    const bool softParticles = !m_Orthographic && quality != nullptr && quality->GetCurrent().softParticles;

    // The deferred loops' depth is a texture of their own: it becomes the depth texture (soft
    // particles can read it), and they combine their own depth-normals texture.
    // Deferred shading without its material draws forward, and so makes its depth texture here.
    const int path = CalculateRenderingPath();
    const bool deferred = path == kRenderPathPrePass ||
                          (path == kRenderPathDeferred &&
                           GetDeferredBuiltinMaterial(GraphicsSettings::kDeferredShading, 2, kDeferredShadingUnavailable) != nullptr);
    if (deferred && softParticles)
        context.keywords.Enable(softParticlesKeyword);
    // On a deferred path the mode is 0, so the method returns below without drawing, even if the
    // camera asked for both textures. Otherwise the mask drops any other bits of the camera's
    // mode.
    uint32_t mode = deferred ? 0u : m_DepthTextureMode & (kDepthTextureDepth | kDepthTextureDepthNormals);
    // A sun's screen-space shadows are collected from the depth texture.
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    // A forward camera with mode 0 still gets a depth texture when its visible lights include a
    // directional one with shadows. A replacement shader rules that out.
    if (!deferred && graphics != nullptr && graphics->GetUseScreenSpaceShadows() && results.replacementShader == nullptr &&
        results.activeLights.hasDirectionalShadows && CalculateCanDoShadows())
        mode |= kDepthTextureDepth;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The depth format is required for both textures, so a device without it gets no depth-normals
    // texture either.
    if (mode == 0 || !caps.hasRenderToTexture || !caps.supportsRenderTextureFormat[kRTFormatDepth] || !IsValidToRender())
        return;
    // Soft particles do not request a depth texture themselves. A forward camera with mode 0 has
    // already returned, with the keyword still off.
    if (softParticles && (mode & kDepthTextureDepth) != 0)
        context.keywords.Enable(softParticlesKeyword);
    if ((mode & kDepthTextureDepth) != 0)
        RenderDepthTexture(results, context);
    if ((mode & kDepthTextureDepthNormals) != 0)
        RenderDepthNormalsTexture(results, context);
    // Each draw leaves its own texture active, so the camera's target is bound again for the
    // render loop. The cast gives null when that target is not a RenderTexture.
    RenderTexture::SetActive(dynamic_cast<RenderTexture*>(m_CurrentTargetTexture));
}

void Camera::RenderDepthTexture(CullResults& results, ShaderPassContext& context)
{
    ProfilerAutoSample sample(&gUpdateDepthTextureMarker, GetInstanceID());
    GfxDevice& device = GetGfxDevice();
    device.BeginProfileEvent(gUpdateDepthTextureMarker.name);
    // Returning the old texture before the member is overwritten keeps it from being lost to the
    // pool.
    ReturnToPool(m_DepthTexture);
    // White matches the depth of 1 that BeginTexture clears to, for pixels no renderer covers.
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_DepthTexture = BeginTexture(GetScreenViewportRectInt(), kDepthFormat24, kRTFormatDepth, "Camera DepthTexture", white);
    if (m_DepthTexture != nullptr)
    {
        // Setup comes after BeginTexture has bound the target and before the first event, so the
        // command buffers and the draw both start from the camera's state.
        SetupRender(0);
        InvokeRenderEventCB(kBeforeDepthTexture, context);
        RenderDepthPassForNodes(results, nullptr, -1, GetWorldToCameraMatrix(), context);
        // A mirrored object flips its triangle winding, and the last one drawn may leave that
        // state on. Resetting it keeps later draws from culling the wrong faces.
        device.SetOddNegativeScale(false);
        // The globals are set after the draw and before the after event, so command buffers at
        // that event can already sample this render's depth.
        SetGlobalTexture(context, "_CameraDepthTexture", *m_DepthTexture);
        SetGlobalTexture(context, "_LastCameraDepthTexture", *m_DepthTexture);
        InvokeRenderEventCB(kAfterDepthTexture, context);
    }
    // Outside the if, so the profile event is closed even when no texture could be had.
    device.EndProfileEvent();
}

void Camera::RenderDepthNormalsTexture(CullResults& results, ShaderPassContext& context)
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kDepthNormalsShaderName) : nullptr;
    // This check comes before the profile event begins, so returning here leaves nothing open.
    if (shader == nullptr || !shader->IsSupported())
        return;
    ProfilerAutoSample sample(&gUpdateDepthNormalsTextureMarker, GetInstanceID());
    GfxDevice& device = GetGfxDevice();
    device.BeginProfileEvent(gUpdateDepthNormalsTextureMarker.name);
    ReturnToPool(m_DepthNormalsTexture);
    const float flatNormal[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    m_DepthNormalsTexture =
        BeginTexture(GetScreenViewportRectInt(), kDepthFormat16, kRTFormatARGB32, "Camera DepthNormalsTexture", flatNormal);
    if (m_DepthNormalsTexture != nullptr)
    {
        SetupRender(0);
        InvokeRenderEventCB(kBeforeDepthNormalsTexture, context);
        // The replacement shader is applied by the RenderType tag, where the depth pass draws
        // without a replacement.
        RenderReplacementPassForNodes(results, *shader, "RenderType", GetWorldToCameraMatrix(), context);
        device.SetOddNegativeScale(false);
        SetGlobalTexture(context, "_CameraDepthNormalsTexture", *m_DepthNormalsTexture);
        SetGlobalTexture(context, "_LastCameraDepthNormalsTexture", *m_DepthNormalsTexture);
        InvokeRenderEventCB(kAfterDepthNormalsTexture, context);
    }
    device.EndProfileEvent();
}

// Either texture may be absent, since ReturnToPool skips null.
void Camera::CleanupDepthTextures()
{
    ReturnToPool(m_DepthTexture);
    ReturnToPool(m_DepthNormalsTexture);
}
