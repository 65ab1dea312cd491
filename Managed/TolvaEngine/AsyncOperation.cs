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
            if (m_Ptr != IntPtr.Zero)
                InternalDestroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalDestroy();

        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // 0 to 1.
        public extern float progress { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Higher is loaded first; a negative priority is refused and 0 is used.
        public extern int priority { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Whether a loaded scene becomes active as soon as it is ready.
        public extern bool allowSceneActivation { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }

    // A resource loading in the background; its asset once the request is done.
    [StructLayout(LayoutKind.Sequential)]
    public class ResourceRequest : AsyncOperation
    {
        internal string m_Path;
        internal Type m_Type;

        internal ResourceRequest() {}

        public Object asset { get { return Resources.Load(m_Path, m_Type); } }
    }
}
