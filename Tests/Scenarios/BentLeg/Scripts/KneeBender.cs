using System.IO;
using TolvaEngine;

// Bends the leg's knee by 90 degrees about the z axis before the first frame, captures the
// second frame as "bent-leg.png" in the persistent data folder and quits once it is written.
public class KneeBender : MonoBehaviour
{
    public Transform knee;
    public SkinnedMeshRenderer leg;
    int frame;
    string path;

    void Start()
    {
        knee.localEulerAngles = new Vector3(0, 0, 90);
        Debug.Log("knee bent, leg quality " + leg.quality + ", bones " + leg.bones.Length);
    }

    void Update()
    {
        ++frame;
        if (frame == 2)
        {
            path = Path.Combine(Application.persistentDataPath, "bent-leg.png");
            File.Delete(path);
            Application.CaptureScreenshot(path);
        }
        else if (frame == 3)
        {
            Debug.Log("bent leg captured " + File.Exists(path));
            Application.Quit();
        }
    }
}
