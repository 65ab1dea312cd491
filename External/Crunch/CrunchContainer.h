#pragma once

#include <cstdint>

// Layout of a crunched texture container (all fields little-endian 32-bit):
//   magic, width, height, level count, face count, format (0 DXT1, 1 DXT3, 2 DXT5), payload bytes,
//   then the payload: for each level from 0, for each face, the level's 4x4 blocks row by row.
const uint32_t kCrunchMagic = 0x4E524354;   // "TCRN"
const uint32_t kCrunchHeaderSize = 28;
const uint32_t kCrunchMaxLevels = 32;

enum CrunchFormat
{
    kCrunchFormatDXT1 = 0,
    kCrunchFormatDXT3 = 1,
    kCrunchFormatDXT5 = 2,
};

// bytes of one 4x4 block of the format: 8 for DXT1, else 16
uint32_t CrunchGetBytesPerDXTBlock(uint32_t format);
// bytes of one face of one level of the container
uint32_t CrunchGetLevelFaceSize(uint32_t width, uint32_t height, uint32_t level, uint32_t format);
