#pragma once

// The internal calls of the managed Font and the glyph record they copy.

#include <cstdint>

// The managed CharacterInfo, 52 bytes: what a script sees of a glyph (no frame of last use).
struct ManagedCharacterInfo
{
    int32_t index;
    float   uv[4];                  // x, y, width, height
    float   vert[4];
    float   width;                  // the advance
    int32_t size;
    int32_t style;
    uint8_t flipped;
    uint8_t padding[3];
};
static_assert(sizeof(ManagedCharacterInfo) == 52, "the managed record's layout");

void RegisterFontBindings();
