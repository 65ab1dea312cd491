#pragma once

// One glyph of a font: where its quad sits relative to the pen, where its texels are in the font
// texture and how far the pen moves. Only index, uv, vert, advance and flipped are stored; size,
// style and the frame of last use live only while a dynamic font runs.

#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/TransferBase.h"

#include <cstdint>

struct CharacterInfo
{
    uint32_t index = 0xFFFFFFFFu;           // character code minus the font's start offset
    Rectf    uv = Rectf(0, 0, 0, 0);        // texture rectangle; a negative height reads downwards
    Rectf    vert = Rectf(0, 0, 0, 0);      // pixels from the pen on the baseline, y up, height negative
    float    advance = 0.0f;                // pen advance in pixels
    int      size = 0;                      // 0 for the font's own size, else the requested pixel size
    int      style = 0;                     // 1 bold, 2 italic
    int      lastUsedInFrame = 0;
    bool     flipped = false;               // stored a quarter turn rotated in the texture

    static const char* GetTypeString()      { return "CharacterInfo"; }
    static bool MightContainPPtr()          { return false; }

    // Version 2; older records take their advance from the quad's width.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(advance, "advance");
        if (transfer.IsOldVersion(1))
            advance = vert.width;
        transfer.Transfer(flipped, "flipped");
        transfer.Align();
    }
};

// The key both lookups order glyphs by: index unsigned, then size and style signed.
inline bool CharacterInfoKeyLess(const CharacterInfo& a, const CharacterInfo& b)
{
    if (a.index != b.index)
        return a.index < b.index;
    if (a.size != b.size)
        return a.size < b.size;
    return a.style < b.style;
}

inline bool CharacterInfoKeyEqual(const CharacterInfo& a, const CharacterInfo& b)
{
    return a.index == b.index && a.size == b.size && a.style == b.style;
}
