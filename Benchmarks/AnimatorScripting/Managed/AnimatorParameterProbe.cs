using System.Runtime.CompilerServices;
using TolvaEngine;

namespace TolvaBenchmarks
{
    // What a script does to drive a parameter every frame: SetFloat by its hash, in a loop; and the
    // same loop of an internal call that does nothing.
    public static class AnimatorParameterProbe
    {
        public static void SetFloats(Animator animator, int id, int count)
        {
            for (int i = 0; i < count; i++)
                animator.SetFloat(id, i);
        }

        public static void EmptyCalls(int count)
        {
            for (int i = 0; i < count; i++)
                Empty();
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Empty();
    }
}
