using TolvaEngine;

// Fires one short-lived rocket particle along +x in a frame of 0.1 s and reads the sparks its
// death starts.
public class SparkReader : MonoBehaviour
{
    public ParticleSystem rocket;
    public ParticleSystem sparks;
    int frame;

    static string V(Vector3 v) { return v.x.ToString("F3") + " " + v.y.ToString("F3") + " " + v.z.ToString("F3"); }

    void Awake()
    {
        Time.captureFramerate = 10;
    }

    void Update()
    {
        if (++frame == 3)
            rocket.Emit(1);
    }

    void LateUpdate()
    {
        if (frame != 3)
            return;
        ParticleSystem.Particle[] particles = new ParticleSystem.Particle[8];
        int count = sparks.GetParticles(particles);
        Debug.Log("rocket " + rocket.particleCount + ", sparks " + count);
        for (int i = 0; i < count; ++i)
            Debug.Log("spark at " + V(particles[i].position) + " moving " + V(particles[i].velocity) + " life left " +
                      particles[i].lifetime.ToString("F2"));
        Application.Quit();
    }
}
