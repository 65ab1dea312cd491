using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Names the mesh its game object's mesh renderer draws.
    public sealed class MeshFilter : Component
    {
        // The filter's own copy of its mesh, made on the first read; changing it changes no other
        // object. Setting it names that mesh.
        public extern Mesh mesh { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The mesh as named, shared with every other user of it.
        public extern Mesh sharedMesh { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
