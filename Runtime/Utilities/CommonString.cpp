/*
 * Holds the common names as one constant block and builds a hash index over it. Construction walks
 * the block from string to string and files a pointer to each under its hash modulo 19; Find
 * hashes its argument the same way and compares within that one bucket. A single global table is
 * created and destroyed through the init/cleanup registry, and lookups need it to exist. The
 * entries point into the block, so no text is copied.
 */
#include "Runtime/Utilities/CommonString.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cstring>
#include <utility>

// The common names, in stored order: type trees refer to them by byte offset, so this order and
// content are part of the serialized file format. The empty string comes last.
const char kCommonStringBuffer[] =
    "AABB\0" "AnimationClip\0" "AnimationCurve\0" "AnimationState\0" "Array\0" "Base\0" "BitField\0"
    "bitset\0" "bool\0" "char\0" "ColorRGBA\0" "Component\0" "data\0" "deque\0" "double\0" "dynamic_array\0"
    "FastPropertyName\0" "first\0" "float\0" "Font\0" "GameObject\0" "Generic Mono\0" "GradientNEW\0"
    "GUID\0" "GUIStyle\0" "int\0" "list\0" "long long\0" "map\0" "Matrix4x4f\0" "MdFour\0" "MonoBehaviour\0"
    "MonoScript\0" "m_ByteSize\0" "m_Curve\0" "m_EditorClassIdentifier\0" "m_EditorHideFlags\0" "m_Enabled\0"
    "m_ExtensionPtr\0" "m_GameObject\0" "m_Index\0" "m_IsArray\0" "m_IsStatic\0" "m_MetaFlag\0" "m_Name\0"
    "m_ObjectHideFlags\0" "m_PrefabInternal\0" "m_PrefabParentObject\0" "m_Script\0" "m_StaticEditorFlags\0"
    "m_Type\0" "m_Version\0" "Object\0" "pair\0" "PPtr<Component>\0" "PPtr<GameObject>\0" "PPtr<Material>\0"
    "PPtr<MonoBehaviour>\0" "PPtr<MonoScript>\0" "PPtr<Object>\0" "PPtr<Prefab>\0" "PPtr<Sprite>\0"
    "PPtr<TextAsset>\0" "PPtr<Texture>\0" "PPtr<Texture2D>\0" "PPtr<Transform>\0" "Prefab\0" "Quaternionf\0"
    "Rectf\0" "RectInt\0" "RectOffset\0" "second\0" "set\0" "short\0" "size\0" "SInt16\0" "SInt32\0"
    "SInt64\0" "SInt8\0" "staticvector\0" "string\0" "TextAsset\0" "TextMesh\0" "Texture\0" "Texture2D\0"
    "Transform\0" "TypelessData\0" "UInt16\0" "UInt32\0" "UInt64\0" "UInt8\0" "unsigned int\0"
    "unsigned long long\0" "unsigned short\0" "vector\0" "Vector2f\0" "Vector3f\0" "Vector4f\0"
    "m_ScriptingClassIdentifier\0" "\0";

// The extra 1 is the terminator the language adds after the last literal; the explicit "\0" before
// it is the empty string that belongs to the table.
static_assert(sizeof(kCommonStringBuffer) == kCommonStringBufferSize + 1, "common string buffer changed size");

namespace
{
CommonStringTable* gCommonStringTable = nullptr;

// These wrappers only adapt the two functions to the registry's void* signature.
void CreateCommonStringTableEntry(void*)    { CreateCommonStringTable(); }
void DestroyCommonStringTableEntry(void*)   { DestroyCommonStringTable(); }

InitCleanupRegistration gCommonStringTableRegistration(CreateCommonStringTableEntry, DestroyCommonStringTableEntry, 0);
}

uint32_t CommonStringHash(const char* text)
{
    // The top four bits are folded down and cleared on each round, so h stays below 0x10000000 and
    // the next shift by 4 loses nothing. For "ab": 0x61, then 0x610 + 0x62 = 0x672.
    uint32_t h = 0;
    for (const signed char* p = reinterpret_cast<const signed char*>(text); *p; ++p)
    {
        // The sign extension matters for bytes from 0x80 up: 0xE9 adds -23, not 233, and so
        // changes the hash.
        h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(*p));
        const uint32_t g = h & 0xF0000000u;
        h ^= g | (g >> 24);
    }
    return h;
}

// Delegates so that the index sequence can expand to one labelled initializer per bucket; array
// elements cannot be given constructor arguments in a loop.
CommonStringTable::CommonStringTable()
    : CommonStringTable(std::make_index_sequence<kBucketCount>())
{
}

template<size_t... Index>
CommonStringTable::CommonStringTable(std::index_sequence<Index...>)
    : m_Buckets{ ((void)Index, Bucket(kMemString))... }
{
    // Count first so that every bucket is allocated at exactly its size.
    uint32_t counts[kBucketCount] = {};
    // Each step skips a string and its terminator. The final empty string advances by 1 and lands
    // exactly on the end.
    for (const char* text = kCommonStringBuffer; text < kCommonStringBuffer + kCommonStringBufferSize; text += std::strlen(text) + 1)
        ++counts[CommonStringHash(text) % kBucketCount];
    for (uint32_t i = 0; i < kBucketCount; ++i)
        m_Buckets[i].reserve(counts[i]);
    for (const char* text = kCommonStringBuffer; text < kCommonStringBuffer + kCommonStringBufferSize; text += std::strlen(text) + 1)
    {
        const Entry entry = { CommonStringHash(text), text };
        m_Buckets[entry.hash % kBucketCount].push_back(entry);
    }
}

const char* CommonStringTable::Find(const char* text) const
{
    // A pointer into the middle of a common name also comes back as it is, without a lookup.
    if (text == nullptr || IsCommonString(text))
        return text;
    const uint32_t hash = CommonStringHash(text);
    // Comparing the stored hash first avoids most string comparisons within the bucket.
    for (const Entry& entry : m_Buckets[hash % kBucketCount])
        if (entry.hash == hash && std::strcmp(entry.text, text) == 0)
            return entry.text;
    return nullptr;
}

void CreateCommonStringTable()
{
    // A repeated call keeps the existing table, so pointers to it stay valid.
    if (gCommonStringTable == nullptr)
        gCommonStringTable = TOLVA_NEW_AS_ROOT(CommonStringTable, kMemString, "SharedStrings", "CommonStringTable");
}

void DestroyCommonStringTable()
{
    TOLVA_DELETE(gCommonStringTable, kMemString);
    gCommonStringTable = nullptr;
}

CommonStringTable* GetCommonStringTable()
{
    return gCommonStringTable;
}
