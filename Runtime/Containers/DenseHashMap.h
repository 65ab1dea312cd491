#pragma once

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdint>
#include <new>
#include <utility>

// Robert Jenkins' 32-bit integer hash, for 32-bit integer keys.
template<class Key>
struct IntegerHashFunction
{
    uint32_t operator()(Key key) const
    {
        uint32_t a = static_cast<uint32_t>(key);
        a = (a + 0x7ED55D16u) + (a << 12);
        a = (a ^ 0xC761C23Cu) ^ (a >> 19);
        a = (a + 0x165667B1u) + (a << 5);
        a = (a + 0xD3A2646Cu) ^ (a << 9);
        a = (a + 0xFD7046C5u) + (a << 3);
        a = (a ^ 0xB55A4F09u) ^ (a >> 16);
        return a;
    }
};

template<class T>
struct DenseHashEqual
{
    bool operator()(const T& a, const T& b) const { return a == b; }
};

// Buckets for c elements, at least w: 32 doubled while below w or while c fills half.
inline uint32_t DenseHashMinBuckets(uint32_t count, uint32_t wanted)
{
    uint32_t buckets = 32;
    while (buckets < wanted || count >= buckets / 2)
        buckets *= 2;
    return buckets;
}

// Open-addressing hash map over a power-of-two bucket table with triangular probing. The owner
// sets the empty key before use and the deleted key before erasing; neither may be inserted.
// At most half the buckets are used; erased buckets hold the deleted key until a rebuild.
template<class Key, class Value, class Hash = IntegerHashFunction<Key>, class Equal = DenseHashEqual<Key> >
class DenseHashMap
{
public:
    typedef std::pair<Key, Value> value_type;

    class iterator
    {
    public:
        iterator() : m_Map(nullptr), m_Bucket(nullptr), m_End(nullptr) {}
        iterator(const DenseHashMap* map, value_type* bucket, value_type* end) : m_Map(map), m_Bucket(bucket), m_End(end) {}
        value_type& operator*() const                           { return *m_Bucket; }
        value_type* operator->() const                          { return m_Bucket; }
        iterator&   operator++()                                { ++m_Bucket; m_Map->SkipEmptyAndDeleted(*this); return *this; }
        bool        operator==(const iterator& other) const     { return m_Bucket == other.m_Bucket; }
        bool        operator!=(const iterator& other) const     { return m_Bucket != other.m_Bucket; }
    private:
        friend class DenseHashMap;
        const DenseHashMap* m_Map;
        value_type*         m_Bucket;
        value_type*         m_End;
    };

    explicit DenseHashMap(MemLabelId label = kMemDefault);
    DenseHashMap(const DenseHashMap& other);
    DenseHashMap& operator=(const DenseHashMap& other);
    ~DenseHashMap()                                     { FreeTable(); }

    void        set_empty_key(const Key& key);          // must come first: builds the empty table
    void        set_deleted_key(const Key& key);        // before the first erase

