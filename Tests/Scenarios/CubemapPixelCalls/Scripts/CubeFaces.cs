using System;
using TolvaEngine;

// Writes and reads a cube map's faces whole and pixel by pixel, at mip levels, then makes it
// unreadable and tries its pixel calls again.
public class CubeFaces : MonoBehaviour
{
    int m_Frames;

    static string Floats(Color c) { return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00") + " " + c.a.ToString("0.00"); }

    static Color[] Solid(int count, Color colour)
    {
        Color[] colors = new Color[count];
        for (int i = 0; i < count; ++i)
            colors[i] = colour;
        return colors;
    }

    static void Try(string call, Action action)
    {
        try
        {
            action();
            Debug.Log(call + ": done");
        }
        catch (TolvaException e) { Debug.Log(call + ": " + e.Message); }
        catch (ArgumentException e) { Debug.Log(call + ": argument " + e.Message); }
    }

    void Update()
    {
        if (++m_Frames != 2)
            return;
        Cubemap cube = new Cubemap(8, 4, true);
        cube.name = "Sky Cube";
        Debug.Log("cube mips " + cube.mipmapCount + " format " + cube.format);
        cube.SetPixels(Solid(64, new Color(1f, 0f, 0f, 1f)), CubemapFace.PositiveX);
        cube.SetPixels(Solid(16, new Color(0f, 1f, 0f, 1f)), CubemapFace.NegativeY, 1);
        cube.SetPixel(CubemapFace.PositiveZ, 2, 3, new Color(0f, 0f, 1f, 1f));
        Color[] positiveX = cube.GetPixels(CubemapFace.PositiveX);
        Color[] negativeYMip1 = cube.GetPixels(CubemapFace.NegativeY, 1);
        Debug.Log("+X " + positiveX.Length + " " + Floats(positiveX[10]) + ", -Y mip 1 " + negativeYMip1.Length + " " + Floats(negativeYMip1[3])
                  + ", +Z mip 3 " + cube.GetPixels(CubemapFace.PositiveZ, 3).Length);
        Debug.Log("+Z (2, 3) " + Floats(cube.GetPixel(CubemapFace.PositiveZ, 2, 3)) + ", -X (2, 3) untouched " + Floats(cube.GetPixel(CubemapFace.NegativeX, 2, 3)).Equals(Floats(cube.GetPixels(CubemapFace.NegativeX)[3 * 8 + 2])));
        cube.SetPixels(Solid(10, new Color(1f, 1f, 1f, 1f)), CubemapFace.PositiveY);
        Debug.Log("+Y after a short array " + Floats(cube.GetPixel(CubemapFace.PositiveY, 0, 0)).Equals(Floats(cube.GetPixel(CubemapFace.NegativeZ, 0, 0))));
        Try("face 6", () => cube.GetPixels((CubemapFace)6));
        cube.Apply(false, true);
        Try("GetPixel", () => cube.GetPixel(CubemapFace.PositiveX, 0, 0));
        Try("SetPixel", () => cube.SetPixel(CubemapFace.PositiveX, 0, 0, new Color(0f, 0f, 0f, 1f)));
        Try("GetPixels", () => cube.GetPixels(CubemapFace.PositiveX));
        Try("SetPixels", () => cube.SetPixels(Solid(64, new Color(0f, 0f, 0f, 1f)), CubemapFace.PositiveX));
        Try("Apply", () => cube.Apply());
        Debug.Log("unreadable cube mips " + cube.mipmapCount + " format " + cube.format);
        Try("format 1000", () => new Cubemap(8, 1000, false));
        Application.Quit();
    }
}
