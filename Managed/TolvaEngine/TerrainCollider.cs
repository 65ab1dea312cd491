using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A terrain's collision: the heightmap of its terrain data as a surface (moved with the
    // transform's position, never rotated or scaled), and the colliders of the painted trees'
    // prototypes. It is never a trigger.
    public sealed class TerrainCollider : Collider
    {
        // The terrain data whose heights it follows; null for no collision.
        public extern TerrainData terrainData { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
