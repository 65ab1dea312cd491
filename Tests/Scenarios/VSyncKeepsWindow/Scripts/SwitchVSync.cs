using TolvaEngine;

// A windowed game switches the vertical sync from a script, which makes the screen again: the
// window, and what the camera renders, keep their size.
public class SwitchVSync : MonoBehaviour
{
    int m_Frames;

    void Log(string when)
    {
        Camera camera = GetComponent<Camera>();
        Debug.Log(when + " screen " + Screen.width + " x " + Screen.height + " camera " + camera.pixelWidth + " x " + camera.pixelHeight);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            Log("before");
            QualitySettings.vSyncCount = QualitySettings.vSyncCount == 0 ? 1 : 0;
        }
        else if (m_Frames == 5)
        {
            Log("after");
            Application.Quit();
        }
    }
}
