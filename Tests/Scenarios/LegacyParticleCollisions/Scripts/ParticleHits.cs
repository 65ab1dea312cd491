using System.Collections.Generic;
using TolvaEngine;

// Logs every "OnParticleCollision" its game object hears, with the first particle of its own
// emitter as the bounce left it; with clearOnHit the emitter's particles are cleared right there.
public class ParticleHits : MonoBehaviour
{
    public bool clearOnHit;

    static readonly Dictionary<string, int> counts = new Dictionary<string, int>();

    public static int Count(string name)
    {
        int count;
        return counts.TryGetValue(name, out count) ? count : 0;
    }

    void OnParticleCollision(GameObject other)
    {
        counts[name] = Count(name) + 1;
        ParticleEmitter emitter = GetComponent<ParticleEmitter>();
        if (emitter == null)
        {
            Debug.Log(name + " hears of " + other.name);
            return;
        }
        Particle p = emitter.particles[0];
        Debug.Log(name + " hears of " + other.name + ": particle at " + p.position.y.ToString("F3") + " rising " + p.velocity.y.ToString("F3"));
        if (clearOnHit)
        {
            emitter.ClearParticles();
            Debug.Log(name + " cleared, " + emitter.particleCount + " left");
        }
    }
}
