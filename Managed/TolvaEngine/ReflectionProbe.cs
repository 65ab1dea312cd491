using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Reflection probes' GPU work that scripts reach directly.
    public sealed class ReflectionProbe : Behaviour
    {
        // Blends src towards dst by blend (clamped to 0..1) into every face and mip of the cube
        // render texture target; false when that cannot be done.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool BlendCubemap(Texture src, Texture dst, float blend, RenderTexture target);
    }
}