    iterator    find(const Key& key) const;             // end when absent
    std::pair<iterator, bool> insert(const value_type& pair);   // existing entry and false when the key is present
    // Inserts a key the caller knows is neither the empty nor the deleted key, as insert does (the
    // same bucket, counts and table changes; a present key keeps its entry): whether it was entered.
    // One walk of the probe, inlined, with the deleted-bucket test read once.
    __attribute__((always_inline)) bool insert_unreserved(const Key& key, const Value& value) { return insert_unreserved(key, value, m_Hash(key)); }
    // The same with the key's hash, as the map's hash function gives it, already at hand.
    __attribute__((always_inline)) bool insert_unreserved(const Key& key, const Value& value, uint32_t hash);
    // Enters a key the caller knows is absent and unreserved where insert would enter it (the same
    // bucket, counts and table changes): the walk stops at the first empty or deleted bucket, as
    // no bucket past it can hold the key.
    __attribute__((always_inline)) void insert_absent(const Key& key, const Value& value, uint32_t hash);
    Value&      operator[](const Key& key);             // inserts a value-initialised entry when absent; reserved keys get a scratch value
    bool        erase(const Key& key);                  // whether the key was present
    void        erase(iterator position);               // the entry at a valid position
    // Erases the key's entry only when it holds value; whether it did. One walk of the probe that
    // stops at the key or an empty bucket: a deleted bucket never holds a key that can be erased.
    bool        erase_entry(const Key& key, const Value& value)     { return erase_entry(key, value, m_Hash(key)); }
    // The same with the key's hash, as the map's hash function gives it, already at hand.
    bool        erase_entry(const Key& key, const Value& value, uint32_t hash);
    void        clear()                                 { Clear(); }
    void        resize(uint32_t wanted)                 { ResizeDelta(0, wanted); }   // room for wanted buckets
    // A floor (a power of two, at least 32) under every later rebuild, shrink and clear, for a map
    // that fills and empties again and again at about one size: the table takes that size now and
    // keeps it, and a rebuild that only clears deleted buckets is made at it.
    void        set_minimum_buckets(uint32_t buckets);
    uint32_t    minimum_buckets() const                 { return m_MinimumBuckets; }

    uint32_t    size() const                            { return m_NumElements - m_NumDeleted; }
    bool        empty() const                           { return size() == 0; }
    uint32_t    bucket_count() const                    { return m_NumBuckets; }
    uint32_t    deleted_count() const                   { return m_NumDeleted; }
    // Asks the processor for the key's first bucket ahead of a look-up: a hint, the map is unchanged.
    // Always inlined: out of line, the compiler finds it free of effects and drops every call.
    __attribute__((always_inline)) void prefetch(const Key& key) const
    {
        if (m_NumBuckets != 0)
            __builtin_prefetch(m_Table + (m_Hash(key) & (m_NumBuckets - 1)));
    }
    __attribute__((always_inline)) void prefetch_hash(uint32_t hash) const   // the key's hash at hand
    {
        if (m_NumBuckets != 0)
            __builtin_prefetch(m_Table + (hash & (m_NumBuckets - 1)));
    }
    iterator    begin() const;
    iterator    end() const                             { return iterator(this, m_Table + m_NumBuckets, m_Table + m_NumBuckets); }

private:
    enum { kNotFound = 0xFFFFFFFFu };
    struct Position { uint32_t found; uint32_t insertAt; };

    // A copy with at least wanted buckets whose table is charged to label's root. A rebuild of the
    // map itself keeps the map's own label: the table stays with the map's owner, whichever
    // object's root is current when the map grows or shrinks.
    DenseHashMap(const DenseHashMap& other, uint32_t wanted, MemLabelId label);

    bool        IsDeleted(const value_type& bucket) const   { return m_UseDeleted && m_NumDeleted > 0 && m_Equal(bucket.first, m_DeletedKey); }
    // Before an insert: the table changes only to shrink after erasures or to take one more entry
    // past half full.
    __attribute__((always_inline)) void MakeRoomForOneMore()
    {
        if (__builtin_expect(m_ConsiderShrink || m_NumBuckets == 0 || m_NumElements + 1 > m_EnlargeThreshold, 0))
            ResizeDelta(1, 0);
    }
    // The key an insert's walk takes for a deleted bucket: without deleted buckets the empty key
    // stands in, and the walk stops at it first.
    const Key&  DeletedKeyOfWalk() const                    { return m_UseDeleted && m_NumDeleted > 0 ? m_DeletedKey : m_EmptyBucket.first; }
    // The first empty or deleted bucket on the probe of the hash (the table has one).
    __attribute__((always_inline)) value_type& FreeBucketOnProbe(uint32_t hash);
    bool        IsEmpty(const value_type& bucket) const     { return m_Equal(bucket.first, m_EmptyBucket.first); }
    void        SkipEmptyAndDeleted(iterator& it) const;
    bool        CanErase() const;                   // the deleted key is set; logs when not
    Position    FindPosition(const Key& key) const;
    std::pair<iterator, bool> InsertNoResize(const value_type& pair);
    void        ResizeDelta(uint32_t delta, uint32_t wanted);
    void        MaybeShrink();
    void        CopyFrom(const DenseHashMap& other, uint32_t wanted);
    bool        RebuildInPlace();                   // a rebuild at the same size; false when out of memory
    void        PlaceInEmptiedTable(const value_type& entry);   // while a rebuild fills the table anew
    // Calls visit with every live entry in bucket order, as the iterator gives them, and groupDone
    // with the first bucket of each group of kGroup buckets once its entries are visited.
    enum { kGroup = 4 };
    template<class Visit, class GroupDone>
    void        VisitLiveEntries(Visit visit, GroupDone groupDone) const;
    void        Clear();
    void        ResetTable(uint32_t buckets);       // a fresh table of empty buckets, thresholds reset
    void        FreeTable();
    void        Swap(DenseHashMap& other);
    void        ResetThresholds();

