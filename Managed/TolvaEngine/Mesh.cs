using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // Vertices with their channels, and triangles in one or more sub-meshes. Every array read is
    // a copy; assign an array back to change the mesh. A mesh that is not readable refuses its
    // geometry to scripts (an error, and empty arrays).
    // The bones that move one vertex (up to four) and their weights.
    [StructLayout(LayoutKind.Sequential)]
    public struct BoneWeight
    {
        public float weight0, weight1, weight2, weight3;
        public int boneIndex0, boneIndex1, boneIndex2, boneIndex3;
    }

    public sealed class Mesh : Object
    {
        public Mesh()
        {
            Internal_Create(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Create(Mesh self);

        // Assigning another count of vertices resizes every channel (new vertices take the
        // channels' defaults) and recalculates the bounds; fewer vertices than the triangles use
        // are refused.
        public extern Vector3[] vertices { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The channel arrays: one element per vertex, or empty (null or empty removes the channel).
        public extern Vector3[] normals { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Vector4[] tangents { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Texture coordinate sets 0 to 3, two floats a vertex.
        public extern Vector2[] uv { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Vector2[] uv2 { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Vector2[] uv3 { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Vector2[] uv4 { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Color[] colors { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Color32[] colors32 { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The triangles of every sub-mesh in order; assigning makes the mesh one sub-mesh of them.
        public extern int[] triangles { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int vertexCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // One per vertex: up to four bones that move it and their weights.
        public extern BoneWeight[] boneWeights { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Per bone, the inverse of its transform when the mesh was bound to it.
        public extern Matrix4x4[] bindposes { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Fewer sub-meshes drop the last ones' triangles; more are empty.
        public extern int subMeshCount { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The local box around the vertices.
        public Bounds bounds { get { Bounds b; INTERNAL_get_bounds(out b); return b; } set { INTERNAL_set_bounds(ref value); } }
        // False once the geometry lives on the device alone (UploadMeshData(true), static batches).
        public extern bool isReadable { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Whether scripts may read and write the geometry: the same as isReadable.
        public extern bool canAccess { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The list setters read the list's items in place, as the array properties do; a null list
        // empties the channel.
        public void SetVertices(List<Vector3> inVertices) { SetVerticesInternal(inVertices); }
        public void SetNormals(List<Vector3> inNormals) { SetNormalsInternal(inNormals); }
        public void SetTangents(List<Vector4> inTangents) { SetTangentsInternal(inTangents); }
        public void SetColors(List<Color> inColors) { SetColorsInternal(inColors); }
        public void SetColors(List<Color32> inColors) { SetColors32Internal(inColors); }
        // The triangles of one sub-mesh, refused as SetTriangles(int[], int) refuses them.
        public void SetTriangles(List<int> triangles, int submesh) { SetTrianglesInternal(triangles, submesh); }

        // Texture coordinate set channel (0 to 3) of two, three or four floats a vertex.
        public void SetUVs(int channel, List<Vector2> uvs) { SetUVsFromList(channel, uvs, 2); }
        public void SetUVs(int channel, List<Vector3> uvs) { SetUVsFromList(channel, uvs, 3); }
        public void SetUVs(int channel, List<Vector4> uvs) { SetUVsFromList(channel, uvs, 4); }
        // Fills uvs with one element a vertex of the set, as many floats as the element holds; the
        // list is left empty when the mesh is not readable or lacks the set.
        public void GetUVs(int channel, List<Vector2> uvs) { GetUVsIntoList(channel, uvs, 2); }
        public void GetUVs(int channel, List<Vector3> uvs) { GetUVsIntoList(channel, uvs, 3); }
        public void GetUVs(int channel, List<Vector4> uvs) { GetUVsIntoList(channel, uvs, 4); }

        static void CheckUVChannel(int channel)
        {
            if (channel < 0 || channel > 3)
                throw new ArgumentException("There is no texture coordinate set " + channel + ": a mesh has sets 0 to 3.", "channel");
        }

        void SetUVsFromList<T>(int channel, List<T> uvs, int dimension)
        {
            CheckUVChannel(channel);
            SetUVsInternal(ExtractListData(uvs), channel, dimension, uvs != null ? uvs.Count : 0);
        }

        void GetUVsIntoList<T>(int channel, List<T> uvs, int dimension)
        {
            if (uvs == null)
                throw new ArgumentNullException("uvs");
            CheckUVChannel(channel);
            uvs.Clear();
            if (!CheckCanAccessUVChannel(channel))
                return;
            int count = vertexCount;
            if (uvs.Capacity < count)
                uvs.Capacity = count;
            ResizeList(uvs, count);
            GetUVsInternal(ExtractListData(uvs), channel, dimension);
        }

        // Does nothing: the vertices and indices are kept in the order given.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Optimize();
        // Sends the geometry to the device now; with markNoLongerReadable the CPU copy is freed and
        // the mesh stops being readable. Does nothing for a mesh that is not readable.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void UploadMeshData(bool markNoLongerReadable);

        // The triangles of one sub-mesh (strips as triangle lists); an error and none for a
        // sub-mesh out of range or of lines or points.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int[] GetTriangles(int submesh);
        // Refused with an error for a sub-mesh out of range, a count not a multiple of 3 or an
        // index past the vertices.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetTriangles(int[] triangles, int submesh);
        // The indices of one sub-mesh as stored, whatever its topology.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int[] GetIndices(int submesh);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetIndices(int[] indices, MeshTopology topology, int submesh);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern MeshTopology GetTopology(int submesh);

        // Blend shapes: named channels of frames, each frame a set of vertex deltas at a weight.
        public extern int blendShapeCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // -1 when no shape has the name.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetBlendShapeIndex(string blendShapeName);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern string GetBlendShapeName(int shapeIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetBlendShapeFrameCount(int shapeIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern float GetBlendShapeFrameWeight(int shapeIndex, int frameIndex);
        // Fills arrays of vertexCount elements with the frame's deltas; normals and tangents may be null.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void GetBlendShapeFrameVertices(int shapeIndex, int frameIndex, Vector3[] deltaVertices, Vector3[] deltaNormals, Vector3[] deltaTangents);
        // Adds a frame to the last shape of that name (at a weight above its last frame's) or starts a new shape.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void AddBlendShapeFrame(string shapeName, float frameWeight, Vector3[] deltaVertices, Vector3[] deltaNormals, Vector3[] deltaTangents);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void ClearBlendShapes();

        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RecalculateBounds();
        // Normals averaged over the faces around each vertex.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RecalculateNormals();
        // Removes vertices and triangles, keeping the channel layout for the next vertices unless told not to.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Clear(bool keepVertexLayout = true);
        // Tells the device the mesh will change often.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void MarkDynamic();

        // Replaces this mesh with the parts named: their vertices (moved by their transforms with
        // useMatrices), and their sub-meshes as one sub-mesh or one each. More than 65535
        // vertices are refused with an error; so is this mesh among the parts.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void CombineMeshes(CombineInstance[] combine, bool mergeSubMeshes = true, bool useMatrices = true);

        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Mesh FromInstanceID(int instanceID);

        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetVerticesInternal(object list);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetNormalsInternal(object list);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetTangentsInternal(object list);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetColorsInternal(object list);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetColors32Internal(object list);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetTrianglesInternal(object list, int submesh);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetUVsInternal(Array uvs, int channel, int dimension, int count);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void GetUVsInternal(Array uvs, int channel, int dimension);
        [MethodImpl(MethodImplOptions.InternalCall)] extern bool CheckCanAccessUVChannel(int channel);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Array ExtractListData(object list);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ResizeList(object list, int size);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_bounds(out Bounds value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_bounds(ref Bounds value);
    }
}
