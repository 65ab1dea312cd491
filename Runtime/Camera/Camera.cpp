/*
 * Keeps a camera's lens, viewport, target and culling settings and derives its matrices from them
 * on demand. Setters store a value and raise dirty flags; the const getters rebuild a cached
 * matrix when it is both dirty and implicit, meaning not set explicitly. The target and the
 * normalized viewport give the pixel rectangle, which feeds the implicit aspect and the
 * conversions between screen, viewport and world. While the camera is registered with the render
 * manager, changes of depth or target must be passed on to it. Shared rendering resources are
 * released on the main thread before the object is destroyed.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/LOD/LODGroupCulling.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Shadows/PersistentShadowMaps.h"
#include "Runtime/Camera/Shadows/ShadowShaderSetup.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VRDevice.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>

namespace
{
int DisplayCount()
{
    // Without a screen manager one display is assumed, so a camera on display 0 still passes the
    // test in AddToManager.
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetDisplayCount() : 1;
}

// The smallest field of view or orthographic size, in magnitude, that IsValidToRender accepts.
const float kCameraSmallValue = 0.000001f;

void OnRenderSurfaceDestroyed(RenderSurfaceHandle surface, RenderTexture* texture)
{
    GetRenderManager().OnRenderSurfaceDestroyed(surface, texture);
}

void AddCameraRegistration(void*)
{
    AddCoreClassRegistration(&Camera::RegisterClassCallbacks);
    RenderTexture::SetSurfaceDestroyedCallback(OnRenderSurfaceDestroyed);
}

InitCleanupRegistration gCameraRegistration(AddCameraRegistration, nullptr);

void OnTransformChanged(void* receiver, int, MessageData&)
{
    // The cast holds because InitializeClass registers this handler under Camera's own class ID.
    static_cast<Camera*>(receiver)->TransformChanged();
}

bool HasObliqueNearPlane(const Matrix4x4f& m)
{
    // These elements make clip-space depth depend on view x and y. Ordinary perspective and
    // orthographic projections have exact zeros there, so a nonzero value means the near plane is
    // tilted.
    return m.Get(2, 0) != 0.0f || m.Get(2, 1) != 0.0f;
}

// Null when the camera has no game object or that object has no transform. Callers then fall back
// to the origin or to an identity matrix.
Transform* TransformOf(const Camera& camera)
{
    const Tolva::GameObject* gameObject = camera.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}
}

// The implicit and dirty flags start out true, so the identity matrices stored here are replaced
// the first time a getter is called. Many of the defaults are repeated in Reset, and the two have
// to be changed together.
Camera::Camera(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_NearClip(0.3f), m_FarClip(1000.0f), m_FieldOfView(60.0f), m_Orthographic(false),
      m_OrthographicSize(5.0f), m_Aspect(1.0f), m_ImplicitAspect(true), m_ImplicitFieldOfView(true),
      m_NormalizedViewPortRect(0.0f, 0.0f, 1.0f, 1.0f), m_Depth(0.0f), m_TargetDisplay(0), m_ClearFlags(kSkybox),
      m_BackGroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f), m_CullingMask(0xFFFFFFFFu),
      m_EventMask(0xFFFFFFFFu), m_LayerCullSpherical(false), m_OcclusionCulling(true), m_OpaqueSortMode(0),
      m_TransparencySortMode(0), m_RenderingPath(kRenderPathUsePlayerSettings), m_HDR(false), m_UsingHDR(false),
      m_TargetEye(3), m_CurrentTargetTexture(nullptr), m_TargetColorBufferCount(1), m_DepthTextureMode(0),
      m_StereoSeparation(0.022f), m_StereoConvergence(10.0f), m_StereoMirrorMode(false),
      m_CameraType(kCameraTypeGame), m_ClearStencilAfterLightingPass(false),
      m_WorldToCameraMatrix(Matrix4x4f::identity), m_ProjectionMatrix(Matrix4x4f::identity),
      m_WorldToClipMatrix(Matrix4x4f::identity), m_SkyboxProjectionMatrix(Matrix4x4f::identity),
      m_ImplicitWorldToCameraMatrix(true), m_ImplicitProjectionMatrix(true), m_ImplicitSkyboxProjectionMatrix(true),
      m_DirtyWorldToCameraMatrix(true), m_DirtyProjectionMatrix(true), m_DirtyWorldToClipMatrix(true),
      m_DirtySkyboxProjectionMatrix(true), m_Velocity(0.0f, 0.0f, 0.0f), m_LastPosition(0.0f, 0.0f, 0.0f), m_IsRendering(false), m_IsCulling(false),
      m_ImageFilters(new ImageFilters()), m_RenderingEvents(new RenderingEvents(kRenderCameraEventCount)),
      m_IntermediateRenderers(new IntermediateRenderers()), m_ImageFilterTarget(nullptr),
      m_CompositesOnScreen(false), m_DepthTexture(nullptr), m_DepthNormalsTexture(nullptr),
      m_RenderLoop(AllocateRenderLoop(*this))
{
    std::fill(m_LayerCullDistances, m_LayerCullDistances + kLayerCount, 0.0f);
    std::fill(m_TargetBufferTextures, m_TargetBufferTextures + kMaxColorBuffers, nullptr);
    m_ShadowCache = CreatePersistentShadowMaps();
}

// A camera prepared for deletion let go of what it shares at its main-thread cleanup: the
// destructor may run on the deletion thread.
Camera::~Camera()
{
    // Has to come before the deletes, since it still uses the shadow cache and the rendering
    // events. After a main-thread cleanup it returns at once.
    ReleaseShared();
    DestroyPersistentShadowMaps(m_ShadowCache);
    delete m_RenderingEvents;
    delete m_IntermediateRenderers;
    delete m_ImageFilters;
}

void Camera::MainThreadCleanup()
{
    ReleaseShared();
    Super::MainThreadCleanup();
}

// The LOD managers' camera data, the render-buffer pool and the command buffers' counts are the
// main thread's. Nothing is left once the render loop is gone.
void Camera::ReleaseShared()
{
    if (m_RenderLoop == nullptr)
        return;
    RemoveCameraFromLODGroupManagers(this);
    ReleaseRenderLoop(m_RenderLoop);
    m_RenderLoop = nullptr;
    // The cache and the event lists are only emptied here; the destructor deletes the objects
    // themselves.
    m_ShadowCache->Clear();
    m_RenderingEvents->RemoveAllCommandBuffers();
}

int Camera::CalculateRenderingPath() const
{
    // A camera that defers to the player settings takes its path from there, or forward when no
    // settings exist.
    int path = m_RenderingPath;
    if (path == kRenderPathUsePlayerSettings)
    {
        const PlayerSettings* settings = GetPlayerSettings();
        path = settings != nullptr ? settings->m_RenderingPath : kRenderPathForward;
    }
    // Only the two paths tested here have requirements to meet; another value is returned as it
    // is.
    if (path != kRenderPathPrePass && path != kRenderPathDeferred)
        return path;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool supported = path == kRenderPathDeferred ? caps.deferredLoopSupported : caps.prePassLoopSupported;
    const Matrix4x4f& projection = GetProjectionMatrix();
    const bool oblique = projection.Get(2, 0) != 0.0f || projection.Get(2, 1) != 0.0f;
    // For example, a camera set to deferred that is switched to orthographic gets forward from
    // here, while m_RenderingPath keeps the deferred setting.
    if (!supported || m_Orthographic || !caps.hasRenderToTexture || oblique)
        return kRenderPathForward;
    return path;
}

void Camera::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChanged, 0);
    RegisterAllowNameConversion(GetClassStringStatic(), "is ortho graphic", "orthographic");
}

void Camera::Reset()
{
    Super::Reset();
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_OrthographicSize = 5.0f;
    m_RenderingPath = kRenderPathUsePlayerSettings;
    m_Aspect = 1.0f;
    m_Orthographic = false;
    m_HDR = false;
    m_OpaqueSortMode = 0;
    m_TransparencySortMode = 0;
    m_FieldOfView = 60.0f;
    m_ClearFlags = kSkybox;
    m_TargetDisplay = 0;
    m_TargetEye = 3;
    // The implicit flags are left as they were, so a view or projection matrix that was set
    // explicitly stays in force.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, int32_t(kRenderPathUsePlayerSettings), int32_t(kRenderPathDeferred));
    // Near is corrected first because far is then measured against it. A perspective camera loaded
    // with near 0 and far 0 ends with 0.01 and 0.02. An orthographic camera may keep a zero or
    // negative near plane.
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_NearClip + 0.01f > m_FarClip)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // With the lowest bit of mode clear, a registered camera is removed and added again. With it
    // set, the manager is only told that the depth may have changed.
    if ((mode & 1) == 0 && IsAddedToManager())
        ReRegister();
    else if (IsAddedToManager())
        GetRenderManager().CameraDepthChangedInPlace(*this);
    // Loading writes the fields without going through the setters, so nothing else has marked the
    // matrices as stale.
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = m_DirtyWorldToCameraMatrix = true;
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::AddToManager()
{
    GetRenderManager().AddCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();
    // Movement is measured afresh from here, so a position held before registration does not
    // count.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    // Displays are numbered from 0, so with a single display a target of 1 disables the camera.
    if (m_TargetDisplay >= DisplayCount())
        SetEnabled(false);
}

void Camera::RemoveFromManager()
{
    GetRenderManager().RemoveCamera(this);
}

void Camera::ReRegister()
{
    // Calls the manager directly instead of RemoveFromManager and AddToManager, so the velocity is
    // kept and the target display is not tested again.
    GetRenderManager().RemoveCamera(this);
    GetRenderManager().AddCamera(this);
}

// These setters store the value unchecked; the limits in CheckConsistency are not applied. A near
// plane at or beyond the far plane is turned down later by IsValidToRender.
void Camera::SetNear(float value)               { m_NearClip = value; MarkProjectionDirty(); }
void Camera::SetFar(float value)                { m_FarClip = value; MarkProjectionDirty(); }
void Camera::SetOrthographic(bool orthographic) { m_Orthographic = orthographic; MarkProjectionDirty(); }
void Camera::SetOrthographicSize(float size)    { m_OrthographicSize = size; MarkProjectionDirty(); }

void Camera::SetFov(float degrees)
{
    m_FieldOfView = degrees;
    // From now on GetFov returns this value and no longer asks a headset, until ResetFieldOfView.
    m_ImplicitFieldOfView = false;
    MarkProjectionDirty();
}

void Camera::ResetFieldOfView()
{
    m_ImplicitFieldOfView = true;
    m_FieldOfView = 60.0f;
    MarkProjectionDirty();
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    // An explicit aspect survives changes of window size, viewport and target, because each of
    // those recomputes it only while this flag is set.
    m_ImplicitAspect = false;
    MarkProjectionDirty();
}

void Camera::ResetAspect()
{
    const Rectf rect = GetCameraRect();
    // The aspect is that of the pixels covered, not of the whole target. The left half of a 1920
    // by 1080 screen gives 960 / 1080, about 0.89. An empty rectangle gives 1 and avoids a
    // division by zero.
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    MarkProjectionDirty();
    m_ImplicitAspect = true;
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    if (IsAddedToManager())
    {
        // Going through AddToManager also restarts the velocity and tests the target display, so
        // changing the depth can disable a camera whose display does not exist.
        RemoveFromManager();
        AddToManager();
    }
}

void Camera::SetLayerCullDistances(const float distances[kLayerCount])
{
    // The array parameter is really a pointer, so the caller must supply kLayerCount values.
    std::copy(distances, distances + kLayerCount, m_LayerCullDistances);
}

void Camera::SetTargetDisplay(int display)
{
    // The number is not checked here; AddToManager does that when the camera is registered.
    m_TargetDisplay = display;
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::WindowSizeHasChanged()
{
    if (m_ImplicitAspect)
        ResetAspect();
}

namespace
{
// A headset that supplies eye matrices, for a game camera drawing in stereo in a playing world.
IVRDevice* EyeMatrixSupplier(const Camera& camera)
{
    // Null sends GetFov and GetAspect back to the stored values. The device has to be active and
    // supply eye matrices before the camera itself is considered.
    IVRDevice* device = GetIVRDevice();
    if (device == nullptr || !device->IsActive() || !device->SuppliesEyeMatrices())
        return nullptr;
    return camera.GetCameraType() == Camera::kCameraTypeGame && IsWorldPlaying() && camera.GetStereoEnabled() ? device : nullptr;
}
}

float Camera::GetFov() const
{
    IVRDevice* device = m_ImplicitFieldOfView ? EyeMatrixSupplier(*this) : nullptr;
    if (device != nullptr && device->SuppliesFieldOfView())
        m_FieldOfView = device->GetEyeFieldOfView();
    return m_FieldOfView;
}

float Camera::GetAspect() const
{
    IVRDevice* device = m_ImplicitAspect ? EyeMatrixSupplier(*this) : nullptr;
    return device != nullptr && device->SuppliesAspect() ? device->GetEyeAspect() : m_Aspect;
}

Camera::TemporarySettings Camera::GetTemporarySettings() const
{
    return TemporarySettings{m_RenderingPath, m_FieldOfView, m_Aspect, m_ImplicitAspect, m_ImplicitFieldOfView};
}

void Camera::SetTemporarySettings(const TemporarySettings& settings)
{
    // Written straight to the fields because SetFov and SetAspect would clear the implicit flags
    // that are being restored.
    m_RenderingPath = settings.renderingPath;
    m_FieldOfView = settings.fieldOfView;
    m_Aspect = settings.aspect;
    m_ImplicitAspect = settings.implicitAspect;
    m_ImplicitFieldOfView = settings.implicitFieldOfView;
    MarkProjectionDirty();
}

Camera::MatrixState Camera::SaveMatrixState() const
{
    return MatrixState{m_WorldToCameraMatrix, m_ProjectionMatrix, m_SkyboxProjectionMatrix,
                       m_ImplicitWorldToCameraMatrix, m_ImplicitProjectionMatrix, m_ImplicitSkyboxProjectionMatrix};
}

void Camera::RestoreMatrixState(const MatrixState& state)
{
    m_WorldToCameraMatrix = state.worldToCamera;
    m_ProjectionMatrix = state.projection;
    m_SkyboxProjectionMatrix = state.skyboxProjection;
    m_ImplicitWorldToCameraMatrix = state.implicitWorldToCamera;
    m_ImplicitProjectionMatrix = state.implicitProjection;
    m_ImplicitSkyboxProjectionMatrix = state.implicitSkyboxProjection;
    // The clip matrix is not part of the saved state, so it must be rebuilt. Marking the others is
    // harmless to explicit matrices, as their getters recompute only when the implicit flag is set
    // too.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = m_DirtySkyboxProjectionMatrix = true;
}

bool Camera::GetStereoEnabled() const
{
    const bool vrActive = IsVRDeviceActive() && m_TargetEye != 0;
    const ScreenManager* screen = GetScreenManagerPtr();
    const bool stereoscopic = screen != nullptr && screen->IsStereoscopic();
    // A camera drawing into a texture counts as stereo only when its eyes share culling. A target
    // eye of 0 rules out the headset but not a stereoscopic screen.
    return (GetTargetTexture() == nullptr || m_StereoEyes.sharedCulling) && (stereoscopic || vrActive);
}

Rectf Camera::GetCameraTargetRect() const
{
    // The first source that applies wins: the target texture, then a color buffer that is not the
    // back buffer, then a secondary display, then the main screen.
    if (const Texture* texture = GetTargetTexture())
        return Rectf(0.0f, 0.0f, float(texture->GetGLWidth()), float(texture->GetGLHeight()));
    const RenderSurfaceHandle color = m_TargetColorBuffers[0];
    if (color.IsValid() && !color.object->backBuffer)
        return Rectf(0.0f, 0.0f, float(color.object->width), float(color.object->height));
    const ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    int width = 0, height = 0;
    // If the size of the display cannot be had, the main screen's size is used instead.
    if (m_TargetDisplay != 0 && screen->GetDisplaySize(m_TargetDisplay, width, height))
        return Rectf(0.0f, 0.0f, float(width), float(height));
    return Rectf(0.0f, 0.0f, float(screen->GetWidth()), float(screen->GetHeight()));
}

Rectf GetCameraOrScreenPixelRect(const Camera* camera)
{
    if (camera != nullptr)
        return camera->GetCameraRect();
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? Rectf(0.0f, 0.0f, float(screen->GetWidth()), float(screen->GetHeight())) : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

Rectf Camera::GetCameraRect() const
{
    const Rectf t = GetCameraTargetRect();
    const Rectf& r = m_NormalizedViewPortRect;
    float x = r.x * t.width + t.x;
    float y = r.y * t.height + t.y;
    // The far edges are computed before x and y are clamped. On an 800 pixel wide target, a
    // rectangle at -0.25 with width 1 runs from -200 to 600 and is cut to 0 to 600. Clamping x
    // first would stretch it to 800.
    const float xMax = std::min(x + r.width * t.width, t.x + t.width);
    const float yMax = std::min(y + r.height * t.height, t.y + t.height);
    x = std::max(x, t.x);
    y = std::max(y, t.y);
    // A viewport wholly outside the target would give a negative size, so it is reported as empty.
    return Rectf(x, y, std::max(xMax - x, 0.0f), std::max(yMax - y, 0.0f));
}

RectInt Camera::GetScreenViewportRectInt() const
{
    return RoundRectToInt(GetCameraRect());
}

Rectf Camera::GetRenderRectangle() const
{
    // While drawing into a texture other than the camera's own target, the whole of that texture
    // is used and the viewport is ignored.
    if (m_CurrentTargetTexture != nullptr && m_CurrentTargetTexture != GetTargetTexture())
        return Rectf(0.0f, 0.0f, float(m_CurrentTargetTexture->GetGLWidth()), float(m_CurrentTargetTexture->GetGLHeight()));
    return GetCameraRect();
}

void Camera::SetScreenViewportRect(const Rectf& pixels)
{
    const Rectf t = GetCameraTargetRect();
    // Reverses the scaling in GetCameraRect: 400 pixels on a target 800 wide are stored as 0.5.
    // The rectangle is not clipped here, and an empty target stores an empty viewport instead of
    // dividing by zero.
    if (t.width > 0.0f && t.height > 0.0f)
        m_NormalizedViewPortRect = Rectf((pixels.x - t.x) / t.width, (pixels.y - t.y) / t.height, pixels.width / t.width, pixels.height / t.height);
    else
        m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    if (m_ImplicitAspect)
        ResetAspect();
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    // Both flags are needed. A moved transform raises the dirty flag even when the matrix was set
    // explicitly, and that matrix must not be overwritten.
    if (m_DirtyWorldToCameraMatrix && m_ImplicitWorldToCameraMatrix)
    {
        GetImplicitWorldToCameraMatrix(m_WorldToCameraMatrix);
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

void Camera::GetImplicitWorldToCameraMatrix(Matrix4x4f& out) const
{
    Matrix4x4f flip;
    // View space looks along negative z while the transform faces along positive z. A point 5
    // units ahead of the camera therefore gets a view z of -5.
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    const Transform* transform = TransformOf(*this);
    const Matrix4x4f worldToLocal = transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
    MultiplyMatrices4x4(&flip, &worldToLocal, &out);
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f result = GetWorldToCameraMatrix();
    result.Invert_Full();
    return result;
}

void Camera::GetImplicitProjectionMatrix(float nearClip, Matrix4x4f& out) const
{
    GetImplicitProjectionMatrix(nearClip, m_FarClip, GetFov(), GetAspect(), out);
}

void Camera::GetImplicitProjectionMatrix(float nearClip, float farClip, float fov, float aspect, Matrix4x4f& out) const
{
    if (m_Orthographic)
    {
        // The size is half the visible height: size 5 with m_Aspect 2 covers -10 to 10 across and
        // -5 to 5 upwards.
        const float s = m_OrthographicSize;
        out.SetOrtho(-m_Aspect * s, m_Aspect * s, -s, s, nearClip, farClip);
    }
    else
        out.SetPerspective(fov, aspect, nearClip, farClip);
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_DirtyProjectionMatrix && m_ImplicitProjectionMatrix)
    {
        GetImplicitProjectionMatrix(m_NearClip, m_ProjectionMatrix);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    // This flag stands on its own, so code that changes the view or the projection has to raise it
    // as well as that matrix's own flag.
    if (m_DirtyWorldToClipMatrix)
    {
        const Matrix4x4f& projection = GetProjectionMatrix();
        const Matrix4x4f& view = GetWorldToCameraMatrix();
        // The view matrix is on the right so that it is applied to a world point first.
        MultiplyMatrices4x4(&projection, &view, &m_WorldToClipMatrix);
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

Matrix4x4f Camera::GetClipToWorldMatrix() const
{
    Matrix4x4f result = GetWorldToClipMatrix();
    result.Invert_Full();
    return result;
}

void Camera::GetSkyboxProjectionMatrix(float nearClip, Matrix4x4f& out) const
{
    if (m_ImplicitSkyboxProjectionMatrix)
    {
        if (m_DirtySkyboxProjectionMatrix)
        {
            // The cached matrix uses the camera's own near plane, while the caller's matrix is
            // built separately for the near plane it asked for.
            GetImplicitProjectionMatrix(m_NearClip, m_SkyboxProjectionMatrix);
            m_DirtySkyboxProjectionMatrix = false;
        }
        GetImplicitProjectionMatrix(nearClip, out);
        return;
    }
    const Matrix4x4f& m = m_SkyboxProjectionMatrix;
    const float n = m_NearClip;
    // Recovers the frustum from an explicit matrix. With near 0.3 and element (0, 0) equal to 1,
    // the near plane is 0.6 wide; without a sideways shift cx is 0.5, so it runs from -0.3 to 0.3.
    const float w = 2.0f * n / m.Get(0, 0);
    const float h = 2.0f * n / m.Get(1, 1);
    const float cx = (m.Get(0, 2) + 1.0f) * 0.5f;
    const float cy = (m.Get(1, 2) + 1.0f) * 0.5f;
    // The edges grow in proportion to the near distance, which keeps the viewing angles. Going
    // from near 0.3 to 0.6 doubles them.
    const float k = nearClip / n;
    out.SetPerspective((cx - 1.0f) * w * k, cx * w * k, cy * h * k, (cy - 1.0f) * h * k, nearClip, m_FarClip);
}

float Camera::GetProjectionNear() const
{
    // An implicit projection was built from m_NearClip, so there is nothing to extract. The stored
    // value is also the answer for an explicit matrix with shear or an off-center frustum.
    if (m_ImplicitProjectionMatrix)
        return m_NearClip;
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m.Get(0, 1) != 0.0f || m.Get(0, 2) != 0.0f || m.Get(1, 0) != 0.0f || m.Get(1, 2) != 0.0f || m.Get(2, 0) != 0.0f ||
        m.Get(2, 1) != 0.0f)
        return m_NearClip;
    // The near plane is where clip z equals -w, which is the sum of the third and fourth rows. For
    // a perspective matrix with near 1 and far 3, the z parts are -2 and -1 and the constants -3
    // and 0, giving 3 / 3 = 1.
    const Vector3f normal(m.Get(2, 0) + m.Get(3, 0), m.Get(2, 1) + m.Get(3, 1), m.Get(2, 2) + m.Get(3, 2));
    return -(m.Get(2, 3) + m.Get(3, 3)) / Magnitude(normal);
}

float Camera::GetProjectionFar() const
{
    if (m_ImplicitProjectionMatrix)
        return m_FarClip;
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m.Get(0, 1) != 0.0f || m.Get(0, 2) != 0.0f || m.Get(1, 0) != 0.0f || m.Get(1, 2) != 0.0f || m.Get(2, 0) != 0.0f ||
        m.Get(2, 1) != 0.0f)
        return m_FarClip;
    // The far plane is where clip z equals w, hence the fourth row minus the third. In the same
    // near 1, far 3 matrix the z part is -1 + 2 = 1 and the constant 0 + 3 = 3, which gives 3.
    const Vector3f normal(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    return (m.Get(3, 3) - m.Get(2, 3)) / Magnitude(normal);
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    // The view stops following the transform until ResetWorldToCameraMatrix is called.
    m_ImplicitWorldToCameraMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
    m_DirtyWorldToCameraMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjectionMatrix = false;
    m_DirtyWorldToClipMatrix = true;
    // A matrix with a tilted near plane is not passed to the skybox, which goes on using the
    // projection it had.
    if (!HasObliqueNearPlane(matrix))
    {
        m_SkyboxProjectionMatrix = matrix;
        m_ImplicitSkyboxProjectionMatrix = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    // The skybox projection goes back to implicit together with the main one, since
    // SetProjectionMatrix may have replaced both.
    m_ImplicitProjectionMatrix = m_ImplicitSkyboxProjectionMatrix = true;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = m_DirtySkyboxProjectionMatrix = true;
}

void Camera::TransformChanged()
{
    // The projection does not depend on the transform, so its flag is left alone.
    m_DirtyWorldToCameraMatrix = m_DirtyWorldToClipMatrix = true;
}

Vector3f Camera::GetPosition() const
{
    const Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& point, bool* success) const
{
    Vector3f out;
    // The projection uses the viewport rounded to whole pixels, not the fractional camera
    // rectangle.
    const bool projected = CameraProject(point, GetCameraToWorldMatrix(), GetWorldToClipMatrix(), GetScreenViewportRectInt(), out);
    if (success != nullptr)
        *success = projected;
    return out;
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& point) const
{
    Vector3f out;
    CameraUnProject(point, GetCameraToWorldMatrix(), GetClipToWorldMatrix(), GetScreenViewportRectInt(), out);
    return out;
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf r = GetCameraRect();
    // The rectangle must not be empty, as its size is the divisor. Depth passes through unchanged.
    return Vector3f((point.x - r.x) / r.width, (point.y - r.y) / r.height, point.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& point) const
{
    const Rectf r = GetCameraRect();
    return Vector3f(point.x * r.width + r.x, point.y * r.height + r.y, point.z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(point));
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(point));
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& point) const
{
    Matrix4x4f inverse = GetProjectionMatrix();
    inverse.Invert_Full();
    const Vector4f q = inverse.MultiplyVector4(
        Vector4f(2.0f * point.x - 1.0f, 2.0f * point.y - 1.0f, 2.0f * (point.z - m_NearClip) / m_FarClip - 1.0f, 1.0f));
    Vector3f result(0.0f, 0.0f, 0.0f);
    // When w is close to zero the division is skipped, and x and y stay 0.
    if (std::fabs(q.w) > 0.0000001f)
        result = Vector3f(q.x / q.w, q.y / q.w, q.z / q.w);
    result.z = point.z;
    return result;
}

Ray Camera::ScreenPointToRay(float x, float y) const
{
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Matrix4x4f clipToWorld = GetClipToWorldMatrix();
    const RectInt viewport = GetScreenViewportRectInt();
    Vector3f a, b;
    // The ray starts on the near plane, not at the camera. If the point cannot be unprojected, the
    // result is a ray from the camera's position along world z.
    if (!CameraUnProject(Vector3f(x, y, m_NearClip), cameraToWorld, clipToWorld, viewport, a))
        return Ray(GetPosition(), Vector3f(0.0f, 0.0f, 1.0f));
    // Orthographic rays are parallel, so the view direction serves for every pixel. It is the
    // negated z axis, because view space looks along negative z.
    if (m_Orthographic)
        return Ray(a, Normalize(-cameraToWorld.GetAxisZ()));
    // A second point 1000 units beyond the near plane gives the direction, which for a perspective
    // camera differs from pixel to pixel.
    if (!CameraUnProject(Vector3f(x, y, m_NearClip + 1000.0f), cameraToWorld, clipToWorld, viewport, b))
        return Ray(GetPosition(), Vector3f(0.0f, 0.0f, 1.0f));
    return Ray(a, Normalize(b - a));
}

Ray Camera::ViewportPointToRay(float x, float y) const
{
    const Rectf r = GetCameraRect();
    return ScreenPointToRay(x * r.width + r.x, y * r.height + r.y);
}

float Camera::CalculateFarPlaneWorldSpaceLength() const
{
    const Rectf r = GetCameraRect();
    // Measures one horizontal edge of the viewport by unprojecting its two corners at the far
    // distance.
    return Magnitude(ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip)) - ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip)));
}

float Camera::CalculateNearPlaneWorldSpaceLength() const
{
    const Rectf r = GetCameraRect();
    return Magnitude(ScreenToWorldPoint(Vector3f(r.x, r.y, m_NearClip)) - ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_NearClip)));
}

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture;
}

void Camera::SetTargetTextureBuffers(Texture* texture, int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                     Texture* const* colorTextures)
{
    const int id = texture != nullptr ? texture->GetInstanceID() : 0;
    // The same texture again needs no work. With no texture before or after, the ID is 0 both
    // times, so the count and the surfaces are compared to detect a real change.
    if (id == m_TargetTexture.GetInstanceID())
    {
        if (texture != nullptr)
            return;
        bool same = count == m_TargetColorBufferCount && depth.object == m_TargetDepthBuffer.object;
        for (int i = 0; same && i < count; ++i)
            same = colors[i].object == m_TargetColorBuffers[i].object;
        if (same)
            return;
    }
    RenderManager& manager = GetRenderManager();
    // Both facts are read before the target changes and before the camera is registered again,
    // because those steps alter what the checks would see.
    const bool wasCurrent = manager.GetCurrentCamera() == this;
    const bool hadTarget = GetTargetTexture() != nullptr || m_TargetBufferTextures[0] != nullptr;
    m_TargetTexture.SetInstanceID(id);
    for (int i = 0; i < kMaxColorBuffers; ++i)
    {
        // Slots beyond count are reset, so no surface of an earlier, larger set stays behind.
        m_TargetColorBuffers[i] = i < count ? colors[i] : RenderSurfaceHandle();
        m_TargetBufferTextures[i] = i < count && colorTextures != nullptr ? colorTextures[i] : nullptr;
    }
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depth;
    if (m_ImplicitAspect)
        ResetAspect();
    if (IsAddedToManager())
    {
        ReRegister();
        // Registering again can cost the camera its place as current camera. It is restored only
        // when it went from one texture target to another, not when the screen is involved.
        if (wasCurrent && hadTarget && (texture != nullptr || m_TargetBufferTextures[0] != nullptr))
            manager.SetCurrentCamera(this);
    }
}

void Camera::SetTargetTexture(Texture* renderTexture)
{
    // Null is allowed and selects the screen. A texture of another class is refused and the
    // current target stays.
    if (renderTexture != nullptr && !renderTexture->IsDerivedFrom(RenderTexture::GetClassIDStatic()))
    {
        ErrorStringObject("Camera.targetTexture must be a render texture.", GetInstanceID());
        return;
    }
    GfxDevice* device = GetGfxDevicePointer();
    RenderSurfaceHandle color, depth;
    if (renderTexture == nullptr && device != nullptr)
    {
        color = device->GetBackBufferColorSurface();
        depth = device->GetBackBufferDepthSurface();
    }
    // The texture's own surfaces are bound when it is made active: until then it is named here.
    SetTargetTextureBuffers(renderTexture, 1, &color, depth, &renderTexture);
}

bool Camera::SetTargetBuffers(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, Texture* const* colorTextures)
{
    // All checks come before the first change, so a refused call leaves the current target as it
    // was.
    if (count < 1 || count > kMaxColorBuffers || colors == nullptr)
    {
        ErrorStringObject(Format("Camera.SetTargetBuffers takes 1 to %d color buffers, not %d.", int(kMaxColorBuffers), count).c_str(),
                          GetInstanceID());
        return false;
    }
    // A null handle or a back buffer is the screen; any other surface belongs to a render texture.
    const auto fromScreen = [](RenderSurfaceHandle surface) { return !surface.IsValid() || surface.object->backBuffer; };
    // The first color buffer sets the rule: the other colors and the depth buffer must come from
    // the same side, either all from the screen or all from render textures.
    const bool colorFromScreen = fromScreen(colors[0]);
    for (int i = 1; i < count; ++i)
    {
        if (fromScreen(colors[i]) != colorFromScreen)
        {
            ErrorStringObject("You're trying to mix color buffers from RenderTexture and from screen.", GetInstanceID());
            return false;
        }
    }
    if (fromScreen(depth) != colorFromScreen)
    {
        ErrorStringObject("You're trying to mix color and depth buffers from RenderTexture and from screen.", GetInstanceID());
        return false;
    }
    const RenderSurfaceBase* first = colors[0].object;
    const auto sameSize = [first](RenderSurfaceHandle surface)
    { return surface.IsValid() && surface.object->width == first->width && surface.object->height == first->height; };
    // A null first surface stands for the screen and has no size to compare. Otherwise a 256 by
    // 256 color buffer with a 128 by 128 depth buffer is refused.
    bool sizesMatch = first == nullptr || !depth.IsValid() || sameSize(depth);
    for (int i = 1; first != nullptr && i < count; ++i)
        sizesMatch = sizesMatch && sameSize(colors[i]);
    if (!sizesMatch)
    {
        ErrorStringObject("Camera.SetTargetBuffers can only accept RenderBuffers with same size.", GetInstanceID());
        return false;
    }
    SetTargetTextureBuffers(nullptr, count, colors, depth, colorTextures);
    return true;
}

void Camera::OnRenderSurfaceDestroyed(RenderSurfaceHandle surface, Texture* texture)
{
    const Texture* target = GetTargetTexture();
    // A persistent texture stays assigned as the target; only the handles to its destroyed
    // surfaces are dropped.
    if (texture != nullptr && texture == target && texture->IsPersistent())
    {
        m_TargetColorBuffers[0].Reset();
        m_TargetDepthBuffer.Reset();
        m_TargetColorBufferCount = 1;
        return;
    }
    const bool ownSurface = surface.IsValid() && (surface.object == m_TargetColorBuffers[0].object || surface.object == m_TargetDepthBuffer.object);
    // Nothing to do unless the target texture itself, its first color surface or its depth surface
    // is going away.
    if ((texture == nullptr || texture != target) && !ownSurface)
        return;
    RenderSurfaceHandle color, depth;
    if (GfxDevice* device = GetGfxDevicePointer())
    {
        color = device->GetBackBufferColorSurface();
        depth = device->GetBackBufferDepthSurface();
    }
    // The camera falls back to the screen, or to null handles when there is no device, so it does
    // not keep a destroyed surface.
    SetTargetTextureBuffers(nullptr, 1, &color, depth, nullptr);
    ErrorStringObject("Releasing render texture that is set as Camera.targetTexture!", GetInstanceID());
}

bool Camera::IsValidToRender() const
{
    const Rectf& r = m_NormalizedViewPortRect;
    if (r.width <= 0.00001f || r.height <= 0.00001f)
        return false;
    // Rejects a viewport that lies wholly off the target. With x -1 and width 1 the right edge is
    // at 0, so nothing would be visible.
    if (r.x >= 1.0f || r.x + r.width <= 0.0f || r.y >= 1.0f || r.y + r.height <= 0.0f)
        return false;
    if (m_NearClip >= m_FarClip)
        return false;
    // An orthographic camera may have a near plane at or behind it, and a negative size counts by
    // its magnitude. Perspective needs a near plane in front of the camera.
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= kCameraSmallValue;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= kCameraSmallValue;
}

Shader* Camera::GetReplacementShader() const
{
    return m_ReplacementShader;
}

void Camera::SetReplacementShader(Shader* shader, const TolvaStr& tag)
{
    m_ReplacementShader = shader;
    m_ReplacementTag = tag;
}

void Camera::ResetReplacementShader()
{
    m_ReplacementShader = PPtr<Shader>();
    m_ReplacementTag.clear();
}

void Camera::CopyFrom(const Camera& other)
{
    // The transform goes first. Moving it can trigger TransformChanged, and the dirty flags that
    // raises are then replaced below by those that belong to the copied matrices.
    Transform* transform = TransformOf(*this);
    const Transform* otherTransform = TransformOf(other);
    if (transform != nullptr && otherTransform != nullptr)
    {
        transform->SetLocalScale(otherTransform->GetLocalScale());
        transform->SetPosition(otherTransform->GetPosition());
        transform->SetRotation(Normalize(otherTransform->GetRotation()));
    }
    if (GetGameObjectPtr() != nullptr && other.GetGameObjectPtr() != nullptr)
        GetGameObject().SetLayer(other.GetGameObject().GetLayer());
    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    m_EventMask = other.m_EventMask;
    m_Depth = other.m_Depth;
    // Only the depth change is reported, so the camera stays registered and AddToManager does not
    // reset the velocity copied below.
    if (IsAddedToManager())
        GetRenderManager().CameraDepthChangedInPlace(*this);
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    m_WorldToCameraMatrix = other.m_WorldToCameraMatrix;
    m_ProjectionMatrix = other.m_ProjectionMatrix;
    m_WorldToClipMatrix = other.m_WorldToClipMatrix;
    // The flags travel with the matrices. A clean flag beside a matrix from before the copy would
    // make the getters return an outdated result.
    m_DirtyWorldToCameraMatrix = other.m_DirtyWorldToCameraMatrix;
    m_DirtyProjectionMatrix = other.m_DirtyProjectionMatrix;
    m_DirtyWorldToClipMatrix = other.m_DirtyWorldToClipMatrix;
    m_ImplicitWorldToCameraMatrix = other.m_ImplicitWorldToCameraMatrix;
    m_ImplicitProjectionMatrix = other.m_ImplicitProjectionMatrix;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_ImplicitFieldOfView = other.m_ImplicitFieldOfView;
    m_Orthographic = other.m_Orthographic;
    m_TargetTexture = other.m_TargetTexture;
    m_CurrentTargetTexture = other.m_CurrentTargetTexture;
    m_TargetColorBufferCount = other.m_TargetColorBufferCount;
    std::copy(other.m_TargetColorBuffers, other.m_TargetColorBuffers + kMaxColorBuffers, m_TargetColorBuffers);
    std::copy(other.m_TargetBufferTextures, other.m_TargetBufferTextures + kMaxColorBuffers, m_TargetBufferTextures);
    m_TargetDepthBuffer = other.m_TargetDepthBuffer;
    m_DepthTextureMode = other.m_DepthTextureMode;
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    m_StereoSeparation = other.m_StereoSeparation;
    m_StereoConvergence = other.m_StereoConvergence;
    m_StereoMirrorMode = other.m_StereoMirrorMode;
    m_TargetDisplay = other.m_TargetDisplay;
    m_TargetEye = other.m_TargetEye;
    m_RenderingPath = other.m_RenderingPath;
    std::copy(other.m_LayerCullDistances, other.m_LayerCullDistances + kLayerCount, m_LayerCullDistances);
    m_OpaqueSortMode = other.m_OpaqueSortMode;
    m_TransparencySortMode = other.m_TransparencySortMode;
    m_LayerCullSpherical = other.m_LayerCullSpherical;
    m_OcclusionCulling = other.m_OcclusionCulling;
    m_ClearStencilAfterLightingPass = other.m_ClearStencilAfterLightingPass;
    m_CameraType = other.m_CameraType;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Camera)

bool Camera::CalculateCanDoShadows() const
{
    // A tilted near plane rules out shadows even on a device that supports them. Asking for the
    // projection may rebuild the cached matrix.
    return DeviceSupportsShadows() && !HasObliqueNearPlane(GetProjectionMatrix());
}
