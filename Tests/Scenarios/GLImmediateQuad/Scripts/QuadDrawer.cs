using System;
using TolvaEngine;

// Draws two quads in immediate mode into a 16 x 16 render texture and reads the pixels back:
// one in the 0..1 orthographic projection, one moved by a world matrix. Then the refused mode,
// the matrix stack's depth and the render-state switches.
public class QuadDrawer : MonoBehaviour
{
    public Material colour;
    int m_Frames;

    static void Quad(float x0, float y0, float x1, float y1)
    {
        GL.Vertex3(x0, y0, 0);
        GL.Vertex(new Vector3(x0, y1, 0));
        GL.Vertex3(x1, y1, 0);
        GL.Vertex3(x1, y0, 0);
    }

    static string Pixel(Texture2D texture, int x, int y)
    {
        Color32 c = texture.GetPixels32()[y * texture.width + x];
        return "(" + x + ", " + y + ") " + c.r + " " + c.g + " " + c.b + " " + c.a;
    }

    void Update()
    {
        if (++m_Frames != 2)
            return;
        RenderTexture target = new RenderTexture(16, 16, 0);
        RenderTexture.active = target;
        GL.Clear(false, true, new Color(0, 0, 0, 1));
        colour.SetPass(0);
        GL.PushMatrix();
        GL.LoadOrtho();
        GL.Begin(GL.QUADS);
        GL.Color(new Color(0.2f, 0.4f, 0.8f, 1));
        Quad(0.25f, 0.25f, 0.75f, 0.75f);
        GL.End();

        Matrix4x4 shift = Matrix4x4.identity;
        shift.m03 = 0.75f;
        GL.MultMatrix(shift);
        Debug.Log("modelview shift " + GL.modelview.m03 + " " + GL.modelview.m13);
        GL.Begin(GL.TRIANGLES);
        GL.Color(new Color(0, 1, 0, 1));
        GL.Vertex3(0, 0, 0);
        GL.Vertex3(0, 0.25f, 0);
        GL.Vertex3(0.25f, 0.25f, 0);
        GL.Vertex3(0, 0, 0);
        GL.Vertex3(0.25f, 0.25f, 0);
        GL.Vertex3(0.25f, 0, 0);
        GL.End();
        GL.PopMatrix();
        Debug.Log("after pop modelview shift " + GL.modelview.m03);

        Texture2D frame = new Texture2D(16, 16, 5, false);
        frame.ReadPixels(new Rect(0, 0, 16, 16), 0, 0);
        RenderTexture.active = null;
        Debug.Log("outside " + Pixel(frame, 3, 3));
        Debug.Log("quad corner " + Pixel(frame, 4, 4));
        Debug.Log("quad corner " + Pixel(frame, 11, 11));
        Debug.Log("outside " + Pixel(frame, 12, 12));
        Debug.Log("moved " + Pixel(frame, 13, 1));
        Debug.Log("moved corner " + Pixel(frame, 12, 3));
        Debug.Log("beside the moved " + Pixel(frame, 1, 1));

        try { GL.Begin(3); }
        catch (TolvaException e) { Debug.Log("mode 3: " + e.Message); }

        for (int i = 0; i < 15; ++i)
            GL.PushMatrix();
        Debug.Log("fifteen pushes kept");
        GL.PushMatrix();
        for (int i = 0; i < 15; ++i)
            GL.PopMatrix();
        Debug.Log("fifteen pops");

        GL.wireframe = true;
        GL.invertCulling = true;
        Debug.Log("wireframe " + GL.wireframe + " invert culling " + GL.invertCulling);
        GL.wireframe = false;
        GL.SetRevertBackfacing(false);
        Debug.Log("wireframe " + GL.wireframe + " invert culling " + GL.invertCulling);
        Application.Quit();
    }
}
