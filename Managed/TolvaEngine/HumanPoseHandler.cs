using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // A humanoid pose in muscle space: the body's position and rotation and one value per muscle
    // (HumanTrait.MuscleCount of them).
    public struct HumanPose
    {
        public Vector3 bodyPosition;
        public Quaternion bodyRotation;
        public float[] muscles;

        internal void Init()
        {
            if (muscles == null || muscles.Length != HumanTrait.MuscleCount)
                muscles = new float[HumanTrait.MuscleCount];
        }
    }

    // Reads and writes the humanoid pose of the character under root, on its transforms. The
    // avatar must be a humanoid; a handler whose avatar is rebuilt or destroyed, or that was
    // disposed, leaves poses untouched.
    [StructLayout(LayoutKind.Sequential)]
    public class HumanPoseHandler : IDisposable
    {
        internal IntPtr m_Ptr;

        public HumanPoseHandler(Avatar avatar, Transform root) { Internal_HumanPoseHandler(avatar, root); }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Dispose();

        public void GetHumanPose(ref HumanPose humanPose)
        {
            humanPose.Init();
            if (!INTERNAL_CALL_Internal_GetHumanPose(this, ref humanPose.bodyPosition, ref humanPose.bodyRotation, humanPose.muscles))
                Debug.LogWarning("HumanPoseHandler was disposed, or its avatar was rebuilt or destroyed");
        }

        public void SetHumanPose(ref HumanPose humanPose)
        {
            humanPose.Init();
            if (!INTERNAL_CALL_Internal_SetHumanPose(this, ref humanPose.bodyPosition, ref humanPose.bodyRotation, humanPose.muscles))
                Debug.LogWarning("HumanPoseHandler was disposed, or its avatar was rebuilt or destroyed");
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_HumanPoseHandler(Avatar avatar, Transform root);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_GetHumanPose(HumanPoseHandler self, ref Vector3 bodyPosition, ref Quaternion bodyRotation, float[] muscles);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_SetHumanPose(HumanPoseHandler self, ref Vector3 bodyPosition, ref Quaternion bodyRotation, float[] muscles);
    }
}
