using System;
using System.IO;
using TolvaEngine;

// Draws the quad through Graphics.DrawMesh: every frame in the middle (red), on the first frame
// only on the left (green), and every frame on the right on layer 5, which the camera does not
// draw (yellow). A later frame is captured and read back at the three places.
public class MeshDraws : MonoBehaviour
{
    public Mesh quad;
    public Material red;
    public Material green;
    public Material yellow;
    int m_Frames;
    string m_Path;

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    static Matrix4x4 At(float x)
    {
        return Matrix4x4.TRS(new Vector3(x, 0f, 3f), Quaternion.identity, new Vector3(1f, 1f, 1f));
    }

    void Start()
    {
        try
        {
            Graphics.DrawMesh(null, At(0f), red, 0);
        }
        catch (ArgumentNullException e)
        {
            Debug.Log("no mesh: " + e.ParamName);
        }
        try
        {
            Graphics.DrawMesh(quad, At(0f), null, 0);
        }
        catch (ArgumentNullException e)
        {
            Debug.Log("no material: " + e.ParamName);
        }
    }

    void Update()
    {
        ++m_Frames;
        Graphics.DrawMesh(quad, At(0f), red, 0);
        Graphics.DrawMesh(quad, At(1.5f), yellow, 5);
        if (m_Frames == 1)
            Graphics.DrawMesh(quad, At(-1.5f), green, 0);
        if (m_Frames == 3)
        {
            m_Path = Path.Combine(Application.persistentDataPath, "drawmesh.png");
            Application.CaptureScreenshot(m_Path);
        }
        else if (m_Frames == 5)
        {
            Texture2D frame = new Texture2D(2, 2);
            Debug.Log("loaded " + frame.LoadImage(File.ReadAllBytes(m_Path)));
            int y = frame.height / 2;
            Debug.Log("middle " + Describe(frame.GetPixel(frame.width / 2, y)));
            Debug.Log("left " + Describe(frame.GetPixel(frame.width * 176 / 1000, y)));
            Debug.Log("right " + Describe(frame.GetPixel(frame.width * 824 / 1000, y)));
            Application.Quit();
        }
    }
}
