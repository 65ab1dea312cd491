/*
 * Draws the camera's opaque objects with deferred shading: it sorts them, fills four G-buffer
 * targets, applies reflections and lights to the emission target, and resolves that into the
 * camera's target with a full quad. Render fixes the order, because each step reads what earlier
 * ones left in the targets, the stencil, the global textures and the shared pass context. The
 * forward list carries the objects left for forward drawing. When the material or a target cannot
 * be had, it receives the whole opaque list and the caller is told that nothing was drawn
 * deferred.
 */
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Settings/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredLights.h"
#include "Runtime/Camera/RenderLoops/DeferredObjects.h"
#include "Runtime/Camera/RenderLoops/DeferredReflections.h"
#include "Runtime/Camera/RenderLoops/DeferredSection.h"
#include "Runtime/Camera/RenderLoops/DeferredUtilities.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Camera/RenderLoops/ParallelSort.h"
#include "Runtime/Camera/Shadows/ShadowShaderSetup.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <algorithm>
#include <cstring>

const char* const kDeferredShadingUnavailable = "the camera's rendering path draws forward";

namespace DeferredLoopDetail
{
const ProfilerInformation gSortMarker("RenderDeferred.Sort", kProfilerRender);
const ProfilerInformation gGBufferMarker("RenderDeferred.GBuffer", kProfilerRender);
const ProfilerInformation gLightingMarker("RenderDeferred.Lighting", kProfilerRender);
const ProfilerInformation gLightMarker("RenderDeferred.Light", kProfilerRender);
const ProfilerInformation gFinalPassMarker("RenderDeferred.FinalPass", kProfilerRender);
const ProfilerInformation gForwardDepthMarker("RenderDeferred.ForwardObjectsToDepth", kProfilerRender);
const ProfilerInformation gCombineDepthNormalsMarker("RenderDeferred.CombineDepthNormals", kProfilerRender);

enum
{
    kGBufferCount = 4,
    kDepthFormat24Stencil = 2,
};

// Three-way result without subtraction, which could overflow for integers far apart, such as a
// large negative and a large positive instance ID.
template <class T>
int Compare(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

// Gives the sign and the upper seven exponent bits, a coarse distance band: magnitudes from 2 up
// to 8 share one byte, and 8 starts the next. Thus -3 and -5 both give 0xC0 while -10 gives 0xC1.
// The memcpy reads the bits without breaking the aliasing rules.
uint32_t TopByteOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits >> 24;
}

int PropertyID(const char* name)
{
    return Tintforge::FastPropertyName(name).index;
}

struct DeferredPropertyNames
{
    int gbuffer[kGBufferCount] = {PropertyID("_CameraGBufferTexture0"), PropertyID("_CameraGBufferTexture1"),
                                  PropertyID("_CameraGBufferTexture2"), PropertyID("_CameraGBufferTexture3")};
    int normals = PropertyID("_CameraNormalsTexture");
    int lastNormals = PropertyID("_LastCameraNormalsTexture");
    int lightBuffer = PropertyID("_LightBuffer");
    int stencilNonBackground = PropertyID("_StencilNonBackground");
};

const DeferredPropertyNames& Names()
{
    static const DeferredPropertyNames names;
    return names;
}

// The targets of one RenderDeferred call, kept in the loop's slots (command buffers reach them by
// type) until the camera has rendered. G-buffer 0 carries the depth and stencil buffer all four
// are drawn with; the lights sample its depth.
struct DeferredTargets
{
    // Null until Create succeeds; Depth and BindAll dereference the entries unchecked and may be
    // called only after that.
    RenderTexture* gbuffer[kGBufferCount] = {};

