using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // A script's handle on an engine operation that runs over several frames; yielding it from a
    // coroutine resumes the coroutine when the operation completes. The handle holds one reference
    // on the native operation, dropped by the finalizer.
    [StructLayout(LayoutKind.Sequential)]
    public class AsyncOperation : YieldInstruction
    {
        internal IntPtr m_Ptr;

        internal AsyncOperation() {}

        ~AsyncOperation()
        {
            InternalDestroy(m_Ptr);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void InternalDestroy(IntPtr ptr);
    }
}
