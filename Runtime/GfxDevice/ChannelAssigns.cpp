/*
 * Records which vertex channel feeds each input slot, keeping two bit masks in step with the
 * per-slot table, and turns input names into the channel numbers that Bind takes as its source.
 */
#include "Runtime/GfxDevice/ChannelAssigns.h"

#include <cstring>

namespace
{
// The position is the channel number, so NORMAL is 1 and TANGENT is 7.
const char* const kShaderChannelInputNames[] = {
    "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT",
};
}

ChannelAssigns::ChannelAssigns() : m_TargetMap(0), m_SourceMap(0)
{
    std::memset(m_Channels, 0xFF, sizeof(m_Channels));
}

void ChannelAssigns::Bind(int sourceChannel, int targetSlot)
{
    if (targetSlot >= 0 && targetSlot < kInputSlotCount)
    {
        m_Channels[targetSlot] = static_cast<uint8_t>(sourceChannel);
        m_TargetMap |= 1u << targetSlot;
    }
    if (sourceChannel >= 0 && sourceChannel < 32)
        m_SourceMap |= 1u << sourceChannel;
}

int GetShaderChannelFromName(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int channel = 0; channel < 8; channel++)
    {
        const char* expected = kShaderChannelInputNames[channel];
        size_t i = 0;
        for (; name[i] != '\0' && expected[i] != '\0'; i++)
        {
            const char c = (name[i] >= 'a' && name[i] <= 'z') ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
            if (c != expected[i])
                break;
        }
        // Both strings must end together; otherwise "texcoord1" would already match TEXCOORD at
        // channel 3 instead of reaching channel 4.
        if (name[i] == '\0' && expected[i] == '\0')
            return channel;
    }
    return -1;
}
