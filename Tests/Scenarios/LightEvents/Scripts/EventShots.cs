using System.IO;
using TolvaEngine;
using TolvaEngine.Rendering;

// Captures the crate's shadow three times: as the sun draws it; with a command buffer after the
// sun's shadow map that clears the map's depth, so nothing is in shadow; and with a command
// buffer after the screen-space mask that fills the mask with a dark grey, so the whole ground gets a quarter of
// the sun.
public class EventShots : MonoBehaviour
{
    public Light sun;
    int m_Frame;
    CommandBuffer m_ClearMap;
    CommandBuffer m_GreyMask;

    string PathOf(int shot) { return Path.Combine(Application.persistentDataPath, "events" + shot + ".png"); }

    static string Describe(Color c) { return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00"); }

    string Report(int shot)
    {
        Texture2D frame = new Texture2D(2, 2);
        frame.LoadImage(File.ReadAllBytes(PathOf(shot)));
        Camera eye = GetComponent<Camera>();
        Vector3 shadowed = eye.WorldToScreenPoint(new Vector3(1.5f, 0.0f, 0.5f));
        Vector3 open = eye.WorldToScreenPoint(new Vector3(2.5f, 0.0f, -1.5f));
        return "shadowed ground " + Describe(frame.GetPixel((int)shadowed.x, (int)shadowed.y)) +
               ", open ground " + Describe(frame.GetPixel((int)open.x, (int)open.y));
    }

    void Capture(int shot)
    {
        File.Delete(PathOf(shot));
        Application.CaptureScreenshot(PathOf(shot));
    }

    static Color Grey(float v)
    {
        Color c;
        c.r = v; c.g = v; c.b = v; c.a = v;
        return c;
    }

    void Start()
    {
        GetComponent<Camera>().depthTextureMode = 1;
        m_ClearMap = new CommandBuffer();
        m_ClearMap.name = "clear the shadow map";
        m_ClearMap.ClearRenderTarget(true, false, Grey(0.0f));
        m_GreyMask = new CommandBuffer();
        m_GreyMask.name = "grey mask";
        m_GreyMask.ClearRenderTarget(false, true, Grey(0.25f));
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 2)
            Capture(0);
        else if (m_Frame == 3)
            sun.AddCommandBuffer(LightEvent.AfterShadowMap, m_ClearMap);
        else if (m_Frame == 5)
            Capture(1);
        else if (m_Frame == 6)
        {
            sun.RemoveCommandBuffer(LightEvent.AfterShadowMap, m_ClearMap);
            sun.AddCommandBuffer(LightEvent.AfterScreenspaceMask, m_GreyMask);
        }
        else if (m_Frame == 8)
            Capture(2);
        else if (m_Frame == 10)
        {
            Debug.Log("as drawn: " + Report(0));
            Debug.Log("map cleared after it is drawn: " + Report(1));
            Debug.Log("mask filled after it is collected: " + Report(2));
            Debug.Log("buffers on the sun " + sun.commandBufferCount);
            Application.Quit();
        }
    }
}
