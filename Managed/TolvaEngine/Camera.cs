using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    public enum CameraClearFlags { Skybox = 1, Color = 2, SolidColor = 2, Depth = 3, Nothing = 4 }

    public enum OpaqueSortMode { Default = 0, FrontToBack = 1, NoDistanceSort = 2 }
    public enum TransparencySortMode { Default = 0, Perspective = 1, Orthographic = 2 }
    public enum StereoTargetEyeMask { None = 0, Left = 1, Right = 2, Both = 3 }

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
        public extern bool hdr { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool useOcclusionCulling { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool layerCullSpherical { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int cullingMask { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int eventMask { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public CameraClearFlags clearFlags { get { return (CameraClearFlags)get_clearFlagsValue(); } set { set_clearFlagsValue((int)value); } }
        public RenderingPath renderingPath { get { return (RenderingPath)get_renderingPathValue(); } set { set_renderingPathValue((int)value); } }
        public extern int targetDisplay { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public OpaqueSortMode opaqueSortMode { get { return (OpaqueSortMode)get_opaqueSortModeValue(); } set { set_opaqueSortModeValue((int)value); } }
        public TransparencySortMode transparencySortMode { get { return (TransparencySortMode)get_transparencySortModeValue(); } set { set_transparencySortModeValue((int)value); } }
        public StereoTargetEyeMask stereoTargetEye { get { return (StereoTargetEyeMask)get_stereoTargetEyeValue(); } set { set_stereoTargetEyeValue((int)value); } }
        public extern bool stereoMirrorMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool stereoEnabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool clearStencilAfterLightingPass { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The render texture the camera draws into; null for the screen.
        public extern RenderTexture targetTexture { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // 32 distances, one per layer; 0 culls the layer at the far plane.
        public float[] layerCullDistances
        {
            get { float[] distances = new float[32]; INTERNAL_GetLayerCullDistances(distances); return distances; }
            set { INTERNAL_SetLayerCullDistances(value); }
        }

        public void SetTargetBuffers(RenderBuffer colorBuffer, RenderBuffer depthBuffer) { Internal_SetTargetBuffers(new RenderBuffer[] { colorBuffer }, ref depthBuffer); }
        public void SetTargetBuffers(RenderBuffer[] colorBuffer, RenderBuffer depthBuffer) { Internal_SetTargetBuffers(colorBuffer, ref depthBuffer); }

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
        // The buffers of every event together.
        public extern int commandBufferCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float pixelWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float pixelHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }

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

        [MethodImpl(MethodImplOptions.InternalCall)] public extern void ResetAspect();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void ResetFieldOfView();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void ResetWorldToCameraMatrix();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void ResetProjectionMatrix();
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
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void ResetReplacementShader();
        // Renders the camera now and leaves its target bound and its matrices loaded.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RenderDontRestore();
        // Six 90-degree renders from the camera's position into the faces of the mask (bit i for
        // face i): a readable ARGB32 or RGB24 cube map is read back, a cube render texture drawn
        // into. False, with an error, for any other texture.
        public bool RenderToCubemap(Cubemap cubemap, int faceMask = 63) { return Internal_RenderToCubemap(cubemap, faceMask); }
        public bool RenderToCubemap(RenderTexture cubemap, int faceMask = 63) { return Internal_RenderToCubemap(cubemap, faceMask); }

        // The enabled camera of the first active game object tagged "MainCamera"; null when none.
        public static extern Camera main { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The camera being rendered, or the first on-screen one; null when none.
        public static extern Camera current { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int allCamerasCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)] extern bool Internal_RenderToCubemap(Texture cubemap, int faceMask);
        [MethodImpl(MethodImplOptions.InternalCall)] extern int get_opaqueSortModeValue();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void set_opaqueSortModeValue(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern int get_transparencySortModeValue();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void set_transparencySortModeValue(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern int get_stereoTargetEyeValue();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void set_stereoTargetEyeValue(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_SetTargetBuffers(RenderBuffer[] colors, ref RenderBuffer depth);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_GetLayerCullDistances(float[] distances);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_SetLayerCullDistances(float[] distances);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetStereoViewMatrices(Camera self, ref Matrix4x4 left, ref Matrix4x4 right);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetStereoProjectionMatrices(Camera self, ref Matrix4x4 left, ref Matrix4x4 right);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetStereoViewMatrix(Camera self, int eye, out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetStereoProjectionMatrix(Camera self, int eye, out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern int get_clearFlagsValue();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void set_clearFlagsValue(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern int get_renderingPathValue();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void set_renderingPathValue(int value);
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
