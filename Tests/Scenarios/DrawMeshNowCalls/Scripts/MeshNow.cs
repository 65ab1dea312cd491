using System;
using TolvaEngine;

// Draws the built-in quad at once into a 16 x 16 render texture in the 0 .. 1 orthographic
// projection: first before any pass is set, then with a null mesh, then green by position and
// rotation and red by a matrix over it; reads the pixels back.
public class MeshNow : MonoBehaviour
{
    public Mesh quad;
    public Material red;
    public Material green;
    int m_Frames;

    static string Pixel(Texture2D texture, int x, int y)
    {
        Color32 c = texture.GetPixels32()[y * texture.width + x];
        return "(" + x + ", " + y + ") " + c.r + " " + c.g + " " + c.b;
    }

    void Update()
    {
        if (++m_Frames != 2)
            return;
        RenderTexture target = new RenderTexture(16, 16, 0);
        RenderTexture.active = target;
        GL.Clear(false, true, new Color(0, 0, 0, 1));
        GL.PushMatrix();
        GL.LoadOrtho();
        Matrix4x4 middle = Matrix4x4.TRS(new Vector3(0.5f, 0.5f, 0f), Quaternion.identity, new Vector3(0.5f, 0.5f, 1f));
        Graphics.DrawMeshNow(quad, middle);
        green.SetPass(0);
        try { Graphics.DrawMeshNow(null, middle); }
        catch (NullReferenceException) { Debug.Log("null mesh: NullReferenceException"); }
        Graphics.DrawMeshNow(quad, new Vector3(1f, 1f, 0f), Quaternion.identity);
        red.SetPass(0);
        Graphics.DrawMeshNow(quad, middle, 0);
        GL.PopMatrix();

        Texture2D frame = new Texture2D(16, 16, 5, false);
        frame.ReadPixels(new Rect(0, 0, 16, 16), 0, 0);
        RenderTexture.active = null;
        Debug.Log("red " + Pixel(frame, 4, 4) + ", " + Pixel(frame, 11, 11));
        Debug.Log("green " + Pixel(frame, 12, 12) + ", " + Pixel(frame, 15, 8) + ", " + Pixel(frame, 8, 15));
        Debug.Log("clear " + Pixel(frame, 3, 3) + ", " + Pixel(frame, 7, 3) + ", " + Pixel(frame, 12, 7));
        Application.Quit();
    }
}
