using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Avatars made at run time from a game object's hierarchy. A build that fails logs why
    // ("AvatarBuilder '<name>': ...") and still returns the avatar, whose isValid is false.
    public class AvatarBuilder
    {
        // Both raise a NullReferenceException "go is null" for a null game object.
        // A humanoid avatar: the described transforms under go make its skeleton, posed by
        // description.skeleton, with the human bones of description.human.
        public static Avatar BuildHumanAvatar(GameObject go, HumanDescription monoHumanDescription)
        {
            return INTERNAL_CALL_BuildHumanAvatarMono(go, ref monoHumanDescription);
        }

        // A generic avatar of every transform under go; rootMotionTransformName (empty for none)
        // names the transform that carries the root motion.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Avatar BuildGenericAvatar(GameObject go, string rootMotionTransformName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Avatar INTERNAL_CALL_BuildHumanAvatarMono(GameObject go, ref HumanDescription monoHumanDescription);
    }
}
