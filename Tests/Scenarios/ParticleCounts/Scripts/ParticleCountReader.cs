using TolvaEngine;

// Plays a stream of 35 particles a second and shoots two particles at 2 units a second along +z
// from (0, 1, 0), in frames of 0.02 s, and reads their counts and places after known frames.
public class ParticleCountReader : MonoBehaviour
{
    public ParticleSystem stream;
    public ParticleSystem shot;
    int frame;

    void Awake()
    {
        Time.captureFramerate = 50;
    }

    void Update()
    {
        if (++frame == 11)
        {
            try
            {
                Debug.Log("destroyed count " + shot.particleCount);
            }
            catch (System.NullReferenceException)
            {
                Debug.Log("destroyed: NullReferenceException");
            }
            Application.Quit();
        }
        if (frame != 3)
            return;
        Debug.Log("before play: playing " + stream.isPlaying + ", stopped " + stream.isStopped + ", count " + stream.particleCount +
                  ", duration " + stream.duration + ", rate " + stream.emissionRate + ", speed " + shot.startSpeed);
        stream.Play();
        shot.startColor = new Color(1f, 0.5f, 0f, 0.25f);
        shot.Emit(2);
    }

    void LateUpdate()
    {
        if (frame != 3 && frame != 6 && frame != 10)
            return;
        ParticleSystem.Particle[] particles = new ParticleSystem.Particle[4];
        int copied = shot.GetParticles(particles);
        Vector3 p = particles[0].position;
        Debug.Log("frame " + frame + ": stream " + stream.particleCount + ", shot " + copied + " at " + p.x.ToString("F3") + " " +
                  p.y.ToString("F3") + " " + p.z.ToString("F3") + ", life left " + particles[1].lifetime.ToString("F2") +
                  ", time " + stream.time.ToString("F2") + ", colour " + particles[0].startColor);
        if (frame != 10)
            return;
        stream.Stop();
        shot.Clear();
        Debug.Log("stopped: playing " + stream.isPlaying + ", alive " + stream.IsAlive() + ", shot alive " + shot.IsAlive() + ", shot stopped " + shot.isStopped);
        Destroy(shot);
    }
}
