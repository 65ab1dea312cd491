using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    public enum LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 }
    public enum LightShadows { None = 0, Hard = 1, Soft = 2 }
    public enum LightRenderMode { Auto = 0, ForcePixel = 1, ForceVertex = 2 }

    // A light of the scene. Lights that were loaded together share their settings until one of
    // them is changed; a change reaches only the light it is made on.
    public sealed class Light : Behaviour
    {
        // A type outside Spot .. Area raises an ArgumentException.
        public extern LightType type { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public Color color { get { Color v; INTERNAL_get_color(out v); return v; } set { INTERNAL_set_color(ref value); } }
        // Clamped to 0 .. 8.
        public extern float intensity { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float bounceIntensity { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // A value outside None .. Soft raises an ArgumentException.
        public extern LightShadows shadows { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Stored as given; the bias (0 .. 10), normal bias (0 .. 3) and near plane (0.1 .. 10) are
        // clamped when the light is next checked (a new spot angle, cookie size or cookie).
        public extern float shadowStrength { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float shadowBias { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float shadowNormalBias { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float shadowNearPlane { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Shadows are drawn hard: always 4 and 1, and a set changes nothing.
        public extern float shadowSoftness { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float shadowSoftnessFade { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Not below 0.
        public extern float range { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Degrees, clamped to 1 .. 179.
        public extern float spotAngle { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float cookieSize { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // A cube map for a point light, a square texture for a spot light, a texture for a
        // directional one; one that does not fit the type is dropped.
        public extern Texture cookie { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Flare flare { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // A value outside Auto .. ForceVertex raises an ArgumentException.
        public extern LightRenderMode renderMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool alreadyLightmapped { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The layers the light lights.
        public extern int cullingMask { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The pixel lights of the current quality level.
        public static extern int pixelLightCount { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The enabled lights of the type that light the layer, in the order they were enabled.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Light[] GetLights(LightType type, int layer);

        // Command buffers the light runs at its shadow events; a buffer may be added to an event
        // more than once and then runs as often. The events come with the light's shadow maps.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void AddCommandBuffer(TolvaEngine.Rendering.LightEvent evt, TolvaEngine.Rendering.CommandBuffer buffer);
        // Removes every occurrence of the buffer from the event.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RemoveCommandBuffer(TolvaEngine.Rendering.LightEvent evt, TolvaEngine.Rendering.CommandBuffer buffer);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RemoveCommandBuffers(TolvaEngine.Rendering.LightEvent evt);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RemoveAllCommandBuffers();
        // The event's buffers in the order they run; each array entry holds its buffer until disposed.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern TolvaEngine.Rendering.CommandBuffer[] GetCommandBuffers(TolvaEngine.Rendering.LightEvent evt);
        // The buffers of every event together.
        public extern int commandBufferCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_color(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_color(ref Color value);
    }
}
