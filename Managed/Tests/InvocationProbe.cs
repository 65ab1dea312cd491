using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace TolvaTests
{
    public interface IProbe {}

    public class ProbeTarget : IProbe {}

    public class DerivedProbeTarget : ProbeTarget {}

    // Managed methods that native invocations call: results of each kind, exceptions, argument
    // checks and virtual dispatch.
    public class InvocationProbe
    {
        public static int lastInt;
        public static string lastText;

        public static int Add(int a, int b) { return a + b; }
        public static bool IsPositive(int value) { return value > 0; }
        public static void Store(int value) { lastInt = value; }
        public static string Join(string a, string b) { return a + "+" + b; }
        public static long Wide(long value) { return value * 2; }
        public static float Half(float value) { return value / 2; }
        public static int OfEnum(DayOfWeek day) { return (int)day; }
        public static int TakeTarget(ProbeTarget target) { return target == null ? -1 : 1; }
        public static int TakeInterface(IProbe probe) { return 2; }
        public static int TakeTwo(int a, int b) { return a * 10 + b; }

        public static void Throw()
        {
            throw new InvalidOperationException("thrown on purpose");
        }

        public static int ThrowFromNested()
        {
            return Nested.Inner();
        }

        static class Nested
        {
            [MethodImpl(MethodImplOptions.NoInlining)]
            internal static int Inner()
            {
                throw new ArgumentException("nested failure");
            }
        }

        public int counter;
        public int Count() { return ++counter; }
        public virtual string Describe() { return "base"; }
    }

    public class DerivedInvocationProbe : InvocationProbe
    {
        public override string Describe() { return "derived"; }
    }

    // Managed callers of internal calls that raise managed exceptions; each catches what the call
    // raised and reports its class and message.
    public static class RaiseProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int NativeRaise(int kind, string text);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int NativeMainThreadOnly();

        public static string Raise(int kind, string text)
        {
            try
            {
                return "returned " + NativeRaise(kind, text);
            }
            catch (ArgumentNullException e)
            {
                return e.GetType().FullName + "|" + e.ParamName;
            }
            catch (Exception e)
            {
                return e.GetType().FullName + "|" + e.Message;
            }
        }

        public static string CallMainThreadOnly()
        {
            try
            {
                return "returned " + NativeMainThreadOnly();
            }
            catch (Exception e)
            {
                return e.GetType().FullName + "|" + e.Message;
            }
        }
    }
}

namespace TolvaTests
{
    // The managed side of a native record: its first field points back at the record.
    public class RecordHolder
    {
        public System.IntPtr m_Ptr;
    }
}

namespace TolvaTests
{
    public static class ListFactory
    {
        public static System.Collections.Generic.List<TolvaEngine.Object> MakeObjectList()
        {
            return new System.Collections.Generic.List<TolvaEngine.Object>();
        }
    }
}

namespace TolvaTests
{
    // Managed code that logs through a native call, as engine bindings do.
    public static class LogProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void NativeLog(string text);

        [MethodImpl(MethodImplOptions.NoInlining)]
        public static void Log(string text)
        {
            NativeLog(text);
        }

        // Logs as a game script does.
        [MethodImpl(MethodImplOptions.NoInlining)]
        public static void DebugLog(string text)
        {
            TolvaEngine.Debug.Log(text);
        }
    }
}

namespace TolvaTests
{
    public static class WrapperProbe
    {
        public static int InstanceIDOf(TolvaEngine.Object wrapper) { return wrapper == null ? 0 : wrapper.GetInstanceID(); }
    }
}
