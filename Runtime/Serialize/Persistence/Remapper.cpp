#include "Runtime/Serialize/Persistence/Remapper.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <climits>

namespace
{
// A sparse-map node holds three pointers, a colour word and the pair: 64 bytes covers it on
// 64-bit machines.
const int kPoolBlockSize = 64;
const int kPoolBubbleSize = 0x4000;
// A file's table grows to cover an identifier below this many entries, or below four times the
// identifiers the file maps, so a file of a few far-apart identifiers stays in its sparse map.
const int64_t kRemapTableFloor = 4096;
// File indices below this are found by index; any other file through an ordered map.
const int kRemapListedFileLimit = 1 << 16;
const int kRemapEmptyKey = -1;
const int kRemapDeletedKey = -2;
}

Remapper::Remapper()
    : m_Pool(false, "Remapper pool", kPoolBlockSize, kPoolBubbleSize, kMemPoolAlloc),
      m_ToIdentifier(kMemSerialization)
{
    static_assert(sizeof(ToIdentifierMap::value_type) == 16, "a bucket of the way back takes 16 bytes");
    m_ToIdentifier.set_empty_key(kRemapEmptyKey);
    m_ToIdentifier.set_deleted_key(kRemapDeletedKey);
}

Remapper::~Remapper()
{
    for (FileMap* file : m_Files)
        TOLVA_DELETE(file, kMemSerialization);
    for (const std::pair<const int, FileMap*>& file : m_OtherFiles)
        TOLVA_DELETE(file.second, kMemSerialization);
}

Remapper::PackedIdentifier Remapper::Pack(int fileIndex, int64_t localIdentifier)
{
    const uint64_t bits = uint64_t(localIdentifier);
    return PackedIdentifier{fileIndex, uint32_t(bits), int32_t(uint32_t(bits >> 32))};
}

SerializedObjectIdentifier Remapper::Unpack(const PackedIdentifier& packed)
{
    const uint64_t bits = uint64_t(uint32_t(packed.localHigh)) << 32 | packed.localLow;
    return SerializedObjectIdentifier(packed.serializedFileIndex, int64_t(bits));
}

Remapper::FileMap* Remapper::FindFileMap(int fileIndex) const
{
    if (fileIndex >= 0 && fileIndex < kRemapListedFileLimit)
        return size_t(fileIndex) < m_Files.size() ? m_Files[size_t(fileIndex)] : nullptr;
    std::map<int, FileMap*>::const_iterator found = m_OtherFiles.find(fileIndex);
    return found != m_OtherFiles.end() ? found->second : nullptr;
}

Remapper::FileMap& Remapper::GetFileMap(int fileIndex)
{
    FileMap** slot;
    if (fileIndex >= 0 && fileIndex < kRemapListedFileLimit)
    {
        if (size_t(fileIndex) >= m_Files.size())
            m_Files.resize(size_t(fileIndex) + 1, nullptr);
        slot = &m_Files[size_t(fileIndex)];
    }
    else
        slot = &m_OtherFiles[fileIndex];
    if (*slot == nullptr)
        *slot = TOLVA_NEW(FileMap, kMemSerialization)(&m_Pool);
    return **slot;
}

int* Remapper::FindSlot(FileMap& file, int64_t localIdentifier) const
{
    if (localIdentifier < 0 || uint64_t(localIdentifier) >= file.m_Table.size())
        return nullptr;
    return &file.m_Table[size_t(localIdentifier)];
}

bool Remapper::GrowTableFor(FileMap& file, int64_t localIdentifier)
{
    const int64_t mapped = int64_t(file.m_TableCount + file.m_Sparse.size()) + 1;
    if (localIdentifier < 0 || (localIdentifier >= kRemapTableFloor && localIdentifier / 4 >= mapped))
        return false;
    const size_t oldSize = file.m_Table.size();
    const size_t newSize = std::max(size_t(localIdentifier) + 1, oldSize * 2);
    file.m_Table.resize_initialized(newSize, 0);
    // Identifiers the old table was too small for move in.
    SparseMap::iterator moving = file.m_Sparse.lower_bound(int64_t(oldSize));
    while (moving != file.m_Sparse.end() && uint64_t(moving->first) < newSize)
    {
        file.m_Table[size_t(moving->first)] = moving->second;
        ++file.m_TableCount;
        moving = file.m_Sparse.erase(moving);
    }
    return true;
}

