using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A lens flare asset: textured quads strung from a source through the view centre.
    public sealed class Flare : Object {}

    // A lens-flare source at its game object, drawn by cameras with a FlareLayer; it fades in and
    // out as the ray from the camera to it is free or blocked.
    public sealed class LensFlare : Behaviour
    {
        public extern Flare flare { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float brightness { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Visibility gained per second; it is lost at half this speed.
        public extern float fadeSpeed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public Color color { get { Color v; INTERNAL_get_color(out v); return v; } set { INTERNAL_set_color(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_color(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_color(ref Color value);
    }

    // Makes its camera draw the lens flares it sees, after the scene.
    public sealed class FlareLayer : Behaviour {}
}
