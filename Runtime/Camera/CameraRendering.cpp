// One camera's frame: the messages and managed callbacks around it, the target and viewport, the
// camera's built-in shader values and the render loop.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/Culling/CameraCulling.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Overlays/FlareManager.h"
#include "Runtime/Camera/GrabPassHooks.h"
#include "Runtime/Camera/Overlays/GUILayer.h"
#include "Runtime/Camera/Overlays/LensFlare.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Billboards/BillboardShaderParams.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/ShaderTimeValues.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// Camera renders under way, a render from inside another's counted too.
int gCamerasRendering = 0;

// The built-in values a camera publishes, looked up by name once.
struct CameraParamIndices
{
    int worldSpaceCameraPos, projectionParams, screenParams, zBufferParams, orthoParams;
    int worldToCamera, cameraToWorld, cameraProjection, cameraInvProjection;

    CameraParamIndices()
    {
        IsBuiltinVectorParam("_WorldSpaceCameraPos", &worldSpaceCameraPos);
        IsBuiltinVectorParam("_ProjectionParams", &projectionParams);
        IsBuiltinVectorParam("_ScreenParams", &screenParams);
        IsBuiltinVectorParam("_ZBufferParams", &zBufferParams);
        IsBuiltinVectorParam("tolva_OrthoParams", &orthoParams);
        IsBuiltinMatrixParam("_WorldToCamera", &worldToCamera);
        IsBuiltinMatrixParam("_CameraToWorld", &cameraToWorld);
        IsBuiltinMatrixParam("tolva_CameraProjection", &cameraProjection);
        IsBuiltinMatrixParam("tolva_CameraInvProjection", &cameraInvProjection);
    }
};

const CameraParamIndices& ParamIndices()
{
    static const CameraParamIndices indices;
    return indices;
}

// The static managed callback of TolvaEngine.Camera with the camera's script object; nothing
// without a scripting runtime or when the engine assembly has no such method.
void FireManagedCallback(ScriptingMethodMono CoreScriptingClasses::*method, Camera& camera)
{
    if (GetScriptingManagerPtr() == nullptr)
        return;
    const ScriptingMethodMono callback = GetCoreScriptingClasses().*method;
    if (callback.monoMethod != nullptr)
        InvokeStaticWithObject(callback, &camera);
}

const ProfilerInformation gDrawingMarker("Drawing", kProfilerRender);
const ProfilerInformation gResolveMarker("Camera.AAResolve", kProfilerRender);

// Gives 1 instead of dividing by zero, so an empty viewport or a clip plane at 0 still publishes
// finite values.
float SafeInverse(float value)
{
    return value != 0.0f ? 1.0f / value : 1.0f;
}
}

void Camera::Cull(CullResults& results)
{
    CustomCull(uint32_t(kCullFlagNeedsLighting) | (m_OcclusionCulling ? uint32_t(kCullFlagOcclusionCull) : 0u), results);
}

// Runs the pre-cull callbacks, culls with a snapshot of the camera's settings and notes in the
// results which replacement shader to draw with. When the camera is already culling or cannot
// render, it returns without touching the results; Render checks their isValid before it draws.
void Camera::CustomCull(uint32_t cullFlags, CullResults& results, const Shader* replacement, int replacementTag)
{
    if (m_IsCulling)
    {
        ErrorStringObject("Recursive culling with the same camera is not possible.", GetInstanceID());
        return;
    }
    if (!IsValidToRender())
        return;
    SendMessage(kPreCull);
    FireManagedCallback(&CoreScriptingClasses::fireOnPreCull, *this);

    // The values are gathered after the callbacks, so what a script changed on the camera there
    // counts for this cull.
    CameraCullingValues values;
    values.worldToClipMatrix = GetWorldToClipMatrix();
    values.cameraToWorldMatrix = GetCameraToWorldMatrix();
    values.position = GetPosition();
    values.implicitWorldToCameraMatrix = IsImplicitWorldToCameraMatrix();
    values.nearClip = m_NearClip;
    values.farClip = m_FarClip;
    std::copy(m_LayerCullDistances, m_LayerCullDistances + kLayerCount, values.layerCullDistances);
    values.layerCullSpherical = m_LayerCullSpherical;
    values.cullingMask = m_CullingMask.m_Bits;
    values.orthographic = m_Orthographic;
    values.orthographicSize = m_OrthographicSize;
    values.fieldOfView = GetFov();
    values.cameraType = m_CameraType;
    values.pixelHeight = GetScreenViewportRectInt().height;
    values.renderingPath = CalculateRenderingPath();
    values.active = GetEnabled() && IsActive();
    m_IsCulling = true;
    CullCamera(values, cullFlags, this, results);
    // A shader passed in wins over the camera's own replacement. With the camera's own, an empty
    // tag becomes -1, the value also stored when there is no replacement at all.
    if (replacement == nullptr && (replacement = GetReplacementShader()) != nullptr)
        replacementTag = m_ReplacementTag.empty() ? -1 : GetShaderTagID(m_ReplacementTag.c_str());
    results.replacementShader = replacement;
    results.replacementTag = replacement != nullptr ? replacementTag : -1;
    m_IsCulling = false;
}

