using System.Collections.Generic;
using TolvaEngine;

// Logs every particle collision message its game object receives, with the frame it came in.
public class HitLogger : MonoBehaviour
{
    static readonly Dictionary<string, int> counts = new Dictionary<string, int>();

    public static int Count(string name)
    {
        int count;
        return counts.TryGetValue(name, out count) ? count : 0;
    }

    void OnParticleCollision(GameObject other)
    {
        counts[name] = Count(name) + 1;
        Debug.Log(name + " particle collision with " + other.name + " on frame " + Time.frameCount);
    }
}
