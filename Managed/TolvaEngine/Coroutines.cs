using System;
using System.Collections;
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

    // Base of yield instructions written in C#: keepWaiting is read when the instruction is yielded
    // and then once a frame; the coroutine steps again as soon as it reads false, or on the next
    // frame when it was already false at the yield.
    public abstract class CustomYieldInstruction : IEnumerator
    {
        public abstract bool keepWaiting { get; }

        public object Current { get { return null; } }
        public bool MoveNext() { return keepWaiting; }
        public void Reset() {}

        internal static Func<bool> Checked(Func<bool> predicate)
        {
            if (predicate == null)
                throw new ArgumentNullException("predicate");
            return predicate;
        }
    }

    // Waits until the predicate gives true.
    public sealed class WaitUntil : CustomYieldInstruction
    {
        readonly Func<bool> m_Predicate;

        public WaitUntil(Func<bool> predicate) { m_Predicate = Checked(predicate); }

        public override bool keepWaiting { get { return !m_Predicate(); } }
    }

    // Waits while the predicate gives true.
    public sealed class WaitWhile : CustomYieldInstruction
    {
        readonly Func<bool> m_Predicate;

        public WaitWhile(Func<bool> predicate) { m_Predicate = Checked(predicate); }

        public override bool keepWaiting { get { return m_Predicate(); } }
    }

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