void Camera::Render(int renderFlags)
{
    CullResults results;
    Cull(results);
    Render(results, renderFlags);
}

// Draws from finished cull results. The steps hand state to each other: DecideHDR settles
// m_UsingHDR, PrepareImageFilters uses it to pick the chain's texture, SetupRender binds that
// texture or the camera's target, and RenderImageFilters draws the chain into the target. The
// early returns come before any state changes.
void Camera::Render(CullResults& results, int renderFlags)
{
    if (!IsValidToRender() || !results.isValid)
        return;
    if (m_IsRendering)
    {
        DebugStringToFile("Attempting to render from a camera that is currently rendering. Create a copy of the camera "
                          "(Camera.CopyFrom) if you wish to do this.",
                          0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();
    m_IsRendering = true;
    gCamerasRendering++;
    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManager();
    // Distance since the last render times the inverse frame time: 2 units at an inverse of 60
    // give 120 units per second. Zero without a time manager.
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    m_LastPosition = position;

    GetRenderManager().SetCurrentCamera(this);
    GlobalCallbacks::Get().beforeCameraRender.Invoke(this);
    const bool replacement = (renderFlags & kRenderFlagReplacementShader) != 0;
    if (!replacement)
    {
        SendMessage(kPreRender);
        FireManagedCallback(&CoreScriptingClasses::fireOnPreRender, *this);
    }
    // Comes after the pre-render callbacks, so a script can still change HDR, target or clear
    // flags for this render.
    DecideHDR();
    PrepareImageFilters();
    UpdateDepthTextures(results);
    // The added flag belongs to this first setup only: it lets SetupRender copy the target into
    // the chain's texture, which a later setup must not repeat over what has been drawn.
    SetupRender(renderFlags | kRenderFlagPrepareImageFilters);

    DoRender(results, renderFlags);

    // A camera disabled during its render (by its own scripts) draws the scene and nothing after it.
    const bool postLayers = (renderFlags & kRenderFlagStandalone) != 0 || GetEnabled();
    if (postLayers)
    {
        // Looks at the cull results and not at the flag, so a replacement shader set on the camera
        // itself skips these layers too.
        if (results.replacementShader == nullptr)
            DoRenderPostLayers();
        RenderImageFilters();
    }
    else
    {
        // RenderImageFilters would have cleared these; left set, they would steer a later
        // SetActiveTarget to this render's texture.
        m_ImageFilterTarget = nullptr;
        m_CompositesOnScreen = false;
    }
    if (postLayers)
    {
        if (!replacement)
            DoRenderGUILayer();
        InvokeRenderEventCB(kAfterEverything, GetDefaultPassContext());
    }
    m_RenderingEvents->ReleaseTemporaries();
    m_RenderLoop->ReleaseTemporaryTextures();
    CleanupDepthTextures();
    ReleaseGrabTextures();
    m_CurrentTargetTexture = GetTargetTexture();
    m_IsRendering = false;
    results.SyncJobs();
    // Shaders that lost programs while drawing are cut down once no render holds their passes.
    if (--gCamerasRendering == 0)
        Shader::ProcessQueuedShaders();
    if ((renderFlags & kRenderFlagKeepIntermediateRenderers) == 0)
        m_IntermediateRenderers->ClearAll();
}

namespace
{
CameraPostRenderOverlay gPostRenderOverlay = nullptr;
}

// Holds a single overlay: a second call replaces the first, and null turns it off. DoRender calls
// it after the post-render callbacks, but not in a replacement shader render.
void SetCameraPostRenderOverlay(CameraPostRenderOverlay overlay)
{
    gPostRenderOverlay = overlay;
}

void Camera::DoRender(CullResults& results, int renderFlags)
{
    ProfilerAutoSample sample(&gDrawingMarker, GetInstanceID());
    GfxDevice& device = GetGfxDevice();
    device.BeginProfileEvent("Drawing");
    ExecuteRenderLoop(*m_RenderLoop, CalculateRenderingPath(), results);
    if ((renderFlags & kRenderFlagReplacementShader) == 0)
    {
        SendMessage(kPostRender);
        FireManagedCallback(&CoreScriptingClasses::fireOnPostRender, *this);
        if (gPostRenderOverlay != nullptr)
            gPostRenderOverlay();
    }
    device.SetOddNegativeScale(false);
    device.EndProfileEvent();
}

void Camera::DecideHDR()
{
    m_UsingHDR = CalculateUsingHDR();
    // Warns only when HDR was asked for and refused; LogStringOnce keeps a decision made at each
    // render from filling the log.
    if (m_HDR && !m_UsingHDR)
    {
        for (const char* warning : GetHDRWarnings())
            LogStringOnce(warning, kLogModeWarning, GetInstanceID());
    }
    static const int hdrKeyword = ShaderKeywords::Create("TOLVA_HDR_ON");
    static const int gammaKeyword = ShaderKeywords::Create("TOLVA_COLORSPACE_GAMMA");
    ShaderKeywordSet& keywords = GetDefaultPassContext().keywords;
    // The keywords are switched both ways, since the default pass context is shared and still
    // holds what the previous camera chose.
    if (m_UsingHDR)
        keywords.Enable(hdrKeyword);
    else
        keywords.Disable(hdrKeyword);
    if (GetActiveColorSpace() == 1)
        keywords.Disable(gammaKeyword);
    else
        keywords.Enable(gammaKeyword);
}

// Decides where the camera draws. Without a chain texture it draws into its target. With one, it
// draws into that texture or, if m_CompositesOnScreen is set, onto the screen, whose image is
// copied into the texture before filters run.
void Camera::PrepareImageFilters()
{
    CollectImageFilters();
    const RectInt pixels = GetScreenViewportRectInt();
    const bool needsRT = CalculateNeedsToRenderIntoRT();
    m_ImageFilters->Prepare(needsRT, m_UsingHDR, CalculateAntiAliasingForRT(), pixels.width, pixels.height);
    m_ImageFilterTarget = m_ImageFilters->GetTargetTexture();
    m_CompositesOnScreen = m_ImageFilterTarget != nullptr && GetUsesScreenForCompositing(needsRT);
}

// Makes the screen the active target first, because the copy reads whatever target is active.
void Camera::ResolveScreenIntoImageFilters(RenderTexture& texture)
{
    ProfilerAutoSample sample(&gResolveMarker, GetInstanceID());
    GfxDevice& device = GetGfxDevice();
    device.BeginProfileEvent(gResolveMarker.name);
    RenderTexture::SetActive(nullptr);
    CopyActiveTargetInto(texture, *this);
    device.EndProfileEvent();
}

// The events around the image effects run with or without filters: overlays drawn by a game's
// command buffers there do not depend on an effect being present.
void Camera::RenderImageFilters()
{
    ShaderPassContext& context = GetDefaultPassContext();
    InvokeRenderEventCB(kBeforeImageEffects, context);
    if (m_ImageFilterTarget != nullptr)
    {
        if (m_CompositesOnScreen)
            ResolveScreenIntoImageFilters(*m_ImageFilterTarget);
        // Cleared once the resolve has used them and before the chain draws, so that a target
        // setup from here on goes to the camera's own target.
        m_ImageFilterTarget = nullptr;
        m_CompositesOnScreen = false;
        RenderTexture* destination = GetTargetTexture();
        m_ImageFilters->DoRender(destination, m_UsingHDR);
        m_CurrentTargetTexture = destination;
    }
    InvokeRenderEventCB(kAfterImageEffects, context);
}

// Runs the after-opaque filters in the middle of the render and makes their output the chain's new
// texture. If the camera composites on the screen, the output also goes back there, and
// RenderImageFilters later resolves the finished screen into it.
void Camera::RenderAfterOpaqueImageFilters()
{
    ShaderPassContext& context = GetDefaultPassContext();
    InvokeRenderEventCB(kBeforeImageEffectsOpaque, context);
    if (m_ImageFilterTarget != nullptr && !m_ImageFilters->GetAfterOpaque().empty())
    {
        if (m_CompositesOnScreen)
            ResolveScreenIntoImageFilters(*m_ImageFilterTarget);
        if (RenderTexture* output = m_ImageFilters->DoRenderAfterOpaque(m_UsingHDR))
        {
            m_ImageFilterTarget = output;
            if (m_CompositesOnScreen)
            {
                // The filtered image goes back onto the screen, where the camera draws on.
                ImageFiltersBlit::CopyToTarget(output, nullptr);
                // The copy may have changed the bound target and viewport, so they are set again.
                // m_CompositesOnScreen is still true, which makes SetupRender choose the camera's
                // own target over the chain's texture.
                SetupRender(kRenderFlagSetTarget);
            }
            else
                m_CurrentTargetTexture = output;
        }
    }
    InvokeRenderEventCB(kAfterImageEffectsOpaque, context);
}

void Camera::DoRenderPostLayers()
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    const FlareLayer* flares = gameObject != nullptr ? gameObject->QueryComponent<FlareLayer>() : nullptr;
    if (flares != nullptr && flares->GetEnabled())
        GetFlareManager().RenderFlares();
    GetRenderManager().InvokeOnRenderObjectCallbacks();
}

void Camera::DoRenderGUILayer()
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    const GUILayer* layer = gameObject != nullptr ? gameObject->QueryComponent<GUILayer>() : nullptr;
    if (layer != nullptr && layer->GetEnabled())
        RenderGUILayer(*this);
}

