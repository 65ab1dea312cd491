using System;
using System.Reflection;
using System.Runtime.InteropServices;
using TolvaEngine;

// An event's persistent listeners as the engine calls them: the methods in a handle, in order, on
// their target with the event's arguments, one that throws logged while the next still runs, and
// nothing for a missing target. The event system reaches the engine's call the way this script
// does, from inside the engine's assembly.
public class PersistentListeners : MonoBehaviour
{
    public void Opened(int count, string door) { Debug.Log("opened " + door + " " + count); }
    public void Jammed(int count, string door) { throw new InvalidOperationException("the " + door + " is jammed"); }
    public void Counted(int count, string door) { Debug.Log("counted " + (count + 1) + " at " + door); }

    void Start()
    {
        Type bindings = typeof(Application).Assembly.GetType("TolvaEngine.WeakListenerBindings");
        MethodInfo invoke = bindings.GetMethod("InvokeCallbacks", BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic);
        IntPtr[] methods = {
            GetType().GetMethod("Opened").MethodHandle.Value,
            GetType().GetMethod("Jammed").MethodHandle.Value,
            GetType().GetMethod("Counted").MethodHandle.Value,
        };
        GCHandle handle = GCHandle.Alloc(methods);
        invoke.Invoke(null, new object[] { this, handle, new object[] { 41, "north gate" } });
        Debug.Log("listeners done");
        invoke.Invoke(null, new object[] { null, handle, new object[] { 1, "nowhere" } });
        Debug.Log("no target done");
        handle.Free();
        Application.Quit();
    }
}
