using System.Runtime.CompilerServices;

namespace TolvaEngine.Rendering
{
    // Whether a renderer casts shadows, and from which faces.
    public enum ShadowCastingMode { Off = 0, On = 1, TwoSided = 2 }
}

namespace TolvaEngine
{
    // What every renderer component shares: the enabled switch, materials, visibility to cameras,
    // bounds, material slots, static batching, shadow, lightmap, probe and sorting settings.
    public class Renderer : Component
    {
        protected Renderer() {}

        public extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The renderer's own copy of its first material, made on first access.
        public extern Material material { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Material sharedMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Its own copies of every slot's material.
        public extern Material[] materials { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Material[] sharedMaterials { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Seen by some camera this frame or the last one.
        public extern bool isVisible { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The world-space box around what the renderer draws.
        public Bounds bounds { get { Bounds b; INTERNAL_get_bounds(out b); return b; } }
        public extern bool isPartOfStaticBatch { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public Rendering.ShadowCastingMode shadowCastingMode { get { return (Rendering.ShadowCastingMode)INTERNAL_get_shadowCastingMode(); } set { INTERNAL_set_shadowCastingMode((int)value); } }
        public bool castShadows { get { return shadowCastingMode != Rendering.ShadowCastingMode.Off; } set { shadowCastingMode = value ? Rendering.ShadowCastingMode.On : Rendering.ShadowCastingMode.Off; } }
        public extern bool receiveShadows { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool useLightProbes { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // -1 without a lightmap.
        public extern int lightmapIndex { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int realtimeLightmapIndex { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public Vector4 lightmapScaleOffset { get { Vector4 v; INTERNAL_get_lightmapScaleOffset(out v); return v; } set { INTERNAL_set_lightmapScaleOffset(ref value); } }
        public extern int sortingLayerID { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string sortingLayerName { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Clamped to -32768 .. 32767.
        public extern int sortingOrder { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The number of material slots, one per sub-mesh.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetMaterialCount();

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_bounds(out Bounds value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern int INTERNAL_get_shadowCastingMode();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_shadowCastingMode(int mode);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_lightmapScaleOffset(out Vector4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_lightmapScaleOffset(ref Vector4 value);
    }
}
