#pragma once

// An ordered list of distinct pointers that removes any entry in constant time: a removed entry
// leaves a hole that the next read closes, and each entry's position is kept beside it. Reads
// see the live entries in their order, as a plain vector erased in place would hold them.

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

template<class T>
class OrderedPointerList
{
public:
    // Appends; nothing when listed already (an entry keeps its place).
    void PushBack(T* entry);
    // Before the first live entry for which goesAfter holds, else appended; nothing when listed.
    template<class Predicate> void InsertBefore(T* entry, Predicate goesAfter);
    // True when it was listed. Nothing moves: the hole is closed by the next read.
    bool Remove(const T* entry);
    bool Contains(const T* entry) const                 { return m_Positions.count(entry) != 0; }
    size_t Size() const                                 { return m_Positions.size(); }
    // The entry's position among the live entries; Size() when absent.
    size_t PositionOf(const T* entry) const;
    // The live entries in order.
    const std::vector<T*>& Entries() const              { Compact(); return m_Entries; }
    // Keeps the live entries' relative order where less ties them.
    template<class Less> void StableSort(Less less);
    // As std::sort orders the live entries in their listed order.
    template<class Less> void Sort(Less less);
    void Clear();
    // Every live entry in order, without closing holes: entries f removes are skipped, entries it
    // appends are visited.
    template<class F> void ForEach(F f) const;

private:
    // Closes the holes, lets sorter(first, last) order the entries and renumbers them.
    template<class Sorter> void Reorder(Sorter sorter);
    void Compact() const;
    void Reindex(size_t from) const;

    mutable std::vector<T*> m_Entries;                  // null where removed since the last read
    mutable std::unordered_map<const T*, size_t> m_Positions;   // index into m_Entries
    mutable size_t m_Holes = 0;
};

template<class T>
void OrderedPointerList<T>::PushBack(T* entry)
{
    if (entry == nullptr || Contains(entry))
        return;
    m_Positions.emplace(entry, m_Entries.size());
    m_Entries.push_back(entry);
}

template<class T>
template<class Predicate>
void OrderedPointerList<T>::InsertBefore(T* entry, Predicate goesAfter)
{
    if (entry == nullptr || Contains(entry))
        return;
    auto at = std::find_if(m_Entries.begin(), m_Entries.end(), [&](const T* listed) { return listed != nullptr && goesAfter(listed); });
    const size_t index = size_t(at - m_Entries.begin());
    m_Entries.insert(at, entry);
    m_Positions.emplace(entry, index);
    Reindex(index + 1);
}

template<class T>
bool OrderedPointerList<T>::Remove(const T* entry)
{
    auto at = m_Positions.find(entry);
    if (at == m_Positions.end())
        return false;
    m_Entries[at->second] = nullptr;
    m_Positions.erase(at);
    ++m_Holes;
    return true;
}

template<class T>
size_t OrderedPointerList<T>::PositionOf(const T* entry) const
{
    Compact();
    auto at = m_Positions.find(entry);
    return at != m_Positions.end() ? at->second : m_Entries.size();
}

template<class T>
template<class Less>
void OrderedPointerList<T>::StableSort(Less less)
{
    Reorder([less](auto first, auto last) { std::stable_sort(first, last, less); });
}

template<class T>
template<class Less>
void OrderedPointerList<T>::Sort(Less less)
{
    Reorder([less](auto first, auto last) { std::sort(first, last, less); });
}

template<class T>
template<class Sorter>
void OrderedPointerList<T>::Reorder(Sorter sorter)
{
    Compact();
    sorter(m_Entries.begin(), m_Entries.end());
    Reindex(0);
}

template<class T>
void OrderedPointerList<T>::Clear()
{
    m_Entries.clear();
    m_Positions.clear();
    m_Holes = 0;
}

template<class T>
template<class F>
void OrderedPointerList<T>::ForEach(F f) const
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (T* entry = m_Entries[i])
            f(*entry);
    }
}

template<class T>
void OrderedPointerList<T>::Compact() const
{
    if (m_Holes == 0)
        return;
    const size_t first = size_t(std::find(m_Entries.begin(), m_Entries.end(), nullptr) - m_Entries.begin());
    m_Entries.erase(std::remove(m_Entries.begin() + first, m_Entries.end(), nullptr), m_Entries.end());
    m_Holes = 0;
    Reindex(first);
}

template<class T>
void OrderedPointerList<T>::Reindex(size_t from) const
{
    for (size_t i = from; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i] != nullptr)
            m_Positions[m_Entries[i]] = i;
    }
}
