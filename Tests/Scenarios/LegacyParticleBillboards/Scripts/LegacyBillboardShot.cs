using System.IO;
using TolvaEngine;

// Emits five resting particles in world space (one turned 30 degrees, one larger than the
// renderer lets it be), runs at a fixed 50 frames a second of game time, captures the fifth frame
// as "frame.png" in the persistent data folder and, in the next frame, logs the particles that
// frame drew and quits.
public class LegacyBillboardShot : MonoBehaviour
{
    int frames;
    bool captured;
    string path;

    void Awake()
    {
        Time.captureFramerate = 50;
    }

    void Start()
    {
        // Five reds from birth to death; the animator blends between neighbouring keys.
        float[] reds = {250, 20, 200, 60, 140};
        Color[] keys = new Color[5];
        for (int i = 0; i < 5; ++i)
            keys[i] = new Color(reds[i] / 255.0f, 0, 0, 1);
        GetComponent<ParticleAnimator>().colorAnimation = keys;

        ParticleEmitter emitter = GetComponent<ParticleEmitter>();
        emitter.Emit(new Vector3(-1.5f, 1, 5), Vector3.zero, 1.0f, 0.4f, Color.white);
        emitter.Emit(new Vector3(0, 1, 5), Vector3.zero, 0.8f, 0.23f, Color.white);
        emitter.Emit(new Vector3(1.5f, 1, 5), Vector3.zero, 2.0f, 1.3f, Color.white);
        emitter.Emit(new Vector3(1.2f, -1, 5), Vector3.zero, 1.0f, 0.17f, Color.white);
        emitter.Emit(new Vector3(-1, -1, 5), Vector3.zero, 1.2f, 0.7f, Color.white, 30, 0);
    }

    void Update()
    {
        ++frames;
        if (captured)
        {
            Debug.Log("frame written " + File.Exists(path));
            foreach (Particle p in GetComponent<ParticleEmitter>().particles)
                Debug.Log("particle at " + p.position.x.ToString("F1") + " " + p.position.y.ToString("F1") + " size " + p.size.ToString("F1") +
                          " energy " + p.energy.ToString("F2") + " of " + p.startEnergy.ToString("F2") + " red " + Mathf.RoundToInt(p.color.r * 255));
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
