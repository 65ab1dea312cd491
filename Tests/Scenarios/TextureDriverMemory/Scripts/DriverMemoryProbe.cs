using TolvaEngine;

// Makes three textures of 1 x 1, 64 x 64 and 128 x 128 RGBA32 texels without mip maps, uploads each
// and lets go of its pixels, so that what each still costs is the object itself and the memory the
// graphics device holds for it: the differences between their runtime sizes are their texels'
// bytes on the device.
public class DriverMemoryProbe : MonoBehaviour
{
    static int UploadedSize(int side)
    {
        var texture = new Texture2D(side, side, 4, false);   // RGBA32
        texture.Apply(false, true);
        return Profiler.GetRuntimeMemorySize(texture);
    }

    void Start()
    {
        int one = UploadedSize(1), small = UploadedSize(64), large = UploadedSize(128);
        Debug.Log("DriverMemoryProbe: 64 x 64 over 1 x 1: " + (small - one) + " bytes");
        Debug.Log("DriverMemoryProbe: 128 x 128 over 64 x 64: " + (large - small) + " bytes");
        Application.Quit();
    }
}
