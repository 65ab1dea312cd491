/*
 * Keeps hashes in a flat array that is put in order lazily. Insertions append and raise two flags,
 * one for the order and one for the cached hash; lookups and hashing sort first. A clean cached
 * hash implies sorted items, because each change raises both flags and GetHash sorts before
 * clearing its own.
 */
#include "Runtime/Utilities/SortedHashArray.h"

#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <algorithm>
#include <cstring>

SortedHashArray::SortedHashArray(MemLabelId label)
    : m_Items(label)
    , m_Dirty(false)
    , m_HashDirty(false)
{
}

void SortedHashArray::push_back(const Hash128& hash)
{
    m_Items.push_back(hash);
    m_Dirty = true;
    m_HashDirty = true;
}

const ProfilerInformation gSortMarker("SortedHashArray.sort", kProfilerOther);

void SortedHashArray::sort()
{
    // std::unique removes only neighbouring duplicates, so it must follow the sort. Zero or one
    // item needs no work beyond clearing the flag.
    if (m_Dirty && m_Items.size() > 1)
    {
        ProfilerAutoSample sample(&gSortMarker);
        Hash128* first = m_Items.begin();
        Hash128* last = first + m_Items.size();
        std::sort(first, last, SortedHashOrder());
        Hash128* unique = std::unique(first, last);
        m_Items.erase(unique, last);
    }
    m_Dirty = false;
}

SortedHashArray::iterator SortedHashArray::find(const Hash128& hash)
{
    // Sorting must precede the call to end(), because dropping duplicates moves the end.
    sort();
    iterator found = std::lower_bound(m_Items.begin(), end(), hash, SortedHashOrder());
    return found != end() && *found == hash ? found : end();
}

void SortedHashArray::erase(iterator position)
{
    m_Items.erase(position, position + 1);
    m_Dirty = true;
    m_HashDirty = true;
}

Hash128 SortedHashArray::GetHash()
{
    if (m_HashDirty)
    {
        sort();
        uint64_t words[2] = { 0, 0 };
        // Each call's output words seed the next, so the result depends on item order, which the
        // sort above makes independent of insertion order.
        for (const Hash128& item : m_Items)
            SpookyHash::Hash128(item.bytes, sizeof(item.bytes), &words[0], &words[1]);
        std::memcpy(m_Hash.bytes, words, sizeof(words));
        m_HashDirty = false;
    }
    return m_Hash;
}

int ComputeHashListDifference(SortedHashArray& current, SortedHashArray& wanted, HashListChangeSet& out)
{
    out.onlyInWanted.clear();
    out.onlyInCurrent.clear();
    // GetHash also leaves both arrays sorted and unique, as the walk below requires.
    if (current.GetHash() == wanted.GetHash())
        return 0;
    const Hash128* a = current.begin();
    const Hash128* const aEnd = current.end();
    const Hash128* b = wanted.begin();
    const Hash128* const bEnd = wanted.end();
    // The smaller head cannot occur later in the other array, so it belongs to one side only. For
    // {1,3,5} and {2,3}: 1 is only current, 2 only wanted, 3 is shared, and the tail loop adds 5
    // to current's side.
    while (a != aEnd && b != bEnd)
    {
        if (*a == *b)
        {
            ++a;
            ++b;
        }
        else if (SortedHashLess(*a, *b))
            out.onlyInCurrent.push_back(*a++);
        else
            out.onlyInWanted.push_back(*b++);
    }
    for (; a != aEnd; ++a)
        out.onlyInCurrent.push_back(*a);
    for (; b != bEnd; ++b)
        out.onlyInWanted.push_back(*b);
    return int(out.onlyInWanted.size() + out.onlyInCurrent.size());
}
