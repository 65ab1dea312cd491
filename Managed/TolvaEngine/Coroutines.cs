using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // Base of the objects a coroutine yields to say when it steps next.
    [StructLayout(LayoutKind.Sequential)]
    public class YieldInstruction {}

    // A running coroutine, as StartCoroutine returns it; yielding it waits until it finishes.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Coroutine : YieldInstruction
    {
        // The native coroutine record.
        internal IntPtr m_Ptr;

        Coroutine() {}

        ~Coroutine()
        {
            ReleaseCoroutine(m_Ptr);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void ReleaseCoroutine(IntPtr ptr);
    }

    // Steps the coroutine again after the seconds have passed (game time), not before the next frame.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WaitForSeconds : YieldInstruction
    {
        internal float m_Seconds;

        public WaitForSeconds(float seconds)
        {
            m_Seconds = seconds;
        }
    }

    // Steps the coroutine again after the next fixed step.
    public sealed class WaitForFixedUpdate : YieldInstruction {}

    // Steps the coroutine again at the end of the frame.
    public sealed class WaitForEndOfFrame : YieldInstruction {}

    // Native code's reflective calls of script methods.
    internal static class SetupCoroutine
    {
        // Calls the instance method of that name, with the argument when one is given.
        static object InvokeMember(object behaviour, string name, object variable)
        {
            object[] arguments = variable != null ? new object[] { variable } : null;
            const BindingFlags flags = BindingFlags.InvokeMethod | BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;
            return behaviour.GetType().InvokeMember(name, flags, null, behaviour, arguments, null, null, null);
        }
    }
}