    Hash        m_Hash;
    Equal       m_Equal;
    uint32_t    m_NumDeleted;
    bool        m_UseDeleted;
    Key         m_DeletedKey;
    value_type  m_EmptyBucket;
    value_type* m_Table;
    uint32_t    m_NumBuckets;
    uint32_t    m_NumElements;
    uint32_t    m_ShrinkThreshold;
    uint32_t    m_EnlargeThreshold;
    bool        m_ConsiderShrink;
    MemLabelId  m_Label;
    uint32_t    m_MinimumBuckets;
};

template<class K, class V, class H, class E>
DenseHashMap<K, V, H, E>::DenseHashMap(MemLabelId label)
    : m_NumDeleted(0), m_UseDeleted(false), m_DeletedKey(), m_EmptyBucket(), m_Table(nullptr), m_NumBuckets(0)
    , m_NumElements(0), m_ShrinkThreshold(0), m_EnlargeThreshold(0), m_ConsiderShrink(false)
    , m_Label(SetCurrentMemoryOwner(label)), m_MinimumBuckets(32)
{
}

template<class K, class V, class H, class E>
DenseHashMap<K, V, H, E>::DenseHashMap(const DenseHashMap& other, uint32_t wanted, MemLabelId label)
    : m_NumDeleted(0), m_UseDeleted(other.m_UseDeleted), m_DeletedKey(other.m_DeletedKey), m_EmptyBucket(other.m_EmptyBucket)
    , m_Table(nullptr), m_NumBuckets(0), m_NumElements(0), m_ShrinkThreshold(0), m_EnlargeThreshold(0), m_ConsiderShrink(false)
    , m_Label(label), m_MinimumBuckets(other.m_MinimumBuckets)
{
    if (other.m_Table != nullptr)
        CopyFrom(other, wanted);
}

template<class K, class V, class H, class E>
DenseHashMap<K, V, H, E>::DenseHashMap(const DenseHashMap& other)
    : DenseHashMap(other, 0, SetCurrentMemoryOwner(other.m_Label))
{
}

template<class K, class V, class H, class E>
DenseHashMap<K, V, H, E>& DenseHashMap<K, V, H, E>::operator=(const DenseHashMap& other)
{
    if (this != &other)
    {
        DenseHashMap copy(other);
        Swap(copy);
    }
    return *this;
}

template<class K, class V, class H, class E>
void DenseHashMap<K, V, H, E>::set_empty_key(const K& key)
{
    m_EmptyBucket = value_type(key, V());
    Clear();
}

template<class K, class V, class H, class E>
void DenseHashMap<K, V, H, E>::set_deleted_key(const K& key)
{
    m_UseDeleted = true;
    m_DeletedKey = key;
}

template<class K, class V, class H, class E>
void DenseHashMap<K, V, H, E>::set_minimum_buckets(uint32_t buckets)
{
    m_MinimumBuckets = DenseHashMinBuckets(0, buckets);
    ResizeDelta(0, m_MinimumBuckets);
}

