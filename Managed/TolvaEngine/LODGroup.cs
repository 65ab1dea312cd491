using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // How the levels of a LOD group fade into each other.
    public enum LODFadeMode { None = 0, CrossFade = 1, SpeedTree = 2 }

    // Up to eight levels of detail of a group of renderers; the engine draws the level that fits
    // the group's height on screen.
    public class LODGroup : Component
    {
        public Vector3 localReferencePoint { get { Vector3 v; INTERNAL_get_localReferencePoint(out v); return v; } set { INTERNAL_set_localReferencePoint(ref value); } }
        public extern float size { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int lodCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public LODFadeMode fadeMode { get { return (LODFadeMode)INTERNAL_get_fadeMode(); } set { INTERNAL_set_fadeMode((int)value); } }
        public extern bool animateCrossFading { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Seconds an animated cross-fade takes; must be positive.
        public static extern float crossFadeAnimationDuration { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Fits the reference point and size to the renderers of every level.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RecalculateBounds();
        // Draws only the level given; a negative index returns to automatic selection.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void ForceLOD(int index);

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_localReferencePoint(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_localReferencePoint(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern int INTERNAL_get_fadeMode();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_fadeMode(int mode);
    }
}
