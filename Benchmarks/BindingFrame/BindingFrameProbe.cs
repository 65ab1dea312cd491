using System.Runtime.CompilerServices;

namespace TolvaBenchmarks
{
    // Loops of empty internal calls, one kind with the main-thread check and one without; loops of a
    // getter forwarded by the macro and of the same getter written by hand.
    public static class BindingFrameProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void GuardedEmpty();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void UnguardedEmpty();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int ForwardedGetter();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int HandWrittenGetter();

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

        public static int CallForwardedGetter(int count)
        {
            int sum = 0;
            for (int i = 0; i < count; ++i)
                sum += ForwardedGetter();
            return sum;
        }

        public static int CallHandWrittenGetter(int count)
        {
            int sum = 0;
            for (int i = 0; i < count; ++i)
                sum += HandWrittenGetter();
            return sum;
        }
    }
}
