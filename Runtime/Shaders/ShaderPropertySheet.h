#pragma once

// A sheet of shader property values by name identifier: floats, vectors and matrices, kept
// grouped by kind. Its flat form is what rendering command buffers record with a draw, and a
// sheet can be rebuilt over a flat form in place without copying (the arrays then view it).
//
// Flat form: six 32-bit range words (the first property index of each of the five kinds, then the
// property count), the 32-bit name identifiers, the 32-bit value offsets, one flag byte per
// property (padded to a multiple of 4 with bytes that are not written), the value bytes, and the
// 32-bit hash of names and values.

#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Matrix4x4f;

class ShaderPropertySheet
{
public:
    enum PropertyKind
    {
        kKindFloat = 0,
        kKindVector = 1,
        kKindMatrix = 2,
        kKindTexture = 3,   // kinds 3 and 4 hold no property here yet; their ranges stay empty
        kKindBuffer = 4,
        kKindCount = 5,
    };
    enum PropertyFlags
    {
        kFlagColor = 1,     // a vector that holds a colour
    };

    ShaderPropertySheet();

    // Room for count more properties in the name, offset, flag and value arrays.
    void        Reserve(int count);
    // Sets the float of nameID, adding it when absent.
    void        SetFloat(int nameID, float value);
    // Sets the vector of nameID, adding it when absent; isColor marks it as a colour.
    void        SetVector(int nameID, const Vector4f& value, bool isColor);
    // Sets the matrix of nameID, adding it when absent.
    void        SetMatrix(int nameID, const Matrix4x4f& value);
    // The stored value of nameID; false when the sheet has no such property of that kind.
    bool        GetFloat(int nameID, float& value) const;
    bool        GetVector(int nameID, Vector4f& value) const;
    int         GetPropertyCount() const        { return static_cast<int>(m_Names.size()); }
    uint32_t    GetHash() const;                // of every name and value

    // Bytes of the flat form.
    uint32_t    GetMemoryUsage() const;
    // Writes the flat form into destination (at least GetMemoryUsage bytes).
    void        WriteToBuffer(void* destination) const;
    // Views the flat form at bytes (size bytes, 4-aligned, kept alive by the caller); frees what
    // the sheet owned. False (logged, the sheet left empty) when the bytes are not a flat form.
    bool        InitFromBuffer(const void* bytes, uint32_t size);

private:
    int         Find(int nameID, PropertyKind kind) const;
    // The index of nameID among the properties of kind, added with valueBytes when absent.
    int         FindOrAdd(int nameID, PropertyKind kind, uint32_t valueBytes);
    void        Clear();

    uint32_t                    m_KindBegin[kKindCount + 1];    // first index of each kind; last: the count
    dynamic_array<int32_t>      m_Names;
    dynamic_array<uint32_t>     m_Offsets;
    dynamic_array<uint8_t>      m_Flags;
    dynamic_array<uint8_t>  m_Values;
    uint32_t                    m_Hash;                         // from the flat form while it views one
    bool                        m_Viewing;
};
