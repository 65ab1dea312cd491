using ScenarioKit;
using TolvaEngine;

// The white triangle on black captured at the starting quality level (4x anti-aliasing) and again
// after switching to the first level (none), which makes the back buffer again.
public class EdgeFrames : MonoBehaviour
{
    int m_Frames;
    string m_Smooth;
    string m_Hard;

    void Start()
    {
        TriangleEdges.Build(GetComponent<MeshFilter>());
    }

    static void LogLevel()
    {
        Debug.Log("level " + QualitySettings.names[QualitySettings.GetQualityLevel()]);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            LogLevel();
            m_Smooth = FrameFile.Capture("smooth.png");
        }
        else if (m_Frames == 4)
        {
            // The expensive changes renew the resolution: the back buffer is made again.
            QualitySettings.SetQualityLevel(0, true);
            LogLevel();
        }
        else if (m_Frames == 7)
            m_Hard = FrameFile.Capture("hard.png");
        else if (m_Frames == 9)
        {
            TriangleEdges.Log("smooth", m_Smooth);
            TriangleEdges.Log("hard", m_Hard);
            Application.Quit();
        }
    }
}
