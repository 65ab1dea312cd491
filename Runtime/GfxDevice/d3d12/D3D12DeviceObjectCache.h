#pragma once

// A cache from a plain byte description to the device object built from it. Lookups read the
// main map, then the map of entries added since the end of the last frame; a miss builds the
// object and adds it there (a null object too, so a failed build is not tried again). The end
// of a frame folds the added entries into the main map. Keys are compared and hashed as raw
// bytes; the keys of all bytes 0xFE and 0xFF mark empty and deleted buckets and are never stored.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/DenseHashMap.h"
#include "Runtime/Utilities/HashFunctions.h"

#include <cstring>

template<class Key>
struct D3D12KeyBytesHash
{
    uint32_t operator()(const Key& key) const
    {
        uint32_t hash = 0;
        MurmurHash3_x86_32(&key, sizeof(Key), 0xDEADBEEF, &hash);
        return hash;
    }
};

template<class Key>
struct D3D12KeyBytesEqual
{
    bool operator()(const Key& a, const Key& b) const { return std::memcmp(&a, &b, sizeof(Key)) == 0; }
};

template<class Key, class Value>
class DeviceObjectCache
{
public:
    typedef DenseHashMap<Key, Value, D3D12KeyBytesHash<Key>, D3D12KeyBytesEqual<Key> > Map;

    DeviceObjectCache() : m_Main(kMemGfxDevice), m_Added(kMemGfxDevice)
    {
        for (Map* map : {&m_Main, &m_Added})
        {
            map->set_empty_key(Filled(0xFE));
            map->set_deleted_key(Filled(0xFF));
        }
    }

    static bool IsReserved(const Key& key)
    {
        return D3D12KeyBytesEqual<Key>()(key, Filled(0xFE)) || D3D12KeyBytesEqual<Key>()(key, Filled(0xFF));
    }

    // The object of the key, built by build (a function of the key) on a miss; a reserved key is
    // never stored and gives a value-initialised object.
    template<class Build>
    Value Get(const Key& key, Build build)
    {
        if (IsReserved(key))
            return Value();
        typename Map::iterator found = m_Main.find(key);
        if (found != m_Main.end())
            return found->second;
        found = m_Added.find(key);
        if (found != m_Added.end())
            return found->second;
        const Value value = build(key);
        m_Added.insert(typename Map::value_type(key, value));
        return value;
    }

    void MergeAddedEntries()
    {
        for (typename Map::iterator it = m_Added.begin(); it != m_Added.end(); ++it)
            m_Main.insert(*it);
        m_Added.clear();
    }

    // Erases every entry of either map the predicate (of key and value) picks, after handing its
    // value to release.
    template<class Predicate, class Release>
    void EraseIf(Predicate predicate, Release release)
    {
        for (Map* map : {&m_Main, &m_Added})
        {
            for (typename Map::iterator it = map->begin(); it != map->end(); ++it)
            {
                if (!predicate(it->first, it->second))
                    continue;
                release(it->second);
                map->erase(it);
            }
        }
    }

    // Hands every value to release and empties both maps.
    template<class Release>
    void Clear(Release release)
    {
        for (Map* map : {&m_Main, &m_Added})
        {
            for (typename Map::iterator it = map->begin(); it != map->end(); ++it)
                release(it->second);
            map->clear();
        }
    }

    size_t   GetMainCount() const           { return m_Main.size(); }
    size_t   GetAddedCount() const          { return m_Added.size(); }
    uint32_t GetAddedBucketCount() const    { return m_Added.bucket_count(); }

private:
    static Key Filled(uint8_t byte)
    {
        Key key;
        std::memset(static_cast<void*>(&key), byte, sizeof(Key));
        return key;
    }

    Map m_Main;
    Map m_Added;
};
