#pragma once

// Batching of consecutive mesh draws that share a shader pass: a run is split into static
// batches (sub-meshes of one combined mesh, drawn with one buffer draw), dynamic batches (small
// meshes transformed on the CPU into one dynamic-buffer chunk, Runtime/GfxDevice/BatchRendering.h)
// and single draws. The render loops fill the entries from their renderers or render nodes.

#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/GfxDrawTypes.h"
#include "Runtime/Graphics/Meshes/Mesh/VertexData.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

class ChannelAssigns;
class Mesh;
struct MeshBuffers;
struct RenderNodeQueue;
struct RenderNodeRun;

// One draw of a run, with what its renderer contributes.
struct BatchInstance
{
    Matrix4x4f worldMatrix;             // object to world
    Mesh*      mesh = nullptr;          // null: the entry is skipped
    Mesh*      additionalStreams = nullptr;
    int        staticBatchKey = 0;      // the combined mesh's instance ID for a static-batch member, else 0
    int        instanceID = 0;          // of the renderer, for the single draw
    int        subMeshIndex = 0;        // clamped to the mesh's last sub-mesh where used
    int        transformType = 0;       // 2: non-uniform scale, 4: odd negative scale
};

struct RenderMultipleMeshData
{
    const BatchInstance* instances = nullptr;
    int  count = 0;
    bool allowDynamicBatching = true;
};

// Draws the run in as few device draws as it can (see above); entries without a mesh or buffers
// are skipped, and a run no batch takes is drawn one entry at a time.
void RenderMultipleMeshes(const RenderMultipleMeshData& data, const ChannelAssigns& channels);
// The same for a run of mesh render nodes (the multiple-draw callback of mesh renderer nodes):
// each node's renderer gives its mesh, the node its matrix, transform type and static-batch key,
// the run each draw's sub-mesh; a node no batch takes is drawn by its own draw callback.
void RenderMultipleMeshNodes(RenderNodeQueue& queue, const RenderNodeRun& run, const ChannelAssigns& channels);

// One buffer draw of every entry's sub-mesh of the combined mesh under the first entry's world
// matrix; counts a static batch. Returns true.
bool DrawStaticBatch(Mesh& mesh, const MeshBuffers& buffers, const BatchInstance* instances, int count, const ChannelAssigns& channels);
// One dynamic batch of the entries' sub-meshes: meshChannels in the first mesh's formats, plus
// defaults for what the pass reads, the device requires and the meshes lack. False, drawing
// nothing, for fewer than 2 entries.
bool DrawDynamicBatch(const BatchInstance* instances, int count, int vertexTotal, int indexTotal, const ChannelAssigns& channels,
                      uint32_t meshChannels, const ChannelFormatDimension (&formats)[kShaderChannelCount], GfxPrimitiveType topology);

// The pass's channels widened so that colour and texture coordinates 0 to 3 form one run
// without holes between the lowest and the highest read.
uint32_t WidenDynamicBatchChannels(uint32_t sourceChannels);
// Whether a sub-mesh of vertexCount vertices of the mesh may be batched dynamically: at most 300
// vertices and 900 vertex attributes of the channels, float positions (and normals and tangents
// when read) the batch can transform.
bool CanDynamicBatch(uint32_t channelMask, int vertexCount, const Mesh& mesh);
// Whether the mesh's colour and texture-coordinate channels of the mask have the formats given.
bool ChannelFormatsMatch(uint32_t channelMask, const ChannelFormatDimension (&formats)[kShaderChannelCount], const Mesh& mesh);
// The vertex data as the batch reads it.
VertexBufferData GetVertexBufferData(const VertexData& vertices);
