using System.Runtime.CompilerServices;

namespace TolvaTests
{
    // Managed code that calls back into native functions the test registers as internal calls.
    public static class InternalCallProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int NativeCombine(int left, int right);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string NativeGreeting(string name);

        public static int CombineTwice(int left, int right)
        {
            return NativeCombine(NativeCombine(left, right), right);
        }

        public static string Greet(string name)
        {
            return NativeGreeting(name) + "!";
        }
    }

    // Method-search cases: overloads, a base-only method, static and instance forms, a generic
    // method definition.
    public class SearchBase
    {
        public void OnlyInBase() {}
        public virtual int Describe() { return 1; }
    }

    public class SearchDerived : SearchBase
    {
        public void Overload(int a) {}
        public void Overload(int a, int b) {}
        public static void StaticOverload(int a, int b) {}
        public void Pick<T>(T value) {}
        public void Pick(int value) {}
        public override int Describe() { return 2; }
    }

    public class GenericHolder<T>
    {
        public T value;
    }
}

namespace TolvaTests
{
    public class WithConstructor
    {
        public int value;
        public WithConstructor() { value = 7; }
        public WithConstructor(int start) { value = start; }
    }

    public class ThrowingConstructor
    {
        public ThrowingConstructor() { throw new System.InvalidOperationException("from the constructor"); }
    }
}
