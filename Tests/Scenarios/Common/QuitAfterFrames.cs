using TolvaEngine;

namespace ScenarioKit
{
// Lets "frames" frames be drawn and presented, then says so ("QuitAfterFrames: quits after <n>
// frames") and quits.
public class QuitAfterFrames : MonoBehaviour
{
    public int frames = 1;
    int m_Frames;

    void Update()
    {
        ++m_Frames;
        if (m_Frames == frames)
        {
            TaggedLog.Log("QuitAfterFrames", "quits after " + frames + " frames");
            Application.Quit();
        }
    }
}
}
