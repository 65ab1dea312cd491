using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using TolvaEngine.Rendering;

namespace TolvaEngine
{
    // Immediate drawing: full-screen blits with a material, one-frame mesh draws that take part
    // in the frame's culling and lighting, procedural geometry and command buffers run at once.
    public static partial class Graphics
    {
        // Copies source into dest (null: the screen) with the built-in copy shader.
        public static void Blit(Texture source, RenderTexture dest) { Internal_BlitCopy(source, dest); }
        // Draws a full-screen quad into dest with the pass of mat (-1: every pass in turn), its
        // "_MainTex" the source.
        public static void Blit(Texture source, RenderTexture dest, Material mat, int pass = -1) { Internal_BlitMaterial(source, dest, mat, pass); }
        public static void Blit(Texture source, Material mat, int pass = -1) { Internal_BlitMaterial(source, null, mat, pass); }
        // Draws a full-screen quad into dest with every pass of mat, its "_MainTex" the source and
        // one texture coordinate set per offset (at most 4): the quad's own moved by the offset in
        // source texels. "_BlurOffsets" holds the first offset.
        public static void BlitMultiTap(Texture source, RenderTexture dest, Material mat, params Vector2[] offsets)
        {
            Internal_BlitMultiTap(source, dest, mat, offsets);
        }

        // The fixed-function ambient colour and up to eight vertex lights for immediate drawing
        // (GL and DrawMeshNow with a vertex-lit pass): the first eight lights of the array that
        // are not null, in order.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetupVertexLights(Light[] lights);

