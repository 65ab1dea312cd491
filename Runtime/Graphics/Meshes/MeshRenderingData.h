#pragma once

// What a deferred draw of a mesh holds: counted references to the mesh's shared geometry and
// device-buffer records (and to those of an optional second mesh whose streams are drawn
// alongside), so the draw reads neither the mesh object nor the renderer, and the buffers live
// until the last draw that holds them lets go. The device deletes buffers in the order of its
// calls, so a mesh's buffers go after every draw queued before the last release.

#include "Runtime/Graphics/Meshes/Mesh/SharedMeshRenderingData.h"

#include <cstdint>

class GfxBuffer;
class GfxDevice;
class Mesh;
class MeshVertexFormat;
struct DynamicVBODrawParams;
struct SharedMeshData;

// The buffers and range of the last draw a queue made from a record's mesh alone (no second mesh,
// no replacement stream, no default streams), for the pass's channels and the sub-mesh. The
// records a draw holds are not written while it holds them (an edited mesh takes new ones, and
// leaves its old device record empty), so a draw of the same records, their buffers and format
// unchanged, takes the same buffers again until the queue forgets them.
struct MeshDrawReuse
{
    const SharedMeshData*          sharedData = nullptr;     // null: nothing to reuse
    const SharedMeshRenderingData* renderingData = nullptr;
    GfxBuffer*                     indexBuffer = nullptr;
    GfxBuffer*                     firstStream = nullptr;
    const MeshVertexFormat*        vertexFormat = nullptr;
    uint32_t                       requiredChannels = 0;
    int                            subMesh = 0;
    MeshBuffers                    buffers;
    DrawBuffersRange               range;

    void Forget()                  { sharedData = nullptr; }
};

struct MeshRenderingData
{
    // Takes references to the mesh's records and to additional's (null, or the mesh itself, for
    // none); value goes through to the draw; vertexBuffer (may be null) replaces stream 0.
    void Init(const Mesh& mesh, const Mesh* additional, int32_t value, GfxBuffer* vertexBuffer);
    // drops the references taken by Init; the last one deletes the buffers through the device
    void Release();

    // The buffers for the required channels (a pass's source channels): the mesh's streams, the
    // replacement buffer as stream 0, the second mesh's streams, then default streams for what
    // the device needs and the meshes lack, and the declaration reading them all. streamsOnly
    // fills the streams alone. False, with an empty record, without a vertex format or vertices.
    bool GetMeshBuffers(uint32_t requiredChannels, MeshBuffers& buffers, bool streamsOnly) const;
    // The range of the sub-mesh (the last one for an index past the end, a negative one too);
    // false for a mesh without sub-meshes or an empty range.
    bool GetSubMeshRange(int subMesh, DrawBuffersRange& range) const;
    // GetMeshBuffers then GetSubMeshRange into reuse's buffers and range, or what reuse holds
    // when it was filled from the same records for the same channels and sub-mesh.
    bool GetDrawBuffers(uint32_t requiredChannels, int subMesh, MeshDrawReuse& reuse) const;

    SharedMeshData*          sharedData = nullptr;
    SharedMeshRenderingData* renderingData = nullptr;
    SharedMeshData*          additionalSharedData = nullptr;
    SharedMeshRenderingData* additionalRenderingData = nullptr;
    int32_t                  value = 0;              // the renderer's instance ID for skinned meshes
    GfxBuffer*               vertexBuffer = nullptr; // replaces stream 0 (skinned vertices), or null
};

// Appends, for each channel that the device needs, the pass requires and available lacks, the
// device's default stream of its kind (1 for normals and tangents, 0 for the rest) for
// vertexCount vertices: at most one stream per kind, in channel order of first need. Nothing
// when the streams are full.
void AppendDefaultVertexStreams(GfxDevice& device, MeshBuffers& buffers, int vertexCount, uint32_t requiredChannels,
                                uint32_t availableChannels);
// The same for a draw from the device's dynamic vertex buffer: the vertex count is what the draw
// reaches, its first vertex plus its vertex count.
void AddDefaultStreamsForMissingChannels(GfxDevice& device, MeshBuffers& buffers, const DynamicVBODrawParams& params,
                                         uint32_t requiredChannels, uint32_t availableChannels);