template<class K, class V, class H, class E>
void DenseHashMap<K, V, H, E>::SkipEmptyAndDeleted(iterator& it) const
{
    while (it.m_Bucket != it.m_End && (IsEmpty(*it.m_Bucket) || IsDeleted(*it.m_Bucket)))
        ++it.m_Bucket;
}

template<class K, class V, class H, class E>
typename DenseHashMap<K, V, H, E>::iterator DenseHashMap<K, V, H, E>::begin() const
{
    iterator it(this, m_Table, m_Table + m_NumBuckets);
    SkipEmptyAndDeleted(it);
    return it;
}

template<class K, class V, class H, class E>
typename DenseHashMap<K, V, H, E>::Position DenseHashMap<K, V, H, E>::FindPosition(const K& key) const
{
    const uint32_t mask = m_NumBuckets - 1;
    uint32_t bucket = m_Hash(key) & mask;
    uint32_t insertAt = kNotFound;
    for (uint32_t probe = 1;; ++probe)
    {
        const value_type& entry = m_Table[bucket];
        if (IsEmpty(entry))
        {
            Position result = { kNotFound, insertAt == kNotFound ? bucket : insertAt };
            return result;
        }
        if (IsDeleted(entry))
        {
            if (insertAt == kNotFound)
                insertAt = bucket;
        }
        else if (m_Equal(entry.first, key))
        {
            Position result = { bucket, kNotFound };
            return result;
        }
        bucket = (bucket + probe) & mask;
    }
}

template<class K, class V, class H, class E>
typename DenseHashMap<K, V, H, E>::iterator DenseHashMap<K, V, H, E>::find(const K& key) const
{
    if (size() == 0)
        return end();
    const Position position = FindPosition(key);
    if (position.found == kNotFound)
        return end();
    return iterator(this, m_Table + position.found, m_Table + m_NumBuckets);
}

template<class K, class V, class H, class E>
std::pair<typename DenseHashMap<K, V, H, E>::iterator, bool> DenseHashMap<K, V, H, E>::InsertNoResize(const value_type& pair)
{
    const Position position = FindPosition(pair.first);
    if (position.found != kNotFound)
        return std::make_pair(iterator(this, m_Table + position.found, m_Table + m_NumBuckets), false);
    if (IsDeleted(m_Table[position.insertAt]))
        --m_NumDeleted;
    else
        ++m_NumElements;
    m_Table[position.insertAt] = pair;
    return std::make_pair(iterator(this, m_Table + position.insertAt, m_Table + m_NumBuckets), true);
}

template<class K, class V, class H, class E>
std::pair<typename DenseHashMap<K, V, H, E>::iterator, bool> DenseHashMap<K, V, H, E>::insert(const value_type& pair)
{
    if (m_Equal(pair.first, m_EmptyBucket.first) || (m_UseDeleted && m_Equal(pair.first, m_DeletedKey)))
    {
        ErrorString("DenseHashMap: the empty and the deleted key cannot be inserted");
        return std::make_pair(end(), false);
    }
    MakeRoomForOneMore();
    return InsertNoResize(pair);
}

template<class K, class V, class H, class E>
__attribute__((always_inline)) inline bool DenseHashMap<K, V, H, E>::insert_unreserved(const K& key, const V& value, uint32_t hash)
{
    MakeRoomForOneMore();
    const K& deletedKey = DeletedKeyOfWalk();
    const uint32_t mask = m_NumBuckets - 1;
    uint32_t bucket = hash & mask;
    value_type* insertAt = nullptr;
    for (uint32_t probe = 1;; ++probe)
    {
        value_type& entry = m_Table[bucket];
        if (m_Equal(entry.first, key))
            return false;
        if (m_Equal(entry.first, m_EmptyBucket.first))
        {
            if (insertAt == nullptr)
            {
                insertAt = &entry;
                ++m_NumElements;
            }
            else
                --m_NumDeleted;
            insertAt->first = key;
            insertAt->second = value;
            return true;
        }
        if (insertAt == nullptr && m_Equal(entry.first, deletedKey))
            insertAt = &entry;
        bucket = (bucket + probe) & mask;
    }
}

