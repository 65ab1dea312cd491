using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A tree placed as a game object, swaying in the wind of the wind zones or of its own wind
    // asset.
    public sealed class Tree : Component
    {
        // Authoring data; the player keeps none, so it reads null and setting it changes nothing.
        public extern ScriptableObject data { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Whether the tree sways with the wind of its own wind asset.
        public extern bool hasSpeedTreeWind { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
