using System;
using System.Threading;
using TolvaEngine;

// Messages, warnings, errors and exceptions from scripts into the log, also from a worker thread,
// and the Debug calls that refuse any thread but the main one.
public class DebugCases : MonoBehaviour
{
    static string worker = "worker did not run";

    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name; }
    }

    void Start()
    {
        Debug.Log("a plain message");
        Debug.Log(null);
        Debug.LogWarning("a warning", gameObject);
        Debug.LogError("an error");
        Debug.LogException(new InvalidOperationException("handled and logged"));
        Debug.Log("main thread: break " + Raised(Debug.Break) + " draw " + Raised(() => Debug.DrawLine(new Vector3(), new Vector3(), new Color(), 0f, true)) +
                  " console visible " + Debug.developerConsoleVisible);
        Debug.developerConsoleVisible = true;
        Debug.ClearDeveloperConsole();
        Debug.Log("console stays hidden " + !Debug.developerConsoleVisible + " debug build " + Debug.isDebugBuild);

        Thread thread = new Thread(() =>
        {
            Debug.Log("logged from a worker thread");
            worker = "worker: break " + Raised(Debug.Break) + " debug build " + Raised(() => { bool b = Debug.isDebugBuild; });
        });
        thread.Start();
        thread.Join();
        Debug.Log(worker);
        Application.Quit();
    }
}
