using System;
using System.Threading;
using TolvaEngine;

// A field initializer that calls a checked binding: it runs where the script object is made,
// which for a scene loaded in the background is the loading thread.
public class FieldInitializerCall : MonoBehaviour
{
    public static bool Awoken;
    static string outcome;
    static bool madeOffMainThread;

    string layer = Probe();

    static string Probe()
    {
        madeOffMainThread = Thread.CurrentThread.ManagedThreadId != BindingCases.MainThreadId;
        try { outcome = "returned [" + LayerMask.LayerToName(0) + "]"; }
        catch (ArgumentException e) { outcome = "ArgumentException [" + e.Message.Split('\n')[0] + "]"; }
        return outcome;
    }

    void Awake()
    {
        Debug.Log("field initializer off the main thread " + madeOffMainThread + ": " + layer);
        Awoken = true;
    }
}
