using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Optimising an animated character: its skeleton's transforms are removed (the Animator
    // keeps the pose itself and skinned meshes skin from it), but for the exposed ones, which
    // stay as direct children of the avatar root; deoptimising brings the transforms back.
    public class AnimatorUtility
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void OptimizeTransformHierarchy(GameObject go, string[] exposedTransforms);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeoptimizeTransformHierarchy(GameObject go);
    }
}
