using System;
using TolvaEngine;

// Throws from its Update in the first frame, after logging it.
public class Thrower : MonoBehaviour
{
    void Update()
    {
        Debug.Log("Thrower update in frame " + Conductor.frame);
        if (Conductor.frame == 1)
            throw new InvalidOperationException("thrown in frame 1");
    }
}
