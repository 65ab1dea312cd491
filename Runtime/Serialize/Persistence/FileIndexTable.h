#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// (key, value) pairs of 32-bit file indices kept sorted by key: per file, stream index -> local
// file index, or local file index -> stream index. Lookups are binary searches.
class FileIndexTable
{
public:
    // Inserts the pair; an existing key gets the new value.
    void Set(int32_t key, int32_t value)
    {
        std::vector<std::pair<int32_t, int32_t>>::iterator it = LowerBound(key);
        if (it != m_Pairs.end() && it->first == key)
            it->second = value;
        else
            m_Pairs.insert(it, std::make_pair(key, value));
    }
    // The value of key, or false.
    bool Find(int32_t key, int32_t& value) const
    {
        std::vector<std::pair<int32_t, int32_t>>::const_iterator it =
            std::lower_bound(m_Pairs.begin(), m_Pairs.end(), key, KeyLess());
        if (it == m_Pairs.end() || it->first != key)
            return false;
        value = it->second;
        return true;
    }
    void   Clear()                  { std::vector<std::pair<int32_t, int32_t>>().swap(m_Pairs); }
    size_t Size() const             { return m_Pairs.size(); }

private:
    struct KeyLess
    {
        bool operator()(const std::pair<int32_t, int32_t>& pair, int32_t key) const { return pair.first < key; }
    };
    std::vector<std::pair<int32_t, int32_t>>::iterator LowerBound(int32_t key)
    {
        return std::lower_bound(m_Pairs.begin(), m_Pairs.end(), key, KeyLess());
    }

    std::vector<std::pair<int32_t, int32_t>> m_Pairs;
};
