using System.Collections;
using TolvaEngine;

// From OnGUI draws a style whose background is a 2 x 2 point-sampled texture without borders
// (each texel stretched over a quarter of the box): a 100 x 60 box at (20, 30), and an 80 x 60
// box at (-20, 50) inside a 120 x 80 group at (160, 40) that cuts it at the group's left and
// bottom edges. Reads back the frame and logs, for each region (rows counted from the bottom of
// the 320 x 240 screen), the colour of its centre pixel and how many of its pixels have it.
public class ClippedBoxes : MonoBehaviour
{
    GUIStyle m_Style;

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
        m_Style = new GUIStyle();
        m_Style.normal.background = texels;

        int width = Screen.width;
        yield return null;
        yield return null;
        yield return new WaitForEndOfFrame();
        Texture2D read = new Texture2D(width, Screen.height, 5, false);
        read.ReadPixels(new Rect(0, 0, width, Screen.height), 0, 0);
        Color32[] pixels = read.GetPixels32();
        // The whole box: x = 20 to 120, rows 150 to 210 (the GUI's y = 30 to 90 from the top).
        Region(pixels, width, "whole box bottom left", 20, 150, 50, 30);
        Region(pixels, width, "whole box bottom right", 70, 150, 50, 30);
        Region(pixels, width, "whole box top left", 20, 180, 50, 30);
        Region(pixels, width, "whole box top right", 70, 180, 50, 30);
        // The cut box spans x = 140 to 220, rows 90 to 150; the group keeps x from 160 and rows from 120.
        Region(pixels, width, "cut box top left kept", 160, 120, 20, 30);
        Region(pixels, width, "cut box top right", 180, 120, 40, 30);
        Region(pixels, width, "cut box left of the group", 140, 120, 20, 30);
        Region(pixels, width, "cut box below the group", 140, 90, 80, 30);
        Application.Quit();
    }

    static void Region(Color32[] pixels, int width, string name, int left, int bottom, int w, int h)
    {
        Color32 centre = pixels[(bottom + h / 2) * width + left + w / 2];
        int same = 0;
        for (int y = bottom; y < bottom + h; ++y)
            for (int x = left; x < left + w; ++x)
            {
                Color32 c = pixels[y * width + x];
                if (c.r == centre.r && c.g == centre.g && c.b == centre.b && c.a == centre.a)
                    ++same;
            }
        Debug.Log(name + " " + centre.r + " " + centre.g + " " + centre.b + " " + centre.a + " on " + same + " of " + w * h);
    }

    void OnGUI()
    {
        GUI.Box(new Rect(20, 30, 100, 60), GUIContent.none, m_Style);
        GUI.BeginGroup(new Rect(160, 40, 120, 80));
        GUI.Box(new Rect(-20, 50, 80, 60), GUIContent.none, m_Style);
        GUI.EndGroup();
    }
}
