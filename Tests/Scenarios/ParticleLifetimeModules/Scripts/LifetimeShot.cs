using System.IO;
using TolvaEngine;

// Runs the game at 50 frames a second of game time. The fountain emits one particle on frames 5,
// 20 and 35, the stream one on every fifth frame from 5 to 45; on frame 50 both pause (that frame
// and the later ones simulate nothing), so a particle emitted on frame f has lived 50 - f steps of
// 0.02 s. Frame 52 is captured as "frame.png" in the persistent data folder; the game quits once
// it is written.
public class LifetimeShot : MonoBehaviour
{
    int frames;
    bool captured;
    string path;
    ParticleSystem fountain;
    ParticleSystem stream;

    void Awake()
    {
        Time.captureFramerate = 50;
        fountain = GameObject.Find("Fountain").GetComponent<ParticleSystem>();
        stream = GameObject.Find("Stream").GetComponent<ParticleSystem>();
    }

    void Update()
    {
        ++frames;
        if (frames == 5 || frames == 20 || frames == 35)
            fountain.Emit(1);
        if (frames >= 5 && frames <= 45 && frames % 5 == 0)
            stream.Emit(1);
        if (frames == 50)
        {
            fountain.Pause();
            stream.Pause();
            Debug.Log("particles " + fountain.particleCount + " and " + stream.particleCount);
        }
        if (captured)
        {
            Debug.Log("frame written " + File.Exists(path));
            Application.Quit();
        }
        else if (frames >= 52)
        {
            path = Path.Combine(Application.persistentDataPath, "frame.png");
            File.Delete(path);
            Application.CaptureScreenshot(path);
            captured = true;
        }
    }
}
