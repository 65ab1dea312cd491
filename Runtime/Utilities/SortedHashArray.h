#pragma once

#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <cstring>

// A set of Hash128 values kept as an array that is sorted and made unique only when a lookup,
// iteration or the set's hash needs it, so bulk insertion costs one sort. Order: the first eight
// bytes as a little-endian unsigned 64-bit value, then the last eight. find and GetHash sort,
// so they change the array.
class SortedHashArray
{
public:
    typedef Hash128*        iterator;
    typedef const Hash128*  const_iterator;

    explicit SortedHashArray(MemLabelId label = kMemDefault);

    void        push_back(const Hash128& hash);     // appends unsorted
    void        sort();                             // sorts and drops duplicates when dirty
    iterator    find(const Hash128& hash);          // the equal item, or end
    void        erase(iterator position);           // removes a found item
    Hash128     GetHash();                          // SpookyHash of the sorted items, cached until they change

    iterator    begin()                             { sort(); return m_Items.begin(); }
    iterator    end()                               { return m_Items.begin() + m_Items.size(); }
    size_t      size()                              { sort(); return m_Items.size(); }

private:
    dynamic_array<Hash128>  m_Items;
    bool                    m_Dirty;
    Hash128                 m_Hash;
    bool                    m_HashDirty;
};

// A hash's first (half 0) or last (half 1) eight bytes as a little-endian unsigned 64-bit value.
inline uint64_t SortedHashHalf(const Hash128& hash, int half)
{
    uint64_t value;
    std::memcpy(&value, hash.bytes + 8 * half, sizeof(value));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    value = __builtin_bswap64(value);
#endif
    return value;
}

// The set's order on hashes.
inline bool SortedHashLess(const Hash128& a, const Hash128& b)
{
    const uint64_t a0 = SortedHashHalf(a, 0), b0 = SortedHashHalf(b, 0);
    if (a0 != b0)
        return a0 < b0;
    return SortedHashHalf(a, 1) < SortedHashHalf(b, 1);
}

// The same order as a function object, which sorts and searches inline.
struct SortedHashOrder
{
    bool operator()(const Hash128& a, const Hash128& b) const { return SortedHashLess(a, b); }
};

// What turns one set into another: the hashes only the wanted set holds (to add) and those only
// the current set holds (to remove), each in the sets' order.
struct HashListChangeSet
{
    explicit HashListChangeSet(MemLabelId label = kMemDefault) : onlyInWanted(label), onlyInCurrent(label) {}

    dynamic_array<Hash128> onlyInWanted;
    dynamic_array<Hash128> onlyInCurrent;
};

// Fills out (emptied first) with the change set from current to wanted and returns its number
// of hashes; sets of equal content hash are not walked and give 0.
int ComputeHashListDifference(SortedHashArray& current, SortedHashArray& wanted, HashListChangeSet& out);
