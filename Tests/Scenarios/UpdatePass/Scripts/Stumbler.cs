using System;
using TolvaEngine;

// Throws from its first Update, then goes on frame after frame.
public class Stumbler : MonoBehaviour
{
    int frames;

    void Update()
    {
        ++frames;
        if (frames == 1)
            throw new InvalidOperationException("stumbled on frame 1");
        Debug.Log("Stumbler step " + frames);
    }
}
