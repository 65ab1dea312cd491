/*
 * Captures the render state around an extra render and puts it back. Save reads the device, the
 * render manager, the active render texture and two global textures into a plain record; Restore
 * writes them back in an order that matters: objects first, then raw device state, then textures.
 * Objects are kept as instance IDs, so one destroyed in between is noticed. DeviceFrameScope
 * separately opens a device frame when none is open.
 */
#include "Runtime/Camera/SavedCameraRenderState.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstring>
#include <string>

namespace
{
const char* const kDepthTextureName = "_CameraDepthTexture";
const char* const kDepthNormalsTextureName = "_CameraDepthNormalsTexture";

// For example, _CameraDepthTexture gives the ID of _CameraDepthTexture_TexelSize.
int TexelSizeNameID(const char* name)
{
    return GetFastPropertyNameID((std::string(name) + "_TexelSize").c_str());
}
}

void SavedGlobalTexture::Save(const ShaderPassContext& context, const char* name)
{
    const ShaderPropertySheet& sheet = context.properties;
    const int offset = sheet.FindPropertyOffset(GetFastPropertyNameID(name), ShaderPropertySheet::kKindTexture);
    // A negative offset means the sheet has no such texture. The other fields then keep their
    // earlier values, which Restore ignores.
    present = offset >= 0;
    if (!present)
        return;
    std::memcpy(&value, sheet.GetValueData() + offset, sizeof(value));
    sheet.GetVector(TexelSizeNameID(name), texelSize);
}

void SavedGlobalTexture::Restore(ShaderPassContext& context, const char* name) const
{
    ShaderPropertySheet& sheet = context.properties;
    const int nameID = GetFastPropertyNameID(name);
    if (present)
    {
        sheet.SetTextureRecord(nameID, value);
        sheet.SetVector(TexelSizeNameID(name), texelSize, false);
    }
    else if (sheet.FindPropertyOffset(nameID, ShaderPropertySheet::kKindTexture) >= 0)
        sheet.SetTexture(nameID, nullptr);
}

void SavedCameraRenderState::Save(const ShaderPassContext& context)
{
    GfxDevice& device = GetGfxDevice();
    viewport = device.GetViewport();
    const Camera* current = GetRenderManager().GetCurrentCamera();
    cameraID = current != nullptr ? current->GetInstanceID() : 0;
    const RenderTexture* active = RenderTexture::GetActive();
    renderTextureID = active != nullptr ? active->GetInstanceID() : 0;
    sRGBWrite = device.GetSRGBWrite();
    worldMatrix = device.GetWorldMatrix();
    viewMatrix = device.GetViewMatrix();
    projectionMatrix = device.GetProjectionMatrix();
    depthTexture.Save(context, kDepthTextureName);
    depthNormalsTexture.Save(context, kDepthNormalsTextureName);
}

void SavedCameraRenderState::Restore(ShaderPassContext& context) const
{
    Object* cameraObject = Object::IDToPointer(cameraID);
    // The ID lookup returns a plain Object, so the class is checked before the static cast.
    Camera* camera = cameraObject != nullptr && cameraObject->IsDerivedFrom(Camera::GetClassIDStatic()) ? static_cast<Camera*>(cameraObject)
                                                                                                        : nullptr;
    // Set before SetupRender runs, and set to null when the saved camera is gone, so that the
    // temporary one does not stay current.
    GetRenderManager().SetCurrentCamera(camera);
    if (camera != nullptr)
        camera->SetupRender(0);
    Object* textureObject = Object::IDToPointer(renderTextureID);
    RenderTexture::SetActive(textureObject != nullptr && textureObject->IsDerivedFrom(RenderTexture::GetClassIDStatic())
                                 ? static_cast<RenderTexture*>(textureObject)
                                 : nullptr);
    GfxDevice& device = GetGfxDevice();
    // Written after SetupRender and SetActive, since binding a target sets a viewport of its own
    // and would overwrite the saved one.
    device.SetSRGBWrite(sRGBWrite);
    device.SetViewport(viewport);
    device.SetProjectionMatrix(projectionMatrix);
    device.SetViewMatrix(viewMatrix);
    device.SetWorldMatrix(worldMatrix);
    depthTexture.Restore(context, kDepthTextureName);
    depthNormalsTexture.Restore(context, kDepthNormalsTextureName);
}

DeviceFrameScope::DeviceFrameScope() : m_BeganFrame(false), m_Valid(true)
{
    // Inside an open frame the scope changes nothing: the destructor will not end that frame, and
    // IsValid stays true without asking the device.
    GfxDevice& device = GetGfxDevice();
    if (device.IsInsideFrame())
        return;
    device.BeginFrame();
    m_BeganFrame = true;
    m_Valid = device.IsValidState();
}

DeviceFrameScope::~DeviceFrameScope()
{
    // Depends on who began the frame, not on m_Valid: a frame begun here is ended even if the
    // device state was not valid.
    if (m_BeganFrame)
        GetGfxDevice().EndFrame();
}
