#include "Runtime/Utilities/ConstantString.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/CommonString.h"

#include <cstdint>

namespace
{
const size_t kHeaderSize = sizeof(uint32_t);

uint32_t* HeaderOf(const char* text)
{
    return reinterpret_cast<uint32_t*>(const_cast<char*>(text) - kHeaderSize);
}

bool IsHeapText(const char* text)
{
    return text != nullptr && !IsCommonString(text);
}

// Heap text is charged to the common string table, the owner of every shared name.
MemLabelId HeapTextLabel(MemLabelIdentifier identifier)
{
    const CommonStringTable* table = GetCommonStringTable();
    return table != nullptr ? CreateMemLabel(identifier, static_cast<const void*>(table)) : CreateMemLabel(identifier);
}

// The common string's copy of the text, or new heap text with a count of 1; the shared empty
// string for a null text or when memory runs out.
const char* Create(const char* text, MemLabelIdentifier label)
{
    if (text == nullptr)
        return GetEmptyCommonString();
    const CommonStringTable* table = GetCommonStringTable();
    const char* common = table != nullptr ? table->Find(text) : (IsCommonString(text) ? text : nullptr);
    if (common != nullptr)
        return common;

    const size_t length = std::strlen(text);
    uint8_t* block = static_cast<uint8_t*>(malloc_internal(kHeaderSize + length + 1, 16, HeapTextLabel(label), 0, __FILE__, __LINE__));
    if (block == nullptr)
        return GetEmptyCommonString();
    const uint32_t header = (static_cast<uint32_t>(label) << 16) | 1u;
    std::memcpy(block, &header, kHeaderSize);
    std::memcpy(block + kHeaderSize, text, length + 1);
    return reinterpret_cast<const char*>(block + kHeaderSize);
}
}

ConstantString::ConstantString()
    : m_Buffer(GetEmptyCommonString())
{
}

ConstantString::ConstantString(const char* text, MemLabelIdentifier label)
    : m_Buffer(GetEmptyCommonString())
{
    Assign(text, label);
}

ConstantString::ConstantString(const ConstantString& other)
    : m_Buffer(other.m_Buffer)
{
    AddReference();
}

ConstantString::~ConstantString()
{
    Release();
}

bool ConstantString::IsCommonString() const
{
    return ::IsCommonString(m_Buffer);
}

void ConstantString::Assign(const char* text, MemLabelIdentifier label)
{
    // The new text is made before the old one is released: the text may point into it.
    const char* created = Create(text, label);
    Release();
    m_Buffer = created;
}

void ConstantString::Assign(const ConstantString& other)
{
    // Releasing first would free text that a count of one shares with itself.
    if (this == &other || m_Buffer == other.m_Buffer)
        return;
    Release();
    m_Buffer = other.m_Buffer;
    AddReference();
}

void ConstantString::Clear()
{
    Release();
    m_Buffer = GetEmptyCommonString();
}

void ConstantString::AddReference()
{
    if (IsHeapText(m_Buffer))
        __atomic_add_fetch(HeaderOf(m_Buffer), 1u, __ATOMIC_ACQ_REL);
}

void ConstantString::Release()
{
    if (IsHeapText(m_Buffer))
    {
        uint32_t* header = HeaderOf(m_Buffer);
        const uint32_t value = __atomic_sub_fetch(header, 1u, __ATOMIC_ACQ_REL);
        if ((value & 0xFFFFu) == 0)
            free_alloc_internal(header, HeapTextLabel(static_cast<MemLabelIdentifier>(value >> 16)));
    }
    m_Buffer = nullptr;
}
