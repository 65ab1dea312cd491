#pragma once

// The device-matrix helpers that render paths share: scopes that put the device's matrices back,
// the camera clip planes that follow the device's view and projection, and the orthographic
// matrices of full-screen and pixel-space drawing. A Direct3D 9 device samples pixel corners
// where the others sample centres: there full-screen and pixel matrices move by half a pixel.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class GfxDevice;

// The six "tolva_CameraWorldClipPlanes" values from the device's projection times its view.
void UpdateDeviceClipPlanes(GfxDevice& device);

// Saves the device's world, view and projection; when it ends, puts back the projection, the
// view and the world in that order and updates the clip planes.
class DeviceMatricesState
{
public:
    explicit DeviceMatricesState(GfxDevice& device);
    ~DeviceMatricesState();
    DeviceMatricesState(const DeviceMatricesState&) = delete;
    DeviceMatricesState& operator=(const DeviceMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World, m_View, m_Projection;
};

// The same for the view and projection alone.
class DeviceViewProjMatricesState
{
public:
    explicit DeviceViewProjMatricesState(GfxDevice& device);
    ~DeviceViewProjMatricesState();
    DeviceViewProjMatricesState(const DeviceViewProjMatricesState&) = delete;
    DeviceViewProjMatricesState& operator=(const DeviceViewProjMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View, m_Projection;
};

// Whether the device's full-screen and pixel matrices need the half-pixel offset (Direct3D 9).
bool NeedsHalfTexelOffset(const GfxDevice& device);
// Whether the device's first bound colour target is (part of) the back buffer.
bool IsActiveTargetBackBuffer(const GfxDevice& device);

// The unit square (0..1 on both axes) over the whole viewport, between nearClip and farClip,
// with the identity view; moved by half a viewport pixel (down on the back buffer, up
// elsewhere) where the device needs it, unless noOffset.
void LoadFullScreenOrthoMatrix(GfxDevice& device, float nearClip = -1.0f, float farClip = 100.0f, bool noOffset = false);
// Pixels of rect: x .. x + width, y .. y + height, depth -1 .. 100.
void MakePixelOrthoMatrix(const Rectf& rect, Matrix4x4f& out);
// Where the device needs it, moves a pixel matrix half a pixel left, and half a pixel up on the
// back buffer (down elsewhere; flip turns the vertical move round).
void ApplyHalfPixelOffset(const GfxDevice& device, bool flip, Matrix4x4f& matrix, bool backBuffer);
// The pixel matrix of rect, with the half-pixel offset for the bound target, as the projection,
// optionally with the identity view.
void LoadPixelMatrix(GfxDevice& device, const Rectf& rect, bool loadIdentityView, bool flip = false);
// The whole screen as the viewport and its pixels (0 .. screen width, 0 .. screen height) as the
// projection, with the identity view.
void LoadScreenPixelMatrix(GfxDevice& device);
