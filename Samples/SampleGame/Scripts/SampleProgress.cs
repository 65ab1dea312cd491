using System.Collections.Generic;
using TolvaEngine;

// The parts of the sample game that each find out one fact by playing (the ball's speed at the
// ramp's foot, the fire's particles, the echo over the loopback): each says it is waiting in its
// Awake and logs its fact once it knows it; the game quits when none is left waiting.
public static class SampleProgress
{
    static readonly List<string> s_Waiting = new List<string>();

    public static void Expect(string part)
    {
        if (!s_Waiting.Contains(part))
            s_Waiting.Add(part);
    }

    public static void Report(string part, string fact)
    {
        Debug.Log(part + ": " + fact);
        s_Waiting.Remove(part);
    }

    public static bool Done { get { return s_Waiting.Count == 0; } }

    public static string Waiting { get { return string.Join(", ", s_Waiting.ToArray()); } }
}
