using System.IO;
using TolvaEngine;

// Captures the first frame seen from above as "ramp.png" in the persistent data folder.
public class Overlook : MonoBehaviour
{
    public static bool captured;
    int m_Frames;
    string m_Path;

    void Update()
    {
        if (++m_Frames == 1)
            m_Path = ScenarioKit.FrameFile.Capture("ramp.png");
        else if (m_Frames == 2)
        {
            Debug.Log(File.Exists(m_Path) ? "Overlook: the frame is in " + m_Path : "Overlook: no frame was written");
            captured = true;
        }
    }
}
