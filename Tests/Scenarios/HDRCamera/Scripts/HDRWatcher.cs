using TolvaEngine;

// An image filter on a camera that asks for HDR: it reports the format of the image the camera
// drew, first with the quality level's anti-aliasing and then without it, and whether the camera
// renders with HDR (what its hdr reads) each time.
public class HDRWatcher : MonoBehaviour
{
    int m_Frames;
    string m_Seen;

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        m_Seen = source.format.ToString();
        Graphics.Blit(source, destination);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            Debug.Log("anti-aliasing " + QualitySettings.antiAliasing + " hdr " + GetComponent<Camera>().hdr + " drawn in " + m_Seen);
            QualitySettings.antiAliasing = 0;
        }
        else if (m_Frames == 4)
        {
            Debug.Log("anti-aliasing " + QualitySettings.antiAliasing + " hdr " + GetComponent<Camera>().hdr + " drawn in " + m_Seen);
            Application.Quit();
        }
    }
}
