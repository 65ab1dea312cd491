#pragma once

// The draw calls behind meshes, text meshes and procedural geometry once a shader pass is applied: the caller holds
// the ChannelAssigns the pass returned. Every draw goes through the current device.

#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/GfxDevice/GfxDrawTypes.h"

#include <cstdint>

class ChannelAssigns;
class Matrix4x4f;
class Mesh;
struct DrawBuffersRange;
struct MeshBuffers;
struct Quaternionf;
struct RenderNodeQueue;
class SharedPropertySheet;
struct Vector3f;

class DrawUtil
{
public:
    // Hands a renderer's per-renderer property sheet to the device for the next draws (until the
    // next pass or sheet); nothing for null.
    static void SetCustomProperties(const SharedPropertySheet* properties);
    // Whether two renderers' sheets give the same values to one draw: the same sheet, both none,
    // or equal hashes (what the render loops compare when they reuse a pass).
    static bool SameCustomProperties(const SharedPropertySheet* a, const SharedPropertySheet* b);
    // The mesh's buffers for the channels (sourceChannels of a pass), with additional's streams
    // after the mesh's when given; the declaration reads both. False without vertex buffers.
    static bool GetDrawBuffers(Mesh& mesh, uint32_t sourceChannels, Mesh* additional, MeshBuffers& buffers);
    // A sub-mesh index in range: the last sub-mesh for any index past it (a negative one too);
    // -1 for a mesh without sub-meshes.
    static int ClampSubMeshIndex(const Mesh& mesh, int subMesh);

    // Draws a sub-mesh of the mesh (with the additional streams when given) when it has buffers.
    static void DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int subMesh, int instanceID, Mesh* additional = nullptr);
    // Draws the clamped sub-mesh from buffers: one range, quads from their triangle-list copy;
    // nothing for an empty range or a mesh without sub-meshes.
    static void DrawMeshBuffersRaw(const MeshBuffers& buffers, Mesh& mesh, const ChannelAssigns& channels, int subMesh, int instanceID);
    // One device draw of the ranges from buffers.
    static void DrawMeshBuffersRanges(const MeshBuffers& buffers, const DrawBuffersRange* ranges, int rangeCount, const ChannelAssigns& channels);
    // The render-node draw of a mesh renderer: the sub-mesh from the node's MeshRenderingData
    // record alone (neither the renderer nor the mesh object is read).
    static void DrawMeshRawFromNodeQueue(RenderNodeQueue& queue, uint32_t nodeIndex, const ChannelAssigns& channels, int subsetIndex);
    // releases the node's MeshRenderingData references
    static void CleanupDrawMeshRawFromNodeQueue(RenderNodeQueue& queue, uint32_t nodeIndex);

    // Draws with an explicit transform (world transform type 1): sub-mesh -1 draws every
    // sub-mesh. With cameraView (the current camera's world-to-camera matrix) the view matrix is
    // that during the draw. The device's view and world matrices are put back afterwards.
    static void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh,
                         const Matrix4x4f* cameraView = nullptr);
    // The same from a position and a rotation (world transform type 0).
    static void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation, int subMesh,
                         const Matrix4x4f* cameraView = nullptr);
    // Draws the first sub-mesh of a text mesh whose vertices hold channelMask in the default
    // formats, in one stream. The legacy desktop GL and Direct3D 12 kinds copy it into the
    // dynamic vertex buffer; a mesh whose vertices are not laid out so is refused with an error
    // there. Every other kind draws the mesh's buffers.
    static void DrawTextMeshRaw(const ChannelAssigns& channels, Mesh& mesh, uint32_t channelMask);

    // Draws geometry the pass's shader makes from the vertex and instance IDs: vertexCount
    // vertices of the topology, instanceCount times. Several instances need instancing support;
    // an unknown topology or a negative count is refused with an error.
    static void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount);
    // The same with the counts a GPU wrote into the arguments buffer at byteOffset (vertex count,
    // instance count, first vertex, first instance). Needs instancing and compute support; a
    // null buffer is refused with an error.
    static void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argumentsBuffer, uint32_t byteOffset);
};
