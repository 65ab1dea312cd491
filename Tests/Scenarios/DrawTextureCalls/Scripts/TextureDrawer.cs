using TolvaEngine;

// Draws a 2 x 1 texture (red, green) with Graphics.DrawTexture into a 16 x 16 render texture in
// pixel coordinates: whole, then only its right half with a tint; then a null texture.
public class TextureDrawer : MonoBehaviour
{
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
        Texture2D texels = new Texture2D(2, 1, 4, false);
        texels.filterMode = FilterMode.Point;
        texels.wrapMode = TextureWrapMode.Clamp;
        texels.SetPixels32(new Color32[] { new Color32(255, 0, 0, 255), new Color32(0, 255, 0, 255) });
        texels.Apply();

        RenderTexture target = new RenderTexture(16, 16, 0);
        RenderTexture.active = target;
        GL.Clear(false, true, new Color(0, 0, 0, 1));
        GL.PushMatrix();
        GL.LoadPixelMatrix(0, 16, 0, 16);
        Graphics.DrawTexture(new Rect(4, 4, 8, 8), texels);
        Graphics.DrawTexture(new Rect(0, 12, 4, 4), texels, new Rect(0.5f, 0, 0.5f, 1), 0, 0, 0, 0, new Color(0.5f, 0.25f, 0.5f, 0.5f));
        Graphics.DrawTexture(new Rect(12, 0, 4, 4), null);
        GL.PopMatrix();
        Texture2D frame = new Texture2D(16, 16, 5, false);
        frame.ReadPixels(new Rect(0, 0, 16, 16), 0, 0);
        RenderTexture.active = null;
        Debug.Log("whole " + Pixel(frame, 4, 4) + ", " + Pixel(frame, 7, 11) + ", " + Pixel(frame, 8, 4) + ", " + Pixel(frame, 11, 11));
        Debug.Log("right half tinted " + Pixel(frame, 0, 12) + ", " + Pixel(frame, 3, 15));
        Debug.Log("untouched " + Pixel(frame, 3, 3) + ", " + Pixel(frame, 12, 12) + ", " + Pixel(frame, 13, 1));
        Application.Quit();
    }
}
