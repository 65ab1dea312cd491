#include "Runtime/Camera/SavedCameraRenderState.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"

void SavedCameraRenderState::Save()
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
}

void SavedCameraRenderState::Restore() const
{
    Object* cameraObject = Object::IDToPointer(cameraID);
    Camera* camera = cameraObject != nullptr && cameraObject->IsDerivedFrom(Camera::GetClassIDStatic()) ? static_cast<Camera*>(cameraObject)
                                                                                                        : nullptr;
    GetRenderManager().SetCurrentCamera(camera);
    if (camera != nullptr)
        camera->SetupRender(0);
    Object* textureObject = Object::IDToPointer(renderTextureID);
    RenderTexture::SetActive(textureObject != nullptr && textureObject->IsDerivedFrom(RenderTexture::GetClassIDStatic())
                                 ? static_cast<RenderTexture*>(textureObject)
                                 : nullptr);
    GfxDevice& device = GetGfxDevice();
    device.SetSRGBWrite(sRGBWrite);
    device.SetViewport(viewport);
    device.SetProjectionMatrix(projectionMatrix);
    device.SetViewMatrix(viewMatrix);
    device.SetWorldMatrix(worldMatrix);
}

DeviceFrameScope::DeviceFrameScope() : m_BeganFrame(false), m_Valid(true)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsInsideFrame())
        return;
    device.BeginFrame();
    m_BeganFrame = true;
    m_Valid = device.IsValidState();
}

DeviceFrameScope::~DeviceFrameScope()
{
    if (m_BeganFrame)
        GetGfxDevice().EndFrame();
}
