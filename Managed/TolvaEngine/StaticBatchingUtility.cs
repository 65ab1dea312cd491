using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // Combines the meshes of renderers that will not move into shared meshes, so that renderers
    // of one material draw from one vertex buffer. Each combined renderer then draws its own
    // sub-meshes of the combined mesh, placed by the batch root (or the world, without a root):
    // moving a renderer's transform afterwards no longer moves what it draws.
    public sealed class StaticBatchingUtility
    {
        // Vertices of one combined mesh at most; renderers beyond start another.
        const int kMaxVerticesInBatch = 64000;

        [StructLayout(LayoutKind.Sequential)]
        struct MeshInstance
        {
            public int meshInstanceID;
            public int rendererInstanceID;
            public int additionalVertexStreamsMeshInstanceID;
            public Matrix4x4 transform;
            public Vector4 lightmapScaleOffset;
            public Vector4 realtimeLightmapScaleOffset;
        }

        [StructLayout(LayoutKind.Sequential)]
        struct SubMeshInstance
        {
            public int meshInstanceID;
            public int vertexOffset;
            public int gameObjectInstanceID;
            public int subMeshIndex;
            public Matrix4x4 transform;
        }

        class Part
        {
            public MeshFilter filter;
            public MeshRenderer renderer;
            public Mesh mesh;
            public int order;
            public int lightmapIndex;
            public int materialID;
        }

        // Combines every mesh renderer below staticBatchRoot (itself included), placed by it.
        public static void Combine(GameObject staticBatchRoot)
        {
            if (staticBatchRoot == null)
                throw new ArgumentNullException("staticBatchRoot");
            MeshFilter[] filters = staticBatchRoot.GetComponentsInChildren<MeshFilter>();
            GameObject[] gos = new GameObject[filters.Length];
            for (int i = 0; i < filters.Length; ++i)
                gos[i] = filters[i].gameObject;
            Combine(gos, staticBatchRoot);
        }

        // Combines the mesh renderers of these game objects, placed by staticBatchRoot (null: the
        // world). Left out: objects without a mesh filter's readable mesh or without an enabled
        // mesh renderer with materials, and renderers already in a static batch.
        public static void Combine(GameObject[] gos, GameObject staticBatchRoot)
        {
            if (gos == null)
                throw new ArgumentNullException("gos");
            List<Part> parts = new List<Part>();
            HashSet<GameObject> seen = new HashSet<GameObject>();
            foreach (GameObject go in gos)
            {
                if (go == null || !seen.Add(go))
                    continue;
                Part part = Choose(go);
                if (part == null)
                    continue;
                part.order = parts.Count;
                parts.Add(part);
            }
            // Renderers of one lightmap and material next to each other draw as one run.
            parts.Sort((a, b) => a.lightmapIndex != b.lightmapIndex ? a.lightmapIndex.CompareTo(b.lightmapIndex)
                               : a.materialID != b.materialID ? a.materialID.CompareTo(b.materialID) : a.order.CompareTo(b.order));

            Transform root = staticBatchRoot != null ? staticBatchRoot.transform : null;
            Matrix4x4 rootFromWorld = root != null ? root.worldToLocalMatrix : Matrix4x4.identity;
            string name = "Combined Mesh (root: " + (staticBatchRoot != null ? staticBatchRoot.name : "scene") + ")";
            int first = 0;
            while (first < parts.Count)
            {
                int end = first;
                int vertices = 0;
                while (end < parts.Count && (end == first || vertices + parts[end].mesh.vertexCount <= kMaxVerticesInBatch))
                    vertices += parts[end++].mesh.vertexCount;
                MakeBatch(parts, first, end, root, rootFromWorld, name);
                first = end;
            }
        }

        static Part Choose(GameObject go)
        {
            MeshFilter filter = go.GetComponent<MeshFilter>();
            MeshRenderer renderer = go.GetComponent<MeshRenderer>();
            if (filter == null || renderer == null || !renderer.enabled || renderer.isPartOfStaticBatch)
                return null;
            Mesh mesh = filter.sharedMesh;
            if (mesh == null || !mesh.canAccess || mesh.vertexCount == 0 || mesh.subMeshCount == 0)
                return null;
            Material[] materials = renderer.sharedMaterials;
            if (materials.Length == 0)
                return null;
            Part part = new Part();
            part.filter = filter;
            part.renderer = renderer;
            part.mesh = mesh;
            part.lightmapIndex = renderer.lightmapIndex;
            part.materialID = materials[0] != null ? materials[0].GetInstanceID() : 0;
            return part;
        }

        static void MakeBatch(List<Part> parts, int first, int end, Transform root, Matrix4x4 rootFromWorld, string name)
        {
            MeshInstance[] meshes = new MeshInstance[end - first];
            List<SubMeshInstance> subMeshes = new List<SubMeshInstance>();
            int vertexOffset = 0;
            for (int i = first; i < end; ++i)
            {
                Part part = parts[i];
                Matrix4x4 transform = rootFromWorld * part.renderer.transform.localToWorldMatrix;
                Mesh streams = part.renderer.additionalVertexStreams;
                MeshInstance instance;
                instance.meshInstanceID = part.mesh.GetInstanceID();
                instance.rendererInstanceID = part.renderer.GetInstanceID();
                instance.additionalVertexStreamsMeshInstanceID = streams != null ? streams.GetInstanceID() : 0;
                instance.transform = transform;
                instance.lightmapScaleOffset = part.renderer.lightmapScaleOffset;
                instance.realtimeLightmapScaleOffset = part.renderer.realtimeLightmapScaleOffset;
                meshes[i - first] = instance;
                int slots = part.renderer.GetMaterialCount();
                for (int slot = 0; slot < slots; ++slot)
                {
                    SubMeshInstance subMesh;
                    subMesh.meshInstanceID = instance.meshInstanceID;
                    subMesh.vertexOffset = vertexOffset;
                    subMesh.gameObjectInstanceID = part.renderer.gameObject.GetInstanceID();
                    subMesh.subMeshIndex = Math.Min(slot, part.mesh.subMeshCount - 1);
                    subMesh.transform = transform;
                    subMeshes.Add(subMesh);
                }
                vertexOffset += part.mesh.vertexCount;
            }
            Mesh combined = InternalCombineVertices(meshes, name);
            InternalCombineIndices(subMeshes.ToArray(), combined);

            int subMeshBase = 0;
            for (int i = first; i < end; ++i)
            {
                Part part = parts[i];
                part.filter.sharedMesh = combined;
                part.renderer.additionalVertexStreams = null;
                int slots = part.renderer.GetMaterialCount();
                for (int slot = 0; slot < slots; ++slot)
                    part.renderer.SetSubsetIndex(slot, subMeshBase + slot);
                part.renderer.staticBatchRootTransform = root;
                subMeshBase += slots;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern Mesh InternalCombineVertices(MeshInstance[] meshes, string meshName);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void InternalCombineIndices(SubMeshInstance[] submeshes, Mesh combinedMesh);
    }
}
