using TolvaEngine;

namespace TolvaBenchmarks
{
    // A script's texture fill: a side x side RGBA32 texture without mips, and its pixels.
    public static class TexturePixelsProbe
    {
        static Texture2D s_Texture;
        static Color32[] s_Colors;

        public static void Prepare(int side)
        {
            s_Texture = new Texture2D(side, side, 4, false);
            s_Colors = new Color32[side * side];
            for (int i = 0; i < s_Colors.Length; ++i)
                s_Colors[i] = new Color32((byte)i, (byte)(i >> 8), (byte)(i >> 16), 255);
        }

        // count fills of the whole texture, each sent to the device.
        public static void SetAndApply(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                s_Texture.SetPixels32(s_Colors);
                s_Texture.Apply(false);
            }
        }
    }
}
