using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Puts one user-interface element on the nearest canvas above it: a mesh, its materials and
    // texture, a colour, an optional clip rectangle. It draws nothing itself; the canvas batches
    // every element below it.
    public sealed class CanvasRenderer : Component
    {
        Mesh m_VertexMesh;     // the mesh SetVertices fills, made on first use

        public void SetColor(Color color) { INTERNAL_CALL_SetColor(this, ref color); }
        public Color GetColor() { Color c; INTERNAL_CALL_GetColor(this, out c); return c; }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern float GetAlpha();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetAlpha(float alpha);

        // Always false: masking is the stencil materials' work.
        public extern bool isMask { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Draws only what lies inside rect (in canvas space).
        public void EnableRectClipping(Rect rect) { INTERNAL_CALL_EnableRectClipping(this, ref rect); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void DisableRectClipping();
        public extern bool hasRectClipping { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool hasPopInstruction { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public extern int materialCount { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetMaterial(Material material, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern Material GetMaterial(int index);
        public Material GetMaterial() { return GetMaterial(0); }
        // One material and the texture it draws with.
        public void SetMaterial(Material material, Texture texture)
        {
            materialCount = Math.Max(1, materialCount);
            SetMaterial(material, 0);
            SetTexture(texture);
        }

        public extern int popMaterialCount { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetPopMaterial(Material material, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern Material GetPopMaterial(int index);

        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetTexture(Texture texture);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetMesh(Mesh mesh);
        // Drops mesh, materials, texture and colour.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Clear();

        public extern int relativeDepth { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int absoluteDepth { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool cull { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool hasMoved { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The element's geometry as quads: every four vertices, in order round the quad, make two
        // triangles. A count that is not a multiple of four drops the last partial quad.
        public void SetVertices(List<UIVertex> vertices)
        {
            if (vertices == null)
                throw new ArgumentNullException("vertices");
            SetVertices(vertices.ToArray(), vertices.Count);
        }

        // The first size vertices of the array, as quads.
        public void SetVertices(UIVertex[] vertices, int size)
        {
            if (vertices == null)
                throw new ArgumentNullException("vertices");
            if (size < 0 || size > vertices.Length)
                throw new ArgumentOutOfRangeException("size", "size must lie between 0 and the length of the array.");
            int quads = size / 4;
            int count = quads * 4;
            var positions = new Vector3[count];
            var normals = new Vector3[count];
            var colors = new Color32[count];
            var uv0 = new Vector2[count];
            var uv1 = new Vector2[count];
            var tangents = new Vector4[count];
            for (int i = 0; i < count; i++)
            {
                positions[i] = vertices[i].position;
                normals[i] = vertices[i].normal;
                colors[i] = vertices[i].color;
                uv0[i] = vertices[i].uv0;
                uv1[i] = vertices[i].uv1;
                tangents[i] = vertices[i].tangent;
            }
            var triangles = new int[quads * 6];
            for (int q = 0; q < quads; q++)
            {
                int v = q * 4, t = q * 6;
                triangles[t] = v; triangles[t + 1] = v + 1; triangles[t + 2] = v + 2;
                triangles[t + 3] = v + 2; triangles[t + 4] = v + 3; triangles[t + 5] = v;
            }
            if (m_VertexMesh == null)
                m_VertexMesh = new Mesh();
            m_VertexMesh.Clear();
            m_VertexMesh.vertices = positions;
            m_VertexMesh.normals = normals;
            m_VertexMesh.colors32 = colors;
            m_VertexMesh.uv = uv0;
            m_VertexMesh.uv2 = uv1;
            m_VertexMesh.tangents = tangents;
            m_VertexMesh.triangles = triangles;
            SetMesh(m_VertexMesh);
        }

        // Each vertex's channels into the separate lists, in vertex order.
        public static void SplitUIVertexStreams(List<UIVertex> verts, List<Vector3> positions, List<Color32> colors, List<Vector2> uv0S,
                                                List<Vector2> uv1S, List<Vector3> normals, List<Vector4> tangents, List<int> indices)
        {
            SplitUIVertexStreams(verts, positions, colors, uv0S, uv1S, normals, tangents);
            CheckList(indices, "indices");
            Fill(indices, verts.Count, i => i);
        }

        public static void SplitUIVertexStreams(List<UIVertex> verts, List<Vector3> positions, List<Color32> colors, List<Vector2> uv0S,
                                                List<Vector2> uv1S, List<Vector3> normals, List<Vector4> tangents)
        {
            CheckList(verts, "verts");
            CheckList(positions, "positions");
            CheckList(colors, "colors");
            CheckList(uv0S, "uv0S");
            CheckList(uv1S, "uv1S");
            CheckList(normals, "normals");
            CheckList(tangents, "tangents");
            int n = verts.Count;
            Fill(positions, n, i => verts[i].position);
            Fill(normals, n, i => verts[i].normal);
            Fill(colors, n, i => verts[i].color);
            Fill(uv0S, n, i => verts[i].uv0);
            Fill(uv1S, n, i => verts[i].uv1);
            Fill(tangents, n, i => verts[i].tangent);
        }

        // One vertex per index, from the channels at that index. Every index must lie inside
        // every channel list.
        public static void CreateUIVertexStream(List<UIVertex> verts, List<Vector3> positions, List<Color32> colors, List<Vector2> uv0S,
                                                List<Vector2> uv1S, List<Vector3> normals, List<Vector4> tangents, List<int> indices)
        {
            CheckList(verts, "verts");
            CheckList(positions, "positions");
            CheckList(colors, "colors");
            CheckList(uv0S, "uv0S");
            CheckList(uv1S, "uv1S");
            CheckList(normals, "normals");
            CheckList(tangents, "tangents");
            CheckList(indices, "indices");
            int limit = Math.Min(Math.Min(Math.Min(positions.Count, colors.Count), Math.Min(uv0S.Count, uv1S.Count)),
                                 Math.Min(normals.Count, tangents.Count));
            for (int k = 0; k < indices.Count; k++)
            {
                int i = indices[k];
                if (i < 0 || i >= limit)
                    throw new ArgumentException("Index " + i + " at position " + k + " of indices lies outside the vertex streams (" + limit + " vertices).");
            }
            var made = new UIVertex[indices.Count];
            for (int k = 0; k < made.Length; k++)
            {
                int i = indices[k];
                made[k] = new UIVertex { position = positions[i], normal = normals[i], color = colors[i], uv0 = uv0S[i], uv1 = uv1S[i], tangent = tangents[i] };
            }
            Fill(verts, made.Length, k => made[k]);
        }

        static void CheckList<T>(List<T> list, string name)
        {
            if (list == null)
                throw new ArgumentNullException(name);
        }

        // The list becomes exactly n elements; an array already long enough is kept.
        static void Fill<T>(List<T> list, int n, Func<int, T> element)
        {
            list.Clear();
            if (list.Capacity < n)
                list.Capacity = n;
            for (int i = 0; i < n; i++)
                list.Add(element(i));
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetColor(CanvasRenderer self, ref Color color);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetColor(CanvasRenderer self, out Color color);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_EnableRectClipping(CanvasRenderer self, ref Rect rect);
    }
}
