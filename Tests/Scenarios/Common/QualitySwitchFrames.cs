using TolvaEngine;

namespace ScenarioKit
{
// Captures a frame at the starting quality level as BeforeFile and another after switching to the
// first level as AfterFile, logging "level <name>" for each, then hands the colour at (160, 120) in
// each to Report and quits.
public abstract class QualitySwitchFrames : MonoBehaviour
{
    int m_Frames;
    string m_Before;
    string m_After;

    protected abstract string BeforeFile { get; }
    protected abstract string AfterFile { get; }

    // Logs what the two colours show.
    protected abstract void Report(Color before, Color after);

    static void LogLevel()
    {
        Debug.Log("level " + QualitySettings.names[QualitySettings.GetQualityLevel()]);
    }

    static Color Middle(string path)
    {
        Texture2D frame = new Texture2D(2, 2);
        FrameFile.Load(path, frame);
        return frame.GetPixel(160, 120);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            LogLevel();
            m_Before = FrameFile.Capture(BeforeFile);
        }
        else if (m_Frames == 4)
        {
            QualitySettings.SetQualityLevel(0, false);
            LogLevel();
        }
        else if (m_Frames == 6)
            m_After = FrameFile.Capture(AfterFile);
        else if (m_Frames == 8)
        {
            Report(Middle(m_Before), Middle(m_After));
            Application.Quit();
        }
    }
}
}
