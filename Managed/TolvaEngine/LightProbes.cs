using System.Runtime.CompilerServices;
using TolvaEngine.Rendering;

namespace TolvaEngine
{
    // The scene's baked light probes: their positions, their coefficients and the cells between them.
    public sealed class LightProbes : Object
    {
        // The probe at a position, interpolated between the probes of the cell holding it; the
        // probe is left as it was when the scene has no light probes.
        public static void GetInterpolatedProbe(Vector3 position, Renderer renderer, out SphericalHarmonicsL2 probe)
        {
            probe = new SphericalHarmonicsL2();
            INTERNAL_CALL_GetInterpolatedProbe(ref position, renderer, ref probe);
        }

        public extern Vector3[] positions { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern SphericalHarmonicsL2[] bakedProbes { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int count { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int cellCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetInterpolatedProbe(ref Vector3 position, Renderer renderer, ref SphericalHarmonicsL2 probe);
    }
}
