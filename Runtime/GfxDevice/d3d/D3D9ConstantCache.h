#pragma once

// The float shader constants of one program stage, kept on the CPU: a write that repeats a known
// single register costs a compare, adjacent dirty registers merge into one range, and each range
// is sent once when the draw flushes.

#include "External/D3D9/D3D9.h"

#include <cstdint>
#include <vector>

class D3D9ConstantCache
{
public:
    enum { kRegisters = 256 };
    enum Stage { kVertex, kPixel };

    struct Range
    {
        int first;
        int end;
    };

    D3D9ConstantCache();
    // count float4 registers from first; a range outside the 256 registers is logged and dropped.
    void SetConstantF(int first, const float* values, int count);
    // Sends the pending ranges in order through the stage's constant call, then clears them.
    void Flush(IDirect3DDevice9* device, Stage stage);
    // Forgets every known value (after the device lost its constants).
    void Invalidate();
    const std::vector<Range>& Pending() const { return m_Pending; }

private:
    enum { kKnown = 1, kPendingBit = 2 };

    uint8_t m_State[kRegisters];
    float m_Values[kRegisters * 4];
    std::vector<Range> m_Pending;
};
