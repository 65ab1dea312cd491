using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Beside a camera: the sky material that camera clears to in place of the scene's.
    public sealed class Skybox : Behaviour
    {
        public extern Material material { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
