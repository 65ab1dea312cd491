using TolvaEngine;

// Makes garbage for the collector, so that its finalizer thread has run, then quits at its first
// frame and reports the shutdown it sees.
public class Quitter : MonoBehaviour
{
    class Finalizable
    {
        ~Finalizable() {}
    }

    void Start()
    {
        for (int i = 0; i < 1000; ++i)
            new Finalizable();
        System.GC.Collect();
        System.GC.WaitForPendingFinalizers();
        Debug.Log("Quitter quits");
    }

    void Update() { Application.Quit(); }

    void OnApplicationQuit() { Debug.Log("Quitter.OnApplicationQuit"); }

    void OnDestroy() { Debug.Log("Quitter.OnDestroy"); }
}
