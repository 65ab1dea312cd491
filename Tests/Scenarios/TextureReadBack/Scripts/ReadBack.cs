using System;
using System.IO;
using System.IO.Compression;
using TolvaEngine;

// Reads a camera's cleared frame back into a texture, through the texture's pixels and through
// its PNG encoding (decoded here, apart from the engine); sets and reads the sampling settings
// every texture has.
public class ReadBack : MonoBehaviour
{
    public Camera eye;
    int m_Frames;

    static int ReadInt(byte[] data, int at)
    {
        return (data[at] << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3];
    }

    static int Paeth(int a, int b, int c)
    {
        int p = a + b - c, pa = Math.Abs(p - a), pb = Math.Abs(p - b), pc = Math.Abs(p - c);
        return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    }

    // The bytes of pixel (x, y), y from the top, of an 8-bit RGB or RGBA PNG file.
    static string PngPixel(byte[] png, int x, int y)
    {
        int width = ReadInt(png, 16), height = ReadInt(png, 20), colorType = png[25];
        int channels = colorType == 6 ? 4 : 3;
        MemoryStream compressed = new MemoryStream();
        for (int at = 8; at < png.Length;)
        {
            int length = ReadInt(png, at);
            string type = System.Text.Encoding.ASCII.GetString(png, at + 4, 4);
            if (type == "IDAT")
                compressed.Write(png, at + 8, length);
            at += 12 + length;
        }
        byte[] zlib = compressed.ToArray();
        MemoryStream raw = new MemoryStream();
        using (DeflateStream inflate = new DeflateStream(new MemoryStream(zlib, 2, zlib.Length - 2), CompressionMode.Decompress))
            inflate.CopyTo(raw);
        byte[] rows = raw.ToArray();
        int stride = width * channels;
        byte[] previous = new byte[stride], current = new byte[stride];
        for (int row = 0; row <= y; ++row)
        {
            int filter = rows[row * (stride + 1)];
            for (int i = 0; i < stride; ++i)
            {
                int left = i >= channels ? current[i - channels] : 0;
                int up = previous[i], upLeft = i >= channels ? previous[i - channels] : 0;
                int value = rows[row * (stride + 1) + 1 + i];
                int predictor = filter == 1 ? left : filter == 2 ? up : filter == 3 ? (left + up) / 2 : filter == 4 ? Paeth(left, up, upLeft) : 0;
                current[i] = (byte)(value + predictor);
            }
            byte[] swap = previous;
            previous = current;
            current = swap;
        }
        string text = width + "x" + height;
        for (int c = 0; c < channels; ++c)
            text += " " + previous[x * channels + c];
        return text;
    }

    void Update()
    {
        if (++m_Frames != 2)
            return;
        RenderTexture target = new RenderTexture(16, 16, 16);
        eye.targetTexture = target;
        eye.Render();

        Texture2D frame = new Texture2D(16, 16, 5, true);
        frame.name = "Frame";
        Debug.Log("frame " + frame.width + "x" + frame.height + " format " + frame.format + " mips " + frame.mipmapCount
                  + " texel " + frame.texelSize.x + " " + frame.texelSize.y);
        RenderTexture.active = target;
        frame.ReadPixels(new Rect(0, 0, 16, 16), 0, 0);
        frame.Apply();
        RenderTexture.active = null;
        Color32 pixel = frame.GetPixels32()[5 * 16 + 3];
        Debug.Log("read pixel " + pixel.r + " " + pixel.g + " " + pixel.b + " " + pixel.a);
        Debug.Log("png pixel " + PngPixel(frame.EncodeToPNG(), 3, 10));
        Debug.Log("on the device " + (frame.GetNativeTexturePtr() != IntPtr.Zero) + " same id " + (frame.GetNativeTexturePtr() == frame.GetNativeTextureID()));

        Debug.Log("defaults " + frame.filterMode + " " + frame.wrapMode + " aniso " + frame.anisoLevel + " bias " + frame.mipMapBias);
        frame.filterMode = FilterMode.Point;
        frame.wrapMode = TextureWrapMode.Clamp;
        frame.anisoLevel = 4;
        frame.mipMapBias = -0.5f;
        Debug.Log("set " + frame.filterMode + " " + frame.wrapMode + " aniso " + frame.anisoLevel + " bias " + frame.mipMapBias);

        Texture.masterTextureLimit = 1;
        Texture.anisotropicFiltering = AnisotropicFiltering.ForceEnable;
        Debug.Log("global limit " + Texture.masterTextureLimit + " " + Texture.anisotropicFiltering);
        Texture.masterTextureLimit = 0;
        Texture.anisotropicFiltering = AnisotropicFiltering.Enable;

        Texture wide = new Cubemap(8, 4, false);
        Debug.Log("cube as a texture " + wide.width + "x" + wide.height);
        Texture2D linear = new Texture2D(8, 4, 5, false, true);
        Debug.Log("linear " + linear.width + "x" + linear.height + " format " + linear.format + " mips " + linear.mipmapCount);

        try { new Texture2D(8, 8, 1000, false); }
        catch (TolvaException e) { Debug.Log("format 1000: " + e.Message); }
        try { new Texture2D(-8, 8); }
        catch (TolvaException e) { Debug.Log("width -8: " + e.Message); }

        frame.Apply(false, true);
        try { frame.ReadPixels(new Rect(0, 0, 16, 16), 0, 0); }
        catch (TolvaException e) { Debug.Log("unreadable: " + e.Message); }
        try { frame.EncodeToPNG(); }
        catch (TolvaException e) { Debug.Log("unreadable png: " + e.Message); }
        DestroyImmediate(frame);
        try { frame.ReadPixels(new Rect(0, 0, 16, 16), 0, 0); }
        catch (NullReferenceException) { Debug.Log("destroyed: null reference"); }
        Application.Quit();
    }
}