template<class K, class V, class H, class E>
__attribute__((always_inline)) inline void DenseHashMap<K, V, H, E>::insert_absent(const K& key, const V& value, uint32_t hash)
{
    MakeRoomForOneMore();
    value_type& entry = FreeBucketOnProbe(hash);
    if (m_Equal(entry.first, m_EmptyBucket.first))
        ++m_NumElements;
    else
        --m_NumDeleted;
    entry.first = key;
    entry.second = value;
}

template<class K, class V, class H, class E>
__attribute__((always_inline)) inline typename DenseHashMap<K, V, H, E>::value_type& DenseHashMap<K, V, H, E>::FreeBucketOnProbe(uint32_t hash)
{
    const K& deletedKey = DeletedKeyOfWalk();
    const uint32_t mask = m_NumBuckets - 1;
    for (uint32_t bucket = hash & mask, probe = 1;; bucket = (bucket + probe++) & mask)
    {
        value_type& entry = m_Table[bucket];
        if (m_Equal(entry.first, m_EmptyBucket.first) || m_Equal(entry.first, deletedKey))
            return entry;
    }
}

template<class K, class V, class H, class E>
V& DenseHashMap<K, V, H, E>::operator[](const K& key)
{
    iterator it = find(key);
    if (it != end())
        return it->second;
    it = insert(value_type(key, V())).first;
    // A reserved key was refused (and logged): hand back a scratch value rather than end().
    return it != end() ? it->second : m_EmptyBucket.second;
}

template<class K, class V, class H, class E>
bool DenseHashMap<K, V, H, E>::erase(const K& key)
{
    if (!CanErase())
        return false;
    iterator it = find(key);
    if (it == end())
        return false;
    erase(it);
    return true;
}

template<class K, class V, class H, class E>
bool DenseHashMap<K, V, H, E>::erase_entry(const K& key, const V& value, uint32_t hash)
{
    if (!CanErase() || size() == 0 || m_Equal(key, m_EmptyBucket.first) || m_Equal(key, m_DeletedKey))
        return false;
    const uint32_t mask = m_NumBuckets - 1;
    uint32_t bucket = hash & mask;
    for (uint32_t probe = 1;; ++probe)
    {
        value_type& entry = m_Table[bucket];
        if (m_Equal(entry.first, key))
        {
            if (!(entry.second == value))
                return false;
            entry.first = m_DeletedKey;
            entry.second = V();
            ++m_NumDeleted;
            m_ConsiderShrink = true;
            return true;
        }
        if (IsEmpty(entry))
            return false;
        bucket = (bucket + probe) & mask;
    }
}

template<class K, class V, class H, class E>
void DenseHashMap<K, V, H, E>::erase(iterator position)
{
    if (!CanErase())
        return;
    position.m_Bucket->first = m_DeletedKey;
    position.m_Bucket->second = V();
    ++m_NumDeleted;
    m_ConsiderShrink = true;
}

template<class K, class V, class H, class E>
bool DenseHashMap<K, V, H, E>::CanErase() const
{
    if (!m_UseDeleted)
        ErrorString("DenseHashMap: set the deleted key before erasing");
    return m_UseDeleted;
}

template<class K, class V, class H, class E>
void DenseHashMap<K, V, H, E>::ResetThresholds()
{
    m_EnlargeThreshold = static_cast<uint32_t>(m_NumBuckets * 0.5f);
    m_ShrinkThreshold = static_cast<uint32_t>(m_NumBuckets * 0.2f);
    m_ConsiderShrink = false;
}

