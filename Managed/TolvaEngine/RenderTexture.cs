using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // The texel layouts of render textures.
    public enum RenderTextureFormat
    {
        ARGB32 = 0,
        Depth = 1,
        ARGBHalf = 2,
        Shadowmap = 3,
        RGB565 = 4,
        ARGB4444 = 5,
        ARGB1555 = 6,
        Default = 7,
        ARGB2101010 = 8,
        DefaultHDR = 9,
        ARGB64 = 10,
        ARGBFloat = 11,
        RGFloat = 12,
        RGHalf = 13,
        RFloat = 14,
        RHalf = 15,
        R8 = 16,
        ARGBInt = 17,
        RGInt = 18,
        RInt = 19,
        BGRA32 = 20,
    }

    // How a render texture's colours are read and written: the colour space's choice, linear or sRGB.
    public enum RenderTextureReadWrite
    {
        Default = 0,
        Linear = 1,
        sRGB = 2,
    }

    // The colour or depth surface of a render texture, or of the screen. It names the texture
    // by instance ID only; the engine looks its surfaces up when it is bound.
    public struct RenderBuffer
    {
        internal int m_RenderTextureInstanceID;
        internal int m_BufferKind;

        // What the next binding of this buffer does with its contents before and after drawing.
        // One-shot: the binding that takes them sets them back to Load and Store.
        public RenderBufferLoadAction loadAction
        {
            get { return (RenderBufferLoadAction)RenderBufferHelper.GetLoadAction(ref this); }
            set { RenderBufferHelper.SetLoadAction(ref this, (int)value); }
        }
        public RenderBufferStoreAction storeAction
        {
            get { return (RenderBufferStoreAction)RenderBufferHelper.GetStoreAction(ref this); }
            set { RenderBufferHelper.SetStoreAction(ref this, (int)value); }
        }
    }

    // Before drawing into a buffer: keep its contents, clear it, or leave them undefined.
    public enum RenderBufferLoadAction { Load = 0, Clear = 1, DontCare = 2 }
    // After drawing: keep the contents, or let them go.
    public enum RenderBufferStoreAction { Store = 0, DontCare = 1 }

    internal static class RenderBufferHelper
    {
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern int GetLoadAction(ref RenderBuffer buffer);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void SetLoadAction(ref RenderBuffer buffer, int action);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern int GetStoreAction(ref RenderBuffer buffer);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void SetStoreAction(ref RenderBuffer buffer, int action);
    }

    // Colour buffers, a depth buffer and what binding them does with each one's contents.
    public struct RenderTargetSetup
    {
        public RenderBuffer[] color;
        public RenderBuffer depth;
        public int mipLevel;
        public CubemapFace cubemapFace;
        public RenderBufferLoadAction[] colorLoad;
        public RenderBufferStoreAction[] colorStore;
        public RenderBufferLoadAction depthLoad;
        public RenderBufferStoreAction depthStore;

        public RenderTargetSetup(RenderBuffer[] color, RenderBuffer depth, int mipLevel, CubemapFace face,
                                 RenderBufferLoadAction[] colorLoad, RenderBufferStoreAction[] colorStore,
                                 RenderBufferLoadAction depthLoad, RenderBufferStoreAction depthStore)
        {
            this.color = color;
            this.depth = depth;
            this.mipLevel = mipLevel;
            this.cubemapFace = face;
            this.colorLoad = colorLoad;
            this.colorStore = colorStore;
            this.depthLoad = depthLoad;
            this.depthStore = depthStore;
        }

        // The buffers kept before and after drawing.
        public RenderTargetSetup(RenderBuffer[] color, RenderBuffer depth, int mipLevel = 0, CubemapFace face = CubemapFace.Unknown)
            : this(color, depth, mipLevel, face, Actions(color, RenderBufferLoadAction.Load), Actions(color, RenderBufferStoreAction.Store),
                   RenderBufferLoadAction.Load, RenderBufferStoreAction.Store)
        {
        }
        public RenderTargetSetup(RenderBuffer color, RenderBuffer depth, int mipLevel = 0, CubemapFace face = CubemapFace.Unknown)
            : this(new RenderBuffer[] { color }, depth, mipLevel, face)
        {
        }

        static T[] Actions<T>(RenderBuffer[] color, T action)
        {
            T[] actions = new T[color != null ? color.Length : 0];
            for (int i = 0; i < actions.Length; ++i)
                actions[i] = action;
            return actions;
        }
    }

    // A texture the GPU draws into. Its description (size, formats, samples, dimension) is fixed
    // once it is created; Release frees its surfaces and lets it be changed again.
    public sealed class RenderTexture : Texture
    {
        public RenderTexture(int width, int height, int depth, RenderTextureFormat format, RenderTextureReadWrite readWrite)
        {
            Internal_Create(this, width, height, depth, (int)format, (int)readWrite);
        }

        public RenderTexture(int width, int height, int depth, RenderTextureFormat format)
            : this(width, height, depth, format, RenderTextureReadWrite.Default) {}

        public RenderTexture(int width, int height, int depth)
            : this(width, height, depth, RenderTextureFormat.Default, RenderTextureReadWrite.Default) {}

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Create(RenderTexture self, int width, int height, int depth, int format, int readWrite);

        // Settable until the texture is created.
        public new extern int width { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public new extern int height { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Bits of the depth buffer: 0, 16 or 24 (with stencil).
        public extern int depth { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public RenderTextureFormat format { get { return (RenderTextureFormat)Internal_GetFormat(); } set { Internal_SetFormat((int)value); } }
        public extern int antiAliasing { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int volumeDepth { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool useMipMap { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool generateMips { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool enableRandomWrite { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool isCubemap { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool isVolume { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool sRGB { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern int Internal_GetFormat();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_SetFormat(int format);

        // Makes the surfaces; false when the device cannot.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool Create();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Release();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsCreated();
        // The device may drop the contents (colour and depth, or those asked) instead of keeping
        // them for the next draw.
        public void DiscardContents() { INTERNAL_CALL_DiscardContents(this); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DiscardContents(bool discardColor, bool discardDepth);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DiscardContents(RenderTexture self);
        // The next rendering into the texture keeps its contents on purpose: a device that renders
        // in tiles does not warn of loading them back.
        public void MarkRestoreExpected() { INTERNAL_CALL_MarkRestoreExpected(this); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_MarkRestoreExpected(RenderTexture self);

        // Whether both sides are powers of two (0 counts); setting it changes nothing, any size
        // can be drawn into.
        public extern bool isPowerOfTwo { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Makes the texture the global shader texture of that name.
        public void SetGlobalShaderProperty(string propertyName) { Shader.SetGlobalTexture(propertyName, this); }

        // Whether the device draws into textures; setting it changes nothing.
        public static extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // What to add to texture coordinates to sample texel centres: (0, 0) on every device here.
        public static Vector2 GetTexelOffset(RenderTexture te) { Vector2 offset; Internal_GetTexelOffset(te, out offset); return offset; }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetTexelOffset(RenderTexture te, out Vector2 output);

        // The buffers create the texture first.
        public RenderBuffer colorBuffer { get { RenderBuffer buffer = new RenderBuffer(); Internal_GetBuffer(0, out buffer); return buffer; } }
        public RenderBuffer depthBuffer { get { RenderBuffer buffer = new RenderBuffer(); Internal_GetBuffer(1, out buffer); return buffer; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_GetBuffer(int kind, out RenderBuffer buffer);

        // The render texture drawn into; null for the screen.
        public static extern RenderTexture active { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // A texture of the pool, of exactly this description; its surfaces are made on first use.
        public static RenderTexture GetTemporary(int width, int height, int depthBuffer = 0, RenderTextureFormat format = RenderTextureFormat.Default,
                                                 RenderTextureReadWrite readWrite = RenderTextureReadWrite.Default, int antiAliasing = 1)
        {
            return Internal_GetTemporary(width, height, depthBuffer, (int)format, (int)readWrite, antiAliasing);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern RenderTexture Internal_GetTemporary(int width, int height, int depthBuffer, int format, int readWrite, int antiAliasing);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ReleaseTemporary(RenderTexture temp);

        // Whether the texture (the screen for null) has a stencil buffer.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool SupportsStencil(RenderTexture rt);
    }

    // The render targets drawing goes into.
    public static partial class Graphics
    {
        public static void SetRenderTarget(RenderTexture rt)
        {
            Internal_SetRenderTarget(rt, 0, -1);
        }

        public static void SetRenderTarget(RenderTexture rt, int mipLevel)
        {
            Internal_SetRenderTarget(rt, mipLevel, -1);
        }

        public static void SetRenderTarget(RenderTexture rt, int mipLevel, CubemapFace face)
        {
            Internal_SetRenderTarget(rt, mipLevel, (int)face);
        }

        public static void SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer)
        {
            Internal_SetRTSimple(ref colorBuffer, ref depthBuffer, 0, -1);
        }

        public static void SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int mipLevel)
        {
            Internal_SetRTSimple(ref colorBuffer, ref depthBuffer, mipLevel, -1);
        }

        public static void SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int mipLevel, CubemapFace face)
        {
            Internal_SetRTSimple(ref colorBuffer, ref depthBuffer, mipLevel, (int)face);
        }

        public static void SetRenderTarget(RenderBuffer[] colorBuffers, RenderBuffer depthBuffer)
        {
            Internal_SetMRTSimple(colorBuffers, ref depthBuffer, 0, -1);
        }

        // Binds the set-up's buffers with its load and store actions.
        public static void SetRenderTarget(RenderTargetSetup setup)
        {
            if (setup.color == null || setup.color.Length == 0)
                throw new System.ArgumentException("Invalid color buffer count for SetRenderTarget");
            if (setup.colorLoad == null || setup.colorStore == null || setup.colorLoad.Length != setup.color.Length ||
                setup.colorStore.Length != setup.color.Length)
                throw new System.ArgumentException("Color LoadAction and StoreAction arrays must have the same number of elements as the color buffers");
            Internal_SetMRTFullSetup(setup.color, ref setup.depth, setup.mipLevel, (int)setup.cubemapFace, setup.colorLoad, setup.colorStore,
                                     setup.depthLoad, setup.depthStore);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetRenderTarget(RenderTexture rt, int mipLevel, int face);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetMRTFullSetup(RenderBuffer[] colors, ref RenderBuffer depth, int mipLevel, int face,
                                                    RenderBufferLoadAction[] colorLoad, RenderBufferStoreAction[] colorStore,
                                                    RenderBufferLoadAction depthLoad, RenderBufferStoreAction depthStore);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetRTSimple(ref RenderBuffer color, ref RenderBuffer depth, int mipLevel, int face);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetMRTSimple(RenderBuffer[] colors, ref RenderBuffer depth, int mipLevel, int face);

        // The buffers drawn into now: the active render texture's, or the screen's.
        public static RenderBuffer activeColorBuffer { get { RenderBuffer buffer; GetActiveColorBuffer(out buffer); return buffer; } }
        public static RenderBuffer activeDepthBuffer { get { RenderBuffer buffer; GetActiveDepthBuffer(out buffer); return buffer; } }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetActiveColorBuffer(out RenderBuffer buffer);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetActiveDepthBuffer(out RenderBuffer buffer);
    }
}
