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

        // Every pixel call below but GetRawTextureData, LoadImage, Resize with a format, Compress
        // and PackTextures throws TolvaException for a texture that is not readable.

        // Opaque white when the texture has no readable pixels.
        public Color GetPixel(int x, int y)
        {
            Color color = new Color { r = 1, g = 1, b = 1, a = 1 };
            INTERNAL_CALL_GetPixel(this, x, y, out color);
            return color;
        }

        // A bilinear sample at texture coordinates u, v; opaque white without readable pixels.
        public Color GetPixelBilinear(float u, float v)
        {
            Color color = new Color { r = 1, g = 1, b = 1, a = 1 };
            INTERNAL_CALL_GetPixelBilinear(this, u, v, out color);
            return color;
        }

        public void SetPixel(int x, int y, Color color)
        {
            INTERNAL_CALL_SetPixel(this, x, y, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetPixel(Texture2D self, int x, int y, out Color color);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetPixelBilinear(Texture2D self, float u, float v, out Color color);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetPixel(Texture2D self, int x, int y, ref Color color);

        // The pixels of a block, row by row from its bottom left; a whole mip level without one.
        // Null for a block whose area does not fit 31 bits.
        public Color[] GetPixels() { return GetPixels(0); }
        public Color[] GetPixels(int miplevel)
        {
            return GetPixels(0, 0, Math.Max(width >> miplevel, 1), Math.Max(height >> miplevel, 1), miplevel);
        }
        public Color[] GetPixels(int x, int y, int blockWidth, int blockHeight) { return GetPixels(x, y, blockWidth, blockHeight, 0); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color[] GetPixels(int x, int y, int blockWidth, int blockHeight, int miplevel);

        // Writes a block (a whole mip level without one) from colors, row by row; the array must
        // hold at least the block's pixels.
        public void SetPixels(Color[] colors) { SetPixels(colors, 0); }
        public void SetPixels(Color[] colors, int miplevel)
        {
            SetPixels(0, 0, Math.Max(width >> miplevel, 1), Math.Max(height >> miplevel, 1), colors, miplevel);
        }
        public void SetPixels(int x, int y, int blockWidth, int blockHeight, Color[] colors) { SetPixels(x, y, blockWidth, blockHeight, colors, 0); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetPixels(int x, int y, int blockWidth, int blockHeight, Color[] colors, int miplevel);

        // A whole mip level, row by row from the bottom; null when the texture has no readable
        // pixels or the level does not exist (logged).
        public Color32[] GetPixels32() { return GetPixels32(0); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color32[] GetPixels32(int miplevel);

        // Writes nothing unless the array holds exactly the mip level's pixels; a level that does
        // not exist is logged.
        public void SetPixels32(Color32[] colors) { SetPixels32(colors, 0); }
        public void SetPixels32(Color32[] colors, int miplevel) { SetAllPixels32(colors, miplevel); }
        // Writes a block inside the mip level; an array smaller than the block is logged and
        // writes nothing.
        public void SetPixels32(int x, int y, int blockWidth, int blockHeight, Color32[] colors) { SetBlockOfPixels32(x, y, blockWidth, blockHeight, colors, 0); }
        public void SetPixels32(int x, int y, int blockWidth, int blockHeight, Color32[] colors, int miplevel)
        {
            SetBlockOfPixels32(x, y, blockWidth, blockHeight, colors, miplevel);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetAllPixels32(Color32[] colors, int miplevel);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetBlockOfPixels32(int x, int y, int blockWidth, int blockHeight, Color32[] colors, int miplevel);

        // Replaces the pixels with bytes laid out as the texture stores them (every mip level, in
        // its format); throws TolvaException when fewer bytes than the texture's are given.
        public void LoadRawTextureData(byte[] data) { LoadRawTextureData_ImplArray(data); }
        public void LoadRawTextureData(IntPtr data, int size) { LoadRawTextureData_ImplPointer(data, size); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void LoadRawTextureData_ImplArray(byte[] data);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void LoadRawTextureData_ImplPointer(IntPtr data, int size);

        // A copy of the stored bytes (every mip level, in the texture's format); empty without.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern byte[] GetRawTextureData();

        public void Apply() { Apply(true, false); }
        public void Apply(bool updateMipmaps) { Apply(updateMipmaps, false); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Apply(bool updateMipmaps, bool makeNoLongerReadable);

        // A new empty texture of the size (format and mip maps as before, or given); false when
        // the size or format is refused (logged).
        public bool Resize(int width, int height) { return Internal_ResizeWH(width, height); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool Resize(int width, int height, int format, bool hasMipMap);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool Internal_ResizeWH(int width, int height);

        // Compresses the pixels to DXT1 (opaque formats) or DXT5 when the device takes DXT.
        public void Compress(bool highQuality) { INTERNAL_CALL_Compress(this, highQuality); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Compress(Texture2D self, bool highQuality);

        // Packs the textures into this one, at most maximumAtlasSize on a side, padding pixels
        // apart, and uploads it; each texture's place as a rectangle in texture coordinates.
        // Unreadable textures are logged and left out ((0, 0, 0, 0)); null when packing fails.
        public Rect[] PackTextures(Texture2D[] textures, int padding) { return PackTextures(textures, padding, 2048, false); }
        public Rect[] PackTextures(Texture2D[] textures, int padding, int maximumAtlasSize) { return PackTextures(textures, padding, maximumAtlasSize, false); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Rect[] PackTextures(Texture2D[] textures, int padding, int maximumAtlasSize, bool makeNoLongerReadable);

        // Points the texture at another device texture (a GL texture name here), as
        // CreateExternalTexture does; the caller keeps that texture alive.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void UpdateExternalTexture(IntPtr nativeTex);

        // False when the data is not a PNG or JPEG file that decodes; the texture then shows a
        // question mark. A DXT texture is compressed again; markNonReadable drops the pixels
        // from memory once uploaded.
        public bool LoadImage(byte[] data) { return LoadImage(data, false); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool LoadImage(byte[] data, bool markNonReadable);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern byte[] EncodeToPNG();

        // Quality is clamped to 0 .. 100.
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