void Camera::SetupRender(int renderFlags)
{
    GfxDevice& device = GetGfxDevice();
    RenderTexture* target = GetTargetTexture();
    // False while compositing on the screen: the chain's texture exists then, but only the resolve
    // fills it.
    const bool intoChain = m_ImageFilterTarget != nullptr && !m_CompositesOnScreen;
    m_CurrentTargetTexture = intoChain ? m_ImageFilterTarget : target;
    // A camera that keeps what its target holds starts the chain's texture from it.
    if (intoChain && target != nullptr && (renderFlags & kRenderFlagPrepareImageFilters) != 0 &&
        (renderFlags & (kRenderFlagNoTargetCopy | kRenderFlagRenderLoopTarget)) == 0 && (m_ClearFlags == kDepthOnly || m_ClearFlags == kDontClear))
        ImageFiltersBlit::CopyToTarget(target, m_ImageFilterTarget);
    // Without this flag the bound target and viewport stay as they are; matrices and shader values
    // are renewed either way.
    if ((renderFlags & kRenderFlagSetTarget) != 0)
    {
        SetActiveTarget();
        const bool toBackBuffer = m_CurrentTargetTexture == nullptr &&
                                  (!m_TargetColorBuffers[0].IsValid() || m_TargetColorBuffers[0].object->backBuffer);
        SetViewportFromRect(device, toBackBuffer ? GetCameraRect() : GetRenderRectangle());
    }
    device.SetProjectionMatrix(GetProjectionMatrix());
    device.SetViewMatrix(GetWorldToCameraMatrix());
    SetCameraShaderProps();
}

