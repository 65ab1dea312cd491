#pragma once

// The pictures of a terrain's tree prototypes that far trees show as billboards: one strip per
// prototype in a render texture 256 pixels high, rendered by a hidden orthographic camera from the
// viewing camera's pitch and yaw, again whenever that camera has turned by 0.1 degree or more.
// On a device without render textures the object has neither texture nor camera and the tree
// renderer draws no billboards. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

#include <vector>

class Camera;
class RenderTexture;
class TreeDatabase;

class ImposterRenderTexture
{
public:
    enum { kTextureHeight = 256, kMaxTextureWidth = 2048 };

    explicit ImposterRenderTexture(TreeDatabase& trees);
    ~ImposterRenderTexture();
    ImposterRenderTexture(const ImposterRenderTexture&) = delete;
    ImposterRenderTexture& operator=(const ImposterRenderTexture&) = delete;

    // Re-renders every prototype's picture from the viewing camera's angles when it turned enough
    // since the last time (or the texture is not on the device); the viewing camera is current
    // again afterwards, with its render state set up.
    void UpdateImposters(const Camera& viewer);

    // From the pitch of the last render: 1 - cos(pitch) and the squash scale of mesh trees.
    void GetBillboardParams(float& pitchOffset, float& squashScale) const;

    bool IsSupported() const                        { return m_Supported; }
    RenderTexture* GetTexture() const;              // null when unsupported or destroyed
    const std::vector<Rectf>& GetAreas() const      { return m_Areas; }
    const Matrix4x4f& GetCameraToWorldMatrix() const { return m_CameraToWorld; }
    int GetRenderCount() const                      { return m_RenderCount; }

    // The texture width for the prototypes' aspect ratios (each limited to 1) and their pictures'
    // rectangles, one texel inset on both sides.
    static int ComputeLayout(const std::vector<float>& aspects, std::vector<Rectf>& areas);
    // Whether a camera at (pitch, yaw) radians needs new pictures after a render at the last
    // angles (+infinity: never rendered).
    static bool NeedsRender(float lastPitch, float lastYaw, float pitch, float yaw);
    static void ComputeBillboardParams(float pitch, float& pitchOffset, float& squashScale);

private:
    void RenderPrototype(Camera& camera, const Rectf& area, int prototype);

    TreeDatabase& m_Trees;
    std::vector<Rectf> m_Areas;
    // Held by instance ID: either may have been destroyed with every other object at shutdown.
    int m_CameraObject;
    PPtr<Camera> m_Camera;
    PPtr<RenderTexture> m_Texture;
    bool m_Supported;
    float m_LastPitch;
    float m_LastYaw;
    int m_RenderCount;
    Matrix4x4f m_CameraToWorld;
};
