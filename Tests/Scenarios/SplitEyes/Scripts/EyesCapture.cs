using TolvaEngine;
using TolvaEngine.VR;

// Captures the third frame of the split device as "eyes.png" and quits once it is written.
public class EyesCapture : MonoBehaviour
{
    int m_Frames;

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 1)
            Debug.Log("device " + VRSettings.loadedDevice + " enabled " + VRSettings.enabled + " separation " + GetComponent<Camera>().stereoSeparation);
        else if (m_Frames == 3)
            ScenarioKit.FrameFile.Capture("eyes.png");
        else if (m_Frames == 6)
            Application.Quit();
    }
}