void Remapper::Reserve(size_t count)
{
    m_ToIdentifier.resize(DenseHashMinBuckets(uint32_t(m_ToIdentifier.size() + count), 0));
}

int Remapper::GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier)
{
    if (identifier.serializedFileIndex == -1)
        return 0;
    // The range answers only for the identifiers it was reserved for; any other identifier of the
    // file (an object that was not listed, or a stored number past the largest) is mapped on its own,
    // so that it cannot land on an ID the counter hands out after the range.
    if (m_PreallocatedFileIndex != -1 && m_PreallocatedFileIndex == identifier.serializedFileIndex &&
        identifier.localIdentifierInFile >= 0)
    {
        const int64_t largest = (int64_t(m_PreallocatedLast) - m_PreallocatedFirst) / 2;
        if (identifier.localIdentifierInFile <= largest)
            return int(int64_t(m_PreallocatedFirst) + 2 * identifier.localIdentifierInFile);
    }
    FileMap& file = GetFileMap(identifier.serializedFileIndex);
    const int64_t local = identifier.localIdentifierInFile;
    int* slot = FindSlot(file, local);
    SparseMap::iterator sparse = file.m_Sparse.end();
    if (slot != nullptr)
    {
        if (*slot != 0)
            return *slot;
    }
    else
    {
        sparse = file.m_Sparse.lower_bound(local);
        if (sparse != file.m_Sparse.end() && sparse->first == local)
            return sparse->second;
    }
    if (m_HighestInstanceID > INT_MAX - 2)
    {
        ErrorString("No persistent instance IDs are left; the object cannot be referenced");
        return 0;
    }
    if (slot == nullptr && GrowTableFor(file, local))
        slot = FindSlot(file, local);
    if (slot != nullptr)
        return MapIntoSlot(file, *slot, identifier.serializedFileIndex, local);
    m_HighestInstanceID += 2;
    file.m_Sparse.emplace_hint(sparse, local, m_HighestInstanceID);
    m_ToIdentifier.insert(std::make_pair(m_HighestInstanceID, Pack(identifier.serializedFileIndex, local)));
    return m_HighestInstanceID;
}

int Remapper::MapIntoSlot(FileMap& file, int& slot, int fileIndex, int64_t localIdentifier)
{
    m_HighestInstanceID += 2;
    slot = m_HighestInstanceID;
    ++file.m_TableCount;
    m_ToIdentifier.insert(std::make_pair(m_HighestInstanceID, Pack(fileIndex, localIdentifier)));
    return m_HighestInstanceID;
}

void Remapper::GetOrCreateInstanceIDs(int fileIndex, const int64_t* localIdentifiers, int* instanceIDs, int count)
{
    if (count <= 0)
        return;
    // File -1 and the file of the range answer without a file map.
    if (fileIndex == -1 || fileIndex == m_PreallocatedFileIndex)
    {
        for (int i = 0; i < count; ++i)
            instanceIDs[i] = GetOrCreateInstanceID(SerializedObjectIdentifier(fileIndex, localIdentifiers[i]));
        return;
    }
    // A file's map stays where it is made: only the list of them grows.
    FileMap& file = GetFileMap(fileIndex);
    for (int i = 0; i < count; ++i)
    {
        int* slot = FindSlot(file, localIdentifiers[i]);
        if (slot != nullptr && *slot != 0)
        {
            instanceIDs[i] = *slot;
            continue;
        }
        // Past the table (it may grow), or the counter at its end: one at a time.
        if (slot == nullptr || m_HighestInstanceID > INT_MAX - 2)
        {
            instanceIDs[i] = GetOrCreateInstanceID(SerializedObjectIdentifier(fileIndex, localIdentifiers[i]));
            continue;
        }
        instanceIDs[i] = MapIntoSlot(file, *slot, fileIndex, localIdentifiers[i]);
    }
}

