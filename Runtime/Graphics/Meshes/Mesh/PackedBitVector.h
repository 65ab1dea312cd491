#pragma once

// Bit-packed arrays of the compressed mesh and the compressed rotation curves: quantised floats,
// unsigned integers and unit quaternions. Values follow each other without padding, least
// significant bit first, filling each byte from bit 0.
//
// Stored vectors come from files: IsValid checks the bit size and that the bytes hold every
// item, and the unpacking functions refuse (return false, writing nothing) what would read past
// the data or the items.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

struct PackedBitVectorFloat
{
    uint32_t m_NumItems = 0;
    float    m_Range = 0;               // maximum minus minimum
    float    m_Start = 0;               // minimum
    uint8_t  m_BitSize = 0;             // 0: every value is m_Start and nothing is stored
    dynamic_array<uint8_t> m_Data;

    // Packs chunkCount chunks of itemsPerChunk floats, chunkStride bytes apart. With adjust the
    // bit size grows (or shrinks) by ceil(log2(range)).
    void PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize, bool adjust);
    // Unpacks chunks starting at item first; chunkCount -1 reads m_NumItems / itemsPerChunk chunks.
    bool UnpackFloats(float* out, int itemsPerChunk, int chunkStride, int first, int chunkCount) const;
    bool IsValid() const;

    static const char* GetTypeString()          { return "PackedBitVector"; }
    static bool        MightContainPPtr()       { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

struct PackedBitVectorInt
{
    uint32_t m_NumItems = 0;
    uint8_t  m_BitSize = 0;             // bits of the largest value
    dynamic_array<uint8_t> m_Data;

    void PackInts(const uint32_t* data, uint32_t count);
    void PackInts(const uint16_t* data, uint32_t count);
    // all m_NumItems values
    bool UnpackInts(uint32_t* out) const;
    bool UnpackInts(uint16_t* out) const;
    bool IsValid() const;

    static const char* GetTypeString()          { return "PackedBitVector"; }
    static bool        MightContainPPtr()       { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

// 32 bits per quaternion: the index and sign of the largest component, then the other three in
// 10, 10 and 9 bits (9 for the one after the largest).
struct PackedBitVectorQuat
{
    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data;

    void PackQuats(const Quaternionf* data, uint32_t count);
    bool UnpackQuats(Quaternionf* out) const;
    bool IsValid() const;

    static const char* GetTypeString()          { return "PackedBitVector"; }
    static bool        MightContainPPtr()       { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
    }
};
