#pragma once

// A markup record of a laid-out text: at position, a tag of length UTF-16 units that opens (or,
// with kClosing, closes) a change of style, colour, size or material, or places an inline quad.

#include "Runtime/Math/Color.h"

#include <cstdint>
#include <vector>

struct TextFormatChange
{
    enum Flags
    {
        kBold = 1,
        kItalic = 2,
        kColor = 4,
        kSize = 8,
        kMaterial = 16,
        kQuad = 32,
        kClosing = 0x8000,
    };

    int         position = 0;               // index of the tag's "<"
    int         length = 0;                 // units through its ">"
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int         size = 0;
    int         material = 0;
    float       x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;   // a quad's texture rectangle
    int         flags = 0;
};

typedef std::vector<TextFormatChange> TextFormatChanges;

// One entry of the format stack the markup records push and pop.
struct TextFormat
{
    int         style = 0;                  // 1 bold, 2 italic
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int         size = 0;
    int         material = 0;
    float       x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
};

// The format an opening record makes of the one in force: bold and italic add their style bits;
// colour, size and material are replaced when the record carries them.
inline TextFormat FormatAfterChange(const TextFormat& current, const TextFormatChange& change)
{
    TextFormat format = current;
    if ((change.flags & TextFormatChange::kBold) != 0)
        format.style |= 1;
    if ((change.flags & TextFormatChange::kItalic) != 0)
        format.style |= 2;
    if ((change.flags & TextFormatChange::kColor) != 0)
        format.color = change.color;
    if ((change.flags & TextFormatChange::kSize) != 0)
        format.size = change.size;
    if ((change.flags & TextFormatChange::kMaterial) != 0)
        format.material = change.material;
    return format;
}
