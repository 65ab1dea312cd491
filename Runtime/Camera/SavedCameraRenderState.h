#pragma once

// What a render outside the render manager's pass changes and puts back: the device viewport,
// the current camera, the active render texture, sRGB writes and the device matrices. A plain
// record on the caller's stack. Main thread only.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

struct SavedCameraRenderState
{
    RectInt    viewport = RectInt(0, 0, 0, 0);
    int        cameraID = 0;
    int        renderTextureID = 0;
    bool       sRGBWrite = false;
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    Matrix4x4f viewMatrix = Matrix4x4f::identity;
    Matrix4x4f projectionMatrix = Matrix4x4f::identity;

    void Save();
    // The saved camera (when it still exists) becomes current again and sets itself up; then the
    // saved render texture (the back buffer when it is gone), sRGB writes, viewport and matrices.
    void Restore() const;
};

// Brackets work that needs a device frame: begins one when none is open and ends it again.
class DeviceFrameScope
{
public:
    DeviceFrameScope();
    ~DeviceFrameScope();
    bool IsValid() const                        { return m_Valid; }  // the device can render
    DeviceFrameScope(const DeviceFrameScope&) = delete;
    DeviceFrameScope& operator=(const DeviceFrameScope&) = delete;

private:
    bool m_BeganFrame;
    bool m_Valid;
};
