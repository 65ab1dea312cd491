using System;
using System.Collections;
using System.IO;
using TolvaEngine;

// Paints a 4x4 texture whose red channel runs 0, 255, 100, 50 along each row, applies it with its
// mip maps and shows levels 1 and 2 of it beside levels 1 and 2 of the stored 5x5 stripes; then
// reads the texel centres of the four boards back from the captured frame.
public class MipLevels : MonoBehaviour
{
    public MeshRenderer[] painted;

    static string Describe(Color c)
    {
        return Math.Round(c.r * 255) + " " + Math.Round(c.g * 255) + " " + Math.Round(c.b * 255);
    }

    IEnumerator Start()
    {
        byte[] reds = { 0, 255, 100, 50 };
        Texture2D texture = new Texture2D(4, 4);
        Color32[] colors = new Color32[16];
        for (int i = 0; i < 16; ++i)
            colors[i] = new Color32 { r = reds[i % 4], g = 0, b = 0, a = 255 };
        texture.SetPixels32(colors);
        texture.Apply();
        foreach (MeshRenderer board in painted)
            board.sharedMaterial.mainTexture = texture;
        yield return null;
        string path = Path.Combine(Application.persistentDataPath, "levels.png");
        Application.CaptureScreenshot(path);
        yield return null;
        yield return null;
        Texture2D frame = new Texture2D(2, 2);
        Debug.Log("captured " + frame.LoadImage(File.ReadAllBytes(path)) + " " + frame.width + "x" + frame.height);
        Debug.Log("stored level 1 " + Describe(frame.GetPixel(37, 105)) + " / " + Describe(frame.GetPixel(67, 135)));
        Debug.Log("stored level 2 " + Describe(frame.GetPixel(124, 120)));
        Debug.Log("painted level 1 " + Describe(frame.GetPixel(181, 120)) + " / " + Describe(frame.GetPixel(211, 120)));
        Debug.Log("painted level 2 " + Describe(frame.GetPixel(268, 120)));
        Application.Quit();
    }
}
