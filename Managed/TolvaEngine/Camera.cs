using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    public enum CameraClearFlags { Skybox = 1, Color = 2, SolidColor = 2, Depth = 3, Nothing = 4 }

    public enum OpaqueSortMode { Default = 0, FrontToBack = 1, NoDistanceSort = 2 }
    public enum TransparencySortMode { Default = 0, Perspective = 1, Orthographic = 2 }
    public enum StereoTargetEyeMask { None = 0, Left = 1, Right = 2, Both = 3 }

    public enum CameraType { Game = 1, SceneView = 2, Preview = 4 }

    public enum RenderingPath { UsePlayerSettings = -1, VertexLit = 0, Forward = 1, DeferredLighting = 2, DeferredShading = 3 }

    // The component through which a frame is drawn: its projection, viewport, clear mode and
    // layers, and the conversions between world, screen (pixels) and viewport (0..1) points.
    public sealed class Camera : Behaviour
    {
        public delegate void CameraCallback(Camera camera);

        // Every camera, before it is culled, before it renders and after it has rendered.
        public static CameraCallback onPreCull;
        public static CameraCallback onPreRender;
        public static CameraCallback onPostRender;

        // The engine's calls around each camera.
        static void FireOnPreCull(Camera camera) { if (onPreCull != null) onPreCull(camera); }
        static void FireOnPreRender(Camera camera) { if (onPreRender != null) onPreRender(camera); }
        static void FireOnPostRender(Camera camera) { if (onPostRender != null) onPostRender(camera); }

        public extern float fieldOfView { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float nearClipPlane { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float farClipPlane { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float orthographicSize { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float aspect { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float depth { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float stereoSeparation { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float stereoConvergence { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool orthographic { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Set: whether the camera asks for HDR; get: whether it renders with HDR here (the path,
        // the device and the anti-aliasing allow it).
        public extern bool hdr { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool useOcclusionCulling { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool layerCullSpherical { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int cullingMask { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int eventMask { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern CameraClearFlags clearFlags { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The path asked for; actualRenderingPath is the one the camera draws with here.
        public extern RenderingPath renderingPath { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern RenderingPath actualRenderingPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern CameraType cameraType { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Why the camera draws without HDR although it asks for it; empty when it does not.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern string[] GetHDRWarnings();
        // The layer of previews; no camera of a player draws it.
        public static extern int PreviewCullingLayer { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsFiltered(GameObject go);
        public extern int targetDisplay { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern OpaqueSortMode opaqueSortMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern TransparencySortMode transparencySortMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern StereoTargetEyeMask stereoTargetEye { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool stereoMirrorMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool stereoEnabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool clearStencilAfterLightingPass { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The render texture the camera draws into; null for the screen.
        public extern RenderTexture targetTexture { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // 32 distances, one per layer, a copy; 0 culls the layer at the far plane. A set takes
        // exactly 32 (else a TolvaException).
        public extern float[] layerCullDistances { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Draws into these buffers of render textures (or of the screen) instead of the target
        // texture; 1 to 8 colour buffers, else an error is logged and nothing changes.
        public void SetTargetBuffers(RenderBuffer colorBuffer, RenderBuffer depthBuffer) { SetTargetBuffersImpl(ref colorBuffer, ref depthBuffer); }
        public void SetTargetBuffers(RenderBuffer[] colorBuffer, RenderBuffer depthBuffer) { SetTargetBuffersMRTImpl(colorBuffer, ref depthBuffer); }

        public enum StereoscopicEye { Left = 0, Right = 1 }
        public void SetStereoViewMatrices(Matrix4x4 leftMatrix, Matrix4x4 rightMatrix) { INTERNAL_CALL_SetStereoViewMatrices(this, ref leftMatrix, ref rightMatrix); }
        public void SetStereoProjectionMatrices(Matrix4x4 leftMatrix, Matrix4x4 rightMatrix) { INTERNAL_CALL_SetStereoProjectionMatrices(this, ref leftMatrix, ref rightMatrix); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void ResetStereoViewMatrices();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void ResetStereoProjectionMatrices();
        public Matrix4x4 GetStereoViewMatrix(StereoscopicEye eye) { Matrix4x4 v; INTERNAL_CALL_GetStereoViewMatrix(this, (int)eye, out v); return v; }
        public Matrix4x4 GetStereoProjectionMatrix(StereoscopicEye eye) { Matrix4x4 v; INTERNAL_CALL_GetStereoProjectionMatrix(this, (int)eye, out v); return v; }

        public extern int depthTextureMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Command buffers the camera runs at its rendering events; a buffer may be added to an
        // event more than once and then runs as often.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void AddCommandBuffer(TolvaEngine.Rendering.CameraEvent evt, TolvaEngine.Rendering.CommandBuffer buffer);
        // Removes every occurrence of the buffer from the event.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RemoveCommandBuffer(TolvaEngine.Rendering.CameraEvent evt, TolvaEngine.Rendering.CommandBuffer buffer);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RemoveCommandBuffers(TolvaEngine.Rendering.CameraEvent evt);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RemoveAllCommandBuffers();
        // The event's buffers in the order they run; each array entry holds its buffer until disposed.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern TolvaEngine.Rendering.CommandBuffer[] GetCommandBuffers(TolvaEngine.Rendering.CameraEvent evt);
        // The buffers of every event together.
        public extern int commandBufferCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The viewport's size in whole pixels of the target.
        public extern int pixelWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int pixelHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Color backgroundColor { get { Color v; INTERNAL_get_backgroundColor(out v); return v; } set { INTERNAL_set_backgroundColor(ref value); } }
        public Rect rect { get { Rect v; INTERNAL_get_rect(out v); return v; } set { INTERNAL_set_rect(ref value); } }
        public Rect pixelRect { get { Rect v; INTERNAL_get_pixelRect(out v); return v; } set { INTERNAL_set_pixelRect(ref value); } }
        public Matrix4x4 worldToCameraMatrix { get { Matrix4x4 v; INTERNAL_get_worldToCameraMatrix(out v); return v; } set { INTERNAL_set_worldToCameraMatrix(ref value); } }
        public Matrix4x4 projectionMatrix { get { Matrix4x4 v; INTERNAL_get_projectionMatrix(out v); return v; } set { INTERNAL_set_projectionMatrix(ref value); } }
        public Matrix4x4 cameraToWorldMatrix { get { Matrix4x4 v; INTERNAL_get_cameraToWorldMatrix(out v); return v; } }
        public Vector3 velocity { get { Vector3 v; INTERNAL_get_velocity(out v); return v; } }

        public Vector3 WorldToScreenPoint(Vector3 position) { Vector3 v; INTERNAL_CALL_WorldToScreenPoint(this, ref position, out v); return v; }
        public Vector3 ScreenToWorldPoint(Vector3 position) { Vector3 v; INTERNAL_CALL_ScreenToWorldPoint(this, ref position, out v); return v; }
        public Vector3 WorldToViewportPoint(Vector3 position) { Vector3 v; INTERNAL_CALL_WorldToViewportPoint(this, ref position, out v); return v; }
        public Vector3 ViewportToWorldPoint(Vector3 position) { Vector3 v; INTERNAL_CALL_ViewportToWorldPoint(this, ref position, out v); return v; }
        public Vector3 ScreenToViewportPoint(Vector3 position) { Vector3 v; INTERNAL_CALL_ScreenToViewportPoint(this, ref position, out v); return v; }
        public Vector3 ViewportToScreenPoint(Vector3 position) { Vector3 v; INTERNAL_CALL_ViewportToScreenPoint(this, ref position, out v); return v; }
        public Ray ScreenPointToRay(Vector3 position) { Ray v; INTERNAL_CALL_ScreenPointToRay(this, ref position, out v); return v; }
        public Ray ViewportPointToRay(Vector3 position) { Ray v; INTERNAL_CALL_ViewportPointToRay(this, ref position, out v); return v; }

        // The projection with its near plane on clipPlane (a plane in camera space, facing away
        // from the camera); the camera keeps its own.
        public Matrix4x4 CalculateObliqueMatrix(Vector4 clipPlane) { Matrix4x4 v; INTERNAL_CALL_CalculateObliqueMatrix(this, ref clipPlane, out v); return v; }

        // Back to the values the transform, the viewport and the projection settings give.
        public void ResetAspect() { INTERNAL_CALL_ResetAspect(this); }
        public void ResetFieldOfView() { INTERNAL_CALL_ResetFieldOfView(this); }
        public void ResetWorldToCameraMatrix() { INTERNAL_CALL_ResetWorldToCameraMatrix(this); }
        public void ResetProjectionMatrix() { INTERNAL_CALL_ResetProjectionMatrix(this); }
        // Every setting of other, and its place and layer; a null camera is refused with an error.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void CopyFrom(Camera other);

        // Renders the camera now, even when it is disabled, and puts the render state back.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Render();
        // Renders the camera now with shader replacing the objects' shaders: each object draws with
        // the sub-shader whose tag value (tag "RenderType", say) matches its own shader's, and an
        // object without a match is left out; an empty tag takes the first sub-shader for all. No
        // OnPreRender, OnPostRender or GUI layer.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RenderWithShader(Shader shader, string replacementTag);
        // Every later render of the camera replaces shaders as RenderWithShader does.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetReplacementShader(Shader shader, string replacementTag);
        public void ResetReplacementShader() { INTERNAL_CALL_ResetReplacementShader(this); }
        // Renders the camera now and leaves its target bound and its matrices loaded.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RenderDontRestore();
        // Six 90-degree renders from the camera's position into the faces of the mask (bit i for
        // face i): a readable ARGB32 or RGB24 cube map is read back, a cube render texture drawn
        // into. False, with an error, for any other texture.
        public bool RenderToCubemap(Cubemap cubemap, int faceMask = 63) { return Internal_RenderToCubemapTexture(cubemap, faceMask); }
        public bool RenderToCubemap(RenderTexture cubemap, int faceMask = 63) { return Internal_RenderToCubemapRT(cubemap, faceMask); }
        // Makes the camera current with its target, viewport and matrices set, drawing nothing;
        // null leaves no current camera and the screen as the target.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetupCurrent(Camera cur);

        // The enabled camera of the first active game object tagged "MainCamera"; null when none.
        public static extern Camera main { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The camera being rendered, or the first on-screen one; null when none.
        public static extern Camera current { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int allCamerasCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The cameras that draw, those into the screen first, each list by depth.
        public static extern Camera[] allCameras { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Fills cameras from its start (null after the last) and returns their count; an array
        // shorter than allCamerasCount raises an ArgumentException.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetAllCameras(Camera[] cameras);

        // The mouse-event dispatch's rays into the physics modules: the object hit nearest within
        // the distance on the camera's culling and event layers (never "Ignore Raycast"), or null.
        internal GameObject RaycastTry(Ray ray, float distance, int layerMask, int triggerInteraction = 0)
        {
            return INTERNAL_CALL_RaycastTry(this, ref ray, distance, layerMask, triggerInteraction);
        }
        internal GameObject RaycastTry2D(Ray ray, float distance, int layerMask) { return INTERNAL_CALL_RaycastTry2D(this, ref ray, distance, layerMask); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern GameObject INTERNAL_CALL_RaycastTry(Camera self, ref Ray ray, float distance, int layerMask, int triggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern GameObject INTERNAL_CALL_RaycastTry2D(Camera self, ref Ray ray, float distance, int layerMask);
        [MethodImpl(MethodImplOptions.InternalCall)] extern bool Internal_RenderToCubemapTexture(Cubemap cubemap, int faceMask);
        [MethodImpl(MethodImplOptions.InternalCall)] extern bool Internal_RenderToCubemapRT(RenderTexture cubemap, int faceMask);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_ResetAspect(Camera self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_ResetFieldOfView(Camera self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_ResetWorldToCameraMatrix(Camera self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_ResetProjectionMatrix(Camera self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_ResetReplacementShader(Camera self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_CalculateObliqueMatrix(Camera self, ref Vector4 clipPlane, out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetTargetBuffersImpl(ref RenderBuffer color, ref RenderBuffer depth);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetTargetBuffersMRTImpl(RenderBuffer[] colors, ref RenderBuffer depth);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetStereoViewMatrices(Camera self, ref Matrix4x4 left, ref Matrix4x4 right);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetStereoProjectionMatrices(Camera self, ref Matrix4x4 left, ref Matrix4x4 right);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetStereoViewMatrix(Camera self, int eye, out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetStereoProjectionMatrix(Camera self, int eye, out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_backgroundColor(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_backgroundColor(ref Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_rect(out Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_rect(ref Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_pixelRect(out Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_pixelRect(ref Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_worldToCameraMatrix(out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_worldToCameraMatrix(ref Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_projectionMatrix(out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_projectionMatrix(ref Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_cameraToWorldMatrix(out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_velocity(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_WorldToScreenPoint(Camera self, ref Vector3 position, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_ScreenToWorldPoint(Camera self, ref Vector3 position, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_WorldToViewportPoint(Camera self, ref Vector3 position, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_ViewportToWorldPoint(Camera self, ref Vector3 position, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_ScreenToViewportPoint(Camera self, ref Vector3 position, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_ViewportToScreenPoint(Camera self, ref Vector3 position, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_ScreenPointToRay(Camera self, ref Vector3 position, out Ray value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_ViewportPointToRay(Camera self, ref Vector3 position, out Ray value);
    }
}
