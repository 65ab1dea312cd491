using System;
using System.Runtime.InteropServices;
using TolvaEngine;

// Runs a texture's pixel calls with bad and good arguments and logs what each gives back: the
// readable check, size and mip-level errors, raw data, resizing, JPEG quality, atlas packing,
// compression and external device textures.
public class PixelCalls : MonoBehaviour
{
    int m_Frames;

    static string Bytes(Color32 c) { return c.r + " " + c.g + " " + c.b + " " + c.a; }
    static string Floats(Color c) { return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00") + " " + c.a.ToString("0.00"); }
    static string Rects(Rect r) { return "(" + r.x + ", " + r.y + ", " + r.width + ", " + r.height + ")"; }

    static Texture2D Filled(int size, int format, Color32 colour)
    {
        Texture2D texture = new Texture2D(size, size, format, false);
        Color32[] pixels = new Color32[size * size];
        for (int i = 0; i < pixels.Length; ++i)
            pixels[i] = colour;
        texture.SetPixels32(pixels);
        texture.Apply();
        return texture;
    }

    static void Try(string call, Action action)
    {
        try
        {
            action();
            Debug.Log(call + ": done");
        }
        catch (TolvaException e)
        {
            Debug.Log(call + ": " + e.Message);
        }
    }

    // The first value of the first quantization table of a JPEG file (8 or 16 bits).
    static int FirstQuantizer(byte[] jpg)
    {
        for (int at = 2; at + 4 < jpg.Length; )
        {
            int length = (jpg[at + 2] << 8) | jpg[at + 3];
            if (jpg[at + 1] == 0xDB)
                return (jpg[at + 4] >> 4) == 0 ? jpg[at + 5] : (jpg[at + 5] << 8) | jpg[at + 6];
            at += 2 + length;
        }
        return -1;
    }

    static bool Same(byte[] a, byte[] b)
    {
        if (a.Length != b.Length)
            return false;
        for (int i = 0; i < a.Length; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

    void Readable()
    {
        Texture2D locked = Filled(4, 4, new Color32(10, 20, 30, 255));
        locked.name = "Locked";
        locked.Apply(false, true);
        Try("GetPixel", () => locked.GetPixel(0, 0));
        Try("SetPixel", () => locked.SetPixel(0, 0, Color.red));
        Try("GetPixelBilinear", () => locked.GetPixelBilinear(0.5f, 0.5f));
        Try("GetPixels", () => locked.GetPixels());
        Try("SetPixels", () => locked.SetPixels(new Color[16]));
        Try("GetPixels32", () => locked.GetPixels32());
        Try("SetPixels32", () => locked.SetPixels32(new Color32[16]));
        Try("SetPixels32 block", () => locked.SetPixels32(0, 0, 2, 2, new Color32[4]));
        Try("LoadRawTextureData", () => locked.LoadRawTextureData(new byte[64]));
        Try("Apply", () => locked.Apply());
        Try("Resize", () => locked.Resize(2, 2));
        Try("EncodeToJPG", () => locked.EncodeToJPG());
        Debug.Log("raw data of the unreadable " + locked.GetRawTextureData().Length + " bytes");
        locked.Compress(false);
        Debug.Log("unreadable still format " + locked.format);
    }

    void Sizes()
    {
        Texture2D texture = new Texture2D(8, 8, 4, true);
        Debug.Log("mips " + texture.mipmapCount);
        Color32[] grey = new Color32[64];
        for (int i = 0; i < grey.Length; ++i)
            grey[i] = new Color32(50, 50, 50, 255);
        texture.SetPixels32(grey);
        Color32[] red = new Color32[99];
        for (int i = 0; i < red.Length; ++i)
            red[i] = new Color32(255, 0, 0, 255);
        texture.SetPixels32(0, 0, 10, 10, red);
        texture.SetPixels32(0, 0, -2, 3, red);
        texture.SetPixels32(0, 0, 65536, 65536, red);
        texture.SetPixels32(grey, 4);
        texture.SetPixels32(grey, -1);
        Debug.Log("after refused writes " + Bytes(texture.GetPixels32()[0]));
        Debug.Log("mip 4 pixels null " + (texture.GetPixels32(4) == null));
        texture.SetPixels32(2, 2, 2, 2, red);
        Color32[] level = texture.GetPixels32();
        Debug.Log("block (2, 2) " + Bytes(level[2 * 8 + 2]) + ", (3, 3) " + Bytes(level[3 * 8 + 3]) + ", (1, 1) " + Bytes(level[8 + 1]) + ", (4, 2) " + Bytes(level[2 * 8 + 4]));
        Color32[] mip1 = new Color32[16];
        for (int i = 0; i < mip1.Length; ++i)
            mip1[i] = new Color32(0, 0, 255, 255);
        texture.SetPixels32(mip1, 1);
        Debug.Log("mip 1 " + Bytes(texture.GetPixels32(1)[5]) + ", of " + texture.GetPixels32(1).Length);
        Color[] block = { new Color(0f, 1f, 0f, 1f), new Color(0f, 0f, 1f, 1f), new Color(1f, 1f, 0f, 1f), new Color(1f, 0f, 1f, 1f) };
        texture.SetPixels(6, 6, 2, 2, block);
        Color[] back = texture.GetPixels(6, 6, 2, 2);
        Debug.Log("colour block " + back.Length + ": " + Floats(back[0]) + " / " + Floats(back[3]));
        Debug.Log("whole level " + texture.GetPixels().Length + ", mip 2 " + texture.GetPixels(2).Length);
        Debug.Log("overflowing block null " + (texture.GetPixels(0, 0, 65536, 65536) == null) + ", negative null " + (texture.GetPixels(0, 0, -2, -2) == null));
    }

    void RawData()
    {
        Texture2D texture = new Texture2D(2, 2, 4, false);
        byte[] bytes = new byte[16];
        for (int i = 0; i < bytes.Length; ++i)
            bytes[i] = (byte)(i + 1);
        Try("raw 15 bytes", () => texture.LoadRawTextureData(new byte[15]));
        texture.LoadRawTextureData(bytes);
        Color32[] pixels = texture.GetPixels32();
        Debug.Log("raw pixels " + Bytes(pixels[0]) + " / " + Bytes(pixels[3]));
        byte[] raw = texture.GetRawTextureData();
        Debug.Log("raw back " + raw.Length + " bytes, [5] " + raw[5]);
        IntPtr memory = Marshal.AllocHGlobal(16);
        byte[] reversed = new byte[16];
        for (int i = 0; i < reversed.Length; ++i)
            reversed[i] = (byte)(16 - i);
        Marshal.Copy(reversed, 0, memory, 16);
        texture.LoadRawTextureData(memory, 16);
        Debug.Log("pointer pixels " + Bytes(texture.GetPixels32()[0]));
        Try("pointer 8 bytes", () => texture.LoadRawTextureData(memory, 8));
        Marshal.FreeHGlobal(memory);

        Debug.Log("resize 4x2 " + texture.Resize(4, 2) + " " + texture.width + "x" + texture.height + " format " + texture.format + " mips " + texture.mipmapCount);
        Debug.Log("resize 8x8 RGB24 " + texture.Resize(8, 8, 3, true) + " " + texture.width + "x" + texture.height + " format " + texture.format + " mips " + texture.mipmapCount);
        Debug.Log("resize DXT5 " + texture.Resize(4, 4, 12, false) + " " + texture.width + "x" + texture.height);
    }

    void Jpegs()
    {
        Texture2D texture = Filled(8, 4, new Color32(200, 100, 50, 255));
        byte[] q100 = texture.EncodeToJPG(100), q250 = texture.EncodeToJPG(250);
        byte[] q0 = texture.EncodeToJPG(0), qNegative = texture.EncodeToJPG(-5);
        Debug.Log("jpg 250 quantizer " + FirstQuantizer(q250) + ", as 100 " + Same(q250, q100));
        Debug.Log("jpg -5 quantizer " + FirstQuantizer(qNegative) + ", as 0 " + Same(qNegative, q0));
        Debug.Log("jpg 75 quantizer " + FirstQuantizer(texture.EncodeToJPG()));
    }

    void Atlas()
    {
        Texture2D red = Filled(8, 4, new Color32(255, 0, 0, 255));
        Texture2D locked = Filled(8, 4, new Color32(0, 255, 0, 255));
        locked.Apply(false, true);
        Texture2D blue = Filled(8, 4, new Color32(0, 0, 255, 255));
        Texture2D atlas = new Texture2D(1, 1);
        Rect[] rects = atlas.PackTextures(new Texture2D[] { red, locked, blue }, 0, 64);
        Debug.Log("atlas " + atlas.width + "x" + atlas.height + ": " + Rects(rects[0]) + " " + Rects(rects[1]) + " " + Rects(rects[2]));
        Color32[] pixels = atlas.GetPixels32();
        Debug.Log("atlas pixels (4, 4) " + Bytes(pixels[4 * atlas.width + 4]) + ", (12, 4) " + Bytes(pixels[4 * atlas.width + 12]));
    }

    void Compression()
    {
        Texture2D opaque = Filled(8, 3, new Color32(255, 0, 0, 255));
        opaque.Compress(false);
        Texture2D clear = Filled(8, 4, new Color32(0, 0, 255, 255));
        clear.Compress(true);
        Debug.Log("compressed RGB24 format " + opaque.format + " pixel " + Bytes(opaque.GetPixels32()[9]) + ", RGBA32 format " + clear.format + " pixel " + Bytes(clear.GetPixels32()[9]));
    }

    void External()
    {
        Texture2D first = Filled(4, 4, new Color32(1, 2, 3, 4));
        Texture2D second = Filled(4, 4, new Color32(5, 6, 7, 8));
        IntPtr firstName = first.GetNativeTexturePtr(), secondName = second.GetNativeTexturePtr();
        Texture2D external = Texture2D.CreateExternalTexture(4, 4, 4, false, false, firstName);
        Debug.Log("external on the first " + (external.GetNativeTexturePtr() == firstName) + ", names differ " + (firstName != secondName));
        external.UpdateExternalTexture(secondName);
        Debug.Log("external moved to the second " + (external.GetNativeTexturePtr() == secondName));
        Texture2D own = Filled(4, 4, new Color32(9, 9, 9, 9));
        own.UpdateExternalTexture(firstName);
        Debug.Log("own texture on the first " + (own.GetNativeTexturePtr() == firstName));
        DestroyImmediate(own);
        DestroyImmediate(external);
        Debug.Log("first still on the device " + (first.GetNativeTexturePtr() == firstName));
    }

    void Update()
    {
        if (++m_Frames != 2)
            return;
        Readable();
        Sizes();
        RawData();
        Jpegs();
        Atlas();
        Compression();
        External();
        Application.Quit();
    }
}
