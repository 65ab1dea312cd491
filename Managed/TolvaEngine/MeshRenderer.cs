using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Draws the mesh its game object's mesh filter names.
    public sealed class MeshRenderer : Renderer
    {
        // A second mesh of the same vertex count whose channels are drawn alongside the mesh's
        // (such as per-instance colours); null for none. Read at the next draw.
        public extern Mesh additionalVertexStreams { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
