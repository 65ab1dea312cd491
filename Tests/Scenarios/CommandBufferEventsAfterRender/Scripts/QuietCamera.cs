using System.IO;
using TolvaEngine;
using TolvaEngine.Rendering;

// A camera that clears to blue with a command buffer at AfterEverything that clears to red. On the
// second frame it disables itself while it renders (from OnPreRender): that render draws the scene
// but runs nothing after it, so the captured frame is blue.
public class QuietCamera : MonoBehaviour
{
    int m_Frames;
    bool m_DisableNow;

    void Start()
    {
        CommandBuffer buffer = new CommandBuffer();
        buffer.name = "Red";
        Color red = new Color();
        red.r = 1f;
        red.a = 1f;
        buffer.ClearRenderTarget(false, true, red);
        GetComponent<Camera>().AddCommandBuffer(CameraEvent.AfterEverything, buffer);
    }

    void OnPreRender()
    {
        if (m_DisableNow)
            GetComponent<Camera>().enabled = false;
    }

    void Update()
    {
        if (++m_Frames == 2)
        {
            m_DisableNow = true;
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "disabled.png"));
        }
    }
}
