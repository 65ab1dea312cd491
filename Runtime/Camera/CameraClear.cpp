// A camera's background: the clear of its rectangle by the clear mode, and the skybox.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/TimeHelper.h"
#include "Runtime/Shaders/SharedPassContext.h"

namespace
{
// Clears a camera's rectangle by its clear mode, then draws the sky over it. Clear picks the
// flags, ClearRect issues them, and RenderSkybox comes last because a later colour clear would
// wipe the sky. Clear and RenderSkybox both ask GetSkyboxMaterial, so colour is left uncleared
// only when a sky is about to cover it. ClearWithSkybox works outside that path and sets the
// device matrices itself.
const ProfilerInformation gClearMarker("Clear", kProfilerRender);

// The device clear flags of a clear mode, without the skybox.
uint32_t ClearFlagsOfMode(uint32_t mode)
{
    switch (mode)
    {
        case Camera::kDepthOnly: return kGfxClearDepth | kGfxClearStencil;
        case Camera::kDontClear: return 0;
        // Solid colour and skybox modes both land here, as does a value outside the enum.
        default: return kGfxClearAll;
    }
}
}

void Camera::ClearRect(uint32_t flags, const Rectf& rect, const ColorRGBAf& color)
{
    ProfilerAutoSample sample(&gClearMarker, GetInstanceID());
    GfxDevice& device = GetGfxDevice();
    device.BeginProfileEvent("Clear");
    // The scissor confines the clear to this rectangle, so cameras that share a target keep each
    // other's pixels. It has to be disabled again below, or later draws would be clipped to it.
    device.SetScissorRect(RoundRectToInt(rect));
    const uint64_t start = GetHighResolutionTicks();
    GraphicsHelper::Clear(flags, color, 1.0f, 0, GetDefaultPassContext());
    GfxDeviceStats& stats = device.GetFrameStats();
    if (stats.recording)
        stats.clearTime += static_cast<int64_t>(GetHighResolutionTicks() - start);
    device.DisableScissor();
    device.EndProfileEvent();
}

void Camera::Clear()
{
    // A skybox covers the colour, so only depth and stencil are cleared under one, unless the
    // device wants every clear whole.
    uint32_t flags = ClearFlagsOfMode(m_ClearFlags);
    // With no material the flags stay at kGfxClearAll, so the background colour shows where the
    // sky would have been.
    if (m_ClearFlags == kSkybox && GetSkyboxMaterial() != nullptr && !GetGraphicsCaps().requiresFullClears)
        flags = kGfxClearDepth | kGfxClearStencil;
    if (flags != 0)
        ClearRect(flags, GetRenderRectangle(), m_BackGroundColor);
    RenderSkybox();
}

void Camera::ClearNoSkybox(bool colorOnly)
{
    uint32_t flags = ClearFlagsOfMode(m_ClearFlags);
    // A depth-only camera has no colour bit, so the mask leaves 0 and the clear is skipped. A
    // skybox camera keeps its colour bit here even when it has a material, unlike in Clear.
    if (colorOnly)
        flags &= kGfxClearColor;
    if (flags == 0)
        return;
    ClearRect(flags, GetRenderRectangle(), GammaToActiveColorSpace(m_BackGroundColor));
}

// An enabled Skybox component with a material wins over the render settings. A disabled one, or
// one with no material, falls through to the settings, and the result is null when neither has a
// sky.
Tolva::Material* Camera::GetSkyboxMaterial() const
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    const Skybox* skybox = gameObject != nullptr ? gameObject->QueryComponent<Skybox>() : nullptr;
    if (skybox != nullptr && skybox->GetEnabled())
    {
        if (Tolva::Material* material = skybox->GetMaterial())
            return material;
    }
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags != kSkybox)
        return;
    Tolva::Material* material = GetSkyboxMaterial();
    if (material == nullptr)
        return;
    ShaderPassContext& context = GetDefaultPassContext();
    // Both events sit after the early returns, so their command buffers run only when a sky is
    // drawn.
    InvokeRenderEventCB(kBeforeSkybox, context);
    ::RenderSkybox(material, *this);
    InvokeRenderEventCB(kAfterSkybox, context);
}

// Ignores the camera's clear mode: a sky material is enough. With no camera or no material it
// returns before touching the device.
void ClearWithSkybox(bool clearDepth, Camera* camera)
{
    Tolva::Material* material = camera != nullptr ? camera->GetSkyboxMaterial() : nullptr;
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f projection;
    camera->GetSkyboxProjectionMatrix(camera->GetNear(), projection);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    // The update is given only the device, so both matrices must be set on it first.
    UpdateDeviceClipPlanes(device);
    if (clearDepth)
        GraphicsHelper::Clear(kGfxClearDepth | kGfxClearStencil, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0, GetDefaultPassContext());
    ::RenderSkybox(material, *camera);
}
