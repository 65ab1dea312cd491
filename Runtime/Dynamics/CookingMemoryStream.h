#pragma once

// A growable byte buffer that cooking writes into and kit-mesh creation reads from: over bytes
// of the caller (read only, not owned) or of its own, grown by 4096 bytes (twice the write for a
// larger one) whenever a write would fill it. 16-byte aligned, under kMemFile.

#include "External/PhysX/PhysicsKitCooking.h"

#include <cstddef>
#include <cstdint>

class CookingMemoryStream : public KitOutputStream, public KitInputStream
{
public:
    CookingMemoryStream(const uint8_t* data, size_t size);     // reads those bytes
    explicit CookingMemoryStream(size_t capacity);             // empty, its own buffer
    ~CookingMemoryStream() override;
    CookingMemoryStream(const CookingMemoryStream&) = delete;
    CookingMemoryStream& operator=(const CookingMemoryStream&) = delete;

    uint32_t Write(const void* data, uint32_t count) override;  // false on a stream over the caller's bytes: 0
    uint32_t Read(void* buffer, uint32_t count) override;

    const uint8_t* GetData() const                  { return m_Data; }
    size_t GetSize() const                          { return m_Size; }
    size_t GetCapacity() const                      { return m_Capacity; }

private:
    bool     m_OwnsData;
    size_t   m_ReadPosition;
    size_t   m_Size;
    size_t   m_Capacity;
    uint8_t* m_Data;
};
