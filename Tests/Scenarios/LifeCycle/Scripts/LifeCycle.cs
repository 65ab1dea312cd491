using TolvaEngine;

// Logs each message of a behaviour's life once (Update, LateUpdate and FixedUpdate with their
// counts for the first three), and quits after three fixed steps.
public class LifeCycle : MonoBehaviour
{
    int updates;
    int lateUpdates;
    int fixedUpdates;

    void Awake()     { Debug.Log("LifeCycle.Awake"); }
    void OnEnable()  { Debug.Log("LifeCycle.OnEnable"); }
    void Start()     { Debug.Log("LifeCycle.Start"); }

    void FixedUpdate()
    {
        ++fixedUpdates;
        if (fixedUpdates <= 3)
            Debug.Log("LifeCycle.FixedUpdate " + fixedUpdates);
    }

    void Update()
    {
        ++updates;
        if (updates <= 3)
            Debug.Log("LifeCycle.Update " + updates);
        if (fixedUpdates >= 3 && updates >= 3)
        {
            Debug.Log("LifeCycle quits after " + fixedUpdates + " fixed steps");
            Application.Quit();
        }
    }

    void LateUpdate()
    {
        ++lateUpdates;
        if (lateUpdates <= 3)
            Debug.Log("LifeCycle.LateUpdate " + lateUpdates);
    }

    void OnApplicationQuit() { Debug.Log("LifeCycle.OnApplicationQuit"); }
    void OnDisable()         { Debug.Log("LifeCycle.OnDisable"); }
    void OnDestroy()         { Debug.Log("LifeCycle.OnDestroy"); }
}
