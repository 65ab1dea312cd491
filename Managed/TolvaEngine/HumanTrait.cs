using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // The human body's vocabulary: 54 bones (0-23 body, 24-38 left fingers, 39-53 right
    // fingers) and 92 muscles (0-51 body, 52-71 left hand, 72-91 right hand).
    public class HumanTrait
    {
        public static extern int MuscleCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string[] MuscleName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int BoneCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string[] BoneName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int RequiredBoneCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The muscle of the bone's degree of freedom (0 x, 1 y, 2 z); -1 for none.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int MuscleFromBone(int i, int dofIndex);
        // The bone a muscle moves; -1 for none.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int BoneFromMuscle(int i);
        // Whether every humanoid must map the bone.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool RequiredBone(int i);
        // The muscle's default range, in degrees.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float GetMuscleDefaultMin(int i);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float GetMuscleDefaultMax(int i);
        // The bone's parent in the human hierarchy; -1 for the hips.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetParentBone(int i);

        // Whether the avatar gives the bone a collision volume.
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool HasCollider(Avatar avatar, int i);
    }
}
