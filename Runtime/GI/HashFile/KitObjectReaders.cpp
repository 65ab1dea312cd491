#include "Runtime/GI/HashFile/HashFile.h"

#include "External/Enlighten/EnlightenObjects.h"
#include "External/Enlighten/GeoMemory.h"
#include "Runtime/GI/HashFile/FileAccessorGeoStream.h"

#include <new>

namespace
{
const char kVisibilityDescription[] = "VisibilityData";

// The block's header, then its payload (16-byte aligned) when its length is above 0; a length
// the rest of the file cannot hold fails before anything is allocated.
bool ReadDataBlock(Enlighten::DataBlock& block, FileAccessorGeoStream& stream, const char* description)
{
    if (stream.Read(&block.m_Field0, 2, 1) != 1 || stream.Read(&block.m_Field1, 2, 1) != 1 || stream.Read(&block.m_Length, 4, 1) != 1)
        return false;
    if (block.m_Length <= 0)
        return true;
    if (!stream.CanRead(uint64_t(block.m_Length)))
        return false;
    block.m_DataStart = Geo::AlignedMalloc(size_t(block.m_Length), 16, description);
    return block.m_DataStart != nullptr && stream.Read(block.m_DataStart, 1, size_t(block.m_Length)) == size_t(block.m_Length);
}

// The block's header, then the position moves past its payload, which the file must hold.
bool SkipDataBlock(FileAccessorGeoStream& stream)
{
    uint16_t fields[2];
    int32_t length = 0;
    if (stream.Read(&fields[0], 2, 1) != 1 || stream.Read(&fields[1], 2, 1) != 1 || stream.Read(&length, 4, 1) != 1)
        return false;
    if (length <= 0)
        return true;
    if (!stream.CanRead(uint64_t(length)))
        return false;
    return stream.Seek(stream.Tell() + length);
}

template<class Object>
Object* ReadKitObject(FileAccessorGeoStream& stream, uint32_t mask)
{
    const Enlighten::ObjectFormat& format = Enlighten::GetObjectFormat(Enlighten::ObjectKind(Object::kKind));
    uint32_t magic = 0, version = 0;
    if (stream.Read(&magic, 4, 1) != 1 || stream.Read(&version, 4, 1) != 1 || magic != Enlighten::kObjectMagic || version != format.version)
        return nullptr;
    void* memory = Geo::AlignedMalloc(sizeof(Object), 16, format.description);
    if (memory == nullptr)
        return nullptr;
    Object* object = new (memory) Object();
    bool read = stream.Read(object->m_Header, 1, Object::kHeaderBytes) == Object::kHeaderBytes && Enlighten::CheckHeader(*object);
    for (int i = 0; read && i < Object::kBlockCount; ++i)
    {
        const uint32_t bit = format.blockMask[i];
        read = bit == 0 || (mask & bit) != 0 ? ReadDataBlock(object->m_Blocks[i], stream, format.description) : SkipDataBlock(stream);
    }
    if (!read || !stream.IsOk() || !Enlighten::FinishLoad(*object))
    {
        Enlighten::ReleaseObject(object);
        return nullptr;
    }
    return object;
}
}

Enlighten::InputWorkspace* ReadKitObjectInputWorkspace(FileAccessorGeoStream& stream, uint32_t mask)
{
    return ReadKitObject<Enlighten::InputWorkspace>(stream, mask);
}

Enlighten::RadSystemCore* ReadKitObjectRadSystemCore(FileAccessorGeoStream& stream, uint32_t mask)
{
    return ReadKitObject<Enlighten::RadSystemCore>(stream, mask);
}

Enlighten::RadProbeSetCore* ReadKitObjectRadProbeSetCore(FileAccessorGeoStream& stream, uint32_t mask)
{
    return ReadKitObject<Enlighten::RadProbeSetCore>(stream, mask);
}

Enlighten::ClusterAlbedoWorkspaceMaterialData* ReadKitObjectAlbedoWorkspace(FileAccessorGeoStream& stream)
{
    return ReadKitObject<Enlighten::ClusterAlbedoWorkspaceMaterialData>(stream, kReadEveryBlock);
}

VisibilityData* ReadKitVisibilityData(FileAccessorGeoStream& stream)
{
    uint32_t length = 0;
    if (stream.Read(&length, 4, 1) != 1 || !stream.CanRead(length))
        return nullptr;
    void* memory = Geo::AlignedMalloc(sizeof(VisibilityData), 16, kVisibilityDescription);
    if (memory == nullptr)
        return nullptr;
    VisibilityData* data = new (memory) VisibilityData{nullptr, length};
    if (length > 0)
    {
        data->bytes = static_cast<uint8_t*>(Geo::AlignedMalloc(length, 16, kVisibilityDescription));
        if (data->bytes == nullptr || stream.Read(data->bytes, 1, length) != length)
        {
            FreeVisibilityData(data);
            return nullptr;
        }
    }
    return data;
}

void FreeVisibilityData(VisibilityData* data)
{
    if (data == nullptr)
        return;
    Geo::AlignedFree(data->bytes, kVisibilityDescription);
    Geo::AlignedFree(data, kVisibilityDescription);
}
