using System;
using System.Collections;
using System.Threading;
using TolvaEngine;

// Delayed and repeating invocation by name, coroutines started and stopped every way, and the
// GUI layout switch, as a script component reaches them.
public class BehaviourCases : MonoBehaviour
{
    int ticks;
    int loops;

    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    void Ping()                 { Debug.Log("Ping ran"); }
    void Twice()                { Debug.Log("Twice ran"); }
    void Ping(int ignored)      { Debug.Log("Ping with a parameter ran"); }
    void Tick()
    {
        Debug.Log("Tick " + (++ticks));
        if (ticks == 3)
            CancelInvoke("Tick");
    }
    void Fine()                 { Debug.Log("Fine ran"); CancelInvoke("Fine"); }

    IEnumerator Quick()
    {
        Debug.Log("Quick ran to its end");
        yield break;
    }

    IEnumerator Named(int value)
    {
        Debug.Log("Named started with " + value);
        yield return null;
        Debug.Log("Named resumed");
    }

    IEnumerator Looper()
    {
        while (true)
        {
            ++loops;
            yield return null;
        }
    }

    IEnumerator Start()
    {
        Debug.Log("useGUILayout " + useGUILayout);
        useGUILayout = false;
        Debug.Log("useGUILayout after set " + useGUILayout);

        Debug.Log("nothing pending " + IsInvoking());
        CancelInvoke();
        Invoke("Ping", 0f);
        Debug.Log("rate -1: " + Raised(() => InvokeRepeating("Ping", 0f, -1f)));
        Debug.Log("rate 0.00001: " + Raised(() => InvokeRepeating("Ping", 0f, 0.00001f)));
        Debug.Log("rate 0.0000101: " + Raised(() => InvokeRepeating("Fine", 0f, 0.0000101f)));
        Invoke("Twice", 10f);
        Invoke("Twice", 10f);
        Debug.Log("pending " + IsInvoking() + " Twice " + IsInvoking("Twice") + " twice " + IsInvoking("twice"));
        CancelInvoke("Twice");
        Debug.Log("after cancel Twice " + IsInvoking("Twice") + " Ping " + IsInvoking("Ping"));
        Invoke("Undefined", 0f);
        InvokeRepeating("Tick", 0f, 0.02f);

        Debug.Log("start null enumerator: " + Raised(() => StartCoroutine((IEnumerator)null)));
        Debug.Log("start null name: " + Raised(() => StartCoroutine((string)null)));
        Coroutine quick = StartCoroutine(Quick());
        Debug.Log("quick result " + (quick == null));
        Coroutine named = StartCoroutine("Named", 5);
        Debug.Log("named result " + (named != null));
        Debug.Log("missing result " + (StartCoroutine("NoSuch") == null));
        StartCoroutine("Looper");

        GameObject other = new GameObject("Sleeper");
        Idle idle = other.AddComponent<Idle>();
        other.SetActive(false);
        Debug.Log("inactive result " + (idle.StartCoroutine(idle.Wait()) == null) + " " + (idle.StartCoroutine("Wait") == null));
        DestroyImmediate(idle);
        Debug.Log("destroyed invoke: " + Raised(() => idle.Invoke("Wait", 0f)));
        Debug.Log("destroyed start: " + Raised(() => idle.StartCoroutine(Quick())));

        yield return null;
        yield return null;
        StopCoroutine("Looper");
        int stoppedAt = loops;
        yield return null;
        yield return null;
        Debug.Log("looper stopped " + (loops == stoppedAt));

        IEnumerator waiting = Named(7);
        Coroutine handle = StartCoroutine(waiting);
        StopCoroutine(waiting);
        StopCoroutine(handle);
        Debug.Log("stop null enumerator: " + Raised(() => StopCoroutine((IEnumerator)null)));
        Debug.Log("stop null handle: " + Raised(() => StopCoroutine((Coroutine)null)));

        string invoked = null, started = null;
        Thread worker = new Thread(() => {
            invoked = Raised(() => Invoke("Twice", 0f));
            started = Raised(() => StartCoroutine(Quick()));
        });
        worker.Start();
        worker.Join();
        Debug.Log("thread Invoke: " + invoked);
        Debug.Log("thread StartCoroutine: " + started);

        yield return new WaitForSeconds(0.2f);
        Debug.Log("ticks " + ticks + " pending " + IsInvoking());
        Application.Quit();
    }
}
