using System;
using TolvaEngine;

// In its second update destroys its own component at once and then throws.
public class Breaker : MonoBehaviour
{
    int updates;

    void Update()
    {
        ++updates;
        Debug.Log("Breaker update " + updates);
        if (updates < 2)
            return;
        DestroyImmediate(this);
        throw new InvalidOperationException("thrown by a destroyed component");
    }

    void OnDestroy() { Debug.Log("Breaker.OnDestroy"); }
}
