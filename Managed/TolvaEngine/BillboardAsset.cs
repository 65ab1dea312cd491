using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A flat, camera-facing stand-in for a distant object: its size, its shape in the unit square,
    // an atlas of views from around the vertical axis and the material it draws with.
    public sealed class BillboardAsset : Object
    {
        public extern float width { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float height { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The height of the lower edge above the renderer's position.
        public extern float bottom { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int imageCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int vertexCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int indexCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Material material { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Every vertex at the origin with colour 0, the shape in uv 0 and (a, b, c, 0) in uv 1.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void MakeRenderMesh(Mesh mesh, float a, float b, float c);
        // Replaces the block's values with those a billboard of the asset is drawn with for the
        // camera: its size, image count and atlas, and the camera's facing and position.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void MakeMaterialProperties(MaterialPropertyBlock properties, Camera camera);
        // The shape placed in its plane, seen from the front and the back.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void MakePreviewMesh(Mesh mesh);
    }
}
