using System.IO;
using TolvaEngine;

// Has a frame captured once the flare has faded in (its fade speed brings it to full visibility
// within a frame).
public class FlareShot : MonoBehaviour
{
    int m_Frames;

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 5)
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "flare.png"));
        else if (m_Frames == 7)
        {
            Debug.Log("flare captured");
            Application.Quit();
        }
    }
}
