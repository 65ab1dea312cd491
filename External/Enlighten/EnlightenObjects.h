#pragma once

// The kit's precomputed objects, as GI data files frame them: magic, format version, a fixed
// header, then data blocks (two 16-bit fields kept for the kit, a signed length, the payload).
// In memory a block keeps its payload pointer (pointer-sized here, where the designed layout had
// a 32-bit word), a spare word, the length and the two fields.
//
// Payloads (all little-endian):
//   InputWorkspace      header {points, clusters, 0, 0}; block 1: per point an InputPoint
//   RadSystemCore       header {system GUID (16 bytes), output width, output height, points,
//                       albedo width, albedo height, 0, 0, 0}; block 1: per output texel the
//                       index of its point (-1: none); block 2: per point its bounce weight
//                       (float); blocks 3 and 4 the kit's own
//   RadProbeSetCore     header {probe-set GUID (16 bytes), probes, 0...}; block 1: per probe the
//                       indices of its four nearest points (-1: none); blocks 2 to 6 the kit's own
//   ClusterAlbedoWorkspaceMaterialData  header {points, clusters, albedo width, albedo height};
//                       block 1: per point the albedo texel it samples; block 2 (optional): per
//                       point its cluster; block 3 (optional): per cluster the 16-byte identifier
//                       of the renderer whose materials cover it
// The loaders only frame and allocate; CheckHeader and FinishLoad refuse what does not add up.

#include <cstddef>
#include <cstdint>

namespace Enlighten
{
enum : uint32_t
{
    kObjectMagic = 0xAD105174u,
    kMaxPoints = 1u << 22,
    kMaxOutputSide = 4096,
    kMaxProbes = 1u << 20,
};

enum ObjectKind
{
    kInputWorkspaceKind,
    kRadSystemCoreKind,
    kRadProbeSetCoreKind,
    kAlbedoWorkspaceKind,
    kObjectKindCount
};

// How a kind is framed: its version, header size and blocks; a block's mask bit 0 means it is
// always read.
struct ObjectFormat
{
    uint32_t    version;
    uint32_t    headerBytes;
    int         blockCount;
    uint32_t    blockMask[6];
    const char* description;            // what the kit's allocator is told
};
const ObjectFormat& GetObjectFormat(ObjectKind kind);

struct DataBlock
{
    void*       m_DataStart;            // null for a block of length 0 or less, or one skipped
    uint32_t    m_Reserved;
    int32_t     m_Length;
    uint16_t    m_Field0;
    uint16_t    m_Field1;
};

template<ObjectKind Kind, size_t HeaderBytes, int BlockCount>
struct FramedObject
{
    enum { kKind = Kind, kHeaderBytes = HeaderBytes, kBlockCount = BlockCount };
    uint8_t     m_Header[HeaderBytes];
    DataBlock   m_Blocks[BlockCount];
};

struct InputWorkspace : FramedObject<kInputWorkspaceKind, 16, 5> {};
struct RadSystemCore : FramedObject<kRadSystemCoreKind, 48, 4> {};
struct RadProbeSetCore : FramedObject<kRadProbeSetCoreKind, 128, 6> {};
struct ClusterAlbedoWorkspaceMaterialData : FramedObject<kAlbedoWorkspaceKind, 16, 3> {};

struct InputWorkspaceHeader { uint32_t points, clusters, reserved[2]; };
struct RadSystemCoreHeader { uint8_t guid[16]; uint32_t outputWidth, outputHeight, points, albedoWidth, albedoHeight, reserved[3]; };
struct RadProbeSetCoreHeader { uint8_t guid[16]; uint32_t probes, reserved[27]; };
struct AlbedoWorkspaceHeader { uint32_t points, clusters, albedoWidth, albedoHeight; };
struct InputPoint { float position[3]; float normal[3]; uint32_t cluster; uint32_t reserved; };

static_assert(sizeof(InputWorkspaceHeader) == 16 && sizeof(RadSystemCoreHeader) == 48, "header sizes");
static_assert(sizeof(RadProbeSetCoreHeader) == 128 && sizeof(AlbedoWorkspaceHeader) == 16, "header sizes");
static_assert(sizeof(InputPoint) == 32, "point size");

// The header read back from an object (copied: the header bytes carry no alignment).
InputWorkspaceHeader    GetHeader(const InputWorkspace& object);
RadSystemCoreHeader     GetHeader(const RadSystemCore& object);
RadProbeSetCoreHeader   GetHeader(const RadProbeSetCore& object);
AlbedoWorkspaceHeader   GetHeader(const ClusterAlbedoWorkspaceMaterialData& object);

// The kit's first step after a header is read: false for counts it does not accept.
bool CheckHeader(const InputWorkspace& object);
bool CheckHeader(const RadSystemCore& object);
bool CheckHeader(const RadProbeSetCore& object);
bool CheckHeader(const ClusterAlbedoWorkspaceMaterialData& object);
// The kit's final step once the blocks are read: false when a block the kit needs is missing or
// does not match the header (sizes, indices in range).
bool FinishLoad(const InputWorkspace& object);
bool FinishLoad(const RadSystemCore& object);
bool FinishLoad(const RadProbeSetCore& object);
bool FinishLoad(const ClusterAlbedoWorkspaceMaterialData& object);

// Frees every block's payload (clearing its pointer, length and first field), then the object.
template<class Object>
void ReleaseObject(Object* object);
void FreeBlock(DataBlock& block, const char* description);
void FreeObjectMemory(void* object, const char* description);

// The system's GUID: the first 16 bytes of its core.
void GetSystemGuid(const RadSystemCore& core, uint8_t guid[16]);
// The albedo texture size of a system; false for a core without one.
bool GetTextureSize(const RadSystemCore& core, int32_t& width, int32_t& height);

// The per-system buffers the engine fills with material colours. Each Create places the buffer in
// memory of its Calc size (16-byte aligned) and returns it, null for a null memory; its count
// colours (four floats each, zero when made) follow the 16-byte record: one per cluster of the
// workspace, one per point of the albedo and emissive buffers.
struct DynamicMaterialWorkspace { uint32_t count, reserved[3]; };
struct AlbedoBuffer { uint32_t count, reserved[3]; };
struct EmissiveBuffer { uint32_t count, reserved[3]; };
template<class Buffer>
float* GetColours(Buffer* buffer)           { return reinterpret_cast<float*>(buffer + 1); }
template<class Buffer>
const float* GetColours(const Buffer* buffer) { return reinterpret_cast<const float*>(buffer + 1); }
size_t                      CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData& workspace);
size_t                      CalcAlbedoBufferSize(const InputWorkspace& workspace);
size_t                      CalcEmissiveBufferSize(const InputWorkspace& workspace);
DynamicMaterialWorkspace*   CreateDynamicMaterialWorkspace(void* memory, const ClusterAlbedoWorkspaceMaterialData& workspace);
AlbedoBuffer*               CreateAlbedoBuffer(void* memory, const InputWorkspace& workspace);
EmissiveBuffer*             CreateEmissiveBuffer(void* memory, const InputWorkspace& workspace);

template<class Object>
void ReleaseObject(Object* object)
{
    if (object == nullptr)
        return;
    const char* description = GetObjectFormat(ObjectKind(Object::kKind)).description;
    for (DataBlock& block : object->m_Blocks)
        FreeBlock(block, description);
    FreeObjectMemory(object, description);
}
}
