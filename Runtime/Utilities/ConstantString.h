#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstring>

// An immutable shared string: a pointer into the common string buffer (never counted or freed),
// or to heap text preceded by a 32-bit header holding the memory label identifier in its high 16
// bits and the reference count in its low 16 bits. Never null between construction and destruction.
class ConstantString
{
public:
    ConstantString();                                                   // the shared empty string
    ConstantString(const char* text, MemLabelIdentifier label);         // Assign
    ConstantString(const ConstantString& other);                        // shares the other's text
    ConstantString& operator=(const ConstantString& other)  { Assign(other); return *this; }
    ~ConstantString();                                                  // releases the text; the pointer becomes null

    // Takes the common string's copy or new heap text (count 1), then releases the old text; null is "".
    void        Assign(const char* text, MemLabelIdentifier label);
    // Releases the current text and shares the other's (one more reference for heap text).
    void        Assign(const ConstantString& other);
    // Releases the current text and points to the shared empty string.
    void        Clear();

    const char* c_str() const                                   { return m_Buffer; }
    bool        empty() const                                   { return m_Buffer[0] == '\0'; }
    bool        IsCommonString() const;                         // the text lies in the common string buffer
    bool        operator==(const ConstantString& other) const   { return m_Buffer == other.m_Buffer || std::strcmp(m_Buffer, other.m_Buffer) == 0; }
    bool        operator!=(const ConstantString& other) const   { return !(*this == other); }

private:
    void        Release();                                      // drops one reference; frees heap text at zero
    void        AddReference();

    const char* m_Buffer;
};
