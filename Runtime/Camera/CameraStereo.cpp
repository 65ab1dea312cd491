// A camera's two eyes rendered for the headset.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CameraCulling.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Shadows/PersistentShadowMaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VRDevice.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"

#include <algorithm>

namespace
{
// True also means the device is not null, so the eye getters below dereference GetIVRDevice()
// without testing it again.
bool HeadsetSuppliesEyeMatrices()
{
    IVRDevice* headset = GetIVRDevice();
    return headset != nullptr && headset->SuppliesEyeMatrices();
}

// A script may ask for any eye: outside the two it gets the nearer.
int ClampEye(int eye)
{
    // For example -7 becomes 0 and 2 becomes 1, so the result can index the two-element eye arrays
    // directly.
    return std::clamp(eye, int(CameraStereoEyes::kEyeLeft), int(CameraStereoEyes::kEyeRight));
}

// The matrices and viewport a stereo render changes and puts back.
struct SavedStereoMatrices
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Matrix4x4f skyboxProjection;
    Rectf viewport;
};
}

float Camera::GetStereoSeparation() const
{
    IVRDevice* headset = GetIVRDevice();
    // The headset's value counts only while the eye views are implicit. After
    // SetStereoViewMatrices the camera's own separation is returned, even with an active headset.
    if (m_StereoEyes.implicitViews && headset != nullptr && headset->IsActive() && headset->SuppliesSeparation())
        return headset->GetSeparation();
    return m_StereoSeparation;
}

int Camera::GetStereoEyeBegin() const
{
    // The condition groups as mirror mode or the left bit. A target eye of 2 begins at 1, while
    // mirror mode begins at 0 whatever the bits say.
    return m_StereoMirrorMode || (m_TargetEye & CameraStereoEyes::kTargetEyeLeft) != 0 ? CameraStereoEyes::kEyeLeft
                                                                                        : CameraStereoEyes::kEyeRight;
}

int Camera::GetStereoEyeEnd() const
{
    // The end is exclusive. Target eye 3 gives 0 to 2 and mirror mode gives 0 to 1. Target eye 0
    // without mirror mode gives 1 to 1, an empty range, so the eye loops of RenderStereo do
    // nothing.
    return !m_StereoMirrorMode && (m_TargetEye & CameraStereoEyes::kTargetEyeRight) != 0 ? CameraStereoEyes::kEyeRight + 1
                                                                                         : CameraStereoEyes::kEyeLeft + 1;
}

bool Camera::IsSingleCullStereoCamera() const
{
    // One cull can serve both eyes only while neither views nor projections were set by hand.
    // Mirror mode is enough by itself, since it draws just the left eye.
    return (GetStereoEnabled() && m_StereoEyes.implicitViews && m_StereoEyes.implicitProjections &&
            m_TargetEye == CameraStereoEyes::kTargetEyeBoth) ||
           m_StereoMirrorMode;
}

// The reference points into m_StereoEyes. While the views are implicit, each call recomputes that
// eye's slot, so a reference held from an earlier call sees the new value.
const Matrix4x4f& Camera::GetStereoViewMatrix(int eye)
{
    eye = ClampEye(eye);
    Matrix4x4f& view = m_StereoEyes.views[eye];
    if (m_StereoEyes.implicitViews)
    {
        // From the camera's transform: during a stereo render its own matrix is already an eye's.
        Matrix4x4f cameraView;
        GetImplicitWorldToCameraMatrix(cameraView);
        if (HeadsetSuppliesEyeMatrices())
            GetIVRDevice()->GetEyeViewMatrix(cameraView, eye, view);
        else
        {
            // The left eye sits half the separation to the camera's left: its view moves the world right.
            const float half = GetStereoSeparation() * 0.5f;
            // The shift multiplies from the left, so it acts in camera space after the view. With
            // a separation of 0.5 the left view gains +0.25 on x and the right -0.25.
            Matrix4x4f shift;
            shift.SetTranslate(Vector3f(eye == CameraStereoEyes::kEyeLeft ? half : -half, 0.0f, 0.0f));
            MultiplyMatrices4x4(&shift, &cameraView, &view);
        }
    }
    return view;
}

const Matrix4x4f& Camera::GetStereoProjectionMatrix(int eye)
{
    eye = ClampEye(eye);
    Matrix4x4f& projection = m_StereoEyes.projections[eye];
    // Without matrices from the headset both eyes get the camera's implicit projection unchanged,
    // and only their views differ.
    if (m_StereoEyes.implicitProjections)
    {
        Matrix4x4f cameraProjection;
        GetImplicitProjectionMatrix(m_NearClip, cameraProjection);
        if (HeadsetSuppliesEyeMatrices())
            GetIVRDevice()->GetEyeProjectionMatrix(cameraProjection, eye, projection);
        else
            projection = cameraProjection;
    }
    return projection;
}

void Camera::SetStereoViewMatrices(const Matrix4x4f& left, const Matrix4x4f& right)
{
    m_StereoEyes.views[CameraStereoEyes::kEyeLeft] = left;
    m_StereoEyes.views[CameraStereoEyes::kEyeRight] = right;
    // The flag covers both eyes together. Clearing it stops the getter from overwriting the stored
    // views and ends the single cull outside mirror mode.
    m_StereoEyes.implicitViews = false;
}

