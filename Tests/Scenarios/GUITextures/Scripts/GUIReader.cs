using System.IO;
using TolvaEngine;

// Asks the camera's GUI layer which element lies under a few screen points, and has a frame with
// the GUI textures over the cleared scene captured.
public class GUIReader : MonoBehaviour
{
    public GUITexture badge;
    int m_Frames;

    static string Describe(GUIElement element)
    {
        return element == null ? "none" : element.gameObject.name;
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "gui.png"));
        else if (m_Frames == 4)
        {
            GUILayer layer = GetComponent<GUILayer>();
            Vector3[] points = {
                new Vector3(160, 120, 0), new Vector3(240, 120, 0), new Vector3(40, 120, 0), new Vector3(32, 24, 0),
                new Vector3(40, 40, 0), new Vector3(279.9f, 199.9f, 0), new Vector3(280, 120, 0)
            };
            foreach (Vector3 p in points)
                Debug.Log("hit " + p.x + " " + p.y + " " + Describe(layer.HitTest(p)));
            Rect r = badge.GetScreenRect(GetComponent<Camera>());
            Debug.Log("badge rect " + r.m_XMin + " " + r.m_YMin + " " + r.m_Width + " " + r.m_Height
                      + " texture " + badge.texture.name + " inset " + badge.pixelInset.m_Width);
            Application.Quit();
        }
    }
}
