using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A list of shader variants, (shader, pass type, keywords), that WarmUp makes the GPU programs
    // of ahead of their first use.
    public sealed class ShaderVariantCollection : Object
    {
        // A shader, the light mode of its pass (0 to 11) and the keywords of the variant.
        public struct ShaderVariant
        {
            public Shader shader;
            public int passType;
            public string[] keywords;

            public ShaderVariant(Shader shader, int passType, params string[] keywords)
            {
                this.shader = shader;
                this.passType = passType;
                this.keywords = keywords;
            }
        }

        public ShaderVariantCollection() { Internal_Create(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Create(ShaderVariantCollection self);

        public extern int shaderCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern int variantCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern bool isWarmedUp
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // False for a null shader, a pass type outside 0 to 11, or a variant already listed.
        public bool Add(ShaderVariant variant) { return AddInternal(variant.shader, variant.passType, variant.keywords); }

        public bool Remove(ShaderVariant variant) { return RemoveInternal(variant.shader, variant.passType, variant.keywords); }

        public bool Contains(ShaderVariant variant) { return ContainsInternal(variant.shader, variant.passType, variant.keywords); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool AddInternal(Shader shader, int passType, string[] keywords);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool RemoveInternal(Shader shader, int passType, string[] keywords);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool ContainsInternal(Shader shader, int passType, string[] keywords);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Clear();

        // Makes the GPU programs of every listed variant; nothing more until the list changes.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void WarmUp();
    }
}
