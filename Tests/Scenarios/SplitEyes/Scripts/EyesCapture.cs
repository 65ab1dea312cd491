using TolvaEngine;
using TolvaEngine.VR;

// Captures the third frame of the split device as "eyes.png"; then widens the eyes to a
// separation of 1, shows the board "Side" that only the left eye sees, captures the sixth frame
// as "wide.png" and quits once it is written.
public class EyesCapture : MonoBehaviour
{
    public GameObject side;
    int m_Frames;

    void Update()
    {
        ++m_Frames;
        Camera eyes = GetComponent<Camera>();
        if (m_Frames == 1)
            Debug.Log("device " + VRSettings.loadedDevice + " enabled " + VRSettings.enabled + " separation " + eyes.stereoSeparation);
        else if (m_Frames == 3)
            ScenarioKit.FrameFile.Capture("eyes.png");
        else if (m_Frames == 4)
        {
            eyes.stereoSeparation = 1.0f;
            side.SetActive(true);
            Debug.Log("separation " + eyes.stereoSeparation + " side board shown " + side.activeInHierarchy);
        }
        else if (m_Frames == 6)
            ScenarioKit.FrameFile.Capture("wide.png");
        else if (m_Frames == 9)
            Application.Quit();
    }
}
