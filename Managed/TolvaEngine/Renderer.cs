using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine.Rendering
{
    // Whether a renderer casts shadows, and from which faces; ShadowsOnly casts without being drawn.
    public enum ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 }

    // Whether and how a renderer is lit by reflection probes.
    public enum ReflectionProbeUsage { Off = 0, BlendProbes = 1, BlendProbesAndSkybox = 2, Simple = 3 }

    // A reflection probe that lights a renderer, and its share of the light.
    [StructLayout(LayoutKind.Sequential)]
    public struct ReflectionProbeBlendInfo
    {
        public ReflectionProbe probe;
        public float weight;
    }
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
        public extern Rendering.ShadowCastingMode shadowCastingMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // True in every casting mode; setting true casts from the front faces (On).
        public extern bool castShadows { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool receiveShadows { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool useLightProbes { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // -1 without a lightmap.
        public extern int lightmapIndex { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int realtimeLightmapIndex { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Scale in x, y and offset in z, w of the lightmap coordinates.
        public Vector4 lightmapScaleOffset { get { Vector4 v; INTERNAL_get_lightmapScaleOffset(out v); return v; } set { INTERNAL_set_lightmapScaleOffset(ref value); } }
        public Vector4 realtimeLightmapScaleOffset { get { Vector4 v; INTERNAL_get_realtimeLightmapScaleOffset(out v); return v; } set { INTERNAL_set_realtimeLightmapScaleOffset(ref value); } }
        // Where light and reflection probes are sampled from instead of the bounds' centre.
        public extern Transform probeAnchor { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Rendering.ReflectionProbeUsage reflectionProbeUsage { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The transform a static batch of this renderer is placed by.
        public extern Transform staticBatchRootTransform { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int staticBatchIndex { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public Matrix4x4 localToWorldMatrix { get { Matrix4x4 m; INTERNAL_get_localToWorldMatrix(out m); return m; } }
        public Matrix4x4 worldToLocalMatrix { get { Matrix4x4 m; INTERNAL_get_worldToLocalMatrix(out m); return m; } }
        public extern int sortingLayerID { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string sortingLayerName { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Clamped to -32768 .. 32767.
        public extern int sortingOrder { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The number of material slots, one per sub-mesh.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetMaterialCount();
        // Draws the sub-mesh subMeshIndex with the material of slot (the slots grow to hold it).
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetSubsetIndex(int slot, int subMeshIndex);

        // Gives the renderer a copy of the block's values, drawn over its materials' (null removes
        // them); later changes to the block reach the renderer only when it is set again.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetPropertyBlock(MaterialPropertyBlock properties);
        // Fills dest with the renderer's own values (empties it when there are none); throws
        // NullReferenceException "dest property block is null" without a block.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void GetPropertyBlock(MaterialPropertyBlock dest);

        // The reflection probes that light the renderer, with their weights, into result.
        public void GetClosestReflectionProbes(List<Rendering.ReflectionProbeBlendInfo> result) { GetClosestReflectionProbesInternal(result); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_bounds(out Bounds value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_lightmapScaleOffset(out Vector4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_lightmapScaleOffset(ref Vector4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_realtimeLightmapScaleOffset(out Vector4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_realtimeLightmapScaleOffset(ref Vector4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_localToWorldMatrix(out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_worldToLocalMatrix(out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void GetClosestReflectionProbesInternal(object result);
    }
}
