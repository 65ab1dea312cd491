#include "Tools/PlayerDataFolder/Builder/SplashTextures.h"

#include "Tools/PlayerDataFolder/Builder/GeneratedTextures.h"

#include <cstdint>
#include <cstring>

namespace GameBuilder
{
namespace
{
const int kGlyphColumns = 5, kGlyphRows = 7, kGlyphScale = 8, kGlyphAdvance = 6;
const int kTextWidth = 256, kTextHeight = 64;
const int kBackSide = 16;
const uint8_t kBackColor[4] = {34, 44, 55, 255};

// 5 x 7 glyphs, top row first, bit 4 the leftmost column.
const uint8_t kGlyphs[5][kGlyphRows] = {
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},   // T
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},   // O
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},   // L
    {0x11, 0x11, 0x11, 0x11, 0x0A, 0x0A, 0x04},   // V
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},   // A
};

bool GlyphCovers(int x, int y)
{
    // y counts rows from the bottom of the image; the word is centred
    const int wordWidth = (5 * kGlyphAdvance - 1) * kGlyphScale;
    const int left = (kTextWidth - wordWidth) / 2;
    const int top = (kTextHeight + kGlyphRows * kGlyphScale) / 2;
    const int column = (x - left) / kGlyphScale, row = (top - 1 - y) / kGlyphScale;
    if (x < left || y >= top || column >= 5 * kGlyphAdvance || row >= kGlyphRows || row < 0)
        return false;
    const int glyph = column / kGlyphAdvance, bit = column % kGlyphAdvance;
    return bit < kGlyphColumns && (kGlyphs[glyph][row] & (0x10 >> bit)) != 0;
}

void FillText(int x, int y, uint8_t rgba[4])
{
    const uint8_t value = GlyphCovers(x, y) ? 255 : 0;
    rgba[0] = rgba[1] = rgba[2] = 255;
    rgba[3] = value;
}

void FillBack(int, int, uint8_t rgba[4])
{
    std::memcpy(rgba, kBackColor, 4);
}
}

bool AddSplashTextures(SceneObjects& objects, BuiltFile& file, std::string& error)
{
    return AddGeneratedTexture(objects, file, "TolvaSplash-text.png", kSplashTextIdentifier, kTextWidth, kTextHeight, FillText, error) &&
           AddGeneratedTexture(objects, file, "TolvaSplashBack.png", kSplashBackIdentifier, kBackSide, kBackSide, FillBack, error);
}
}
