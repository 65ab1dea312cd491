using System;
using System.Collections;
using TolvaEngine;

// A message, a delayed call and a coroutine named by text each find their method right after the
// collector has freed thousands of small values, whose memory it then hands out again.
public class Collector : MonoBehaviour
{
    int frames;

    static void FreeManyValues()
    {
        object[] values = new object[4096];
        for (int i = 0; i < values.Length; ++i)
            values[i] = -1L;
        values = null;
        GC.Collect();
    }

    void Start()
    {
        FreeManyValues();
        SendMessage("Answer", 5);
        FreeManyValues();
        Invoke("Called", 0f);
        FreeManyValues();
        StartCoroutine("Later");
    }

    void Answer(int value)
    {
        Debug.Log("Collector answers " + value);
    }

    void Called()
    {
        Debug.Log("Collector was called");
    }

    IEnumerator Later()
    {
        Debug.Log("Collector's coroutine starts");
        yield return null;
        FreeManyValues();
        SendMessage("Answer", 6);
    }

    // The game ends a few frames on, whether or not the calls were found.
    void Update()
    {
        if (++frames == 5)
            Application.Quit();
    }
}
