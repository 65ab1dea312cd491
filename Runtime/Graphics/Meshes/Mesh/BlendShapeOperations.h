#pragma once

// Operations on a mesh's blend shapes: channel lookup by index, name and name hash, building a
// channel record, turning a frame given as dense per-vertex deltas into its sparse vertex list
// and back, and emptying the data.

#include "Runtime/Graphics/Meshes/Mesh/BlendShapeData.h"

#include <cstdint>

// the channel's name; "" for an index outside the channels
const char* GetBlendShapeChannelName(const BlendShapeData& data, int channelIndex);
// the first channel whose name equals the text exactly (case-sensitive), else -1
int GetBlendShapeChannelIndex(const BlendShapeData& data, const char* name);
// the first channel whose name hash equals the hash, else -1
int GetBlendShapeChannelIndexByHash(const BlendShapeData& data, uint32_t nameHash);

// Name (in the geometry label), its CRC-32 as the hash, the first frame and the frame count.
void InitBlendShapeChannel(const char* name, int frameIndex, int frameCount, MeshBlendShapeChannel& channel);

// Appends the vertices the frame moves (a position, normal or tangent delta longer than 1e-5)
// to the data's vertex list and describes them in frame. Normal and tangent deltas may be null.
void AddBlendShapeFrameVertices(const Vector3f* deltaVertices, const Vector3f* deltaNormals, const Vector3f* deltaTangents,
                                BlendShapeData& data, MeshBlendShape& frame, uint32_t meshVertexCount);
// Dense deltas of the frame: zero for every vertex it does not move. Normal and tangent outputs
// may be null; they stay zero when the frame has none. Frame vertices not below the vertex
// count are skipped.
void GetBlendShapeFrameVertices(Vector3f* deltaVertices, Vector3f* deltaNormals, Vector3f* deltaTangents,
                                const BlendShapeData& data, const MeshBlendShape& frame, uint32_t meshVertexCount);

void ClearBlendShapes(BlendShapeData& data);
