using TolvaEngine;

namespace ScenarioKit
{
// Captures the second frame as "frame.png" and, two frames later once it is written, hands it
// read back to Read, then quits.
public abstract class FrameReadBack : MonoBehaviour
{
    int m_Frames;
    string m_Path;

    // Where the frame was captured to.
    protected string CapturedPath { get { return m_Path; } }

    // Logs what the frame shows; loaded is whether the captured file decoded into it.
    protected abstract void Read(Texture2D frame, bool loaded);

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            m_Path = FrameFile.Capture("frame.png");
        }
        else if (m_Frames == 4)
        {
            Texture2D frame = new Texture2D(2, 2);
            bool loaded = FrameFile.Load(m_Path, frame);
            Read(frame, loaded);
            Application.Quit();
        }
    }
}
}
