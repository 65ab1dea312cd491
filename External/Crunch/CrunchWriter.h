#pragma once

#include <cstdint>
#include <vector>

// Writes a crunched texture container from DXT blocks: payload holds, for each level from 0 and
// each face, the level's blocks. Used by the data tools and their tests.
std::vector<uint8_t> CrunchWriteContainer(uint32_t width, uint32_t height, uint32_t levels, uint32_t faces,
                                          uint32_t format, const std::vector<uint8_t>& payload);
