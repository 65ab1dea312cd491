using System.Collections;
using System.Collections.Generic;
using TolvaEngine;

// Shows a 240 x 160 quad of UI vertices on an overlay canvas (coordinates are pixels from the
// screen's centre), textured with a 2 x 2 point-sampled texture through a copy of the default UI
// material tinted (1, 0.5, 0.25, 1) that holds the texture and the element's clip rectangle too,
// the element clipped to the canvas rectangle from (-120, -80) to (60, 80); reads back the frame
// and logs, for each 120 x 80 quarter of the quad (rows counted from the bottom), the colour of
// the centre of its left half and of its right half, and how many of the quarter's pixels have
// each colour.
public class CanvasPixelReader : MonoBehaviour
{
    public CanvasRenderer shown;

    IEnumerator Start()
    {
        Debug.Log("type " + SystemInfo.graphicsDeviceType);
        Texture2D texels = new Texture2D(2, 2, 4, false);
        texels.filterMode = FilterMode.Point;
        texels.wrapMode = TextureWrapMode.Clamp;
        // Bottom row first: left, right; then the top row.
        texels.SetPixels32(new Color32[] {
            new Color32(200, 100, 40, 255), new Color32(0, 200, 120, 255),
            new Color32(100, 60, 80, 102), new Color32(240, 40, 200, 255) });
        texels.Apply();

        var quad = new List<UIVertex>();
        Vector2[] corners = { new Vector2(0, 0), new Vector2(0, 1), new Vector2(1, 1), new Vector2(1, 0) };
        foreach (Vector2 corner in corners)
        {
            UIVertex vertex = UIVertex.simpleVert;
            vertex.position = new Vector3(-120 + 240 * corner.x, -80 + 160 * corner.y, 0);
            vertex.uv0 = corner;
            quad.Add(vertex);
        }
        Rect clip = new Rect(-120, -80, 180, 160);
        Material material = new Material(Canvas.GetDefaultCanvasMaterial());
        material.color = new Color(1, 0.5f, 0.25f, 1);
        material.mainTexture = texels;
        material.SetVector("_ClipRect", new Vector4(clip.xMin, clip.yMin, clip.xMax, clip.yMax));
        material.SetFloat("_UseClipRect", 1);
        material.SetVector("_TextureSampleAdd", Vector4.zero);
        Debug.Log("material " + material.shader.name);
        shown.SetVertices(quad);
        shown.SetMaterial(material, texels);
        shown.EnableRectClipping(clip);

        int width = Screen.width, height = Screen.height;
        yield return null;
        yield return new WaitForEndOfFrame();
        Texture2D read = new Texture2D(width, height, 5, false);
        read.ReadPixels(new Rect(0, 0, width, height), 0, 0);
        Color32[] pixels = read.GetPixels32();
        // The quad spans x = 40 to 280 and y = 40 to 200 of the 320 x 240 screen.
        string[] names = { "bottom left", "bottom right", "top left", "top right" };
        for (int quarter = 0; quarter < 4; ++quarter)
        {
            int left = 40 + (quarter % 2) * 120, bottom = 40 + (quarter / 2) * 80;
            Color32 first = pixels[(bottom + 40) * width + left + 30], second = pixels[(bottom + 40) * width + left + 90];
            int sameFirst = 0, sameSecond = 0;
            for (int y = bottom; y < bottom + 80; ++y)
                for (int x = left; x < left + 120; ++x)
                {
                    Color32 c = pixels[y * width + x];
                    if (c.r == first.r && c.g == first.g && c.b == first.b && c.a == first.a)
                        ++sameFirst;
                    else if (c.r == second.r && c.g == second.g && c.b == second.b && c.a == second.a)
                        ++sameSecond;
                }
            Debug.Log(names[quarter] + " " + first.r + " " + first.g + " " + first.b + " " + first.a + " on " + sameFirst + ", " +
                      second.r + " " + second.g + " " + second.b + " " + second.a + " on " + sameSecond + " of 9600");
        }
        Color32 beside = pixels[120 * width + 20];
        Debug.Log("beside " + beside.r + " " + beside.g + " " + beside.b + " " + beside.a);
        Application.Quit();
    }
}
