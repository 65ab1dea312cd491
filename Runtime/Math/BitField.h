#pragma once

#include <cstdint>

// A 32-bit mask, one bit per layer (the script LayerMask).
struct BitField
{
    uint32_t m_Bits;

    BitField() : m_Bits(0) {}
    explicit BitField(uint32_t bits) : m_Bits(bits) {}

    bool operator==(const BitField& other) const { return m_Bits == other.m_Bits; }
    bool operator!=(const BitField& other) const { return m_Bits != other.m_Bits; }

    static const char* GetTypeString()  { return "BitField"; }
    static bool MightContainPPtr()      { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);     // version 2: "m_Bits"
};

template<class TransferFunction>
void BitField::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_Bits, "m_Bits");
    // A version-1 mask with bit 5 set selects the upper sixteen layers as well.
    if (transfer.IsReading() && transfer.IsOldVersion(1) && (m_Bits & 0x20) != 0)
        m_Bits |= 0xFFFF0000;
}
