using TolvaEngine;

// Batch mode presents nothing, so a vSync count gives it no blank to wait for: 150 frames with a
// vSync count of 2 (five seconds when paced to 30 a second) run as without one, at up to 1000 a
// second. A script's target frame rate still paces it: 30 frames at 20 a second take at least 1.5 s.
public class FramePacing : MonoBehaviour
{
    const int kSyncedFrames = 150;
    const int kTargetFrames = 30;
    int m_Frame;
    float m_Started;

    void Start()
    {
        QualitySettings.vSyncCount = 2;
        Application.targetFrameRate = -1;
        m_Started = Time.realtimeSinceStartup;
    }

    void Update()
    {
        m_Frame++;
        if (m_Frame == kSyncedFrames)
        {
            float seconds = Time.realtimeSinceStartup - m_Started;
            Debug.Log("vSync 2: " + kSyncedFrames + " frames in under 2.5 s " + (seconds < 2.5f));
            QualitySettings.vSyncCount = 0;
            Application.targetFrameRate = 20;
            m_Started = Time.realtimeSinceStartup;
        }
        else if (m_Frame == kSyncedFrames + kTargetFrames)
        {
            float seconds = Time.realtimeSinceStartup - m_Started;
            Debug.Log("target 20: " + kTargetFrames + " frames in at least 1.4 s " + (seconds >= 1.4f));
            Application.Quit();
        }
    }
}
