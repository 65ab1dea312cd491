using TolvaEngine;

namespace ScenarioKit
{
// On the camera's object: captures the second frame, and two frames later logs the colour at the
// centre of each renderer named in "renderers" (names apart by spaces) and of the background in a
// corner, then quits.
public class RendererPixels : MonoBehaviour
{
    public string renderers = "";
    int m_Frames;
    string m_Path;

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            m_Path = FrameFile.Capture("frame.png");
        }
        else if (m_Frames == 4)
        {
            Texture2D frame = FrameFile.Load(m_Path);
            Camera eye = GetComponent<Camera>();
            foreach (string name in renderers.Split(' '))
                PixelLog.LogRenderer(frame, eye, name);
            PixelLog.Log("corner", frame.GetPixel(2, 2));
            Application.Quit();
        }
    }
}
}
