#pragma once

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Serialize/Persistence/SerializedObjectIdentifier.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <map>
#include <set>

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
class Remapper
{
public:
    Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // 0 for file -1; the range's ID for a local identifier of the preallocated file from 0 to the
    // largest the range was reserved for; else the mapped ID, a new one entered in both maps when it
    // has none (0, logged, when the counter is used up).
    int  GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier);
    // true and the identifier (the range first), or false and {-1, 0}.
    bool InstanceIDToIdentifier(int instanceID, SerializedObjectIdentifier& identifier) const;
    void RemoveInstanceID(int instanceID);                                  // both maps; unmapped: nothing
    // Every mapped object of the file, in identifier order: out of both maps, IDs appended.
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
    size_t GetMappedCount() const           { return m_ToInstanceID.size(); }

private:
    typedef std::pair<const SerializedObjectIdentifier, int> ForwardPair;
    typedef std::pair<const int, SerializedObjectIdentifier> ReversePair;
    typedef std::map<SerializedObjectIdentifier, int, std::less<SerializedObjectIdentifier>, RemapperNodeAllocator<ForwardPair>> ForwardMap;
    typedef std::map<int, SerializedObjectIdentifier, std::less<int>, RemapperNodeAllocator<ReversePair>> ReverseMap;

    MemoryPool  m_Pool;
    ForwardMap  m_ToInstanceID;
    ReverseMap  m_ToIdentifier;
    int m_HighestInstanceID = 0;
    int m_PreallocatedFirst = 0;
    int m_PreallocatedLast = 0;
    int m_PreallocatedFileIndex = -1;
};
