using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Draws a mesh deformed by bone transforms and blend-shape weights.
    public class SkinnedMeshRenderer : Renderer
    {
        // The most bones that move a vertex (1, 2 or 4); 0 takes the quality level's.
        public extern int quality { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The bounds follow the animated bones every frame, seen or not.
        public extern bool updateWhenOffscreen { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The transform the bounds are kept in; null: the renderer's own.
        public extern Transform rootBone { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // One transform per bone of the mesh.
        public extern Transform[] bones { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The mesh it deforms.
        public extern Mesh sharedMesh { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The bounds in the root bone's space.
        public Bounds localBounds { get { Bounds b; INTERNAL_get_localBounds(out b); return b; } set { INTERNAL_set_localBounds(ref value); } }

        // The weight of a blend-shape channel; 0 for one never set.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern float GetBlendShapeWeight(int index);
        // The mesh as deformed now, relative to the renderer's position and rotation, written into mesh.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void BakeMesh(Mesh mesh);
        // Logs an error for an index past the mesh's channels.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetBlendShapeWeight(int index, float value);

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_localBounds(out Bounds value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_localBounds(ref Bounds value);
    }
}
