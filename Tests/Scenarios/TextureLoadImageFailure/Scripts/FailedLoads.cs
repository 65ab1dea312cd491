using System;
using System.Collections;
using System.IO;
using TolvaEngine;

// Three boards show textures into which LoadImage was given data it cannot decode: bytes that
// only start like a PNG, a JPEG cut short inside its image data, and the same cut JPEG whose
// header claims 9228x8200 pixels. Each board then reads back as the 8x8 question mark.
public class FailedLoads : MonoBehaviour
{
    public MeshRenderer[] boards;

    static Texture2D Filled(int size, Color color)
    {
        Texture2D texture = new Texture2D(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                texture.SetPixel(x, y, color);
        texture.Apply();
        return texture;
    }

    static int FindMarker(byte[] bytes, byte marker)
    {
        for (int i = 0; i + 1 < bytes.Length; ++i)
            if (bytes[i] == 0xFF && bytes[i + 1] == marker)
                return i;
        return -1;
    }

    static byte[] Prefix(byte[] bytes, int count)
    {
        byte[] prefix = new byte[count];
        Array.Copy(bytes, prefix, count);
        return prefix;
    }

    void Load(int board, string what, byte[] bytes)
    {
        Texture2D texture = Filled(4, new Color { r = 0, g = 1, b = 0, a = 1 });
        boards[board].sharedMaterial.mainTexture = texture;
        Debug.Log(what + " " + texture.LoadImage(bytes) + " " + texture.width + "x" + texture.height);
    }

    // Each texel of a board read at its centre, where the bilinear filter leaves it nearer its own
    // colour than its neighbours': X red, . white, ? anything else; top row first.
    static void LogBoard(string what, Texture2D frame, int left)
    {
        for (int row = 7; row >= 0; --row)
        {
            string texels = "";
            for (int column = 0; column < 8; ++column)
            {
                Color c = frame.GetPixel(left + 9 * column + 4, 88 + 9 * row);
                if (c.r > 0.9f && c.g > 0.5f && c.b > 0.5f)
                    texels += ".";
                else if (c.r > 0.9f && c.g < 0.5f && c.b < 0.5f)
                    texels += "X";
                else
                    texels += "?";
            }
            Debug.Log(what + " " + texels);
        }
    }

    IEnumerator Start()
    {
        Texture2D source = Filled(64, new Color { r = 0.5f, g = 0.25f, b = 0.75f, a = 1 });
        byte[] jpeg = source.EncodeToJPG();
        int imageData = FindMarker(jpeg, 0xDA);
        Debug.Log("whole JPEG " + new Texture2D(2, 2).LoadImage(jpeg));

        Load(0, "not a PNG", new byte[] { 0x89, 0x50, 0x4E, 0x47, 1, 2, 3, 4, 5, 6, 7, 8 });
        byte[] cut = Prefix(jpeg, imageData + 40);
        Load(1, "cut JPEG", cut);
        byte[] oversized = Prefix(cut, cut.Length);
        int frame = FindMarker(oversized, 0xC0);
        oversized[frame + 5] = 8200 >> 8;
        oversized[frame + 6] = 8200 & 0xFF;
        oversized[frame + 7] = 9228 >> 8;
        oversized[frame + 8] = 9228 & 0xFF;
        Load(2, "oversized JPEG", oversized);

        yield return null;
        string path = Path.Combine(Application.persistentDataPath, "boards.png");
        Application.CaptureScreenshot(path);
        yield return null;
        yield return null;
        Texture2D shot = new Texture2D(2, 2);
        Debug.Log("captured " + shot.LoadImage(File.ReadAllBytes(path)) + " " + shot.width + "x" + shot.height);
        LogBoard("not a PNG", shot, 28);
        LogBoard("cut JPEG", shot, 124);
        LogBoard("oversized JPEG", shot, 220);
        Application.Quit();
    }
}
