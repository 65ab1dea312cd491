#pragma once

// Dynamic batching on top of a device: small meshes are transformed on the CPU into one chunk of
// the device's dynamic vertex buffer and drawn with one call under an identity world matrix.
// A batch lives from Begin to End within one call of the code that runs it; without a chunk the
// batch does nothing and counts nothing. Also the index and vertex copies the batch is made of,
// and the limits the batching code keeps.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

class GfxDevice;

enum
{
    kMaxStaticBatchIndices = 32000,         // indices of one static batch
    kMaxDynamicBatchVertices = 65535,       // vertices of one dynamic batch
    kMaxDynamicBatchIndices = 32000,        // indices of one dynamic batch
    kMaxDynamicBatchMeshVertices = 300,     // vertices of one dynamically batched mesh
    kMaxDynamicBatchMeshAttributes = 900,   // its vertices times its channels
};

// What the batch writes for a mesh beyond its own channels.
enum BatchTransformFlags
{
    kBatchDefaultNormal = 1,                // (0, 0, 1)
    kBatchDefaultColor = 2,                 // white, every byte 0xFF
    kBatchDefaultTexCoord0 = 4,             // (0, 0)
    kBatchDefaultTangent = 8,               // (1, 0, 0, 1)
    kBatchNormalsInverseTranspose = 0x10,   // normals by the inverse transpose of the 3x3 part
};

// The CPU-side vertices of one mesh as the batch reads them: up to four interleaved streams in
// one buffer, where each channel lives (dimension 0: absent) and the vertex count.
struct VertexBufferData
{
    enum { kStreamCount = 4 };

    const uint8_t* buffer = nullptr;
    ChannelInfo    channels[VertexChannelsLayout::kChannelCount] = {};
    uint32_t       streamOffsets[kStreamCount] = {};   // bytes from the buffer's start
    uint32_t       streamStrides[kStreamCount] = {};
    int            vertexCount = 0;
};

// Copies count indices to dst as index - firstVertex + baseVertex. A strip appended behind other
// indices (baseVertex not 0) is joined by the last index already written and its own first
// index; an odd-length strip repeats its last index, keeping the next strip's winding. Returns
// the number written: count, plus 2 for a join and 1 for an odd strip.
int CopyBatchIndices(uint16_t* dst, const uint16_t* src, int count, int firstVertex, int baseVertex, bool strip);

// Writes vertexCount vertices of source, from firstVertex on, into dst in the batch layout (one
// stream, channels in channel order, stride bytes each): positions transformed as points,
// normals and tangents by the 3x3 part (normals by its inverse transpose with
// kBatchNormalsInverseTranspose), every other channel copied; a channel whose default flag is
// set gets its default value instead of the mesh's. A channel of the layout that source lacks,
// or holds in another format or dimension, and that has no default flag is written as zero
// bytes. Returns the vertices written.
int TransformBatchVertices(void* dst, const Matrix4x4f& matrix, const VertexBufferData& source, int firstVertex, int vertexCount,
                           const VertexChannelsLayout& layout, int stride, uint32_t transformFlags);

// The running dynamic batch of one device.
class DynamicBatcher
{
public:
    explicit DynamicBatcher(GfxDevice& device) : m_Device(device) {}
    ~DynamicBatcher();                      // ends a batch left open

    // Asks the device's dynamic vertex buffer for a chunk of maxVertices vertices of the layout
    // and maxIndices indices (quads get triangle room: maxIndices / 4 * 6). False, and a batch
    // that does nothing, when the chunk cannot be had or the arguments are unusable.
    bool Begin(const ChannelAssigns& channels, const VertexChannelsLayout& layout, int stride, VertexDeclaration* declaration,
               int maxVertices, int maxIndices, GfxPrimitiveType topology);
    // The same batch written into the caller's memory instead of a chunk: room for maxVertices
    // vertices and maxIndices indices after quad conversion. End then draws and counts nothing;
    // the counts say what was written. False for unusable arguments.
    bool BeginWrite(const VertexChannelsLayout& layout, int stride, int maxVertices, int maxIndices, GfxPrimitiveType topology,
                    uint8_t* vertices, uint16_t* indices);
    // Appends a mesh: its indices (of vertices firstVertex .. firstVertex + vertexCount - 1)
    // renumbered behind the batch's vertices, quads split into two triangles each, strips joined;
    // its vertices transformed. A mesh that would overrun the chunk or reads outside source is
    // refused with an error; false then, and for an inactive batch.
    bool AddMesh(const Matrix4x4f& matrix, const VertexBufferData& source, int firstVertex, int vertexCount, const uint16_t* indices,
                 int indexCount, uint32_t transformFlags);
    // Appends what a batch of the same layout, stride and topology wrote before (BeginWrite):
    // its vertices and indices as they are, counted as meshCount meshes. False, appending
    // nothing, for an inactive batch or geometry that does not fit the chunk.
    bool AddWritten(const uint8_t* vertices, int vertexCount, const uint16_t* indices, int indexCount, int meshCount);
    // Releases the chunk with what was written, draws it under the identity world matrix with
    // transformType and, while statistics record, counts one dynamic batch with its meshes,
    // primitives, vertices and time.
    void End(int transformType);

    bool IsActive() const       { return m_Active; }
    int  GetVertexCount() const { return m_VertexCount; }
    int  GetIndexCount() const  { return m_IndexCount; }
    int  GetMeshCount() const   { return m_MeshCount; }

private:
    // Starts over with the arguments (a batch left open is dropped); whether they are usable.
    bool Reset(const VertexChannelsLayout& layout, int stride, int maxVertices, int maxIndices, GfxPrimitiveType topology);

    GfxDevice&            m_Device;
    bool                  m_Active = false;
    bool                  m_IntoMemory = false;     // BeginWrite's batch: no chunk, nothing drawn
    uint64_t              m_StartTime = 0;
    ChannelAssigns        m_Channels;
    VertexChannelsLayout  m_Layout = {};
    uint32_t              m_ChannelMask = 0;
    int                   m_MaxVertices = 0;
    int                   m_MaxIndices = 0;         // after quad conversion
    int                   m_VertexCount = 0;
    int                   m_IndexCount = 0;
    int                   m_MeshCount = 0;
    GfxPrimitiveType      m_Topology = kPrimitiveTriangles;
    int                   m_Stride = 0;
    DynamicVBOChunkHandle m_Chunk;
    uint8_t*              m_VertexWrite = nullptr;
    uint16_t*             m_IndexWrite = nullptr;
    VertexDeclaration*    m_Declaration = nullptr;
};
