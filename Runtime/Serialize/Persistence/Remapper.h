#pragma once

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/DenseHashMap.h"
#include "Runtime/Serialize/Persistence/InstanceIDHash.h"
#include "Runtime/Serialize/Persistence/SerializedObjectIdentifier.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <map>
#include <set>
#include <vector>

// Node allocator of the remapper's maps: single nodes come from the remapper's pool, anything
// larger from the general heap.
template<class T>
class RemapperNodeAllocator
{
public:
    typedef T value_type;
    template<class U> struct rebind { typedef RemapperNodeAllocator<U> other; };

    explicit RemapperNodeAllocator(MemoryPool* pool) : m_Pool(pool) {}
    template<class U>
    RemapperNodeAllocator(const RemapperNodeAllocator<U>& other) : m_Pool(other.GetPool()) {}

    T* allocate(size_t n)
    {
        if (n == 1 && sizeof(T) <= size_t(m_Pool->GetBlockSize()))
            return static_cast<T*>(m_Pool->Allocate());
        return static_cast<T*>(TOLVA_MALLOC(kMemSerialization, n * sizeof(T)));
    }
    void deallocate(T* pointer, size_t n)
    {
        if (n == 1 && sizeof(T) <= size_t(m_Pool->GetBlockSize()))
            m_Pool->Deallocate(pointer);
        else
            TOLVA_FREE(kMemSerialization, pointer);
    }
    MemoryPool* GetPool() const { return m_Pool; }
    template<class U> bool operator==(const RemapperNodeAllocator<U>& other) const { return m_Pool == other.GetPool(); }
    template<class U> bool operator!=(const RemapperNodeAllocator<U>& other) const { return m_Pool != other.GetPool(); }

private:
    MemoryPool* m_Pool;
};

// The two-way map between persistent object identifiers and persistent instance IDs, and the
// counter that hands out new persistent IDs (positive, even, counting up by 2). A whole file may
// instead take a preallocated contiguous range: instance ID = first + 2 x local identifier, with
// no map entries. Guarded by the persistent manager's main lock.
//
// Each file keeps its mapped local identifiers in a table indexed by the identifier, grown while
// the identifiers stay dense; negative identifiers and those far past the table go to the file's
// ordered map. The way back is one hash table from instance ID to identifier.
class Remapper
{
public:
    Remapper();
    ~Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // 0 for file -1; the range's ID for a local identifier of the preallocated file from 0 to the
    // largest the range was reserved for; else the mapped ID, a new one entered both ways when it
    // has none (0, logged, when the counter is used up).
    int  GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier);
    // instanceIDs[i] = GetOrCreateInstanceID({fileIndex, localIdentifiers[i]}) for each i in turn,
    // the file's map found once for them all.
    void GetOrCreateInstanceIDs(int fileIndex, const int64_t* localIdentifiers, int* instanceIDs, int count);
    // true and the identifier (the range first), or false and {-1, 0}.
    bool InstanceIDToIdentifier(int instanceID, SerializedObjectIdentifier& identifier) const;
    void RemoveInstanceID(int instanceID);                                  // both ways; unmapped: nothing
    // Every mapped object of the file, in identifier order: unmapped both ways, IDs appended.
    void RemoveFile(int fileIndex, dynamic_array<int>& removedInstanceIDs);
    // Inserts the mapped IDs of the file whose objects the instance-ID map holds (no lock).
    void CollectLoadedInstanceIDs(int fileIndex, std::set<int>& instanceIDs) const;

    // Reserves first = highest + 2 .. first + 2 x largestLocalIdentifier for the file. Refused
    // (false, nothing changed) when the identifier is negative or the range would leave the
    // positive 32-bit IDs.
    bool SetPreallocatedRange(int fileIndex, int64_t largestLocalIdentifier);
    void ClearPreallocatedRange();
    bool CanPreallocate(int64_t largestLocalIdentifier) const;              // the range would fit
    int  GetPreallocatedFirst() const       { return m_PreallocatedFirst; }
    int  GetPreallocatedLast() const        { return m_PreallocatedLast; }
    int  GetPreallocatedFileIndex() const   { return m_PreallocatedFileIndex; }

    int  GetHighestInstanceID() const       { return m_HighestInstanceID; }
    void RaiseHighestInstanceID(int atLeast) { if (m_HighestInstanceID < atLeast) m_HighestInstanceID = atLeast; }
    size_t GetMappedCount() const           { return m_ToIdentifier.size(); }
    void   Reserve(size_t count);           // room for count more mapped IDs
    // Entries of the file's identifier-indexed table (0 for a file with none): how far it grew.
    size_t GetTableSizeOfFile(int fileIndex) const;

private:
    typedef std::pair<const int64_t, int> SparsePair;
    typedef std::map<int64_t, int, std::less<int64_t>, RemapperNodeAllocator<SparsePair>> SparseMap;

    // One file's mapped identifiers: m_Table[local identifier] is its instance ID (0: none) for
    // identifiers below the table's size; every other identifier is in m_Sparse.
    struct FileMap
    {
        explicit FileMap(MemoryPool* pool) : m_Sparse(std::less<int64_t>(), RemapperNodeAllocator<SparsePair>(pool)) {}
        dynamic_array<int> m_Table { kMemSerialization };
        size_t m_TableCount = 0;
        SparseMap m_Sparse;
    };

    FileMap*       FindFileMap(int fileIndex) const;
    FileMap&       GetFileMap(int fileIndex);                               // made when missing
    int*           FindSlot(FileMap& file, int64_t localIdentifier) const;  // nullptr: past the table
    bool           GrowTableFor(FileMap& file, int64_t localIdentifier);    // false: stays sparse
    int            MapIntoSlot(FileMap& file, int& slot, int fileIndex, int64_t localIdentifier); // the next ID, both ways
    void           Unmap(const SerializedObjectIdentifier& identifier);
    template<class Visit>
    static void    VisitInOrder(const FileMap& file, Visit visit);

    MemoryPool  m_Pool;
    std::vector<FileMap*> m_Files;              // by file index, for the first 65,536 indices
    std::map<int, FileMap*> m_OtherFiles;       // indices below -1 or past the first 65,536
    // An identifier in 12 bytes without padding, so that a bucket of the way back takes 16 bytes,
    // not 24: a file's objects fill a third fewer cache lines when they are mapped.
    struct PackedIdentifier
    {
        int32_t  serializedFileIndex;
        uint32_t localLow;
        int32_t  localHigh;
    };
    static PackedIdentifier Pack(int fileIndex, int64_t localIdentifier);
    static SerializedObjectIdentifier Unpack(const PackedIdentifier& packed);
    typedef DenseHashMap<int, PackedIdentifier, InstanceIDHash> ToIdentifierMap;
    ToIdentifierMap m_ToIdentifier;
    int m_HighestInstanceID = 0;
    int m_PreallocatedFirst = 0;
    int m_PreallocatedLast = 0;
    int m_PreallocatedFileIndex = -1;
};
