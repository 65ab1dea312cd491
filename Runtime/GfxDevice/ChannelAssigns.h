#pragma once

// Which mesh vertex channel feeds each input slot of a vertex program.

#include <cstdint>

class ChannelAssigns
{
public:
    enum { kInputSlotCount = 28 };

    ChannelAssigns();

    // Feeds targetSlot (-1: none) from sourceChannel; the channel counts as used either way.
    void        Bind(int sourceChannel, int targetSlot);
    uint32_t    GetTargetMap() const            { return m_TargetMap; }
    uint32_t    GetSourceMap() const            { return m_SourceMap; }
    // The channel feeding slot, 0xFF none.
    uint8_t     GetSourceForTarget(int slot) const { return m_Channels[slot]; }

private:
    uint32_t    m_TargetMap;                    // bit per input slot in use
    uint32_t    m_SourceMap;                    // bit per vertex channel used
    uint8_t     m_Channels[kInputSlotCount];
};

// The vertex channel of a vertex-program input name (compared upper-cased), or -1.
int GetShaderChannelFromName(const char* name);