template<class K, class V, class H, class E>
void DenseHashMap<K, V, H, E>::MaybeShrink()
{
    const uint32_t live = size();
    if (live < m_ShrinkThreshold && m_NumBuckets > m_MinimumBuckets)
    {
        uint32_t candidate = m_NumBuckets / 2;
        while (candidate > m_MinimumBuckets && live < candidate * 0.2f)
            candidate /= 2;
        DenseHashMap smaller(*this, candidate, m_Label);
        Swap(smaller);
    }
    m_ConsiderShrink = false;
}

template<class K, class V, class H, class E>
void DenseHashMap<K, V, H, E>::ResizeDelta(uint32_t delta, uint32_t wanted)
{
    if (m_ConsiderShrink)
        MaybeShrink();
    if (m_NumBuckets > wanted && m_NumElements + delta <= m_EnlargeThreshold)
        return;
    const uint32_t needed = DenseHashMinBuckets(m_NumElements + delta, wanted);
    if (m_NumBuckets >= needed)
        return;
    const uint32_t floor = wanted > m_MinimumBuckets ? wanted : m_MinimumBuckets;
    const uint32_t buckets = DenseHashMinBuckets(m_NumElements + delta - m_NumDeleted, floor);
    if (buckets == m_NumBuckets && RebuildInPlace())
        return;
    DenseHashMap larger(*this, buckets, m_Label);
    Swap(larger);
}

// The live entries are set aside in bucket order, the table emptied and the entries placed again
// in that order: the table a rebuild into a fresh one of the same size gives, without touching a
// second table's worth of fresh memory. Only the live entries take memory meanwhile.
template<class K, class V, class H, class E>
bool DenseHashMap<K, V, H, E>::RebuildInPlace()
{
    const uint32_t live = size();
    // One entry more than needed, so that a map without live entries still gets a block.
    value_type* kept = static_cast<value_type*>(malloc_internal(sizeof(value_type) * (live + 1), alignof(value_type), m_Label, 0, __FILE__, __LINE__));
    if (kept == nullptr)
        return false;
    // Each group is emptied once its live entries are set aside: one pass over the table. The empty
    // bucket copied: the table's stores could otherwise change the map's own, read again each time.
    uint32_t count = 0;
    value_type* const table = m_Table;
    const value_type emptyBucket = m_EmptyBucket;
    VisitLiveEntries([kept, &count](const value_type& entry) { new (kept + count++) value_type(entry); },
                     [table, emptyBucket](uint32_t first) {
                         value_type* group = table + first;
                         group[0] = emptyBucket;
                         group[1] = emptyBucket;
                         group[2] = emptyBucket;
                         group[3] = emptyBucket;
                     });
    m_NumElements = 0;
    m_NumDeleted = 0;
    for (uint32_t j = 0; j < count; ++j)
    {
        PlaceInEmptiedTable(kept[j]);
        kept[j].~value_type();
    }
    free_alloc_internal(kept, m_Label);
    ResetThresholds();
    return true;
}

// An entry of a key not yet in the table, which holds no deleted buckets: the first empty bucket
// along its probe sequence takes it.
template<class K, class V, class H, class E>
void DenseHashMap<K, V, H, E>::PlaceInEmptiedTable(const value_type& entry)
{
    const uint32_t mask = m_NumBuckets - 1;
    uint32_t bucket = m_Hash(entry.first) & mask;
    for (uint32_t probe = 1; !IsEmpty(m_Table[bucket]); ++probe)
        bucket = (bucket + probe) & mask;
    m_Table[bucket] = entry;
    ++m_NumElements;
}

