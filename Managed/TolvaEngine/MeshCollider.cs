using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // The shape of a mesh: its triangles, or its convex hull when convex.
    public sealed class MeshCollider : Collider
    {
        public extern Mesh sharedMesh { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // A concave collider cannot be a trigger.
        public extern bool convex { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
