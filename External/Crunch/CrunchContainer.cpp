/*
 * Computes block and level sizes: sides halve per level, stop at 1 and round up to whole 4x4
 * blocks.
 */
#include "External/Crunch/CrunchContainer.h"

uint32_t CrunchGetBytesPerDXTBlock(uint32_t format)
{
    return format == kCrunchFormatDXT1 ? 8u : 16u;
}

uint32_t CrunchGetLevelFaceSize(uint32_t width, uint32_t height, uint32_t level, uint32_t format)
{
    // A shift by 32 or more is undefined, so the level is tested first.
    const uint32_t w = level < 32 && (width >> level) > 1 ? width >> level : 1;
    const uint32_t h = level < 32 && (height >> level) > 1 ? height >> level : 1;
    return ((w + 3) / 4) * ((h + 3) / 4) * CrunchGetBytesPerDXTBlock(format);
}
