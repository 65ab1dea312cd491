using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // The faces of a cube map, in the order the graphics device keeps them.
    public enum CubemapFace
    {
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


        // Opaque white when the cube has no readable pixels.
        public Color GetPixel(CubemapFace face, int x, int y)
        {
            Color color = new Color { r = 1, g = 1, b = 1, a = 1 };
            GetPixelInternal((int)face, x, y, out color);
            return color;
        }

        public void SetPixel(CubemapFace face, int x, int y, Color color)
        {
            SetPixelInternal((int)face, x, y, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void GetPixelInternal(int face, int x, int y, out Color color);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetPixelInternal(int face, int x, int y, ref Color color);

        public void Apply() { Apply(true, false); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Apply(bool updateMipmaps, bool makeNoLongerReadable);

        // Blends the texels of every mip level across the seams between faces, this many texels
        // deep; the device sees the change after Apply(false, ...).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SmoothEdges(int smoothRegionWidthInPixels);

        public void SmoothEdges() { SmoothEdges(1); }
    }
}
