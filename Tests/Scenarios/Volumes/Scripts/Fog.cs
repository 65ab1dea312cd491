using TolvaEngine;

// Reads the volume texture the scene stores, makes and edits one of its own, and asks for a
// sparse texture the device cannot make.
public class Fog : MonoBehaviour
{
    public Texture3D volume;

    static string Text(Color32 c)
    {
        return "(" + c.r + ", " + c.g + ", " + c.b + ", " + c.a + ")";
    }

    void Start()
    {
        Debug.Log("volume " + volume.name + " " + volume.width + "x" + volume.height + "x" + volume.depth + " mips " + volume.mipmapCount
                  + " " + Text(volume.GetPixels32(0)[7]) + " mip 1 " + Text(volume.GetPixels32(1)[0]));

        // Texels alternate black and red along x, so each texel of mip 1 averages four of each.
        Texture3D made = new Texture3D(4, 4, 4, 4, true);
        Color32[] texels = new Color32[64];
        for (int i = 0; i < texels.Length; ++i)
            texels[i] = i % 2 == 0 ? new Color32 { a = 255 } : new Color32 { r = 200, b = 100, a = 255 };
        made.SetPixels32(texels);
        Color32[] back = made.GetPixels32();
        Debug.Log("made " + made.mipmapCount + " mips, texel 5 " + Text(back[5]) + " of " + back.Length);
        made.Apply(true);
        Color32[] mip1 = made.GetPixels32(1);
        Debug.Log("mip 1 " + Text(mip1[0]) + " " + Text(mip1[7]) + " of " + mip1.Length + ", mip 2 " + made.GetPixels32(2).Length);
        made.SetPixels32(new Color32[63]);
        Debug.Log("short array kept " + Text(made.GetPixels32()[5]));
        Debug.Log("mip 3 " + (made.GetPixels32(3) == null ? "null" : "read"));

        Color[] floats = made.GetPixels(0);
        floats[0] = new Color { r = 0.5f, g = 0.25f, b = 1, a = 1 };
        made.SetPixels(floats);
        Debug.Log("float texel 0 " + Text(made.GetPixels32()[0]));

        try
        {
            new Texture3D(6, 4, 4, 4, false);
        }
        catch (TolvaException e)
        {
            Debug.Log("six wide: " + e.Message);
        }

        Debug.Log("sparse supported " + SystemInfo.supportsSparseTextures);
        try
        {
            new SparseTexture(256, 256, 4, -1);
        }
        catch (TolvaException e)
        {
            Debug.Log("sparse: " + e.Message);
        }
    }

    void Update()
    {
        Application.Quit();
    }
}
