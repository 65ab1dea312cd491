/*
 * Builds a texture container in memory: seven 32-bit header words, the last being the payload's
 * byte count, then the payload unchanged.
 */
#include "External/Crunch/CrunchWriter.h"

#include "External/Crunch/CrunchContainer.h"

namespace
{
void AppendCrunchWord(std::vector<uint8_t>& out, uint32_t value)
{
    // Low byte first on any host: 0x01020304 is appended as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}
}

std::vector<uint8_t> CrunchWriteContainer(uint32_t width, uint32_t height, uint32_t levels, uint32_t faces,
                                          uint32_t format, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> out;
    out.reserve(kCrunchHeaderSize + payload.size());
    for (uint32_t word : { kCrunchMagic, width, height, levels, faces, format, uint32_t(payload.size()) })
        AppendCrunchWord(out, word);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}
