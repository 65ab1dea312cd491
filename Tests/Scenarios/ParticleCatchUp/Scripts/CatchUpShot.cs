using System.IO;
using TolvaEngine;

// Runs at ten frames a second of game time. The first frame is captured as "first.png". On frame
// 20 the camera turns its back on the systems by moving far to the side; two frames later the
// systems, no longer seen, hold no particles. Ten seconds (ten cycles) after it left, the camera
// comes back; three frames later that frame is captured as "back.png". Then "Carried" is taken
// out of the camera's view, and brought back ten seconds later: three frames after that the frame
// is captured as "carried.png" and the game quits.
public class CatchUpShot : MonoBehaviour
{
    const int kLeaveFrame = 20;
    const int kReturnFrame = kLeaveFrame + 100;
    const int kCarryFrame = kReturnFrame + 10;
    const int kCarryBackFrame = kCarryFrame + 100;
    int frames;
    string pending;

    ParticleSystem Find(string name) { return GameObject.Find(name).GetComponent<ParticleSystem>(); }

    void Awake()
    {
        Time.captureFramerate = 10;
    }

    void Capture(string name)
    {
        pending = Path.Combine(Application.persistentDataPath, name);
        File.Delete(pending);
        Application.CaptureScreenshot(pending);
    }

    void Report(string when, string name)
    {
        ParticleSystem system = Find(name);
        int count = system.particleCount;
        Debug.Log(when + ": " + name + " playing " + system.isPlaying + " with " + (count > 90 ? "a full population" : count + " particles"));
    }

    void Update()
    {
        ++frames;
        if (pending != null)
        {
            Debug.Log(Path.GetFileName(pending) + " written " + File.Exists(pending));
            pending = null;
            if (frames > kCarryBackFrame)
                Application.Quit();
        }
        if (frames == 1)
        {
            Capture("first.png");
        }
        else if (frames == kLeaveFrame)
        {
            Report("before leaving", "Culled");
            transform.position = new Vector3(100.0f, 0.0f, 0.0f);
        }
        else if (frames == kLeaveFrame + 2)
        {
            Report("away", "Culled");
        }
        else if (frames == kReturnFrame)
        {
            transform.position = new Vector3(0.0f, 0.0f, 0.0f);
        }
        else if (frames == kReturnFrame + 3)
        {
            Report("back", "Culled");
            Capture("back.png");
        }
        else if (frames == kCarryFrame)
        {
            Find("Carried").transform.position = new Vector3(-2.0f, 50.0f, 5.0f);
        }
        else if (frames == kCarryFrame + 2)
        {
            Report("carried away", "Carried");
        }
        else if (frames == kCarryBackFrame)
        {
            Find("Carried").transform.position = new Vector3(-2.0f, -1.6f, 5.0f);
        }
        else if (frames == kCarryBackFrame + 3)
        {
            Report("carried back", "Carried");
            Capture("carried.png");
        }
    }
}
