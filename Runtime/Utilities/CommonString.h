#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <utility>

// The common string buffer: 100 zero-terminated names that occur again and again (type and field
// names), stored once in constant data, and the table that finds them by content.
enum { kCommonStringBufferSize = 1043 };
extern const char kCommonStringBuffer[];

// True when the pointer lies inside the common string buffer.
inline bool         IsCommonString(const char* text)    { return text >= kCommonStringBuffer && text < kCommonStringBuffer + kCommonStringBufferSize; }
// The shared empty string, the buffer's last entry.
inline const char*  GetEmptyCommonString()              { return kCommonStringBuffer + kCommonStringBufferSize - 1; }
// The System V ELF symbol hash over the text's bytes taken as signed characters.
uint32_t            CommonStringHash(const char* text);

// The common strings in 19 buckets by hash. One object under kMemString, itself the allocation
// root "SharedStrings" of every heap ConstantString.
class CommonStringTable
{
public:
    enum { kBucketCount = 19 };

    CommonStringTable();                            // indexes the whole buffer

    // The buffer's copy of an equal string, or null; null and buffer pointers come back unchanged.
    const char*     Find(const char* text) const;

private:
    struct Entry
    {
        uint32_t    hash;
        const char* text;
    };
    typedef dynamic_array<Entry> Bucket;

    template<size_t... Index>
    explicit CommonStringTable(std::index_sequence<Index...>);     // every bucket labelled kMemString, then filled

    Bucket          m_Buckets[kBucketCount];
};

void                CreateCommonStringTable();      // builds the table (start-up, through the init/cleanup registry)
void                DestroyCommonStringTable();     // frees it and clears the global
CommonStringTable*  GetCommonStringTable();         // null before creation and after destruction
