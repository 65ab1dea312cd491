using ScenarioKit;
using TolvaEngine;
using TolvaEngine.Rendering;

// Captures the crate's shadow on the deferred path under the sun, then again with a command
// buffer on the sun after its screen-space mask is collected that fills the mask with a grey of
// 0.25, and reads back the ground in the crate's shadow and the ground in the open from each.
public class DeferredMaskShots : MonoBehaviour
{
    public Light sun;
    public Light lamp;
    public Light bulb;
    int m_Frame;
    string[] m_Paths = new string[2];
    CommandBuffer m_GreyMask;

    string Report(int shot)
    {
        Texture2D frame = new Texture2D(2, 2);
        FrameFile.Load(m_Paths[shot], frame);
        Camera eye = GetComponent<Camera>();
        // Seen from here, the sun is behind the crate.
        return "shadowed ground " + PixelLog.Describe(PixelLog.At(frame, eye, new Vector3(1.5f, 0.0f, 0.5f))) +
               ", open ground " + PixelLog.Describe(PixelLog.At(frame, eye, new Vector3(2.5f, 0.0f, -1.5f)));
    }

    void Start()
    {
        Color grey;
        grey.r = 0.25f; grey.g = 0.25f; grey.b = 0.25f; grey.a = 0.25f;
        m_GreyMask = new CommandBuffer();
        m_GreyMask.name = "grey mask";
        m_GreyMask.ClearRenderTarget(false, true, grey);
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 2)
            m_Paths[0] = FrameFile.Capture("mask0.png");
        else if (m_Frame == 3)
            sun.AddCommandBuffer(LightEvent.AfterScreenspaceMask, m_GreyMask);
        else if (m_Frame == 5)
            m_Paths[1] = FrameFile.Capture("mask1.png");
        else if (m_Frame == 7)
        {
            Debug.Log("as drawn: " + Report(0));
            Debug.Log("mask filled after it is collected: " + Report(1));
            Application.Quit();
        }
    }
}
