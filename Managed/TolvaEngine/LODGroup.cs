using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // How the levels of a LOD group fade into each other.
    public enum LODFadeMode { None = 0, CrossFade = 1, SpeedTree = 2 }

    // One level of a LOD group: used while the group's height relative to the view height stays
    // above screenRelativeHeight; fadeTransitionWidth is the part of its band that cross-fades.
    [StructLayout(LayoutKind.Sequential)]
    public struct LOD
    {
        public float screenRelativeHeight;
        public float fadeTransitionWidth;
        public Renderer[] renderers;

        public LOD(float screenRelativeHeight, Renderer[] renderers)
        {
            this.screenRelativeHeight = screenRelativeHeight;
            this.fadeTransitionWidth = 0;
            this.renderers = renderers;
        }
    }

    // Up to eight levels of detail of a group of renderers; the engine draws the level that fits
    // the group's height on screen.
    public class LODGroup : Component
    {
        public Vector3 localReferencePoint { get { Vector3 v; INTERNAL_get_localReferencePoint(out v); return v; } set { INTERNAL_set_localReferencePoint(ref value); } }
        public extern float size { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int lodCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern LODFadeMode fadeMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool animateCrossFading { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Seconds an animated cross-fade takes; must be positive.
        public static extern float crossFadeAnimationDuration { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The levels, most detailed first; a renderer that is gone reads as null.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern LOD[] GetLODs();
        // Replaces the levels: at most eight are kept (with a warning), heights and fade widths are
        // kept within 0 to 1, and levels whose heights do not fall from one to the next are refused
        // with an error, leaving the group as it was; the bounds are then fitted to the renderers.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetLODs(LOD[] lods);

        // Fits the reference point and size to the renderers of every level.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RecalculateBounds();
        // Draws only the level given; a negative index returns to automatic selection.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void ForceLOD(int index);

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_localReferencePoint(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_localReferencePoint(ref Vector3 value);
    }
}
