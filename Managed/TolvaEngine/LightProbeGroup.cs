using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Marks where light probes were placed; the player's probes are in the scene's light probes, so
    // the group holds no positions (the getter gives none, the setter keeps none).
    public sealed class LightProbeGroup : Behaviour
    {
        public extern Vector3[] probePositions
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
