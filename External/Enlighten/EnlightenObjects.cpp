/*
 * Frames the precomputed objects and decides whether a loaded one may be used. A loader is meant
 * to pass CheckHeader before FinishLoad, because the bounds set by the first keep the 32-bit
 * products and offsets of the second from overflowing. Headers are copied out of raw bytes at each
 * use, so the object itself holds the one copy of its counts. The per-system buffers share one
 * layout and one placement routine, and differ in whether clusters or points give their count.
 */
#include "External/Enlighten/EnlightenObjects.h"

#include "External/Enlighten/GeoMemory.h"

#include <cstring>
#include <new>

namespace Enlighten
{
namespace
{
const ObjectFormat kFormats[kObjectKindCount] = {
    {16, 16, 5, {0, 0x2, 0x4, 0x8, 0x10, 0}, "InputWorkspace"},
    {36, 48, 4, {0, 0, 0x4, 0x1, 0, 0}, "RadSystemCore"},
    {29, 128, 6, {0x1, 0x1, 0x8, 0x2, 0x4, 0x10}, "RadProbeSetCore"},
    {11, 16, 3, {0, 0, 0, 0, 0, 0}, "ClusterAlbedoWorkspaceMaterialData"},
};

template<class Header, class Object>
Header CopyHeader(const Object& object)
{
    static_assert(sizeof(Header) == sizeof(object.m_Header), "header size");
    Header header;
    std::memcpy(&header, object.m_Header, sizeof(header));
    return header;
}

// A block that holds exactly count records of recordBytes (counted in 64 bits).
bool BlockHolds(const DataBlock& block, uint64_t count, uint64_t recordBytes)
{
    const uint64_t length = block.m_Length > 0 ? uint64_t(block.m_Length) : 0;
    return length == count * recordBytes && (count == 0 || block.m_DataStart != nullptr);
}

// Every 32-bit index of the block is -1 (when allowed) or below limit.
bool IndicesBelow(const DataBlock& block, uint32_t limit, bool allowNone)
{
    const size_t count = size_t(block.m_Length > 0 ? block.m_Length : 0) / 4;
    const uint8_t* bytes = static_cast<const uint8_t*>(block.m_DataStart);
    for (size_t i = 0; i < count; ++i)
    {
        int32_t index;
        std::memcpy(&index, bytes + 4 * i, 4);
        if (!(index == -1 && allowNone) && (index < 0 || uint32_t(index) >= limit))
            return false;
    }
    return true;
}

// The 16-byte record plus four floats per colour: 5 points need 16 + 80 = 96 bytes.
size_t BufferSize(uint32_t count)
{
    return 16 + size_t(count) * 16;
}

template<class Buffer>
Buffer* PlaceBuffer(void* memory, uint32_t count)
{
    if (memory == nullptr)
        return nullptr;
    // Clears the colours as well as the record; the placement new below initialises just the
    // record. The memory must therefore really hold BufferSize(count) bytes.
    std::memset(memory, 0, BufferSize(count));
    Buffer* buffer = new (memory) Buffer();
    buffer->count = count;
    return buffer;
}
}

const ObjectFormat& GetObjectFormat(ObjectKind kind)
{
    return kFormats[kind];
}

InputWorkspaceHeader GetHeader(const InputWorkspace& object) { return CopyHeader<InputWorkspaceHeader>(object); }
RadSystemCoreHeader GetHeader(const RadSystemCore& object) { return CopyHeader<RadSystemCoreHeader>(object); }
RadProbeSetCoreHeader GetHeader(const RadProbeSetCore& object) { return CopyHeader<RadProbeSetCoreHeader>(object); }
AlbedoWorkspaceHeader GetHeader(const ClusterAlbedoWorkspaceMaterialData& object) { return CopyHeader<AlbedoWorkspaceHeader>(object); }

bool CheckHeader(const InputWorkspace& object)
{
    const InputWorkspaceHeader header = GetHeader(object);
    return header.points <= kMaxPoints && header.clusters <= kMaxPoints;
}

// With both sides at most 4096, an output has at most 16777216 texels, so its 4-byte map still
// fits a block's signed 32-bit length.
bool CheckHeader(const RadSystemCore& object)
{
    const RadSystemCoreHeader header = GetHeader(object);
    return header.outputWidth <= kMaxOutputSide && header.outputHeight <= kMaxOutputSide && header.points <= kMaxPoints &&
           header.albedoWidth <= kMaxOutputSide && header.albedoHeight <= kMaxOutputSide;
}

bool CheckHeader(const RadProbeSetCore& object)
{
    return GetHeader(object).probes <= kMaxProbes;
}

bool CheckHeader(const ClusterAlbedoWorkspaceMaterialData& object)
{
    const AlbedoWorkspaceHeader header = GetHeader(object);
    return header.points <= kMaxPoints && header.clusters <= kMaxPoints && header.albedoWidth <= kMaxOutputSide &&
           header.albedoHeight <= kMaxOutputSide;
}

bool FinishLoad(const InputWorkspace& object)
{
    const InputWorkspaceHeader header = GetHeader(object);
    const DataBlock& points = object.m_Blocks[0];
    if (!BlockHolds(points, header.points, sizeof(InputPoint)))
        return false;
    // Each point must name an existing cluster, so a header with points but 0 clusters is refused.
    for (uint32_t i = 0; i < header.points; ++i)
    {
        InputPoint point;
        std::memcpy(&point, static_cast<const uint8_t*>(points.m_DataStart) + sizeof(InputPoint) * i, sizeof(point));
        if (point.cluster >= header.clusters)
            return false;
    }
    return true;
}

bool FinishLoad(const RadSystemCore& object)
{
    const RadSystemCoreHeader header = GetHeader(object);
    // The order matters: the map's size is proved before its indices are read, and the indices are
    // held below the number of bounce weights, which lets a solve look weights up without a
    // further check.
    return BlockHolds(object.m_Blocks[0], uint64_t(header.outputWidth) * header.outputHeight, 4) &&
           IndicesBelow(object.m_Blocks[0], header.points, true) && BlockHolds(object.m_Blocks[1], header.points, 4);
}

bool FinishLoad(const RadProbeSetCore& object)
{
    // the first block is read only with mask bit 0x1; a core read without it has no probe records
    const DataBlock& probes = object.m_Blocks[0];
    if (probes.m_DataStart == nullptr && probes.m_Length > 0)
        return true;
    // Sixteen bytes are four indices per probe. This header has no point count, so the indices are
    // held to the general limit kMaxPoints and not to the points of a particular system.
    return BlockHolds(probes, GetHeader(object).probes, 16) && IndicesBelow(probes, kMaxPoints, true);
}

bool FinishLoad(const ClusterAlbedoWorkspaceMaterialData& object)
{
    const AlbedoWorkspaceHeader header = GetHeader(object);
    // Either owner block being present makes both required, since a point's cluster is useless
    // without the cluster's renderer and the reverse.
    const bool hasOwners = object.m_Blocks[1].m_DataStart != nullptr || object.m_Blocks[2].m_DataStart != nullptr;
    return BlockHolds(object.m_Blocks[0], header.points, 4) &&
           IndicesBelow(object.m_Blocks[0], header.albedoWidth * header.albedoHeight, false) &&
           (!hasOwners || (BlockHolds(object.m_Blocks[1], header.points, 4) && IndicesBelow(object.m_Blocks[1], header.clusters, false) &&
                           BlockHolds(object.m_Blocks[2], header.clusters, 16)));
}

void FreeBlock(DataBlock& block, const char* description)
{
    Geo::AlignedFree(block.m_DataStart, description);
    block.m_DataStart = nullptr;
    block.m_Length = 0;
    block.m_Field0 = 0;
}

void FreeObjectMemory(void* object, const char* description)
{
    Geo::AlignedFree(object, description);
}

void GetSystemGuid(const RadSystemCore& core, uint8_t guid[16])
{
    std::memcpy(guid, core.m_Header, 16);
}

// On false, width and height keep the values the caller gave them.
bool GetTextureSize(const RadSystemCore& core, int32_t& width, int32_t& height)
{
    const RadSystemCoreHeader header = GetHeader(core);
    if (header.albedoWidth == 0 || header.albedoHeight == 0)
        return false;
    width = int32_t(header.albedoWidth);
    height = int32_t(header.albedoHeight);
    return true;
}

// Sized by clusters, where the albedo and emissive buffers are sized by points; 2 clusters give 48
// bytes.
size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData& workspace)
{
    return BufferSize(GetHeader(workspace).clusters);
}

size_t CalcAlbedoBufferSize(const InputWorkspace& workspace)
{
    return BufferSize(GetHeader(workspace).points);
}

size_t CalcEmissiveBufferSize(const InputWorkspace& workspace)
{
    return BufferSize(GetHeader(workspace).points);
}

DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(void* memory, const ClusterAlbedoWorkspaceMaterialData& workspace)
{
    return PlaceBuffer<DynamicMaterialWorkspace>(memory, GetHeader(workspace).clusters);
}

AlbedoBuffer* CreateAlbedoBuffer(void* memory, const InputWorkspace& workspace)
{
    return PlaceBuffer<AlbedoBuffer>(memory, GetHeader(workspace).points);
}

EmissiveBuffer* CreateEmissiveBuffer(void* memory, const InputWorkspace& workspace)
{
    return PlaceBuffer<EmissiveBuffer>(memory, GetHeader(workspace).points);
}
}