// Four buckets at a time (a cache line of 16-byte entries; a table has a power of two of at least
// 32 buckets): most groups hold no live entry and are passed over after four key tests. The table,
// its size and the reserved keys are read once: the visitor's stores could otherwise change them.
template<class K, class V, class H, class E>
template<class Visit, class GroupDone>
void DenseHashMap<K, V, H, E>::VisitLiveEntries(Visit visit, GroupDone groupDone) const
{
    const value_type* const table = m_Table;
    const uint32_t buckets = m_NumBuckets;
    const bool skipDeleted = m_UseDeleted && m_NumDeleted > 0;
    const K emptyKey = m_EmptyBucket.first;
    const K deletedKey = m_DeletedKey;
    const E equal = m_Equal;
    const auto isDead = [&](const value_type& bucket) {
        return equal(bucket.first, emptyKey) || (skipDeleted && equal(bucket.first, deletedKey));
    };
    static_assert(kGroup == 4, "the group test below, the emptying of a rebuild and the filling of a fresh table name four buckets");
    for (uint32_t i = 0; i < buckets; i += kGroup)
    {
        const value_type* group = table + i;
        if (!(isDead(group[0]) && isDead(group[1]) && isDead(group[2]) && isDead(group[3])))
        {
            for (uint32_t j = 0; j < kGroup; ++j)
            {
                if (!isDead(group[j]))
                    visit(group[j]);
            }
        }
        groupDone(i);
    }
}

template<class K, class V, class H, class E>
void DenseHashMap<K, V, H, E>::ResetTable(uint32_t buckets)
{
    FreeTable();
    m_Table = static_cast<value_type*>(malloc_internal(sizeof(value_type) * buckets, alignof(value_type), m_Label, 0, __FILE__, __LINE__));
    m_NumBuckets = m_Table != nullptr ? buckets : 0;
    // In locals: the stores could otherwise change the map's own fields, read again at every bucket.
    value_type* const table = m_Table;
    const uint32_t count = m_NumBuckets;
    const value_type emptyBucket = m_EmptyBucket;
    for (uint32_t i = 0; i < count; i += kGroup)
    {
        new (table + i) value_type(emptyBucket);
        new (table + i + 1) value_type(emptyBucket);
        new (table + i + 2) value_type(emptyBucket);
        new (table + i + 3) value_type(emptyBucket);
    }
    m_NumElements = 0;
    m_NumDeleted = 0;
    ResetThresholds();
}

template<class K, class V, class H, class E>
void DenseHashMap<K, V, H, E>::Clear()
{
    ResetTable(DenseHashMinBuckets(0, m_MinimumBuckets));
}

template<class K, class V, class H, class E>
void DenseHashMap<K, V, H, E>::CopyFrom(const DenseHashMap& other, uint32_t wanted)
{
    ResetTable(DenseHashMinBuckets(other.size(), wanted > m_MinimumBuckets ? wanted : m_MinimumBuckets));
    other.VisitLiveEntries([this](const value_type& entry) { PlaceInEmptiedTable(entry); }, [](uint32_t) {});
}

template<class K, class V, class H, class E>
void DenseHashMap<K, V, H, E>::FreeTable()
{
    if (m_Table == nullptr)
        return;
    for (uint32_t i = 0; i < m_NumBuckets; ++i)
        m_Table[i].~value_type();
    free_alloc_internal(m_Table, m_Label);
    m_Table = nullptr;
    m_NumBuckets = 0;
}

template<class K, class V, class H, class E>
void DenseHashMap<K, V, H, E>::Swap(DenseHashMap& other)
{
    std::swap(m_NumDeleted, other.m_NumDeleted);
    std::swap(m_UseDeleted, other.m_UseDeleted);
    std::swap(m_DeletedKey, other.m_DeletedKey);
    std::swap(m_EmptyBucket, other.m_EmptyBucket);
    std::swap(m_Table, other.m_Table);
    std::swap(m_NumBuckets, other.m_NumBuckets);
    std::swap(m_NumElements, other.m_NumElements);
    std::swap(m_ShrinkThreshold, other.m_ShrinkThreshold);
    std::swap(m_EnlargeThreshold, other.m_EnlargeThreshold);
    std::swap(m_ConsiderShrink, other.m_ConsiderShrink);
    std::swap(m_Label, other.m_Label);
    std::swap(m_MinimumBuckets, other.m_MinimumBuckets);
}
