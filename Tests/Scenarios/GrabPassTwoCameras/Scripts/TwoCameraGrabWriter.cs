using System.IO;
using TolvaEngine;

// Writes the second frame the player drew as a PNG into the work folder's preferences and logs
// the colours where each camera's named grab shows, and how many grab textures the frames made.
public class TwoCameraGrabWriter : MonoBehaviour
{
    int m_Frames;
    string m_Path;

    static string Describe(Texture2D frame, string what, int x, int y)
    {
        Color c = frame.GetPixel(x, y);
        return what + " " + c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    static int GrabTextures()
    {
        int count = 0;
        foreach (RenderTexture texture in Resources.FindObjectsOfTypeAll<RenderTexture>())
            if (texture.name == "GrabPass Temp")
                ++count;
        return count;
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            m_Path = Path.Combine(Application.persistentDataPath, "frame.png");
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 3)
        {
            // Between frames no camera holds a grab: the pool hands the last one out again.
            RenderTexture temporary = RenderTexture.GetTemporary(320, 240, 24);
            Debug.Log("a temporary between frames is the grab texture " + (temporary.name == "GrabPass Temp"));
            RenderTexture.ReleaseTemporary(temporary);
        }
        else if (m_Frames == 4)
        {
            Texture2D frame = new Texture2D(2, 2);
            Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(m_Path)) + " " + frame.width + "x" + frame.height);
            Debug.Log(Describe(frame, "background", 160, 210));
            Debug.Log(Describe(frame, "first grab over band", 70, 120));
            Debug.Log(Describe(frame, "first grab over background", 70, 84));
            Debug.Log(Describe(frame, "second grab over its own square", 250, 120));
            Debug.Log(Describe(frame, "second grab over the first camera's band", 250, 95));
            Debug.Log(Describe(frame, "second grab over background", 250, 84));
            Debug.Log("grab textures " + GrabTextures());
            Application.Quit();
        }
    }
}
