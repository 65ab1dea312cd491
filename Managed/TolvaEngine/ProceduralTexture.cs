using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // What a generated output of a procedural material holds.
    public enum ProceduralOutputType { Unknown = 0, Diffuse = 1, Normal = 2, Height = 3, Emissive = 4, Specular = 5, Opacity = 6 }

    // One generated output of a procedural material.
    public sealed class ProceduralTexture : Texture
    {
        ProceduralTexture() {}

        [MethodImpl(MethodImplOptions.InternalCall)] public extern ProceduralOutputType GetProceduralOutputType();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern ProceduralMaterial GetProceduralMaterial();
        public extern bool hasAlpha { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool HasBeenGenerated();
        // The texture format number of the output's pixels.
        public extern int format { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The whole output's pixels: filled only for a raw output of a readable material, else zeros.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern Color32[] GetPixels32();
    }
}
