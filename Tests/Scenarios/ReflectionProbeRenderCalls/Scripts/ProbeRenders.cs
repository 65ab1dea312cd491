using TolvaEngine;
using TolvaEngine.Rendering;

// Renders two real-time probes refreshed only by scripts and follows their render IDs: one probe
// time-sliced all faces at once (three queued steps), one face by face (eight), both through the
// one queue that advances a step a frame; then a render into a script's cube texture, and one
// without time slicing, which finishes in the frame it is asked for. Says at which frame after
// the request each render finished and what texture the probe shows; a destroyed probe refuses.
public class ProbeRenders : MonoBehaviour
{
    public ReflectionProbe wholeProbe;
    public ReflectionProbe facesProbe;
    RenderTexture m_Target;
    int m_Stage;
    int m_WholeID, m_FacesID, m_RequestFrame;
    bool m_WholeDone, m_FacesDone;

    void Start()
    {
        Debug.Log("on load: finished " + wholeProbe.IsFinishedRendering(0) + ", shows " + wholeProbe.texture.name);
        Debug.Log("modes: " + wholeProbe.mode + " " + wholeProbe.refreshMode + " " + wholeProbe.timeSlicingMode + " / " + facesProbe.timeSlicingMode);
        wholeProbe.resolution = 100;
        Debug.Log("resolution " + wholeProbe.resolution);
        wholeProbe.resolution = 16;
        Bounds bounds = wholeProbe.bounds;
        Debug.Log("bounds " + Describe(bounds.m_Center) + " " + Describe(bounds.m_Extents));
    }

    static string Describe(Vector3 v)
    {
        return "(" + v.x.ToString("0.0") + ", " + v.y.ToString("0.0") + ", " + v.z.ToString("0.0") + ")";
    }

    string After()
    {
        return "frame +" + (Time.frameCount - m_RequestFrame);
    }

    void Update()
    {
        if (m_Stage == 0)
        {
            m_RequestFrame = Time.frameCount;
            m_WholeID = wholeProbe.RenderProbe();
            int again = wholeProbe.RenderProbe();
            m_FacesID = facesProbe.RenderProbe();
            Debug.Log("render ids are the frame: " + (m_WholeID == m_RequestFrame) + " " + (m_FacesID == m_RequestFrame) + ", asked again: " + (again == m_WholeID));
            m_Stage = 1;
        }
        else if (m_Stage == 1)
        {
            if (!m_WholeDone && wholeProbe.IsFinishedRendering(m_WholeID))
            {
                m_WholeDone = true;
                Debug.Log(After() + ": whole probe finished, shows " + wholeProbe.texture.name + ", face probe finished " + facesProbe.IsFinishedRendering(m_FacesID));
            }
            if (!m_FacesDone && facesProbe.IsFinishedRendering(m_FacesID))
            {
                m_FacesDone = true;
                Debug.Log(After() + ": face probe finished, shows " + facesProbe.texture.name);
                m_Target = new RenderTexture(16, 16, 0, RenderTextureFormat.ARGB32);
                m_Target.isCubemap = true;
                m_Target.useMipMap = true;
                m_Target.Create();
                m_RequestFrame = Time.frameCount;
                m_WholeID = wholeProbe.RenderProbe(m_Target);
                m_Stage = 2;
            }
        }
        else if (m_Stage == 2)
        {
            if (wholeProbe.IsFinishedRendering(m_WholeID))
            {
                Debug.Log(After() + ": render into the script's cube finished, the probe shows " + wholeProbe.texture.name);
                wholeProbe.timeSlicingMode = ReflectionProbeTimeSlicingMode.NoTimeSlicing;
                m_RequestFrame = Time.frameCount;
                m_WholeID = wholeProbe.RenderProbe();
                m_Stage = 3;
            }
        }
        else if (m_Stage == 3)
        {
            if (wholeProbe.IsFinishedRendering(m_WholeID))
            {
                Debug.Log(After() + ": render without time slicing finished, shows " + wholeProbe.texture.name);
                Destroy(facesProbe);
                m_Stage = 4;
            }
        }
        else if (m_Stage == 4)
        {
            try
            {
                facesProbe.RenderProbe();
                Debug.Log("a destroyed probe rendered");
            }
            catch (System.NullReferenceException)
            {
                Debug.Log("a destroyed probe raises a null reference");
            }
            m_Stage = 5;
            Application.Quit();
        }
    }
}