    // Stops at the first target that cannot be made. Those already made stay registered in the
    // loop's slots, so nothing is released here.
    bool Create(RenderLoop& loop, int width, int height)
    {
        RenderBufferManager& pool = GetRenderBufferManager();
        const GraphicsCaps& caps = GetGraphicsCaps();
        // Targets 2 and 3, the normals and the emission, get ten bits per colour channel where the
        // device can render to that format.
        const RenderTextureFormat wide = caps.supportsRenderTextureFormat[kRTFormatA2R10G10B10] ? kRTFormatA2R10G10B10 : kRTFormatARGB32;
        const RenderTextureFormat formats[kGBufferCount] = {kRTFormatARGB32, kRTFormatARGB32, wide, wide};
        for (int i = 0; i < kGBufferCount; ++i)
        {
            const DepthBufferFormat depth = i == 0 ? DepthBufferFormat(kDepthFormat24Stencil) : kDepthFormatNone;
            gbuffer[i] = pool.GetTempBuffer(width, height, depth, formats[i], 0, RenderBufferManager::kRWLinear, 1);
            if (gbuffer[i] == nullptr)
                return false;
            // The slot is found by adding i to the first one, which relies on the four G-buffer
            // slots being consecutive.
            loop.SetTemporaryTexture(kBuiltinGBuffer0 + i, gbuffer[i]);
            gbuffer[i]->SetName("Deferred GBuffer");
            gbuffer[i]->SetFilterMode(kTexFilterNearest);
        }
        return true;
    }
    RenderSurfaceHandle Depth() const { return gbuffer[0]->GetDepthSurfaceHandle(); }
    void BindAll() const
    {
        RenderSurfaceHandle colors[kGBufferCount];
        RenderTexture* textures[kGBufferCount];
        for (int i = 0; i < kGBufferCount; ++i)
        {
            colors[i] = gbuffer[i]->GetColorSurfaceHandle();
            textures[i] = gbuffer[i];
        }
        RenderTexture::SetActive(kGBufferCount, colors, Depth(), textures);
    }
};

void SetGlobalTexture(ShaderPassContext& context, int name, const RenderTexture& texture)
{
    SetDeferredGlobalTexture(context, name, texture, texture.GetTextureID());
}

void RenderDeferredGBuffer(RenderLoop& loop, RenderObjectList& opaque, RenderObjectList& forward, const DeferredTargets& targets,
                           const StencilLayerTable& layers, bool reflections)
{
    DeferredSection section(gGBufferMarker, "RenderDeferred.GBuffer");
    GfxDevice& device = GetGfxDevice();
    // Starts the objects from a known backface mode, whatever was drawn before.
    device.SetUserBackfaceMode(false);
    const DeviceStencilState* stencil = CreateDeferredGeometryStencilState();
    targets.BindAll();
    // The depth and stencil buffer is the loop's own, never the camera's: it is cleared whatever the
    // camera's clear mode (which its final pass follows).
    const float clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Zeroing the stencil matters as much as the depth: the later passes tell deferred pixels from
    // background by bits written after this clear.
    device.Clear(kGfxClearAll, clearColor, 1.0f, 0);
    // The view is set before the event, so commands hooked there already run with the camera's
    // matrix and the G-buffer bound.
    device.SetViewMatrix(loop.worldToCamera);
    ShaderPassContext& context = GetDefaultPassContext();
    loop.camera->InvokeRenderEventCB(kBeforeGBuffer, context);
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    // With the loop's reflections the objects receive none of their own.
    const ReflectionProbeSample black = GetBlackReflectionProbeSample();
    // The forward list is passed along to be filled while drawing. A null sample means that no
    // override is given and objects use their own reflection probes.
    DrawDeferredObjects(loop, opaque, &forward, kRenderPathDeferred, kLightModeDeferred, layers, stencil, reflections ? &black : nullptr);
    loop.camera->InvokeRenderEventCB(kAfterGBuffer, context);
}

void RenderDeferredLighting(RenderLoop& loop, const ActiveLights& lights, Tolva::Material& material, const DeferredTargets& targets,
                            const StencilLayerTable& layers)
{
    DeferredSection section(gLightingMarker, "RenderDeferred.Lighting");
    ShaderPassContext& context = GetDefaultPassContext();
    const DeferredPropertyNames& names = Names();
    // Both names are bound to G-buffer 2, so a shader reading either one gets this frame's
    // normals.
    SetGlobalTexture(context, names.normals, *targets.gbuffer[2]);
    SetGlobalTexture(context, names.lastNormals, *targets.gbuffer[2]);
    // Low dynamic range: lights multiply into the logarithmically encoded emission target.
    const DeferredLightPass pass{&material, 0, true, &gLightMarker, "RenderDeferred.Light", targets.gbuffer[3], targets.gbuffer[0]};
    // Lights use the material's pass 0, write to G-buffer 3 and test against the depth and stencil
    // of G-buffer 0; pass 1 is kept for the final quad.
    DrawDeferredLights(loop, lights, pass, layers);
}

void RenderDeferredFinalPass(RenderLoop& loop, Tolva::Material& material, const DeferredTargets& targets)
{
    DeferredSection section(gFinalPassMarker, "RenderDeferred.FinalPass");
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = GetDefaultPassContext();
    const DeferredPropertyNames& names = Names();
    Camera& camera = *loop.camera;
    device.SetUserBackfaceMode(false);
    // Moves output from the G-buffer to the camera's own target. It comes before the clear and the
    // event, which would otherwise hit the emission target.
    camera.SetupRender(Camera::kRenderFlagSetTarget);
    // In wireframe mode the full quad would be drawn only as its edges, so the mode is off for
    // this pass and restored at the end.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    // Gives the pass the stencil bit that marks deferred geometry, so it can tell those pixels
    // from the background.
    context.properties.SetFloat(names.stencilNonBackground, float(kStencilGeometry));
    SetGlobalTexture(context, names.lightBuffer, *targets.gbuffer[3]);
    camera.ClearNoSkybox(false);
    camera.InvokeRenderEventCB(kBeforeFinalPass, context);
    if (const ChannelAssigns* channels = material.SetPassSlow(1, context, material.GetShader()->GetActiveSubShaderIndex(), false))
        DrawDeferredQuad(camera, *channels, 0.0f, 1.0f, 0.0f, 1.0f, camera.GetProjectionNear() * 1.001f);
    // Raised even when the pass could not be set, so the before and after events stay paired.
    camera.InvokeRenderEventCB(kAfterFinalPass, context);
    device.SetWireframe(wireframe);
}

// Each key decides only when all earlier ones are equal. The coarse distance comes before lightmap
// and material, so objects at -3 and -5 share a band and are grouped by material, while one at -10
// falls in a later band. The exact distance, larger value first, only orders objects that agree in
// everything else.
bool Less(const RenderObjectEntry& a, const RenderObjectEntry& b, bool distanceSort)
{
    int c;
    if ((c = Compare(a.globalLayeringData, b.globalLayeringData)) != 0) return c < 0;
    if ((c = Compare(a.queueIndex, b.queueIndex)) != 0) return c < 0;
    if (distanceSort && (c = Compare(TopByteOf(a.sortDistance), TopByteOf(b.sortDistance))) != 0) return c < 0;
    if ((c = Compare(a.lightmapIndices, b.lightmapIndices)) != 0) return c < 0;
    // Instance IDs give an order that does not depend on memory addresses; a missing material
    // counts as 0.
    const int ma = a.material != nullptr ? a.material->GetInstanceID() : 0;
    const int mb = b.material != nullptr ? b.material->GetInstanceID() : 0;
    if ((c = Compare(ma, mb)) != 0) return c < 0;
    return b.sortDistance < a.sortDistance;
}

DeferredResult Render(RenderLoop& loop, RenderObjectList& opaque, RenderObjectList& forward, const ActiveLights& lights)
{
    // Emptied first, so entries of an earlier call never mix with this one's.
    forward.resize_uninitialized(0);
    Tolva::Material* material = GetDeferredBuiltinMaterial(GraphicsSettings::kDeferredShading, 2, kDeferredShadingUnavailable);
    if (material == nullptr)
    {
        // No sort has been started yet, so the opaque list can be copied and the function left
        // without waiting.
        forward.assign(opaque.begin(), opaque.end());
        return kDeferredUnavailable;
    }
    Camera& camera = *loop.camera;
    JobFence sortFence = kNullJobGroupID;
    {
        ProfilerAutoSample sample(&gSortMarker);
        // No device here removes hidden surfaces itself, so the default mode sorts by distance.
        const bool distanceSort = camera.GetOpaqueSortMode() == 0 || camera.GetOpaqueSortMode() == 1;
        // The sort may run in jobs while this thread builds the layer table and the targets. Until
        // the fence is synced, nothing here may read or change the opaque list.
        ParallelSort::Start(sortFence, opaque.begin(), opaque.end(), DeferredObjectLess{distanceSort});
    }
    StencilLayerTable layers;
    BuildStencilLayerTable(GetLayersExcludedByLights(), layers);
    const int width = std::max(1, int(loop.cameraRect.width));
    const int height = std::max(1, int(loop.cameraRect.height));
    DeferredTargets targets;
    // The result is kept and tested only after the fence: returning at once on failure could leave
    // jobs writing to a list the caller is using.
    const bool created = targets.Create(loop, width, height);
    SyncJobFence(sortFence);
    if (!created)
    {
        ErrorString("The deferred G-buffer could not be made; the camera draws forward.");
        forward.assign(opaque.begin(), opaque.end());
        return kDeferredUnavailable;
    }

    ShaderPassContext& context = GetDefaultPassContext();
    GfxDevice& device = GetGfxDevice();
    const DeferredPropertyNames& names = Names();
    // Fetched before the G-buffer is drawn, because the objects must already know whether to leave
    // their own reflections out.
    Tolva::Material* reflections = GetDeferredReflectionsMaterial();
    // Keeps the shader passes from applying their own stencil state over the one set for the
    // geometry, probes and lights. It is turned on again before the final pass, and no return lies
    // in between.
    context.m_ApplyPassStencil = false;
    RenderDeferredGBuffer(loop, opaque, forward, targets, layers, reflections != nullptr);
    CreateDeferredDepthCopy(loop, DepthBufferFormat(kDepthFormat24Stencil));
    // G-buffer 0's depth is the camera's depth texture from here: the lights read it, and the
    // sun's shadows are collected on the screen from it.
    SetDeferredCameraDepthTexture(loop, *targets.gbuffer[0]);
    // Published once the objects are drawn, because the reflection and light passes sample these
    // textures.
    for (int i = 0; i < kGBufferCount; ++i)
        SetGlobalTexture(context, names.gbuffer[i], *targets.gbuffer[i]);
    if (reflections != nullptr)
        RenderDeferredReflections(loop, *reflections, *targets.gbuffer[3], *targets.gbuffer[0]);
    RenderDeferredLighting(loop, lights, *material, targets, layers);
    context.m_ApplyPassStencil = true;
    RenderDeferredFinalPass(loop, *material, targets);
    // Drawn after the lights and the final pass, which read the deferred objects' depth alone.
    // From the deferred geometry alone, whose normals the G-buffer holds.
    if ((camera.GetDepthTextureMode() & Camera::kDepthTextureDepthNormals) != 0 &&
        CombineDepthNormals(loop, gCombineDepthNormalsMarker) != nullptr)
        camera.SetupRender(Camera::kRenderFlagSetTarget);
    // The forward objects that receive the sun's shadows read them from the depth too.
    const bool sunCollected = UseScreenSpaceShadows() && lights.hasDirectionalShadows;
    AddForwardObjectsToDeferredDepth(loop, forward, *targets.gbuffer[0], sunCollected, gForwardDepthMarker);
    // The passes above change the view matrix and the backface mode; both are put back for
    // whatever the camera draws next.
    device.SetViewMatrix(loop.worldToCamera);
    device.SetUserBackfaceMode(false);
    return kDeferredDrawn;
}
}

// The sort mode is carried in the object, so it stays the same for every comparison of one sort,
// as a consistent order requires.
bool DeferredObjectLess::operator()(const RenderObjectEntry& a, const RenderObjectEntry& b) const
{
    return DeferredLoopDetail::Less(a, b, distanceSort);
}

DeferredResult RenderDeferred(RenderLoop& loop, RenderObjectList& opaque, RenderObjectList& forward, const ActiveLights& lights)
{
    return DeferredLoopDetail::Render(loop, opaque, forward, lights);
}
