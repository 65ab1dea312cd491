using System.IO;
using TolvaEngine;

namespace ScenarioKit
{
// Captures the first frame as fileName in the persistent data folder, says where it is once
// written ("FrameCapture: the frame is in <path>"), and quits.
public class FrameCapture : MonoBehaviour
{
    public string fileName = "frame.png";
    int m_Frames;
    string m_Path;

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 1)
        {
            m_Path = FrameFile.Capture(fileName);
        }
        else if (m_Frames == 2)
        {
            TaggedLog.Log("FrameCapture", File.Exists(m_Path) ? "the frame is in " + m_Path : "no frame was written to " + m_Path);
            Application.Quit();
        }
    }
}
}
