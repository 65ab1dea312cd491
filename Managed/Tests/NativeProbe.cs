using System.Runtime.InteropServices;

namespace TolvaTests
{
    // Managed code that calls a native plug-in by the name it has on Windows.
    public static class NativeProbe
    {
        [DllImport("TolvaTestNative.dll")]
        static extern int TolvaTestNativeMultiply(int left, int right);

        public static int Multiply(int left, int right)
        {
            return TolvaTestNativeMultiply(left, right);
        }
    }
}
