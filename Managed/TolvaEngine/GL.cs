using System;
using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Low-level drawing outside a camera's render: immediate-mode geometry drawn with the pass
    // last set by Material.SetPass, the device's matrices, clears and render-state switches.
    public static partial class GL
    {
        // Modes of Begin.
        public const int LINES = 1;
        public const int TRIANGLES = 4;
        public const int TRIANGLE_STRIP = 5;
        public const int QUADS = 7;

        // Throws TolvaException "Invalid mode for GL.Begin" for any other mode.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Begin(int mode);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void End();

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Vertex3(float x, float y, float z);
        public static void Vertex(Vector3 v) { INTERNAL_CALL_Vertex(ref v); }
        // The colour of the vertices that follow.
        public static void Color(Color c) { INTERNAL_CALL_Color(ref c); }
        // The texture coordinate of every texture unit, for the vertices that follow.
        public static void TexCoord(Vector3 v) { INTERNAL_CALL_TexCoord(ref v); }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void TexCoord2(float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void TexCoord3(float x, float y, float z);
        // The texture coordinate of one texture unit.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void MultiTexCoord2(int unit, float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void MultiTexCoord3(int unit, float x, float y, float z);
        public static void MultiTexCoord(int unit, Vector3 v) { INTERNAL_CALL_MultiTexCoord(unit, ref v); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Vertex(ref Vector3 v);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Color(ref Color c);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_TexCoord(ref Vector3 v);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_MultiTexCoord(int unit, ref Vector3 v);

        // A projection from (0, 0) at the bottom left to (1, 1) at the top right, near -1 and far
        // 100, with the identity view.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LoadOrtho();
        // Pixel coordinates of the current camera with the identity view; nothing without a camera.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LoadPixelMatrix();
        public static void LoadPixelMatrix(float left, float right, float bottom, float top) { LoadPixelMatrixArgs(left, right, bottom, top); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void LoadPixelMatrixArgs(float left, float right, float bottom, float top);
        public static void LoadProjectionMatrix(Matrix4x4 mat) { INTERNAL_CALL_LoadProjectionMatrix(ref mat); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_LoadProjectionMatrix(ref Matrix4x4 mat);
        // The identity view.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LoadIdentity();

        // Reads the world-view matrix; setting it sets the view matrix.
        public static Matrix4x4 modelview
        {
            get { Matrix4x4 m; INTERNAL_get_modelview(out m); return m; }
            set { INTERNAL_set_modelview(ref value); }
        }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_get_modelview(out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_set_modelview(ref Matrix4x4 value);

        // Replaces the world matrix.
        public static void MultMatrix(Matrix4x4 mat) { INTERNAL_CALL_MultMatrix(ref mat); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_MultMatrix(ref Matrix4x4 mat);

        // Saves the view, world and projection matrices (15 deep; beyond that logs "Matrix stack
        // full depth reached"); PopMatrix brings back the last saved ones.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void PushMatrix();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void PopMatrix();

        // The rectangle in pixels of the current render target.
        public static void Viewport(Rect pixelRect) { INTERNAL_CALL_Viewport(ref pixelRect); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Viewport(ref Rect pixelRect);

        public static void Clear(bool clearDepth, bool clearColor, Color backgroundColor) { Clear(clearDepth, clearColor, backgroundColor, 1.0f); }
        public static void Clear(bool clearDepth, bool clearColor, Color backgroundColor, float depth)
        {
            INTERNAL_CALL_Internal_Clear(clearDepth, clearColor, ref backgroundColor, depth);
        }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor, ref Color backgroundColor, float depth);

        // Draws the camera's skybox (its Skybox component's material, else the scene's) with the
        // camera's skybox projection and view; clears depth and stencil first when asked.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ClearWithSkybox(bool clearDepth, Camera camera);

        public static extern bool wireframe
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Linear-to-sRGB conversion of what is written.
        public static extern bool sRGBWrite
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Front faces are culled instead of back faces.
        public static extern bool invertCulling
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetRevertBackfacing(bool revertBackFaces);

        // Forgets the device's cached render state; the three matrices are kept.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void InvalidateState();

        // Native plug-ins receive eventID on the render thread, in command order.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void IssuePluginEvent(int eventID);
        // The render thread calls callback (a native plug-in's void function of an int, such as
        // its render-event function) with eventID, in command order, the device's state forgotten
        // around it. Any address outside a loaded native plug-in is logged and nothing is issued.
        public static void IssuePluginEvent(IntPtr callback, int eventID) { IssuePluginEventInternal(callback, eventID); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void IssuePluginEventInternal(IntPtr callback, int eventID);

        // The projection as the graphics device takes it: on OpenGL the matrix itself; on other
        // devices depth mapped from -1 .. 1 to 0 .. 1 and, when drawing into a texture, Y flipped.
        public static Matrix4x4 GetGPUProjectionMatrix(Matrix4x4 proj, bool renderIntoTexture)
        {
            Matrix4x4 result;
            INTERNAL_CALL_GetGPUProjectionMatrix(ref proj, renderIntoTexture, out result);
            return result;
        }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetGPUProjectionMatrix(ref Matrix4x4 proj, bool renderIntoTexture, out Matrix4x4 result);
    }
}
