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
const int kCubeSide = 128;
const float kCubeEdge = 56.0f;      // an edge's length on the image, in texels
const uint8_t kCubeShades[3] = {255, 190, 125};   // the top, left and right faces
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

// Where the point lies on the face spanned from the cube's front corner by the two edges: true
// when inside it (both edge coordinates between 0 and 1).
bool OnFace(float px, float py, float ax, float ay, float bx, float by)
{
    const float determinant = ax * by - ay * bx;
    const float a = (px * by - py * bx) / determinant;
    const float b = (ax * py - ay * px) / determinant;
    return a >= 0.0f && a <= 1.0f && b >= 0.0f && b <= 1.0f;
}

// A cube seen from above one corner: its front corner at the image's centre, the edges to the
// upper left and upper right rising at 30 degrees and the third edge going straight down, each
// face in its own grey; transparent around it.
void FillCube(int x, int y, uint8_t rgba[4])
{
    const float px = float(x) + 0.5f - kCubeSide / 2, py = float(y) + 0.5f - kCubeSide / 2;
    const float across = kCubeEdge * 0.8660254f, rise = kCubeEdge * 0.5f;
    int face = -1;
    if (OnFace(px, py, -across, rise, across, rise))
        face = 0;
    else if (OnFace(px, py, -across, rise, 0.0f, -kCubeEdge))
        face = 1;
    else if (OnFace(px, py, across, rise, 0.0f, -kCubeEdge))
        face = 2;
    const uint8_t shade = face >= 0 ? kCubeShades[face] : 255;
    rgba[0] = rgba[1] = rgba[2] = shade;
    rgba[3] = face >= 0 ? 255 : 0;
}

void FillBack(int, int, uint8_t rgba[4])
{
    std::memcpy(rgba, kBackColor, 4);
}
}

bool AddSplashTextures(SceneObjects& objects, BuiltFile& file, std::string& error)
{
    return AddGeneratedTexture(objects, file, "TolvaSplash-cube.png", kSplashCubeIdentifier, kCubeSide, kCubeSide, FillCube, error) &&
           AddGeneratedTexture(objects, file, "TolvaSplash-text.png", kSplashTextIdentifier, kTextWidth, kTextHeight, FillText, error) &&
           AddGeneratedTexture(objects, file, "TolvaSplashBack.png", kSplashBackIdentifier, kBackSide, kBackSide, FillBack, error);
}
}
