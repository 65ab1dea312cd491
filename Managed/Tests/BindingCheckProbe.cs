using System.Runtime.CompilerServices;

namespace TolvaTests
{
    // Internal calls for the check of unbound ones: the tests register Nested.Registered only.
    public static class BindingCheckProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Unregistered();

        public static void Plain() {}

        public static class Nested
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            public static extern void Registered();

            [MethodImpl(MethodImplOptions.InternalCall)]
            public static extern int UnregisteredToo(int value);
        }
    }
}
