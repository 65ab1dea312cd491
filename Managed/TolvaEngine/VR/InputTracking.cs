using System.Runtime.CompilerServices;

namespace TolvaEngine.VR
{
    // The tracked points of a headset.
    public enum VRNode
    {
        LeftEye = 0,
        RightEye = 1,
        CenterEye = 2,
        Head = 3,
    }

    // The headset's tracked poses, relative to where tracking started: zero and no rotation for
    // a device that tracks nothing.
    public static class InputTracking
    {
        public static Vector3 GetLocalPosition(VRNode node) { Vector3 v; INTERNAL_CALL_GetLocalPosition(node, out v); return v; }
        public static Quaternion GetLocalRotation(VRNode node) { Quaternion q; INTERNAL_CALL_GetLocalRotation(node, out q); return q; }
        // Makes the current pose the origin of tracking.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Recenter();

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetLocalPosition(VRNode node, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetLocalRotation(VRNode node, out Quaternion value);
    }
}
