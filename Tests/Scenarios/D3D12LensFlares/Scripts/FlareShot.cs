using System.IO;
using TolvaEngine;

// Has a frame captured once the flare has faded in (its fade speed brings it to full visibility
// within a frame), then reads the source's settings.
public class FlareShot : MonoBehaviour
{
    public LensFlare source;
    int m_Frames;

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 5)
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "flare.png"));
        else if (m_Frames == 7)
        {
            Debug.Log("flare captured; brightness " + source.brightness + " fade speed " + source.fadeSpeed + " asset " + source.flare.name
                      + " alpha " + source.color.a);
            Application.Quit();
        }
    }
}
