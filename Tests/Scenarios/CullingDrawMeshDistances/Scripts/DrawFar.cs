using System.IO;
using TolvaEngine;

// Two cubes drawn each frame with Graphics.DrawMesh, 20 ahead of the camera: the left one on layer
// 8, which the camera culls beyond 10, the right one on layer 9, which it culls only at its far
// plane. The second frame is captured and read back on both.
public class DrawFar : MonoBehaviour
{
    public Mesh cube;
    public Material red;
    int m_Frames;

    static readonly Vector3 kLeft = new Vector3(-4f, 0f, 20f);
    static readonly Vector3 kRight = new Vector3(4f, 0f, 20f);

    static string PathOf(string name)
    {
        return Path.Combine(Application.persistentDataPath, name);
    }

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    void Start()
    {
        float[] distances = new float[32];
        distances[8] = 10f;
        GetComponent<Camera>().layerCullDistances = distances;
    }

    void Update()
    {
        ++m_Frames;
        Vector3 size = new Vector3(3f, 3f, 3f);
        Graphics.DrawMesh(cube, Matrix4x4.TRS(kLeft, Quaternion.identity, size), red, 8);
        Graphics.DrawMesh(cube, Matrix4x4.TRS(kRight, Quaternion.identity, size), red, 9);
        if (m_Frames == 2)
            Application.CaptureScreenshot(PathOf("far.png"));
        else if (m_Frames == 4)
        {
            Texture2D frame = new Texture2D(2, 2);
            frame.LoadImage(File.ReadAllBytes(PathOf("far.png")));
            Camera camera = GetComponent<Camera>();
            Vector3 left = camera.WorldToScreenPoint(new Vector3(kLeft.x, kLeft.y, kLeft.z - 1.5f));
            Vector3 right = camera.WorldToScreenPoint(new Vector3(kRight.x, kRight.y, kRight.z - 1.5f));
            Debug.Log("layer 8 beyond its distance " + Describe(frame.GetPixel((int)left.x, (int)left.y)));
            Debug.Log("layer 9 " + Describe(frame.GetPixel((int)right.x, (int)right.y)));
            Application.Quit();
        }
    }
}
