using System;
using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A 2D texture: its pixels are read and written on the CPU and sent to the graphics device
    // by Apply.
    public sealed class Texture2D : Texture
    {
        // An RGBA32 texture with mip maps.
        public Texture2D(int width, int height) : this(width, height, 4, true, false) {}

        public Texture2D(int width, int height, int format, bool mipmap) : this(width, height, format, mipmap, false) {}

        // A linear texture is sampled without the sRGB to linear conversion.
        public Texture2D(int width, int height, int format, bool mipmap, bool linear)
        {
            Internal_Create(this, width, height, format, mipmap, linear, IntPtr.Zero);
        }

        Texture2D(int width, int height, int format, bool mipmap, bool linear, IntPtr nativeTexture)
        {
            Internal_Create(this, width, height, format, mipmap, linear, nativeTexture);
        }

        // A texture drawn from a texture object the graphics device already has (a GL texture
        // name here), such as another texture's GetNativeTexturePtr.
        public static Texture2D CreateExternalTexture(int width, int height, int format, bool mipmap, bool linear, IntPtr nativeTexture)
        {
            return new Texture2D(width, height, format, mipmap, linear, nativeTexture);
        }

        // Throws TolvaException "Failed to create texture because of invalid parameters.".
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Create(Texture2D self, int width, int height, int format, bool mipmap, bool linear, IntPtr nativeTexture);

        // The engine's own 4x4 opaque white and transparent black textures.
        public static extern Texture2D whiteTexture { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern Texture2D blackTexture { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int mipmapCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The texture format number of the pixels (RGBA32 is 4, ARGB32 5, RGB24 3).
        public extern int format { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Opaque white when the texture has no readable pixels.
        public Color GetPixel(int x, int y)
        {
            Color color = new Color { r = 1, g = 1, b = 1, a = 1 };
            GetPixelInternal(x, y, out color);
            return color;
        }

        // A bilinear sample at texture coordinates u, v; opaque white without readable pixels.
        public Color GetPixelBilinear(float u, float v)
        {
            Color color = new Color { r = 1, g = 1, b = 1, a = 1 };
            GetPixelBilinearInternal(u, v, out color);
            return color;
        }

        public void SetPixel(int x, int y, Color color)
        {
            SetPixelInternal(x, y, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void GetPixelInternal(int x, int y, out Color color);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void GetPixelBilinearInternal(float u, float v, out Color color);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetPixelInternal(int x, int y, ref Color color);

        // A whole mip level, row by row from the bottom; null when the texture has no readable
        // pixels.
        public Color32[] GetPixels32() { return GetPixels32(0); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color32[] GetPixels32(int miplevel);

        // Writes nothing unless the array holds exactly the mip level's pixels.
        public void SetPixels32(Color32[] colors) { SetPixels32(colors, 0); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetPixels32(Color32[] colors, int miplevel);

        public void Apply() { Apply(true, false); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Apply(bool updateMipmaps, bool makeNoLongerReadable);

        // False when the data is not a PNG or JPEG file that decodes; the texture then shows a
        // question mark.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool LoadImage(byte[] data);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern byte[] EncodeToPNG();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern byte[] EncodeToJPG(int quality);

        public byte[] EncodeToJPG() { return EncodeToJPG(75); }

        // Copies source, a rectangle of the active render target in pixels from its bottom left,
        // into the texture with its bottom left at destX, destY; Apply sends the result to the
        // graphics device.
        public void ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps)
        {
            INTERNAL_CALL_ReadPixels(this, ref source, destX, destY, recalculateMipMaps);
        }

        public void ReadPixels(Rect source, int destX, int destY) { ReadPixels(source, destX, destY, true); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ReadPixels(Texture2D self, ref Rect source, int destX, int destY, bool recalculateMipMaps);
    }
}
