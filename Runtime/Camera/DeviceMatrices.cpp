/*
 * Sets orthographic projections on the device, saves and restores its matrices over a scope, and
 * derives the clip plane shader parameters from them. On Direct3D 9 the projections are shifted by
 * half a pixel, with the vertical direction depending on whether the back buffer is the target.
 */
#include "Runtime/Camera/DeviceMatrices.h"

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"

namespace
{
// Resolves the six parameter names to indices once, so later updates need no lookup by name.
struct ClipPlaneIndices
{
    int planes[kPlaneCount];

    ClipPlaneIndices()
    {
        const char* const names[kPlaneCount] = {"tolva_CameraWorldClipPlanes0", "tolva_CameraWorldClipPlanes1",
                                                "tolva_CameraWorldClipPlanes2", "tolva_CameraWorldClipPlanes3",
                                                "tolva_CameraWorldClipPlanes4", "tolva_CameraWorldClipPlanes5"};
        for (int i = 0; i < kPlaneCount; ++i)
            IsBuiltinVectorParam(names[i], &planes[i]);
    }
};
}

void UpdateDeviceClipPlanes(GfxDevice& device)
{
    static const ClipPlaneIndices indices;
    Matrix4x4f viewProjection;
    // Projection times view takes world space to clip space, so the extracted planes are in world
    // space.
    MultiplyMatrices4x4(&device.GetDeviceProjectionMatrix(), &device.GetViewMatrix(), &viewProjection);
    Plane planes[kPlaneCount];
    ExtractProjectionPlanes(viewProjection, planes);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (int i = 0; i < kPlaneCount; ++i)
        values.SetVectorParam(indices.planes[i], Vector4f(planes[i].m_Normal, planes[i].m_Distance));
}

DeviceMatricesState::DeviceMatricesState(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceMatricesState::~DeviceMatricesState()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    // Comes after the matrices are back, because the planes are computed from the device's current
    // view and projection.
    UpdateDeviceClipPlanes(m_Device);
}

// Leaves the world matrix out, so a change to it outlives the scope.
DeviceViewProjMatricesState::DeviceViewProjMatricesState(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceViewProjMatricesState::~DeviceViewProjMatricesState()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    UpdateDeviceClipPlanes(m_Device);
}

bool NeedsHalfTexelOffset(const GfxDevice& device)
{
    return device.GetRenderer() == kGfxRendererD3D9;
}

bool IsActiveTargetBackBuffer(const GfxDevice& device)
{
    const RenderSurfaceHandle color = device.GetActiveRenderColorSurface(0);
    // The validity check guards the read through the handle's object; without a valid colour
    // surface the answer is false.
    return color.IsValid() && color.object->backBuffer;
}

void LoadFullScreenOrthoMatrix(GfxDevice& device, float nearClip, float farClip, bool noOffset)
{
    float offsetX = 0.0f, offsetY = 0.0f;
    if (NeedsHalfTexelOffset(device) && !noOffset)
    {
        const RectInt viewport = device.GetViewport();
        // Half a pixel in a unit-wide view: a viewport 100 wide gives 0.005, so x runs from 0.005
        // to 1.005. An empty viewport gets no offset, which avoids dividing by zero.
        offsetX = viewport.width != 0 ? 0.5f / float(viewport.width) : 0.0f;
        offsetY = viewport.height != 0 ? 0.5f / float(viewport.height) : 0.0f;
        if (IsActiveTargetBackBuffer(device))
            offsetY = -offsetY;
    }
    Matrix4x4f ortho;
    ortho.SetOrtho(offsetX, offsetX + 1.0f, offsetY, offsetY + 1.0f, nearClip, farClip);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);
}

void MakePixelOrthoMatrix(const Rectf& rect, Matrix4x4f& out)
{
    out.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
}

void ApplyHalfPixelOffset(const GfxDevice& device, bool flip, Matrix4x4f& matrix, bool backBuffer)
{
    if (!NeedsHalfTexelOffset(device))
        return;
    const float dx = 0.5f;
    const float dy = backBuffer ? -0.5f : 0.5f;
    // The scale converts pixels to clip units: for a 200-wide rectangle it is 2 / 200 = 0.01, so
    // half a pixel moves the image by 0.005.
    matrix.Get(0, 3) -= matrix.Get(0, 0) * dx;
    // The back buffer and a flip each reverse the vertical shift, so both together cancel out.
    matrix.Get(1, 3) -= matrix.Get(1, 1) * (flip ? -dy : dy);
}

void LoadPixelMatrix(GfxDevice& device, const Rectf& rect, bool loadIdentityView, bool flip)
{
    Matrix4x4f pixels;
    MakePixelOrthoMatrix(rect, pixels);
    ApplyHalfPixelOffset(device, flip, pixels, IsActiveTargetBackBuffer(device));
    device.SetProjectionMatrix(pixels);
    // Otherwise the current view stays and still applies on top of the pixel projection.
    if (loadIdentityView)
        device.SetViewMatrix(Matrix4x4f::identity);
}

void LoadScreenPixelMatrix(GfxDevice& device)
{
    const ScreenManager& screen = GetScreenManager();
    const Rectf whole(0.0f, 0.0f, float(screen.GetWidth()), float(screen.GetHeight()));
    // The viewport covers the same rectangle as the projection, so one unit is one screen pixel.
    device.SetViewport(RoundRectToInt(whole));
    LoadPixelMatrix(device, whole, true, false);
}
