using System.Runtime.CompilerServices;

namespace TolvaBenchmarks
{
    // Loops of empty internal calls, one kind with the main-thread check and one without.
    public static class BindingFrameProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void GuardedEmpty();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void UnguardedEmpty();

        public static void CallGuarded(int count)
        {
            for (int i = 0; i < count; ++i)
                GuardedEmpty();
        }

        public static void CallUnguarded(int count)
        {
            for (int i = 0; i < count; ++i)
                UnguardedEmpty();
        }
    }
}
