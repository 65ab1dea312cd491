using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A volume texture: whole mip levels of width x height x depth texels, read and written on
    // the CPU slice by slice and sent to the graphics device by Apply.
    public sealed class Texture3D : Texture
    {
        public Texture3D(int width, int height, int depth, int format, bool mipmap)
        {
            Internal_Create(this, width, height, depth, format, mipmap);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Create(Texture3D self, int width, int height, int depth, int format, bool mipmap);

        public extern int depth { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int mipmapCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Color[] GetPixels() { return GetPixels(0); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color[] GetPixels(int miplevel);
        public void SetPixels(Color[] colors) { SetPixels(colors, 0); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetPixels(Color[] colors, int miplevel);

        public Color32[] GetPixels32() { return GetPixels32(0); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color32[] GetPixels32(int miplevel);
        public void SetPixels32(Color32[] colors) { SetPixels32(colors, 0); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetPixels32(Color32[] colors, int miplevel);

        public void Apply() { Apply(true); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Apply(bool updateMipmaps);
    }
}
