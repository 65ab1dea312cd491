using System.IO;
using TolvaEngine;
using TolvaEngine.Rendering;

// One command buffer that clears the bound colour target to red, put on one camera event a frame:
// the 23 events on the forward path, then on the deferred shading path. Each frame is captured and,
// once all are written, the centre pixel of each is read back: red where the buffer's clear is
// what the camera leaves on the screen, blue (the camera's background) where the event did not run
// or ran where the camera's own drawing covers it.
public class EventTable : MonoBehaviour
{
    const int kEventCount = 23;
    const int kSteps = 2 * kEventCount;
    CommandBuffer m_Buffer;
    int m_Frames;

    static string Name(int step)
    {
        return (step < kEventCount ? "forward " : "deferred ") + (CameraEvent)(step % kEventCount);
    }

    string PathOf(int step)
    {
        return Path.Combine(Application.persistentDataPath, "event" + step + ".png");
    }

    static string Describe(Color c)
    {
        if (c.r > 0.9f && c.g < 0.1f && c.b < 0.1f)
            return "red";
        if (c.r < 0.1f && c.g < 0.1f && c.b > 0.9f)
            return "blue";
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    void Start()
    {
        m_Buffer = new CommandBuffer();
        m_Buffer.name = "Red";
        Color red = new Color();
        red.r = 1f;
        red.a = 1f;
        m_Buffer.ClearRenderTarget(false, true, red);
    }

    void Update()
    {
        Camera camera = GetComponent<Camera>();
        int step = m_Frames++;
        camera.RemoveAllCommandBuffers();
        if (step < kSteps)
        {
            camera.renderingPath = step < kEventCount ? RenderingPath.Forward : RenderingPath.DeferredShading;
            camera.AddCommandBuffer((CameraEvent)(step % kEventCount), m_Buffer);
            Application.CaptureScreenshot(PathOf(step));
        }
        else if (step == kSteps + 2)
        {
            for (int s = 0; s < kSteps; ++s)
            {
                Texture2D frame = new Texture2D(2, 2);
                frame.LoadImage(File.ReadAllBytes(PathOf(s)));
                Debug.Log(Name(s) + " " + Describe(frame.GetPixel(frame.width / 2, frame.height / 2)));
            }
            Application.Quit();
        }
    }
}
