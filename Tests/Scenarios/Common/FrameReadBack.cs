using TolvaEngine;

namespace ScenarioKit
{
// Captures the second frame as FileName ("frame.png" unless a game says otherwise) and, two frames
// later once it is written, hands it read back to Read, then quits.
public abstract class FrameReadBack : MonoBehaviour
{
    int m_Frames;
    string m_Path;

    // The name of the captured file in the persistent data folder.
    protected virtual string FileName { get { return "frame.png"; } }

    // Where the frame was captured to.
    protected string CapturedPath { get { return m_Path; } }

    // Runs on the frame captured, before the capture is asked for.
    protected virtual void BeforeCapture() {}

    // Logs what the frame shows; loaded is whether the captured file decoded into it.
    protected abstract void Read(Texture2D frame, bool loaded);

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            BeforeCapture();
            m_Path = FrameFile.Capture(FileName);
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
