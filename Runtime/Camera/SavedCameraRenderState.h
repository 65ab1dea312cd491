#pragma once

// What a render outside the render manager's pass changes and puts back: the device viewport,
// the current camera, the active render texture, sRGB writes, the device matrices and the global
// depth textures of the pass context. A plain record on the caller's stack. Main thread only.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

struct ShaderPassContext;

// A global texture value of the pass context with its texel-size companion; empty when the
// context had none.
struct SavedGlobalTexture
{
    bool                  present = false;
    ShaderTextureProperty value = {};
    Vector4f              texelSize = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);

    void Save(const ShaderPassContext& context, const char* name);
    // The saved value again; an empty one unbinds a texture set since.
    void Restore(ShaderPassContext& context, const char* name) const;
};

struct SavedCameraRenderState
{
    RectInt    viewport = RectInt(0, 0, 0, 0);
    int        cameraID = 0;
    int        renderTextureID = 0;
    bool       sRGBWrite = false;
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    Matrix4x4f viewMatrix = Matrix4x4f::identity;
    Matrix4x4f projectionMatrix = Matrix4x4f::identity;
    SavedGlobalTexture depthTexture;            // "_CameraDepthTexture"
    SavedGlobalTexture depthNormalsTexture;     // "_CameraDepthNormalsTexture"

    void Save(const ShaderPassContext& context);
    // The saved camera (when it still exists) becomes current again and sets itself up; then the
    // saved render texture (the back buffer when it is gone), sRGB writes, viewport, matrices and
    // the two depth textures.
    void Restore(ShaderPassContext& context) const;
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
