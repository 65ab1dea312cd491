using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // How the levels of a LOD group fade into each other.
    public enum LODFadeMode { None = 0, CrossFade = 1, SpeedTree = 2 }

    // One level of a LOD group: used while the group's height relative to the view height stays
    // above screenRelativeHeight; fadeTransitionWidth is the part of its band that cross-fades.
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

        public LOD[] GetLODs()
        {
            LOD[] lods = new LOD[lodCount];
            for (int i = 0; i < lods.Length; ++i)
            {
                INTERNAL_GetLOD(i, out lods[i].screenRelativeHeight, out lods[i].fadeTransitionWidth);
                lods[i].renderers = INTERNAL_GetLODRenderers(i);
            }
            return lods;
        }

        // At most eight levels are kept, heights and widths are kept within 0 to 1, and a list whose
        // heights do not fall from level to level is refused; the bounds are then fitted again.
        public void SetLODs(LOD[] lods)
        {
            if (lods == null)
                throw new System.ArgumentNullException("lods");
            float[] heights = new float[lods.Length];
            float[] widths = new float[lods.Length];
            int[] counts = new int[lods.Length];
            int total = 0;
            for (int i = 0; i < lods.Length; ++i)
                total += lods[i].renderers != null ? lods[i].renderers.Length : 0;
            Renderer[] renderers = new Renderer[total];
            int next = 0;
            for (int i = 0; i < lods.Length; ++i)
            {
                heights[i] = lods[i].screenRelativeHeight;
                widths[i] = lods[i].fadeTransitionWidth;
                if (lods[i].renderers == null)
                    continue;
                counts[i] = lods[i].renderers.Length;
                lods[i].renderers.CopyTo(renderers, next);
                next += counts[i];
            }
            INTERNAL_SetLODs(heights, widths, counts, renderers);
        }

        // Fits the reference point and size to the renderers of every level.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RecalculateBounds();
        // Draws only the level given; a negative index returns to automatic selection.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void ForceLOD(int index);

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_GetLOD(int index, out float screenRelativeHeight, out float fadeTransitionWidth);
        [MethodImpl(MethodImplOptions.InternalCall)] extern Renderer[] INTERNAL_GetLODRenderers(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_SetLODs(float[] heights, float[] widths, int[] counts, Renderer[] renderers);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_localReferencePoint(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_localReferencePoint(ref Vector3 value);
    }
}
