#pragma once

// The component through which every frame is drawn: projection, viewport on its target, clear
// mode, layers, target (screen, render texture or explicit buffers) and depth order. Its cached
// matrices are recomputed on demand, so the getters are main-thread only. A camera is in the
// render manager while it is enabled and its game object is active.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraStereo.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>
#include <vector>

struct CullResults;
struct RenderLoop;
struct ShaderPassContext;
class ImageFilters;
class PersistentShadowMaps;
class IntermediateRenderers;
class RenderingEvents;
class GfxDevice;
class MonoBehaviour;
class RenderTexture;
class Shader;
class Texture;
namespace Tolva { class Material; }

class Camera : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(Camera, Tolva::Behaviour, 20, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum ClearMode { kSkybox = 1, kSolidColor = 2, kDepthOnly = 3, kDontClear = 4 };
    enum RenderingPath { kRenderPathUsePlayerSettings = -1, kRenderPathVertex = 0, kRenderPathForward = 1,
                         kRenderPathPrePass = 2, kRenderPathDeferred = 3 };
    enum DepthTextureMode { kDepthTextureDepth = 1, kDepthTextureDepthNormals = 2 };
    enum { kMaxColorBuffers = 8, kLayerCount = 32 };
    // Camera::Render flags.
    enum RenderFlag
    {
        kRenderFlagStandalone = 1,              // post layers even when disabled
        kRenderFlagSetTarget = 2,               // SetupRender binds the target and viewport
        kRenderFlagPrepareImageFilters = 4,
        kRenderFlagDontRestore = 8,
        kRenderFlagRenderLoopTarget = 16,
        kRenderFlagReplacementShader = 32,      // no pre- and post-render messages, no GUI layer
        kRenderFlagKeepIntermediateRenderers = 64,
        kRenderFlagNoTargetCopy = 128,
    };

    enum CameraType { kCameraTypeGame = 1 };

    // The values a render on demand changes for a while and puts back.
    struct TemporarySettings
    {
        int   renderingPath;
        float fieldOfView;
        float aspect;
        bool  implicitAspect;
        bool  implicitFieldOfView;
    };
    // The view, projection and skybox projection with their implicit flags.
    struct MatrixState
    {
        Matrix4x4f worldToCamera;
        Matrix4x4f projection;
        Matrix4x4f skyboxProjection;
        bool implicitWorldToCamera;
        bool implicitProjection;
        bool implicitSkyboxProjection;
    };

    Camera(MemLabelId label, ObjectCreationMode mode);

    // Projection fields; the setters mark the projection and world-to-clip matrices dirty.
    float GetNear() const                       { return m_NearClip; }
    float GetFar() const                        { return m_FarClip; }
    void  SetNear(float value);
    void  SetFar(float value);
    // The field of view and aspect; a headset that supplies them overrides the implicit ones of
    // a game camera drawing in stereo.
    float GetFov() const;
    void  SetFov(float degrees);                // explicit: clears the implicit flag
    void  ResetFieldOfView();                   // implicit again, 60 degrees
    float GetAspect() const;
    void  SetAspect(float aspect);              // explicit: the aspect no longer follows the viewport
    void  ResetAspect();                        // the viewport's width / height (1 for a zero height); implicit
    bool  GetOrthographic() const               { return m_Orthographic; }
    void  SetOrthographic(bool orthographic);
    float GetOrthographicSize() const           { return m_OrthographicSize; }
    void  SetOrthographicSize(float size);

    // Order, clearing and layers; plain stores unless noted.
    float GetDepth() const                      { return m_Depth; }
    void  SetDepth(float depth);                // re-sorts in the render manager when listed
    ClearMode GetClearFlags() const             { return ClearMode(m_ClearFlags); }
    void  SetClearFlags(ClearMode mode)         { m_ClearFlags = uint32_t(mode); }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void  SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetCullingMask() const             { return m_CullingMask.m_Bits; }
    void  SetCullingMask(uint32_t mask)         { m_CullingMask.m_Bits = mask; }
    uint32_t GetEventMask() const               { return m_EventMask; }
    void  SetEventMask(uint32_t mask)           { m_EventMask = mask; }
    int   GetRenderingPath() const              { return m_RenderingPath; }
    void  SetRenderingPath(int path)            { m_RenderingPath = path; }
    // The path drawn: -1 takes the player settings' (forward without them). The deferred paths
    // fall back to forward where the device cannot run them, for an orthographic camera and for
    // an oblique projection.
    int   CalculateRenderingPath() const;
    // Whether the camera can draw shadows: the device can, and the projection has no oblique
    // near plane.
    bool  CalculateCanDoShadows() const;
    int   GetOpaqueSortMode() const             { return m_OpaqueSortMode; }       // 0 default, 1 front to back, 2 none
    void  SetOpaqueSortMode(int mode)           { m_OpaqueSortMode = mode; }
    int   GetTransparencySortMode() const       { return m_TransparencySortMode; } // 0 default, 1 perspective, 2 orthographic
    void  SetTransparencySortMode(int mode)     { m_TransparencySortMode = mode; }
    bool  GetHDR() const                        { return m_HDR; }     // asked for
    void  SetHDR(bool hdr)                      { m_HDR = hdr; }
    bool  GetUsingHDR() const                   { return m_UsingHDR; } // decided by the last render's set-up
    // HDR is used when asked for, the device renders into its HDR format, the quality level has no
    // anti-aliasing (or the path is deferred) and, on deferred shading, the device's render
    // targets may differ in bit depth.
    bool  CalculateUsingHDR() const;
    // The reasons, in order, why HDR asked for is not used.
    std::vector<const char*> GetHDRWarnings() const;
    // The samples of the texture the camera draws into for its image filters: its target
    // texture's on the forward path when the device renders multisampled textures, else 1.
    int   CalculateAntiAliasingForRT() const;
    // Whether the camera must draw into a texture of its own: always on the deferred paths; else
    // not where the quality level's multisampling draws straight into the screen; else exactly when
    // it has after-opaque filters.
    bool  CalculateNeedsToRenderIntoRT() const;
    // Whether the camera draws straight into the screen and its filters read it back from there:
    // never when it needs a texture or has a target texture or explicit buffers off the screen;
    // with the quality level's multisampling, or when it clears neither to the skybox nor to a
    // colour (what earlier cameras drew must show through).
    bool  GetUsesScreenForCompositing(bool needsRT) const;
    bool  GetUseOcclusionCulling() const        { return m_OcclusionCulling; }
    void  SetUseOcclusionCulling(bool use)      { m_OcclusionCulling = use; }
    uint32_t GetDepthTextureMode() const        { return m_DepthTextureMode; }
    void  SetDepthTextureMode(uint32_t mode)    { m_DepthTextureMode = mode; }
    const float* GetLayerCullDistances() const  { return m_LayerCullDistances; }
    void  SetLayerCullDistances(const float distances[kLayerCount]);
    bool  GetLayerCullSpherical() const         { return m_LayerCullSpherical; }
    void  SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    int   GetTargetDisplay() const              { return m_TargetDisplay; }
    void  SetTargetDisplay(int display);        // ResetAspect when implicit
    int   GetTargetEye() const                  { return m_TargetEye; }
    void  SetTargetEye(int eyes)                { m_TargetEye = eyes; }     // 1 left, 2 right, 3 both
    float GetStereoSeparation() const;          // an active headset's while the eyes are implicit and it supplies one
    void  SetStereoSeparation(float value)      { m_StereoSeparation = value; }
    float GetStereoConvergence() const          { return m_StereoConvergence; }
    void  SetStereoConvergence(float value)     { m_StereoConvergence = value; }
    bool  GetStereoMirrorMode() const           { return m_StereoMirrorMode; }
    void  SetStereoMirrorMode(bool value)       { m_StereoMirrorMode = value; }
    bool  GetStereoEnabled() const;             // no target texture, and a stereoscopic screen or an active headset
    // The eyes a stereo render covers, [begin, end): the left from the target eye's left bit or
    // mirror mode, the right from its right bit unless mirrored.
    int   GetStereoEyeBegin() const;
    int   GetStereoEyeEnd() const;
    bool  IsSingleCullStereoCamera() const;     // both implicit eyes of a both-eyes camera, or mirror mode
    bool  IsSingleRenderStereoCamera() const    { return false; }
    // An eye's view and projection: while implicit, the headset's when it supplies eye matrices,
    // else the camera's own with the view moved half the separation to that side.
    const Matrix4x4f& GetStereoViewMatrix(int eye);
    const Matrix4x4f& GetStereoProjectionMatrix(int eye);
    void  SetStereoViewMatrices(const Matrix4x4f& left, const Matrix4x4f& right);
    void  SetStereoProjectionMatrices(const Matrix4x4f& left, const Matrix4x4f& right);
    void  ResetStereoViewMatrices()             { m_StereoEyes.implicitViews = true; }
    void  ResetStereoProjectionMatrices()       { m_StereoEyes.implicitProjections = true; }
    bool  IsImplicitStereoViewMatrix() const    { return m_StereoEyes.implicitViews; }
    bool  IsImplicitStereoProjectionMatrix() const { return m_StereoEyes.implicitProjections; }
    // Both eyes through the headset, culled once or per eye, each rendered between the headset's
    // eye notifications; the camera's matrices, viewport and target are put back after. Without
    // a headset nothing is drawn.
    void  RenderStereo(int renderFlags);
    // The eye's view and projection become the camera's explicit matrices.
    void  ExtractStereoCameraRenderingParams(int eye);
    int   GetCameraType() const                 { return m_CameraType; }
    void  SetCameraType(int type)               { m_CameraType = type; }
    bool  GetClearStencilAfterLightingPass() const { return m_ClearStencilAfterLightingPass; }
    void  SetClearStencilAfterLightingPass(bool clear) { m_ClearStencilAfterLightingPass = clear; }
    // Whether opaque objects are sorted by distance: not with kOpaqueSortNoDistanceSort (no
    // device here removes hidden surfaces itself, so the default mode sorts).
    bool  GetShouldUseOpaqueDepthSorting() const { return m_OpaqueSortMode != 2; }
    TemporarySettings GetTemporarySettings() const;
    void  SetTemporarySettings(const TemporarySettings& settings);  // projection and world-to-clip dirty
    MatrixState SaveMatrixState() const;
    void  RestoreMatrixState(const MatrixState& state);             // every cached matrix dirty
    const Vector3f& GetVelocity() const         { return m_Velocity; }
    // Shader replacement for every render of the camera: null and an empty tag for none.
    Shader* GetReplacementShader() const;
    const TolvaStr& GetReplacementShaderTag() const { return m_ReplacementTag; }
    void  SetReplacementShader(Shader* shader, const TolvaStr& tag);
    void  ResetReplacementShader();
    bool  IsCurrentlyRendering() const          { return m_IsRendering; }

    // Viewport: the normalised rectangle, the pixel rectangle on the target.
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void  SetNormalizedViewportRect(const Rectf& rect);        // ResetAspect when implicit
    Rectf GetCameraTargetRect() const;          // the target texture, explicit buffers, display or screen size
    Rectf GetCameraRect() const;                // the viewport in pixels, clamped to the target
    Rectf GetScreenViewportRect() const         { return GetCameraRect(); }
    RectInt GetScreenViewportRectInt() const;   // rounded with RoundRectToInt
    Rectf GetRenderRectangle() const;           // the camera rect, or an intermediate texture's whole area
    void  SetScreenViewportRect(const Rectf& pixels);           // (0, 0, 0, 0) on an empty target
    void  WindowSizeHasChanged();               // ResetAspect when implicit

    // Matrices (recomputed when dirty and implicit).
    const Matrix4x4f& GetWorldToCameraMatrix() const;           // (1, 1, -1) scale times the transform's world-to-local without scale
    Matrix4x4f GetCameraToWorldMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    Matrix4x4f GetClipToWorldMatrix() const;
    void  GetImplicitWorldToCameraMatrix(Matrix4x4f& out) const;   // from the transform, whatever was set
    void  GetImplicitProjectionMatrix(float nearClip, Matrix4x4f& out) const;
    void  GetImplicitProjectionMatrix(float nearClip, float farClip, float fov, float aspect, Matrix4x4f& out) const;
    void  GetSkyboxProjectionMatrix(float nearClip, Matrix4x4f& out) const;    // keeps the last non-oblique shape
    float GetProjectionNear() const;            // of an explicit projection, from its planes when axis-aligned
    float GetProjectionFar() const;
    void  SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void  ResetWorldToCameraMatrix();
    void  SetProjectionMatrix(const Matrix4x4f& matrix);       // a non-oblique one is also the skybox's
    void  ResetProjectionMatrix();
    bool  IsImplicitWorldToCameraMatrix() const { return m_ImplicitWorldToCameraMatrix; }
    bool  IsImplicitProjectionMatrix() const    { return m_ImplicitProjectionMatrix; }
    void  TransformChanged();                   // world-to-camera and world-to-clip dirty

    // Conversions between world, screen (pixels) and viewport (0..1) coordinates.
    Vector3f WorldToScreenPoint(const Vector3f& point, bool* success = nullptr) const;
    Vector3f ScreenToWorldPoint(const Vector3f& point) const;   // z: distance from the camera
    Vector3f WorldToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToWorldPoint(const Vector3f& point) const;
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToScreenPoint(const Vector3f& point) const;
    Vector3f ViewportToCameraPoint(const Vector3f& point) const;
    Ray   ScreenPointToRay(float x, float y) const;             // (position, (0, 0, 1)) when degenerate
    Ray   ViewportPointToRay(float x, float y) const;
    float CalculateFarPlaneWorldSpaceLength() const;
    float CalculateNearPlaneWorldSpaceLength() const;
    Vector3f GetPosition() const;

    // Target. The target texture is a render texture; explicit buffers are device surfaces.
    RenderTexture* GetTargetTexture() const;
    int   GetTargetTextureInstanceID() const    { return m_TargetTexture.GetInstanceID(); }
    Texture* GetCurrentTargetTexture() const    { return m_CurrentTargetTexture; }
    // the shadow maps this camera's render has drawn, kept until the render is cleaned up
    PersistentShadowMaps& GetShadowCache() const { return *m_ShadowCache; }
    void  SetCurrentTargetTexture(Texture* texture) { m_CurrentTargetTexture = texture; }
    RenderSurfaceHandle GetTargetColorBuffer() const { return m_TargetColorBuffers[0]; }
    RenderSurfaceHandle GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    int   GetTargetColorBufferCount() const     { return m_TargetColorBufferCount; }
    // The one writer of the target fields; re-registers the camera so that it changes lists.
    void  SetTargetTextureBuffers(Texture* texture, int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                  Texture* const* colorTextures);
    void  SetTargetTexture(Texture* renderTexture);             // null: the back buffer
    // Explicit buffers of one size, all from render textures or all from the screen; a count
    // outside 1..8 or mixed buffers are refused with an error and change nothing.
    bool  SetTargetBuffers(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, Texture* const* colorTextures);
    // A render surface went away: the camera falls back to the screen when it was drawing into it.
    void  OnRenderSurfaceDestroyed(RenderSurfaceHandle surface, Texture* texture);

    // Image filters: the enabled scripts of the camera's game object whose OnRenderImage runs
    // after the camera has drawn, gathered anew at each render in component order.
    ImageFilters& GetImageFilters()             { return *m_ImageFilters; }
    void  CollectImageFilters();
    // After the opaque objects: the after-opaque filters (ImageEffectOpaque) between their
    // events; the camera then draws on into their output.
    void  RenderAfterOpaqueImageFilters();

    // Command buffers run at the camera's rendering events (RenderCameraEventType).
    RenderingEvents& GetRenderingEvents()       { return *m_RenderingEvents; }
    void  InvokeRenderEventCB(int event, ShaderPassContext& context);
    // The camera's texture of a built-in render texture type 3 and above (3 depth, 4 depth and
    // normals) while it renders; null when the camera made none.
    RenderTexture* GetBuiltinRenderTexture(int type) const;
    // Before the render loop: the depth texture ("_CameraDepthTexture") and the depth-normals
    // texture ("_CameraDepthNormalsTexture") the depth-texture mode asks for, drawn from the
    // visible renderers into temporary textures; the target is bound again after. On the deferred
    // paths the loop's own depth buffer is the depth texture and neither is drawn here.
    void  UpdateDepthTextures(CullResults& results);
    // Returns both textures to the pool; the globals keep naming them.
    void  CleanupDepthTextures();

    // One-frame renderers only this camera sees; emptied when its render ends unless the render
    // keeps them (kRenderFlagKeepIntermediateRenderers).
    IntermediateRenderers& GetIntermediateRenderers() { return *m_IntermediateRenderers; }

    // Rendering.
    bool  IsValidToRender() const;              // a non-empty viewport on the target and usable clip planes
    // Culls the renderer scene for the camera into results (the lit, optionally occlusion-culled
    // cull of a frame).
    void  Cull(CullResults& results);
    // The pre-cull message and managed call, then, for an active camera (or any with
    // kCullFlagForceEvenIfCameraIsNotActive), the scene culling; a recursive call is refused.
    // The results carry the replacement given (a tag ID, -1 for none), else the camera's own.
    void  CustomCull(uint32_t cullFlags, CullResults& results, const Shader* replacement = nullptr, int replacementTag = -1);
    // The cull of a render on demand: forced for a disabled camera, lit; with a shader, that
    // shader replaces the objects' by the tag (empty: the first sub-shader for every object).
    void  StandaloneCull(Shader* replacement, const TolvaStr& tag, CullResults& results);
    // One camera's frame from its cull results: current camera, messages, target and viewport,
    // shader values and the render loop; refused with a warning while the camera already
    // renders, and nothing for results that are not valid.
    void  Render(CullResults& results, int renderFlags);
    // Culls, then renders with those results.
    void  Render(int renderFlags);
    RenderLoop& GetRenderLoop()                 { return *m_RenderLoop; }
    // A render on demand: the dirty renderers enter the scene, the camera culls even when
    // disabled and renders with its end-of-render work; the surrounding render state is put back
    // unless kRenderFlagDontRestore. A lost device culls but draws nothing. With a replacement
    // shader, objects draw with its sub-shader of their tag's value (none: left out), and the
    // camera sends no render messages and draws no GUI layer.
    void  StandaloneRender(int renderFlags, Shader* replacement = nullptr, const TolvaStr& tag = TolvaStr());
    // Six 90-degree renders from the camera's position into the faces of the mask (bit i for face
    // i) of a readable ARGB32 or RGB24 cube map (read back) or a cube render texture; false with
    // an error for any other texture, and false when the device cannot. The camera's view is
    // implicit afterwards.
    bool  StandaloneRenderToCubemap(Texture* texture, int faceMask);
    void  SetupRender(int renderFlags);         // target, viewport, matrices and shader values
    void  Clear();                              // by the clear mode, background colour as stored
    void  ClearNoSkybox(bool colorOnly);        // by the clear mode, background colour in the active colour space
    Tolva::Material* GetSkyboxMaterial() const; // the enabled Skybox component's, else the render settings'
    void  RenderSkybox();                       // the skybox, in the skybox clear mode with a skybox material
    // Frame settings the render manager hands down; copied from another camera.
    void  CopyFrom(const Camera& other);

    void  Reset() override;
    void  CheckConsistency() override;          // rendering path -1..3, near >= 0.01 in perspective, far > near
    void  AwakeFromLoad(AwakeFromLoadMode mode) override;
    void  MainThreadCleanup() override;         // out of the LOD managers; render loop, shadow maps and command buffers let go of
    void  AddToManager() override;
    void  RemoveFromManager() override;

    static void InitializeClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Camera() override;

private:
    void  ReleaseShared();                      // LOD data, render loop, shadow maps, command buffers
    void  MarkProjectionDirty()                 { m_DirtyProjectionMatrix = true; m_DirtyWorldToClipMatrix = true; }
    void  ClearRect(uint32_t flags, const Rectf& rect, const ColorRGBAf& color);
    // Binds the target texture (made when needed), the explicit buffers or the back buffer.
    void  SetActiveTarget();
    void  SetCameraShaderProps();
    void  DoRender(CullResults& results, int renderFlags);
    // Whether this render is in HDR (warning once for each reason it is not, when asked for), and
    // the HDR and gamma keywords to match.
    void  DecideHDR();
    // Gathers the image filters and, with any, makes the texture the camera draws into.
    void  PrepareImageFilters();
    // Runs the chain into the camera's target, between the image-effect events.
    void  RenderImageFilters();
    // The camera's pixels of the screen, which it drew on, into the texture its filters read.
    void  ResolveScreenIntoImageFilters(RenderTexture& texture);
    void  DoRenderPostLayers();                 // the lens flares of an enabled FlareLayer, the render-object callbacks
    void  DoRenderGUILayer();                   // the enabled GUILayer of the game object
    void  ReRegister();

    float       m_NearClip;
    float       m_FarClip;
    mutable float m_FieldOfView;                // a headset's eye field of view is kept here
    bool        m_Orthographic;
    float       m_OrthographicSize;
    float       m_Aspect;
    bool        m_ImplicitAspect;
    bool        m_ImplicitFieldOfView;
    Rectf       m_NormalizedViewPortRect;
    float       m_Depth;
    int32_t     m_TargetDisplay;
    uint32_t    m_ClearFlags;
    ColorRGBAf  m_BackGroundColor;
    BitField    m_CullingMask;
    uint32_t    m_EventMask;
    float       m_LayerCullDistances[kLayerCount];
    bool        m_LayerCullSpherical;
    bool        m_OcclusionCulling;
    int32_t     m_OpaqueSortMode;
    int32_t     m_TransparencySortMode;
    int32_t     m_RenderingPath;
    bool        m_HDR;
    bool        m_UsingHDR;
    PPtr<RenderTexture> m_TargetTexture;
    int32_t     m_TargetEye;
    Texture*    m_CurrentTargetTexture;
    RenderSurfaceHandle m_TargetColorBuffers[kMaxColorBuffers];
    int         m_TargetColorBufferCount;
    RenderSurfaceHandle m_TargetDepthBuffer;
    Texture*    m_TargetBufferTextures[kMaxColorBuffers];
    uint32_t    m_DepthTextureMode;
    PPtr<Shader> m_ReplacementShader;
    TolvaStr    m_ReplacementTag;
    float       m_StereoSeparation;
    float       m_StereoConvergence;
    bool        m_StereoMirrorMode;
    CameraStereoEyes m_StereoEyes;
    int32_t     m_CameraType;
    bool        m_ClearStencilAfterLightingPass;

    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    mutable Matrix4x4f m_SkyboxProjectionMatrix;
    bool        m_ImplicitWorldToCameraMatrix;
    bool        m_ImplicitProjectionMatrix;
    bool        m_ImplicitSkyboxProjectionMatrix;
    mutable bool m_DirtyWorldToCameraMatrix;
    mutable bool m_DirtyProjectionMatrix;
    mutable bool m_DirtyWorldToClipMatrix;
    mutable bool m_DirtySkyboxProjectionMatrix;

    Vector3f    m_Velocity;
    Vector3f    m_LastPosition;
    bool        m_IsRendering;
    bool        m_IsCulling;
    ImageFilters* m_ImageFilters;
    RenderingEvents* m_RenderingEvents;
    IntermediateRenderers* m_IntermediateRenderers;
    RenderTexture* m_ImageFilterTarget;         // while the camera draws for its image filters
    bool        m_CompositesOnScreen;           // this render draws on the screen, its filters read it back
    RenderTexture* m_DepthTexture;              // while the camera renders, when its mode asks
    RenderTexture* m_DepthNormalsTexture;
    RenderLoop* m_RenderLoop;
    PersistentShadowMaps* m_ShadowCache;

    void  RenderDepthTexture(CullResults& results, ShaderPassContext& context);
    void  RenderDepthNormalsTexture(CullResults& results, ShaderPassContext& context);
};

// The camera's skybox drawn outside its render (the script call GL.ClearWithSkybox), with its
// skybox projection and view; depth and stencil cleared first when asked. Nothing without a camera
// or a skybox material for it.
void ClearWithSkybox(bool clearDepth, Camera* camera);
// Drawn after each camera's post-render message (the GI debug view); null: nothing.
typedef void (*CameraPostRenderOverlay)();
void SetCameraPostRenderOverlay(CameraPostRenderOverlay overlay);

// The camera's pixel rectangle (GetCameraRect); without a camera the whole screen.
Rectf GetCameraOrScreenPixelRect(const Camera* camera);

template<class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", TransferMetaFlags(0x800));
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", TransferMetaFlags(0x800));
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", TransferMetaFlags(0x800));
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_TargetEye, "m_TargetEye");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
    transfer.Transfer(m_StereoMirrorMode, "m_StereoMirrorMode");
}
