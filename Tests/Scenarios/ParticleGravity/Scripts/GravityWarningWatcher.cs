using TolvaEngine;

// Counts the warnings about gravity without a physics module while two systems with a gravity
// modifier play for twenty frames under the physics module's gravity, which points up in this
// game, and checks that the first one's particles rise.
public class GravityWarningWatcher : MonoBehaviour
{
    public ParticleSystem first;
    int frame;
    int warnings;

    void Awake()
    {
        Time.captureFramerate = 50;
        Application.logMessageReceived += OnLog;
    }

    void OnLog(string message, string stackTrace, LogType type)
    {
        if (message.Contains("uses a gravityModifier"))
            ++warnings;
    }

    void LateUpdate()
    {
        if (++frame != 20)
            return;
        ParticleSystem.Particle[] particles = new ParticleSystem.Particle[1];
        first.GetParticles(particles);
        Debug.Log("gravity warnings " + warnings + ", first rises " + (particles[0].velocity.y > 0) + ", gravity modifier " + first.gravityModifier);
        Application.Quit();
    }
}
