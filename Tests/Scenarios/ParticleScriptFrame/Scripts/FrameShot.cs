using System.IO;
using TolvaEngine;

// At 50 frames a second of game time: emits two resting particles from emit parameters on the
// first frame, moves the second one by rewriting the system's particles on the second, captures
// the fifth frame as "frame.png" in the persistent data folder and quits once it is written.
public class FrameShot : MonoBehaviour
{
    int frames;
    bool captured;
    string path;
    ParticleSystem drops;

    void Awake()
    {
        Time.captureFramerate = 50;
    }

    void Start()
    {
        drops = GameObject.Find("Drops").GetComponent<ParticleSystem>();
        ParticleSystem.EmitParams drop = new ParticleSystem.EmitParams();
        drop.velocity = Vector3.zero;
        drop.position = new Vector3(-1, 1, 5);
        drop.startSize = 1;
        drop.startColor = new Color32(0, 0, 51, 255);
        drops.Emit(drop, 1);
        drop.position = new Vector3(1, -1, 5);
        drop.startSize = 0.8f;
        drop.startColor = new Color32(0, 0, 204, 255);
        drops.Emit(drop, 1);
    }

    void Update()
    {
        ++frames;
        if (frames == 2)
        {
            ParticleSystem.Particle[] particles = new ParticleSystem.Particle[2];
            int count = drops.GetParticles(particles);
            particles[1].position = new Vector3(1, 1, 5);
            drops.SetParticles(particles, count);
            Debug.Log("moved the second of " + count);
        }
        if (captured)
        {
            Debug.Log("frame written " + File.Exists(path));
            Application.Quit();
        }
        else if (frames >= 5)
        {
            path = Path.Combine(Application.persistentDataPath, "frame.png");
            File.Delete(path);
            Application.CaptureScreenshot(path);
            captured = true;
        }
    }
}