        // Binds uav to slot index for the pixel programs of the draws that follow, until
        // ClearRandomWriteTargets; a null texture empties the slot. A texture is bound once it is
        // created, with random writes enabled.
        public static void SetRandomWriteTarget(int index, RenderTexture uav) { Internal_SetRandomWriteTargetRT(index, uav); }
        public static void SetRandomWriteTarget(int index, ComputeBuffer uav) { Internal_SetRandomWriteTargetBuffer(index, uav); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearRandomWriteTargets();

        // Runs the buffer's commands now, then returns its temporary textures.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ExecuteCommandBuffer(CommandBuffer buffer);

        // Draws the mesh this frame, as a renderer at the matrix on the layer would be: culled,
        // sorted and lit with the scene, by every camera or only by camera.
        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer)
        {
            DrawMesh(mesh, matrix, material, layer, null, 0);
        }
        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera)
        {
            DrawMesh(mesh, matrix, material, layer, camera, 0);
        }
        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera, int submeshIndex)
        {
            DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, true, true);
        }
        // properties: values drawn over the material's, copied now (null: none).
        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera, int submeshIndex,
                                    MaterialPropertyBlock properties)
        {
            DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, properties, true, true);
        }
        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera, int submeshIndex,
                                    bool castShadows, bool receiveShadows)
        {
            DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, null, castShadows, receiveShadows);
        }
        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera, int submeshIndex,
                                    MaterialPropertyBlock properties, bool castShadows, bool receiveShadows)
        {
            INTERNAL_CALL_Internal_DrawMeshMatrix(mesh, ref matrix, material, layer, camera, submeshIndex, castShadows ? 1 : 0, receiveShadows,
                                                  properties);
        }
        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer)
        {
            DrawMesh(mesh, Matrix4x4.TRS(position, rotation, new Vector3(1f, 1f, 1f)), material, layer);
        }
        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer, Camera camera,
                                    int submeshIndex, MaterialPropertyBlock properties)
        {
            DrawMesh(mesh, Matrix4x4.TRS(position, rotation, new Vector3(1f, 1f, 1f)), material, layer, camera, submeshIndex, properties);
        }

        // Draws the mesh now, outside any camera's culling and lighting, with the pass set last
        // (Material.SetPass): every sub-mesh at the position and rotation, or one sub-mesh (-1:
        // all) at the matrix. Without a pass set, logs "DrawMesh requires material.SetPass
        // before!" and draws nothing; a null mesh throws NullReferenceException.
        public static void DrawMeshNow(Mesh mesh, Vector3 position, Quaternion rotation)
        {
            INTERNAL_CALL_Internal_DrawMeshNow1(mesh, ref position, ref rotation);
        }
        public static void DrawMeshNow(Mesh mesh, Matrix4x4 matrix) { DrawMeshNow(mesh, matrix, -1); }
        public static void DrawMeshNow(Mesh mesh, Matrix4x4 matrix, int materialIndex)
        {
            INTERNAL_CALL_Internal_DrawMeshNow2(mesh, ref matrix, materialIndex);
        }

        // Draws the texture into screenRect with the current matrices (GL.LoadPixelMatrix for
        // pixels), sourceRect of it in texture coordinates (all of it by default), its borders in
        // pixels kept unstretched, tinted by twice color ((0.5, 0.5, 0.5, 0.5) draws it as it is),
        // with mat's passes (the built-in GUI texture material without one). A null texture is
        // logged and draws nothing.
        public static void DrawTexture(Rect screenRect, Texture texture) { DrawTexture(screenRect, texture, null); }
        public static void DrawTexture(Rect screenRect, Texture texture, Material mat) { DrawTexture(screenRect, texture, 0, 0, 0, 0, mat); }
        public static void DrawTexture(Rect screenRect, Texture texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder,
                                       Material mat = null)
        {
            DrawTexture(screenRect, texture, new Rect(0, 0, 1, 1), leftBorder, rightBorder, topBorder, bottomBorder, mat);
        }
        public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder, int rightBorder, int topBorder,
                                       int bottomBorder, Material mat = null)
        {
            DrawTexture(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, new Color(0.5f, 0.5f, 0.5f, 0.5f), mat);
        }
        public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder, int rightBorder, int topBorder,
                                       int bottomBorder, Color color, Material mat = null)
        {
            DrawTextureArguments arguments = new DrawTextureArguments();
            arguments.screenRect = screenRect;
            arguments.texture = texture;
            arguments.sourceRect = sourceRect;
            arguments.leftBorder = leftBorder;
            arguments.rightBorder = rightBorder;
            arguments.topBorder = topBorder;
            arguments.bottomBorder = bottomBorder;
            arguments.color = color;
            arguments.mat = mat;
            DrawTexture(ref arguments);
        }

        [StructLayout(LayoutKind.Sequential)]
        struct DrawTextureArguments
        {
            public Rect screenRect;
            public Texture texture;
            public Rect sourceRect;
            public int leftBorder;
            public int rightBorder;
            public int topBorder;
            public int bottomBorder;
            public Color32 color;
            public Material mat;
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void DrawTexture(ref DrawTextureArguments arguments);

        // Draws vertexCount vertices of the topology, instanceCount times, with the pass set last
        // (Material.SetPass): the shader makes them from the vertex and instance IDs.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DrawProcedural(MeshTopology topology, int vertexCount, int instanceCount = 1);
        // The same with the counts the buffer holds at argsOffset bytes (vertex count, instance
        // count, first vertex, first instance), as a kernel may have written them.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DrawProceduralIndirect(MeshTopology topology, ComputeBuffer bufferWithArgs, int argsOffset = 0);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_DrawMeshNow1(Mesh mesh, ref Vector3 position, ref Quaternion rotation);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_DrawMeshNow2(Mesh mesh, ref Matrix4x4 matrix, int materialIndex);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_BlitCopy(Texture source, RenderTexture dest);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_BlitMaterial(Texture source, RenderTexture dest, Material mat, int pass);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetRandomWriteTargetRT(int index, RenderTexture uav);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetRandomWriteTargetBuffer(int index, ComputeBuffer uav);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_BlitMultiTap(Texture source, RenderTexture dest, Material mat, Vector2[] offsets);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_DrawMeshMatrix(Mesh mesh, ref Matrix4x4 matrix, Material material, int layer, Camera camera,
                                                                 int submeshIndex, int shadowCastingMode, bool receiveShadows,
                                                                 MaterialPropertyBlock properties);
    }
}
