/*
 * Draws a camera's opaque objects twice with a lighting step between: a base pass fills a normals
 * buffer with its own depth and stencil, the lights are accumulated into a light buffer from
 * those, and a final pass draws the objects into the camera's target using that light buffer.
 * Objects the base pass does not take are collected in the forward list for the caller. The stages
 * must run in this order, since each reads textures the one before it produced. They also share
 * the default pass context, the stencil layer table and the shadow receiver bounds.
 */
#include "Runtime/Camera/RenderLoops/LightPrePassRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/Settings/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredLights.h"
#include "Runtime/Camera/RenderLoops/DeferredObjects.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/DeferredSection.h"
#include "Runtime/Camera/RenderLoops/DeferredUtilities.h"
#include "Runtime/Camera/RenderLoops/ParallelSort.h"
#include "Runtime/Camera/RenderLoops/PrePassBasePassDepth.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/Shadows/RenderLoopShadows.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <algorithm>

namespace LightPrePassDetail
{
const ProfilerInformation gSortMarker("RenderPrePass.Sort", kProfilerRender);
const ProfilerInformation gGeometryMarker("RenderPrePass.GeometryPass", kProfilerRender);
const ProfilerInformation gLightingMarker("RenderPrePass.Lighting", kProfilerRender);
const ProfilerInformation gLightMarker("RenderPrePass.Light", kProfilerRender);
const ProfilerInformation gFinalPassMarker("RenderPrePass.FinalPass", kProfilerRender);
const ProfilerInformation gForwardDepthMarker("RenderPrePass.ForwardObjectsToDepth", kProfilerRender);
const ProfilerInformation gCombineDepthNormalsMarker("RenderPrePass.CombineDepthNormals", kProfilerRender);

enum
{
    // Cast to DepthBufferFormat without any check, so it has to match that enum's value.
    kDepthFormat24Stencil = 2,
    // Width and height of the light buffer when there is nothing to light; it is cleared to a
    // single value, so it need not match the camera's size.
    kFallbackLightBufferSize = 16,
};

struct PrePassNames
{
    int normals = Tintforge::FastPropertyName("_CameraNormalsTexture").index;
    int lastNormals = Tintforge::FastPropertyName("_LastCameraNormalsTexture").index;
    int lightBuffer = Tintforge::FastPropertyName("_LightBuffer").index;
};

const PrePassNames& Names()
{
    // Built on the first call, so the names are looked up once and not during static
    // initialization.
    static const PrePassNames names;
    return names;
}

// Returns null when no temporary buffer is available, which the callers have to handle. Linear
// read-write keeps stored values free of sRGB conversion, and nearest filtering keeps neighbouring
// texels from being blended.
RenderTexture* MakeBuffer(int width, int height, DepthBufferFormat depth, const char* name)
{
    RenderTexture* texture =
        GetRenderBufferManager().GetTempBuffer(width, height, depth, kRTFormatARGB32, 0, RenderBufferManager::kRWLinear, 1);
    if (texture != nullptr)
    {
        texture->SetName(name);
        texture->SetFilterMode(kTexFilterNearest);
    }
    return texture;
}

// Also bounds the shadow receivers among the objects within the shadow distance, drawn or handed
// back, grown by 0.01 on every side when there is any.
void RenderGeometry(RenderLoop& loop, RenderObjectList& opaque, RenderObjectList& forward, RenderTexture& normals,
                    const StencilLayerTable& layers, MinMaxAABB& receivers)
{
    DeferredSection section(gGeometryMarker, "RenderPrePass.GeometryPass");
    GfxDevice& device = GetGfxDevice();
    device.SetUserBackfaceMode(false);
    const DeviceStencilState* stencil = CreateDeferredGeometryStencilState();
    // The same texture supplies both color and depth. It has to be bound before the clear, which
    // acts on the current target.
    BindDeferredTarget(normals, normals);
    // The depth and stencil buffer is the loop's own, never the camera's: it is cleared whatever the
    // camera's clear mode (which its final pass follows).
    const float clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device.Clear(kGfxClearAll, clearColor, 1.0f, 0);
    device.SetViewMatrix(loop.worldToCamera);
    ShaderPassContext& context = GetDefaultPassContext();
    loop.camera->InvokeRenderEventCB(kBeforeGBuffer, context);
    // Fills two results besides the buffer: the objects it does not draw are added to forward, and
    // receivers is gathered along the way, so the bounds can be grown only afterwards.
    DrawDeferredObjects(loop, opaque, &forward, kRenderPathPrePass, kLightModePrePassBase, layers, stencil, nullptr, &receivers);
    loop.camera->InvokeRenderEventCB(kAfterGBuffer, context);
    GrowShadowReceiverBounds(receivers);
}

bool MainLightCastsDirectionalShadows(const ActiveLights& lights)
{
    // The main light is expected at index 0, and the empty test guards that access. A main light
    // that is not directional, or a directional one without shadows, gives false.
    return lights.hasMainLight && !lights.lights.empty() && lights.lights[0].type == kLightDirectional &&
           lights.lights[0].shadowType != kShadowsNone;
}

// The depth the lights read, which is also the camera's depth texture: on devices that cannot read
// the normals buffer's depth the base-pass depth texture; else a copy of the normals buffer's
// depth where the device makes one, or that depth itself. The forward objects are drawn into it
// first when the camera asks for a depth texture or the main light's shadows are collected from it.
RenderTexture& RenderDepthForLights(RenderLoop& loop, const RenderObjectList& opaque, const RenderObjectList& forward,
                                    const ActiveLights& lights, RenderTexture& normals)
{
    Camera& camera = *loop.camera;
    const int renderer = GetGfxDevice().GetRenderer();
    // Can still be null on a device that uses this texture, if it could not be made; the function
    // then ends up returning the normals buffer without trying a copy.
    RenderTexture* basePassDepth = UsesBasePassDepth(renderer) ? RenderBasePassDepth(loop, opaque) : nullptr;
    const bool depthRequested = (camera.GetDepthTextureMode() & Camera::kDepthTextureDepth) != 0;
    if (GetGraphicsCaps().hasNativeDepthTexture && (depthRequested || MainLightCastsDirectionalShadows(lights)))
    {
        // The forward objects go into whichever depth is used below. This has to happen before the
        // copy is made, or the copy would lack them.
        RenderTexture& color = basePassDepth != nullptr ? *basePassDepth : normals;
        RenderForwardObjectsToDepth(loop, forward, color, color, depthRequested, gForwardDepthMarker);
    }
    if (basePassDepth != nullptr)
        return *basePassDepth;
    if (!UsesBasePassDepth(renderer))
    {
        // Drawing the forward objects may have changed the target, so the normals buffer is bound
        // again before its depth is copied.
        BindDeferredTarget(normals, normals);
        if (RenderTexture* copy = CreateDeferredDepthCopy(loop, DepthBufferFormat(kDepthFormat24Stencil)))
            return *copy;
    }
    return normals;
}

RenderTexture* MakeLightBuffer(int width, int height, const char* name)
{
    RenderTexture* buffer = MakeBuffer(width, height, kDepthFormatNone, name);
    if (buffer != nullptr)
    {
        // Made active first because the clear acts on the active target; the buffer also stays
        // bound for the lighting that follows.
        RenderTexture::SetActive(buffer);
        // Light is stored as 2^-light, so white means none and one unit of light would be 0.5.
        // Clearing to black would read as extremely bright.
        const float noLight[4] = {1.0f, 1.0f, 1.0f, 1.0f};     // 2^-0
        GetGfxDevice().Clear(kGfxClearColor, noLight, 1.0f, 0);
    }
    return buffer;
}

// The light buffer: the lights accumulated at the camera's size, or a small one of no light. The
// camera's lighting events run whenever there is a lighting material.
RenderTexture* RenderLighting(RenderLoop& loop, const ActiveLights& lights, RenderTexture& normals,
                              const StencilLayerTable& layers, const MinMaxAABB& receivers)
{
    DeferredSection section(gLightingMarker, "RenderPrePass.Lighting");
    ShaderPassContext& context = GetDefaultPassContext();
    const PrePassNames& names = Names();
    Tolva::Material* material = GetDeferredBuiltinMaterial(GraphicsSettings::kLegacyDeferredLighting, 2, "its lights are left out");
    // Without the material the lighting events do not run either, but the final pass still gets a
    // buffer that reads as no light.
    if (material == nullptr)
        return MakeLightBuffer(kFallbackLightBufferSize, kFallbackLightBufferSize, "Fake Light Buffer");
    RenderTexture* buffer = lights.lights.empty()
                                ? MakeLightBuffer(kFallbackLightBufferSize, kFallbackLightBufferSize, "Fake Light Buffer")
                                : MakeLightBuffer(normals.GetWidth(), normals.GetHeight(), "Light Buffer");
    // Both names point at this frame's normals, and they are set before the events and the lights
    // that may read them.
    SetDeferredGlobalTexture(context, names.normals, normals, normals.GetTextureID());
    SetDeferredGlobalTexture(context, names.lastNormals, normals, normals.GetTextureID());
    // Without a light the small buffer stays bound for the events and nothing is drawn into it.
    const bool drawsLights = buffer != nullptr && !lights.lights.empty();
    const DeferredLightPass pass{material, 0, false, &gLightMarker, "RenderPrePass.Light", drawsLights ? buffer : nullptr, &normals, &receivers};
    DrawDeferredLights(loop, lights, pass, layers);
    // May be null when the buffer could not be made; the final pass checks for that.
    return buffer;
}

// Returns to the camera's own target and draws the objects again, now with their full materials
// and the accumulated light.
void RenderFinal(RenderLoop& loop, const RenderObjectList& opaque, RenderTexture* lightBuffer, const StencilLayerTable& layers)
{
    DeferredSection section(gFinalPassMarker, "RenderPrePass.FinalPass");
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = GetDefaultPassContext();
    Camera& camera = *loop.camera;
    device.SetUserBackfaceMode(false);
    camera.SetupRender(Camera::kRenderFlagSetTarget);
    // Clears the camera's target, so it must follow the call that sets it; the earlier clear
    // touched only the normals buffer.
    camera.ClearNoSkybox(false);
    // With no buffer the global texture is left as it was.
    if (lightBuffer != nullptr)
        SetDeferredGlobalTexture(context, Names().lightBuffer, *lightBuffer, lightBuffer->GetTextureID());
    camera.InvokeRenderEventCB(kBeforeFinalPass, context);
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    device.SetViewMatrix(loop.worldToCamera);
    // Null in place of the forward list, because the geometry pass has already collected the
    // objects to hand back and a second collection would duplicate them.
    DrawDeferredObjects(loop, opaque, nullptr, kRenderPathPrePass, kLightModePrePassFinal, layers, nullptr);
    camera.InvokeRenderEventCB(kAfterFinalPass, context);
}

bool Render(RenderLoop& loop, RenderObjectList& opaque, RenderObjectList& forward, const ActiveLights& lights)
{
    // Emptied first because the geometry pass adds to it, and entries from an earlier use would be
    // drawn again.
    forward.resize_uninitialized(0);
    Camera& camera = *loop.camera;
    JobFence sortFence = kNullJobGroupID;
    {
        ProfilerAutoSample sample(&gSortMarker);
        const bool distanceSort = camera.GetOpaqueSortMode() == 0 || camera.GetOpaqueSortMode() == 1;
        // The sort runs as a job while the stencil table and the normals buffer are set up. Until
        // the fence is synced, opaque must be neither read nor changed.
        ParallelSort::Start(sortFence, opaque.begin(), opaque.end(), DeferredObjectLess{distanceSort});
    }
    StencilLayerTable layers;
    BuildStencilLayerTable(GetLayersExcludedByLights(), layers);
    // The size is truncated to whole pixels and kept at 1 or more: a rectangle 0.4 wide would
    // otherwise ask for a width of 0.
    RenderTexture* normals = MakeBuffer(std::max(1, int(loop.cameraRect.width)), std::max(1, int(loop.cameraRect.height)),
                                        DepthBufferFormat(kDepthFormat24Stencil), "Deferred NormalsSpec");
    // Needed on both paths, since the failure branch copies the list and the normal one draws it.
    SyncJobFence(sortFence);
    if (normals == nullptr)
    {
        ErrorString("The light pre-pass normals buffer could not be made; the camera draws forward.");
        forward.assign(opaque.begin(), opaque.end());
        return false;
    }
    loop.SetTemporaryTexture(kBuiltinPrePassNormalsSpecular, normals);
    ShaderPassContext& context = GetDefaultPassContext();
    // Switched off for the geometry and lighting stages, where the loop uses the stencil buffer
    // itself, and on again before the final pass. The failure return comes earlier, so it does not
    // leave the flag off.
    context.m_ApplyPassStencil = false;
    MinMaxAABB receivers;
    RenderGeometry(loop, opaque, forward, *normals, layers, receivers);
    RenderTexture& lightsDepth = RenderDepthForLights(loop, opaque, forward, lights, *normals);
    // The depth the lights read is the camera's depth texture from here: the main light's shadows
    // are collected on the screen from it.
    SetDeferredCameraDepthTexture(loop, lightsDepth);
    RenderTexture* lightBuffer = RenderLighting(loop, lights, *normals, layers, receivers);
    loop.SetTemporaryTexture(kBuiltinPrePassLightBuffer, lightBuffer);
    context.m_ApplyPassStencil = true;
    RenderFinal(loop, opaque, lightBuffer, layers);
    // From the depth the lights read and the base passes' normals.
    if ((camera.GetDepthTextureMode() & Camera::kDepthTextureDepthNormals) != 0 &&
        CombineDepthNormals(loop, gCombineDepthNormalsMarker) != nullptr)
        camera.SetupRender(Camera::kRenderFlagSetTarget);
    // The steps above may have changed the view matrix, so the loop's own is put back for whatever
    // the caller draws next.
    GetGfxDevice().SetViewMatrix(loop.worldToCamera);
    return true;
}
}

// True means the opaque objects are drawn and forward holds those left over. False means nothing
// was drawn and forward holds the whole sorted list, so the caller must draw forward in either
// case.
bool RenderPrePass(RenderLoop& loop, RenderObjectList& opaque, RenderObjectList& forward, const ActiveLights& lights)
{
    return LightPrePassDetail::Render(loop, opaque, forward, lights);
}
