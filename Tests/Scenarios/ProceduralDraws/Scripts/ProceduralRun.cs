using System.IO;
using TolvaEngine;

// Draws squares with no vertex input after each camera render: two from counts the script gives
// (top row), three from counts a kernel wrote into an arguments buffer (bottom row). Tries the
// calls with bad input first, then captures a frame and reads it back.
public class ProceduralRun : MonoBehaviour
{
    public ComputeShader shader;
    public Material direct;
    public Material indirect;
    ComputeBuffer m_Arguments;
    int m_Frames;
    string m_Path;

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    static ComputeBuffer Colors(float[] values)
    {
        ComputeBuffer colors = new ComputeBuffer(values.Length / 4, 16);
        colors.SetData(values);
        return colors;
    }

    void Start()
    {
        direct.SetVector("_Placement", new Vector4 { x = -0.9f, y = 0.3f, z = 0.6f, w = 0.4f });
        direct.SetBuffer("Colors", Colors(new float[] { 1f, 0f, 0f, 1f, 0f, 1f, 0f, 1f }));
        indirect.SetVector("_Placement", new Vector4 { x = -0.9f, y = -0.7f, z = 0.6f, w = 0.4f });
        indirect.SetBuffer("Colors", Colors(new float[] { 0f, 0f, 1f, 1f, 1f, 1f, 0f, 1f, 1f, 1f, 1f, 1f }));

        m_Arguments = new ComputeBuffer(4, 4, ComputeBufferType.DrawIndirect);
        int kernel = shader.FindKernel("Arguments");
        shader.SetInt("vertices", 6);
        shader.SetInt("instances", 3);
        shader.SetBuffer(kernel, "Args", m_Arguments);
        shader.Dispatch(kernel, 1, 1, 1);
        uint[] written = new uint[4];
        m_Arguments.GetData(written);
        Debug.Log("arguments " + written[0] + " " + written[1] + " " + written[2] + " " + written[3]);

        Graphics.DrawProceduralIndirect(MeshTopology.Triangles, null, 0);
        ComputeBuffer released = new ComputeBuffer(4, 4, ComputeBufferType.DrawIndirect);
        released.Release();
        Graphics.DrawProceduralIndirect(MeshTopology.Triangles, released);
        Graphics.DrawProceduralIndirect(MeshTopology.Triangles, m_Arguments, 2);
        Graphics.DrawProcedural((MeshTopology)9, 6, 1);
        Debug.Log("bad calls returned");
    }

    void OnPostRender()
    {
        direct.SetPass(0);
        Graphics.DrawProcedural(MeshTopology.Triangles, 6, 2);
        indirect.SetPass(0);
        Graphics.DrawProceduralIndirect(MeshTopology.Triangles, m_Arguments, 0);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 3)
        {
            m_Path = Path.Combine(Application.persistentDataPath, "procedural.png");
            File.Delete(m_Path);
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 5)
        {
            Texture2D frame = new Texture2D(2, 2);
            Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(m_Path)) + " " + frame.width + "x" + frame.height);
            Debug.Log("top " + Describe(frame.GetPixel(48, 180)) + " | " + Describe(frame.GetPixel(144, 180)) + " | "
                      + Describe(frame.GetPixel(240, 180)));
            Debug.Log("bottom " + Describe(frame.GetPixel(48, 60)) + " | " + Describe(frame.GetPixel(144, 60)) + " | "
                      + Describe(frame.GetPixel(240, 60)));
            m_Arguments.Release();
            Application.Quit();
        }
    }
}
