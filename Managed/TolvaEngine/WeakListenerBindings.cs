using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // Calls an event's persistent listeners: the handle holds the array of their methods' native
    // references (MethodHandle.Value), each called on the target in order with the arguments; a
    // listener that throws is logged and the others still run. Nothing happens for a null target.
    internal static class WeakListenerBindings
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void InvokeCallbacks(object inst, GCHandle gchandle, object[] parameters);
    }
}