// Tries the destinations in order: the chain's texture, then the camera's target texture or the
// screen, and last the custom color buffers. A null target stands for the screen and is also what
// a custom buffer that is the back buffer leads to, when no target texture is set.
void Camera::SetActiveTarget()
{
    if (m_ImageFilterTarget != nullptr && !m_CompositesOnScreen)
    {
        RenderTexture::SetActive(m_ImageFilterTarget);
        return;
    }
    RenderTexture* target = GetTargetTexture();
    if (target != nullptr || !m_TargetColorBuffers[0].IsValid() || m_TargetColorBuffers[0].object->backBuffer)
    {
        RenderTexture::SetActive(target);
        return;
    }
    RenderTexture* textures[kMaxColorBuffers];
    for (int i = 0; i < m_TargetColorBufferCount; ++i)
    {
        Texture* texture = m_TargetBufferTextures[i];
        // The class is checked before the cast; a buffer whose texture is missing or of another
        // class passes null in its slot.
        textures[i] = texture != nullptr && texture->IsDerivedFrom(RenderTexture::GetClassIDStatic()) ? static_cast<RenderTexture*>(texture)
                                                                                                        : nullptr;
    }
    RenderTexture::SetActive(m_TargetColorBufferCount, m_TargetColorBuffers, m_TargetDepthBuffer, textures);
}

