/*
 * Gives each eye a temporary texture from the render buffer manager and copies the pair into the
 * window. OnBeginCamera fills the slots of m_EyeTextures, SetupEye points the camera at one of
 * them, and EndFrame draws both and gives them back. The slots stay filled between the cameras of
 * a frame, so those cameras share one pair. SetupEye does nothing before OnBeginCamera has filled
 * the slots.
 */
#include "Runtime/VR/VRDeviceSplit.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"

VRDeviceSplit::~VRDeviceSplit()
{
    ReleaseEyeTextures();
}

void VRDeviceSplit::ReleaseEyeTextures()
{
    for (RenderTexture*& texture : m_EyeTextures)
    {
        if (texture != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(texture);
        // An emptied slot makes a second release harmless: EndFrame, BeginFrame and the destructor
        // can follow one another.
        texture = nullptr;
    }
}

// The eye textures of the last frame went back at its end; a frame that drew none has none.
void VRDeviceSplit::BeginFrame()
{
    ReleaseEyeTextures();
}

void VRDeviceSplit::OnBeginCamera()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    if (m_Camera == nullptr || screen == nullptr)
        return;
    const RenderTextureFormat format = m_Camera->GetHDR() ? kRTFormatDefaultHDR : kRTFormatDefault;
    for (RenderTexture*& texture : m_EyeTextures)
    {
        // A filled slot is kept, so the frame's first camera decides the format for the later
        // ones.
        if (texture == nullptr)
            texture = GetRenderBufferManager().GetTempBuffer(screen->GetWidth(), screen->GetHeight(), kDepthFormat24, format, 0,
                                                             RenderBufferManager::kRWDefault, 1);
    }
}

void VRDeviceSplit::SetupEye(int eye)
{
    RenderTexture* texture = GetEyeTexture(eye);
    if (m_Camera == nullptr || texture == nullptr)
        return;
    if (!texture->IsCreated())
        texture->Create();
    m_Camera->SetTargetTexture(texture);
}

void VRDeviceSplit::OnEndCamera()
{
    // The camera's target is the window again once its eyes are drawn.
    RenderTexture::SetActive(nullptr);
    if (m_Camera != nullptr && m_Camera->GetStereoMirrorMode())
        DrawEyesSideBySide();
}

void VRDeviceSplit::EndFrame()
{
    // Drawing makes the window the active target, so it is left out while a render texture is
    // active.
    if (RenderTexture::GetActive() == nullptr)
        DrawEyesSideBySide();
    ReleaseEyeTextures();
}

void VRDeviceSplit::DrawEyesSideBySide()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    Tolva::Material* copy = ImageFiltersBlit::GetBlitCopyMaterial();
    if (screen == nullptr || copy == nullptr || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // A game drawing its scene in wireframe still sees whole eyes.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    RenderTexture::SetActive(nullptr);
    const int half = screen->GetWidth() / 2;
    for (int eye = 0; eye < 2; ++eye)
    {
        if (m_EyeTextures[eye] == nullptr)
            continue;
        // The right eye takes the odd pixel: a width of 1281 gives the left 640 and the right 641,
        // leaving no uncovered column.
        device.SetViewport(RectInt(eye * half, 0, eye == 0 ? half : screen->GetWidth() - half, screen->GetHeight()));
        ImageFiltersBlit::Blit(m_EyeTextures[eye], nullptr, copy, -1, false);
    }
    device.SetViewport(RectInt(0, 0, screen->GetWidth(), screen->GetHeight()));
    device.SetWireframe(wireframe);
}
