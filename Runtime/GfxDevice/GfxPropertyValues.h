#pragma once

// A property sheet's values as the device reads them: names and value offsets grouped by kind
// over one value byte array, the layout of a shader property sheet (which lives above the device
// and hands its arrays on through this view). A texture's value starts with its TextureID.
// The serialized form (the threaded device's command stream) is the six kind words, the value
// byte count, the names, the offsets and the value bytes, each in 32-bit little-endian words.

#include <cstdint>

struct GfxPropertyValues
{
    enum Kind
    {
        kFloat = 0,         // 4 bytes
        kVector = 1,        // 16 bytes
        kMatrix = 2,        // 64 bytes
        kTexture = 3,       // at least the 4-byte TextureID
        kBuffer = 4,        // 4 bytes
        kKindCount = 5,
    };

    int32_t         kindBegin[kKindCount + 1] = {};  // first index of each kind; the last: the count
    const int32_t*  names = nullptr;                 // property-name ids
    const int32_t*  offsets = nullptr;               // byte offsets into values
    const uint8_t*  values = nullptr;
    uint32_t        valueSize = 0;                   // bytes of values

    int  GetCount() const                   { return kindBegin[kKindCount]; }
    // Whether the kind ranges are ordered and every value of a known size lies inside values.
    bool IsValid() const;
    // Bytes of the serialized form; WriteTo fills that many (4-aligned) at destination.
    uint32_t GetSerializedSize() const;
    void     WriteTo(void* destination) const;
    // A view over a serialized form of size bytes (kept alive by the caller); false (logged) when
    // the bytes do not hold a valid one.
    bool     ReadFrom(const void* bytes, uint32_t size);
};

// The bytes a value of kind occupies (a texture: its TextureID).
uint32_t GetGfxPropertyValueSize(int kind);