void Camera::SetStereoProjectionMatrices(const Matrix4x4f& left, const Matrix4x4f& right)
{
    m_StereoEyes.projections[CameraStereoEyes::kEyeLeft] = left;
    m_StereoEyes.projections[CameraStereoEyes::kEyeRight] = right;
    m_StereoEyes.implicitProjections = false;
}

// This overwrites the camera's own matrices with the eye's, so RenderStereo must have saved them
// first.
void Camera::ExtractStereoCameraRenderingParams(int eye)
{
    SetWorldToCameraMatrix(GetStereoViewMatrix(eye));
    SetProjectionMatrix(GetStereoProjectionMatrix(eye));
}

void Camera::RenderStereo(int renderFlags)
{
    SavedStereoMatrices saved;
    saved.worldToCamera = GetWorldToCameraMatrix();
    saved.projection = GetProjectionMatrix();
    saved.skyboxProjection = m_SkyboxProjectionMatrix;
    saved.viewport = m_NormalizedViewPortRect;
    // The setters used below turn the matrices explicit, so the implicit flags are kept apart from
    // the values.
    const bool implicitView = m_ImplicitWorldToCameraMatrix;
    const bool implicitProjection = m_ImplicitProjectionMatrix;
    const bool implicitSkybox = m_ImplicitSkyboxProjectionMatrix;
    m_StereoEyes.sharedCulling = true;

    IVRDevice* headset = GetIVRDevice();
    if (headset == nullptr)
    {
        m_StereoEyes.sharedCulling = false;
        return;
    }
    // From here on the headset has been told of a stereo render, so the path has to reach
    // EndStereoRendering. The return for a missing headset comes before it.
    headset->BeginStereoRendering(GetInstanceID());
    const int eyeBegin = GetStereoEyeBegin();
    const int eyeEnd = GetStereoEyeEnd();
    const uint32_t cullFlags = uint32_t(kCullFlagNeedsLighting) | (m_OcclusionCulling ? uint32_t(kCullFlagOcclusionCull) : 0u);
    {
        // A shared cull fills only slot 0, and separate culls fill the slot of their eye. The
        // block ends the results' lifetime before the camera's state is put back.
        CullResults results[CameraStereoEyes::kEyeCount];
        if (IsSingleCullStereoCamera())
        {
            Matrix4x4f view, projection;
            // The combined matrices are derived from the saved ones and only used for culling. The
            // render loop replaces them with each eye's own.
            headset->GetCullingMatrices(saved.worldToCamera, saved.projection, view, projection);
            SetWorldToCameraMatrix(view);
            SetProjectionMatrix(projection);
            CustomCull(cullFlags, results[0]);
        }
        else
        {
            m_StereoEyes.sharedCulling = false;
            for (int eye = eyeBegin; eye < eyeEnd; ++eye)
            {
                ExtractStereoCameraRenderingParams(eye);
                CustomCull(cullFlags, results[eye]);
            }
        }

        for (int eye = eyeBegin; eye < eyeEnd; ++eye)
        {
            headset->SetActiveEye(eye);
            // Needed again even after separate culls, because that loop leaves the last eye's
            // matrices in the camera.
            ExtractStereoCameraRenderingParams(eye);
            // Each eye but the last keeps the intermediate renderers for the next one. For the
            // range 0 to 2, eye 0 sets the flag and eye 1 does not.
            const int keep = eye + 1 < eyeEnd ? kRenderFlagKeepIntermediateRenderers : 0;
            Render(results[m_StereoEyes.sharedCulling ? 0 : eye], renderFlags | keep);
            headset->EyeRendered(eye);
            SetNormalizedViewportRect(saved.viewport);
        }

        headset->SetActiveEye(CameraStereoEyes::kEyeLeft);
        GfxDevice& device = GetGfxDevice();
        const RenderSurfaceHandle backColor = device.GetBackBufferColorSurface();
        SetTargetTextureBuffers(nullptr, 1, &backColor, device.GetBackBufferDepthSurface(), nullptr);
        headset->EndStereoRendering(GetInstanceID());
        // The shadow maps kept for the second eye are done with.
        GetShadowCache().Clear();
    }

    m_CurrentTargetTexture = GetTargetTexture();
    SetNormalizedViewportRect(saved.viewport);
    // The fields are written directly because the setters would mark the matrices explicit again.
    m_WorldToCameraMatrix = saved.worldToCamera;
    m_ProjectionMatrix = saved.projection;
    m_SkyboxProjectionMatrix = saved.skyboxProjection;
    m_ImplicitWorldToCameraMatrix = implicitView;
    m_ImplicitProjectionMatrix = implicitProjection;
    m_ImplicitSkyboxProjectionMatrix = implicitSkybox;
    // With everything dirty, implicit matrices are computed anew at the next read and no cached
    // product of an eye's matrices survives.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = m_DirtySkyboxProjectionMatrix = true;
    m_StereoEyes.sharedCulling = false;
}
