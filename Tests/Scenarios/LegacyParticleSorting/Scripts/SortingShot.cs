using System.IO;
using TolvaEngine;

// Emits three resting particles in the turned emitter's own space, nearest first, captures the
// fifth frame as "frame.png" in the persistent data folder and, in the next frame, logs the order
// the sorted draw left the particles in, and quits.
public class SortingShot : MonoBehaviour
{
    int frames;
    bool captured;
    string path;

    void Start()
    {
        ParticleEmitter emitter = GetComponent<ParticleEmitter>();
        emitter.Emit(new Vector3(0, 1.5f, -4), Vector3.zero, 1, 100, Color.red);
        emitter.Emit(new Vector3(0, 1.2f, 2), Vector3.zero, 3, 100, Color.green);
        emitter.Emit(new Vector3(1, -2.5f, 0), Vector3.zero, 100, 100, Color.blue);
    }

    void Update()
    {
        ++frames;
        if (captured)
        {
            Debug.Log("frame written " + File.Exists(path));
            string order = "";
            foreach (Particle p in GetComponent<ParticleEmitter>().particles)
                order += (p.color.r > 0.5f ? " red" : p.color.g > 0.5f ? " green" : " blue") + " at " + p.position.z;
            Debug.Log("drawn farthest first:" + order);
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