bool Remapper::InstanceIDToIdentifier(int instanceID, SerializedObjectIdentifier& identifier) const
{
    if (m_PreallocatedFileIndex != -1 && instanceID >= m_PreallocatedFirst && instanceID <= m_PreallocatedLast)
    {
        identifier = SerializedObjectIdentifier(m_PreallocatedFileIndex, int64_t((instanceID - m_PreallocatedFirst) / 2));
        return true;
    }
    ToIdentifierMap::iterator found =
        instanceID > 0 ? m_ToIdentifier.find(instanceID) : m_ToIdentifier.end();
    if (found == m_ToIdentifier.end())
    {
        identifier = SerializedObjectIdentifier();
        return false;
    }
    identifier = Unpack(found->second);
    return true;
}

void Remapper::Unmap(const SerializedObjectIdentifier& identifier)
{
    FileMap* file = FindFileMap(identifier.serializedFileIndex);
    if (file == nullptr)
        return;
    if (int* slot = FindSlot(*file, identifier.localIdentifierInFile))
    {
        if (*slot != 0)
        {
            *slot = 0;
            --file->m_TableCount;
        }
    }
    else
        file->m_Sparse.erase(identifier.localIdentifierInFile);
}

void Remapper::RemoveInstanceID(int instanceID)
{
    if (instanceID <= 0)
        return;
    ToIdentifierMap::iterator found = m_ToIdentifier.find(instanceID);
    if (found == m_ToIdentifier.end())
        return;
    const SerializedObjectIdentifier identifier = Unpack(found->second);
    m_ToIdentifier.erase(found);
    Unmap(identifier);
}

// Calls visit(instanceID) for every mapped identifier of the file, in identifier order: the
// negative ones of the sparse map, the table, then the sparse ones past the table.
template<class Visit>
void Remapper::VisitInOrder(const FileMap& file, Visit visit)
{
    SparseMap::const_iterator sparse = file.m_Sparse.begin();
    for (; sparse != file.m_Sparse.end() && sparse->first < 0; ++sparse)
        visit(sparse->second);
    for (int instanceID : file.m_Table)
        if (instanceID != 0)
            visit(instanceID);
    for (; sparse != file.m_Sparse.end(); ++sparse)
        visit(sparse->second);
}

void Remapper::RemoveFile(int fileIndex, dynamic_array<int>& removedInstanceIDs)
{
    FileMap* file = FindFileMap(fileIndex);
    if (file == nullptr)
        return;
    VisitInOrder(*file, [&](int instanceID) {
        m_ToIdentifier.erase(instanceID);
        removedInstanceIDs.push_back(instanceID);
    });
    // Left empty, the table starts over small at once instead of being shrunk on the next insert.
    if (m_ToIdentifier.empty())
        m_ToIdentifier.clear();
    if (fileIndex >= 0 && fileIndex < kRemapListedFileLimit)
        m_Files[size_t(fileIndex)] = nullptr;
    else
        m_OtherFiles.erase(fileIndex);
    TOLVA_DELETE(file, kMemSerialization);
}

void Remapper::CollectLoadedInstanceIDs(int fileIndex, std::set<int>& instanceIDs) const
{
    const FileMap* file = FindFileMap(fileIndex);
    if (file == nullptr)
        return;
    VisitInOrder(*file, [&](int instanceID) {
        if (Object::IDToPointer(instanceID) != nullptr)
            instanceIDs.insert(instanceID);
    });
}

size_t Remapper::GetTableSizeOfFile(int fileIndex) const
{
    const FileMap* file = FindFileMap(fileIndex);
    return file != nullptr ? file->m_Table.size() : 0;
}

bool Remapper::CanPreallocate(int64_t largestLocalIdentifier) const
{
    if (largestLocalIdentifier < 0 || m_HighestInstanceID > INT_MAX - 2)
        return false;
    const int64_t first = int64_t(m_HighestInstanceID) + 2;
    return largestLocalIdentifier <= (int64_t(INT_MAX) - first) / 2;
}

bool Remapper::SetPreallocatedRange(int fileIndex, int64_t largestLocalIdentifier)
{
    if (!CanPreallocate(largestLocalIdentifier))
        return false;
    m_PreallocatedFirst = m_HighestInstanceID + 2;
    m_PreallocatedLast = m_PreallocatedFirst + 2 * int(largestLocalIdentifier);
    m_HighestInstanceID = m_PreallocatedLast;
    m_PreallocatedFileIndex = fileIndex;
    return true;
}

void Remapper::ClearPreallocatedRange()
{
    m_PreallocatedFirst = 0;
    m_PreallocatedLast = 0;
    m_PreallocatedFileIndex = -1;
}
