using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // The faces of a cube map, in the order the graphics device keeps them.
    public enum CubemapFace
    {
        Unknown = -1,
        PositiveX = 0,
        NegativeX = 1,
        PositiveY = 2,
        NegativeY = 3,
        PositiveZ = 4,
        NegativeZ = 5,
    }

    // A cube texture of six square faces; its pixels are read and written on the CPU and sent
    // to the graphics device by Apply.
    public sealed class Cubemap : Texture
    {
        public Cubemap(int size, int format, bool mipmap)
        {
            Internal_Create(this, size, format, mipmap);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Create(Cubemap self, int size, int format, bool mipmap);

        public extern int mipmapCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The texture format number of the pixels.
        public extern int format { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The pixel calls and Apply throw TolvaException for a cube that is not readable, and
        // ArgumentException "Invalid cubemap face" for a face outside the six.

        // Opaque white when the cube has no readable pixels.
        public Color GetPixel(CubemapFace face, int x, int y)
        {
            Color color = new Color { r = 1, g = 1, b = 1, a = 1 };
            INTERNAL_CALL_GetPixel(this, (int)face, x, y, out color);
            return color;
        }

        public void SetPixel(CubemapFace face, int x, int y, Color color)
        {
            INTERNAL_CALL_SetPixel(this, (int)face, x, y, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetPixel(Cubemap self, int face, int x, int y, out Color color);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetPixel(Cubemap self, int face, int x, int y, ref Color color);

        // A whole face at the mip level (its side halved per level, at least 1), row by row.
        public Color[] GetPixels(CubemapFace face) { return GetPixels(face, 0); }
        public Color[] GetPixels(CubemapFace face, int miplevel) { return GetPixels((int)face, miplevel); }
        // Writes a whole face; the array must hold all its pixels.
        public void SetPixels(Color[] colors, CubemapFace face) { SetPixels(colors, face, 0); }
        public void SetPixels(Color[] colors, CubemapFace face, int miplevel) { SetPixels(colors, (int)face, miplevel); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Color[] GetPixels(int face, int miplevel);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetPixels(Color[] colors, int face, int miplevel);

        public void Apply() { Apply(true, false); }
        public void Apply(bool updateMipmaps) { Apply(updateMipmaps, false); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Apply(bool updateMipmaps, bool makeNoLongerReadable);

        // Blends the texels of every mip level across the seams between faces, this many texels
        // deep; the device sees the change after Apply(false, ...).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SmoothEdges(int smoothRegionWidthInPixels);

        public void SmoothEdges() { SmoothEdges(1); }
    }
}