void Camera::SetCameraShaderProps()
{
    UpdateShaderTimeParams(-1);
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const CameraParamIndices& index = ParamIndices();
    const Vector3f position = GetPosition();
    values.SetVectorParam(index.worldSpaceCameraPos, Vector4f(position, 0.0f));

    Matrix4x4f worldToCamera = GetWorldToCameraMatrix();
    // Negates the third row of a copy, so a view-space z of -5 is published as 5. The inverse is
    // taken after the flip to keep the two published matrices a matching pair; the view matrix
    // given to the device keeps its sign.
    for (int column = 0; column < 4; ++column)
        worldToCamera.Get(2, column) = -worldToCamera.Get(2, column);
    Matrix4x4f cameraToWorld;
    Matrix4x4f::Invert_General3D(worldToCamera, cameraToWorld);
    values.SetMatrixParam(index.worldToCamera, worldToCamera);
    values.SetMatrixParam(index.cameraToWorld, cameraToWorld);

    UpdateDeviceClipPlanes(device);

    const float nearPlane = GetProjectionNear();
    const float farPlane = GetProjectionFar();
    // The first value tells shaders whether the device inverts the projection; the last is 1 over
    // the far plane, 0.01 for a far plane of 100.
    values.SetVectorParam(index.projectionParams,
                          Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, nearPlane, farPlane, SafeInverse(farPlane)));
    const RectInt viewport = GetScreenViewportRectInt();
    const float w = float(viewport.width), h = float(viewport.height);
    // A viewport of 200 by 100 gives 200, 100, 1.005 and 1.01.
    values.SetVectorParam(index.screenParams, Vector4f(w, h, 1.0f + SafeInverse(w), 1.0f + SafeInverse(h)));
    const float farOverNear = farPlane * SafeInverse(nearPlane);
    // Near 1 and far 100 give -99, 100, -0.99 and 1. A depth d from 0 at the near plane to 1 at
    // the far plane then becomes a distance by 1 / (-0.99 * d + 1), which runs from 1 to 100,
    // while 1 / (-99 * d + 100) gives it as a fraction of the far plane, from 0.01 to 1.
    values.SetVectorParam(index.zBufferParams,
                          Vector4f(1.0f - farOverNear, farOverNear, (1.0f - farOverNear) * SafeInverse(farPlane), farOverNear * SafeInverse(farPlane)));
    const Matrix4x4f& projection = GetProjectionMatrix();
    // Half the width and half the height of the orthographic view: size 5 at aspect 2 gives 10 and
    // 5. They are published for a perspective camera too, so the last value tells the two kinds
    // apart.
    values.SetVectorParam(index.orthoParams,
                          Vector4f(m_OrthographicSize * m_Aspect, m_OrthographicSize, 0.0f, projection.IsPerspective() ? 0.0f : 1.0f));
    Matrix4x4f inverseProjection = projection;
    // A perspective projection is not affine, so it takes the full 4x4 inverse, unlike the view
    // matrix above.
    inverseProjection.Invert_Full();
    values.SetMatrixParam(index.cameraProjection, projection);
    values.SetMatrixParam(index.cameraInvProjection, inverseProjection);

    const QualitySettings* quality = GetQualitySettingsPtr();
    SetBillboardCameraShaderParams(GetDefaultPassContext().keywords, values,
                                   quality != nullptr && quality->GetCurrent().billboardsFaceCameraPosition, GetWorldToCameraMatrix(),
                                   position);
}
