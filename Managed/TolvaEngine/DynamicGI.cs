using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Requests to the real-time global illumination of the scene.
    public sealed class DynamicGI
    {
        // The active scene's ambient probe is projected again from its sky (skybox ambient with
        // a skybox material), and renderers see the new probe at once.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void UpdateEnvironment();
    }
}
