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
        public Vector2[] uv { get { return GetUVs(0); } set { SetUVs(0, value); } }
        public Vector2[] uv2 { get { return GetUVs(1); } set { SetUVs(1, value); } }
        public Vector2[] uv3 { get { return GetUVs(2); } set { SetUVs(2, value); } }
        public Vector2[] uv4 { get { return GetUVs(3); } set { SetUVs(3, value); } }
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
        public extern bool isReadable { [MethodImpl(MethodImplOptions.InternalCall)] get; }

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

        [MethodImpl(MethodImplOptions.InternalCall)] extern Vector2[] GetUVs(int set);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetUVs(int set, Vector2[] values);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_bounds(out Bounds value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_bounds(ref Bounds value);
    }
}
