using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // How a character's transform hierarchy is built: its skeleton, and for a humanoid the
    // mapping of its transforms to the human bones. Made by the data builder or, at run time, by
    // AvatarBuilder.
    public class Avatar : Object
    {
        private Avatar() {}

        // The avatar holds a skeleton description.
        public extern bool isValid { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The avatar describes a humanoid: a human skeleton of at least one bone.
        public extern bool isHuman { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // A muscle's range in degrees.
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void SetMuscleMinMax(int muscleId, float min, float max);
        // One of the human's tuning values: 0 arm twist, 1 fore-arm twist, 2 upper-leg twist,
        // 3 leg twist, 4 arm stretch, 5 leg stretch, 6 feet spacing.
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void SetParameter(int parameterId, float value);

        // The bone's axes, by human bone number (HumanTrait.BoneName).
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern float GetAxisLength(int humanId);
        internal Quaternion GetPreRotation(int humanId) { Quaternion q; INTERNAL_CALL_GetPreRotation(this, humanId, out q); return q; }
        internal Quaternion GetPostRotation(int humanId) { Quaternion q; INTERNAL_CALL_GetPostRotation(this, humanId, out q); return q; }
        internal Quaternion GetZYPostQ(int humanId, Quaternion parentQ, Quaternion q)
        {
            Quaternion result; INTERNAL_CALL_GetZYPostQ(this, humanId, ref parentQ, ref q, out result); return result;
        }
        internal Quaternion GetZYRoll(int humanId, Vector3 uvw) { Quaternion q; INTERNAL_CALL_GetZYRoll(this, humanId, ref uvw, out q); return q; }
        internal Vector3 GetLimitSign(int humanId) { Vector3 sign; INTERNAL_CALL_GetLimitSign(this, humanId, out sign); return sign; }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetPreRotation(Avatar self, int humanId, out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetPostRotation(Avatar self, int humanId, out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetZYPostQ(Avatar self, int humanId, ref Quaternion parentQ, ref Quaternion q, out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetZYRoll(Avatar self, int humanId, ref Vector3 uvw, out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetLimitSign(Avatar self, int humanId, out Vector3 value);
    }
}
