/*
 * Checks the glyphs a dynamic font puts into its texture against FreeType called directly on the
 * same font files. A typical test makes a font over the fixture's texture, calls CacheFontForText,
 * and then reads the result back through GetCharacterRenderInfo and the pixels the fixture's
 * device has kept. RenderBare supplies the expected glyph and TexelsOfGlyph the stored one, both
 * upright and tightly packed, so the two can be compared directly. Caching has to come before
 * reading, because texture coordinates are fractions of the texture's size and that size can
 * change while glyphs are added.
 */
#include "Runtime/TextRendering/Font.h"

#include "Runtime/TextRendering/TestFixtures/FontTestSupport.h"
#include "Runtime/TextRendering/TestFixtures/FrameClock.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace
{
// A glyph as FreeType renders it when called directly: 8-bit coverage, rows tight.
struct BareGlyph
{
    int width = 0, height = 0, left = 0, top = 0;
    // In FreeType's 26.6 fixed point, 64 units to a pixel, so the tests divide by 64 before
    // comparing.
    long advance = 0;
    // Row after row from the top, width * height entries; one-bit glyphs are widened to 0 and 255
    // so that both kinds compare alike.
    std::vector<uint8_t> texels;
};

// Opens and closes a FreeType library of its own, so it shares no state with the font under test.
// If a step fails, the glyph comes back with zero sizes and no texels. Two empty results would
// compare equal, so a test that depends on a real glyph has to check its size as well.
BareGlyph RenderBare(const std::string& path, unsigned code, int pixels, int loadFlags, bool stretch)
{
    BareGlyph glyph;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return glyph;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0)
    {
        // The matrix is in 16.16 fixed point: 0x10000 is 1.0 and 0x14000 is 1.25, so stretching
        // makes the outline a quarter wider and leaves its height alone. FreeType applies it while
        // loading a glyph, so it must be set before FT_Load_Char.
        FT_Matrix matrix = {stretch ? 0x14000 : 0x10000, 0, 0, 0x10000};
        FT_Set_Transform(face, &matrix, nullptr);
        // The size is given in 1/64 point, and at 72 dpi a point is a pixel: 16 * 64 = 1024 asks
        // for 16 pixels per em. A width of 0 means the same as the height.
        FT_Set_Char_Size(face, 0, pixels * 64, 72, 72);
        // FreeType's load targets carry the render mode in bits 16 to 19. FT_LOAD_TARGET_MONO
        // therefore yields the one-bit mode here, and flags without a target yield 0, the normal
        // 8-bit mode.
        if (FT_Load_Char(face, code, loadFlags) == 0 && FT_Render_Glyph(face->glyph, FT_Render_Mode((loadFlags >> 16) & 15)) == 0)
        {
            // The bitmap belongs to the face's glyph slot and goes away with the face, so its
            // pixels are copied out before FT_Done_Face.
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            glyph.width = int(bitmap.width);
            glyph.height = int(bitmap.rows);
            glyph.left = face->glyph->bitmap_left;
            glyph.top = face->glyph->bitmap_top;
            glyph.advance = face->glyph->advance.x;
            for (int row = 0; row < glyph.height; ++row)
                for (int column = 0; column < glyph.width; ++column)
                {
                    // Rows lie pitch bytes apart, which need not equal the width: a one-bit row of
                    // 10 pixels needs only 2 bytes of data.
                    const uint8_t* line = bitmap.buffer + row * bitmap.pitch;
                    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
                    // One-bit rows hold eight pixels to a byte, the leftmost in the highest bit.
                    // Column 10 is read from byte 1, shifted right by 7 - 2 = 5.
                    glyph.texels.push_back(mono ? ((line[column / 8] >> (7 - column % 8)) & 1) * 255 : line[column]);
                }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return glyph;
}

// The texels the font's record of the code points at in the texture, turned back upright.
std::vector<uint8_t> TexelsOfGlyph(Font& font, const TexelKeepingDevice::Image& image, unsigned code, int size, unsigned style,
                                   int& width, int& height)
{
    Rectf vert, uv;
    bool flipped = false;
    font.GetCharacterRenderInfo(code, size, style, vert, uv, flipped);
    const int padding = font.GetCharacterPadding();
    // Adding 0.5 before the cast rounds to the nearest texel, so a small float error in uv cannot
    // drop the position by one. The rectangle includes the padding, so the glyph itself begins one
    // padding further in.
    const int x = int(uv.x * float(image.width) + 0.5f) + padding;
    // uv.height is negative, so uv.y + uv.height is the edge nearest row 0. In a texture 256 high,
    // uv.y = 20/256 with uv.height = -12/256 gives row 8 and a stored height of 12, before padding
    // is taken off.
    const int y = int((uv.y + uv.height) * float(image.height) + 0.5f) + padding;
    int storedWidth = int(uv.width * float(image.width) + 0.5f) - 2 * padding;
    int storedHeight = int(-uv.height * float(image.height) + 0.5f) - 2 * padding;
    // A flipped glyph lies on its side in the texture, so the stored sides change places to give
    // the upright size.
    width = flipped ? storedHeight : storedWidth;
    height = flipped ? storedWidth : storedHeight;
    std::vector<uint8_t> texels;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
        {
            // a flipped glyph's source (i, j) is stored at column h - 1 - j, row w - 1 - i
            const int column = flipped ? height - 1 - j : i;
            // For a flipped glyph 5 wide and 2 high, stored as 2 columns by 5 rows, source (0, 0)
            // is read from column 1, row 4, and source (4, 1) from column 0, row 0.
            const int row = flipped ? width - 1 - i : j;
            texels.push_back(image.texels[size_t(y + row) * size_t(image.width) + size_t(x + column)]);
        }
    return texels;
}

class FontTextureTest : public FontTest
{
protected:
    // Only the embedded faces: the system's font list names no folder.
    void SetUp() override
    {
        FontTest::SetUp();
        UseFontList({});
    }

    // A dynamic font over the embedded file, awake with an empty texture.
    FontPtr MakeFont(const std::string& file, int size, int mode = 0) { return NewEmbeddedDynamicFont(file, size, *texture, mode); }
    // Looked up through the texture's current id at each call, so a test sees what the device
    // holds at that moment.
    const TexelKeepingDevice::Image& Image() { return device.images[texture->GetTextureID()]; }

    // Members are built in this order and destroyed in reverse, so the device exists before the
    // texture is made and outlives it. Both are built with the fixture, before SetUp runs.
    TexelKeepingDevice device;
    TexturePtr texture = NewTexture();
};
}

TEST_F(FontTextureTest, TextureHoldsFreeTypeGlyphsByteForByte)
{
    // Indexed by the mode given to MakeFont. Modes 1 and 3 are both held to FreeType's default
    // hinting.
    const int kLoadFlags[] = {FT_LOAD_NO_HINTING, FT_LOAD_DEFAULT, FT_LOAD_TARGET_MONO, FT_LOAD_DEFAULT};
    const char* const files[] = {"DejaVuSans.ttf", "LiberationSerif-Regular.ttf"};
    const char16_t text[] = u"Ag@-W";
    for (const char* file : files)
        for (int size : {16, 32})
            for (int mode = 0; mode < 4; ++mode)
            {
                FontPtr font = MakeFont(file, size, mode);
                // Size 0 stands for the font's own size, so the lookups below also pass 0.
                ASSERT_TRUE(font->CacheFontForText(text, 5, 0, 1.0f, 0, TextFormatChanges()));
                for (int k = 0; k < 5; ++k)
                {
                    const BareGlyph bare = RenderBare(SystemFontPath(file), text[k], size, kLoadFlags[mode], false);
                    int width = 0, height = 0;
                    const std::vector<uint8_t> stored = TexelsOfGlyph(*font, Image(), text[k], 0, 0, width, height);
                    const std::string what = std::string(file) + " " + std::to_string(size) + " mode " + std::to_string(mode) + " " +
                                             char(text[k]);
                    // Guards the comparison below: with a failed reference render, two empty
                    // glyphs would pass as equal.
                    ASSERT_GT(bare.width * bare.height, 0) << what;
                    ASSERT_EQ(bare.width, width) << what;
                    ASSERT_EQ(bare.height, height) << what;
                    EXPECT_EQ(bare.texels, stored) << what;
                    // Advances are expected in whole pixels, rounded half up: 700 units are 10.94
                    // pixels and become 11.
                    EXPECT_FLOAT_EQ(std::floor(float(bare.advance) / 64.0f + 0.5f), font->GetCharacterAdvance(text[k], 0, 0)) << what;
                    if (mode == 2)
                    {
                        for (uint8_t texel : stored)
                            EXPECT_TRUE(texel == 0 || texel == 255) << what;
                    }
                }
            }
}

// Bold from a regular face is made by widening the outline by 1.25, while a face that is already
// bold has to be rendered as it is.
TEST_F(FontTextureTest, BoldStretchesOnlyFacesThatAreNotBold)
{
    const struct { const char* file; bool stretched; } cases[] = {{"DejaVuSans.ttf", true}, {"DejaVuSans-Bold.ttf", false}};
    for (const auto& c : cases)
    {
        FontPtr font = MakeFont(c.file, 32);
        ASSERT_TRUE(font->CacheFontForText(u"H", 1, 0, 1.0f, Font::kStyleBold, TextFormatChanges()));
        const BareGlyph bare = RenderBare(SystemFontPath(c.file), 'H', 32, FT_LOAD_NO_HINTING, c.stretched);
        int width = 0, height = 0;
        EXPECT_EQ(bare.texels, TexelsOfGlyph(*font, Image(), 'H', 0, Font::kStyleBold, width, height)) << c.file;
        EXPECT_EQ(bare.width, width) << c.file;
    }
}

// Enough glyphs to fill several blocks, in turns of regular, bold and a second size: each lands
// inside the texture apart from every other, and holds what FreeType renders for it.
TEST_F(FontTextureTest, GlyphsFillBlockAfterBlockApartAndIntact)
{
    FontPtr font = MakeFont("DejaVuSans.ttf", 16);
    struct Wanted
    {
        char16_t code;
        int size;
        unsigned style;
    };
    std::vector<Wanted> wanted;
    // The remainder by 3 picks the turn: '!' (33) is regular at the font's 16, '"' (34) is bold at
    // 16, and '#' (35) is regular at 20. That gives 94 glyphs in all.
    for (char16_t code = 33; code < 127; ++code)
        wanted.push_back({code, code % 3 == 2 ? 20 : 0, code % 3 == 1 ? unsigned(Font::kStyleBold) : 0u});
    // All the glyphs are cached before one is read back, so damage done to an earlier glyph by a
    // later one would show.
    for (const Wanted& glyph : wanted)
        ASSERT_TRUE(font->CacheFontForText(&glyph.code, 1, glyph.size, 1.0f, glyph.style, TextFormatChanges()));
    EXPECT_GT(font->GetBlockIndex(), 0u);
    EXPECT_TRUE(Errors().empty());

    // Read only after the last glyph is cached, since the texture may have grown and the
    // coordinates are fractions of its final size.
    const int textureWidth = Image().width, textureHeight = Image().height;
    std::vector<FontPackRect> placed;
    for (const Wanted& glyph : wanted)
    {
        const std::string what = std::string(1, char(glyph.code)) + " size " + std::to_string(glyph.size);
        Rectf vert, uv;
        bool flipped = false;
        font->GetCharacterRenderInfo(glyph.code, glyph.size, glyph.style, vert, uv, flipped);
        const FontPackRect rect = {int(uv.x * float(textureWidth) + 0.5f), int((uv.y + uv.height) * float(textureHeight) + 0.5f),
                                   int(uv.width * float(textureWidth) + 0.5f), int(-uv.height * float(textureHeight) + 0.5f)};
        ASSERT_GE(rect.x, 0) << what;
        ASSERT_GE(rect.y, 0) << what;
        ASSERT_LE(rect.x + rect.width, textureWidth) << what;
        ASSERT_LE(rect.y + rect.height, textureHeight) << what;
        // The comparisons are strict, so rectangles may touch: one spanning columns 0 to 9 and
        // another starting at column 10 do not overlap.
        for (const FontPackRect& other : placed)
            ASSERT_FALSE(rect.x < other.x + other.width && other.x < rect.x + rect.width && rect.y < other.y + other.height &&
                         other.y < rect.y + rect.height)
                << what << " overlaps the glyph at " << other.x << "," << other.y;
        placed.push_back(rect);

        // Size 0 is turned into the font's 16 for the reference. Bold is the only nonzero style in
        // the list and this face is not bold, so a nonzero style means stretched.
        const BareGlyph bare =
            RenderBare(SystemFontPath("DejaVuSans.ttf"), glyph.code, glyph.size != 0 ? glyph.size : 16, FT_LOAD_NO_HINTING, glyph.style != 0);
        int width = 0, height = 0;
        EXPECT_EQ(bare.texels, TexelsOfGlyph(*font, Image(), glyph.code, glyph.size, glyph.style, width, height)) << what;
        EXPECT_EQ(bare.width, width) << what;
        EXPECT_EQ(bare.height, height) << what;
    }
}

TEST_F(FontTextureTest, ScaleTwoRendersAtTwiceTheSizeMeasuredInLayoutPixels)
{
    FontPtr font = MakeFont("DejaVuSans.ttf", 16);
    ASSERT_TRUE(font->CacheFontForText(u"B", 1, 0, 2.0f, 0, TextFormatChanges()));
    // The reference is rendered at 16 * 2 = 32, yet the glyph is still looked up under size 0,
    // since the scale is not part of the size asked for.
    const BareGlyph bare = RenderBare(SystemFontPath("DejaVuSans.ttf"), 'B', 32, FT_LOAD_NO_HINTING, false);
    int width = 0, height = 0;
    EXPECT_EQ(bare.texels, TexelsOfGlyph(*font, Image(), 'B', 0, 0, width, height));
    Rectf vert, uv;
    bool flipped = false;
    font->GetCharacterRenderInfo('B', 0, 0, vert, uv, flipped);
    EXPECT_FLOAT_EQ(float(bare.width) / 2.0f, vert.width);
    EXPECT_FLOAT_EQ(float(bare.left) / 2.0f, vert.x);
    // Width and left offset may be halves of a pixel, such as 21 / 2 = 10.5, but the advance is
    // rounded to a whole pixel after halving.
    EXPECT_FLOAT_EQ(std::floor(float(bare.advance) / 64.0f / 2.0f + 0.5f), font->GetCharacterAdvance('B', 0, 0));
}

// A style with a font size of its own counts the glyphs at that size, as the library measures them.
TEST_F(FontTextureTest, CharactersThatFitAreMeasuredAtTheSizeAsked)
{
    FontPtr font = MakeFont("DejaVuSans.ttf", 16);
    // Measured at 32 though the font was made at 16; widths taken at the font's own size would let
    // more digits fit and fail the counts below.
    const float advance = std::floor(float(RenderBare(SystemFontPath("DejaVuSans.ttf"), '0', 32, FT_LOAD_NO_HINTING, false).advance) / 64.0f + 0.5f);
    ASSERT_GT(advance, 0.0f);
    const char16_t digits[] = u"00000";
    EXPECT_EQ(3, font->GetNumCharactersThatFit(digits, 5, 3.5f * advance, 32, 0));
    // The limit is inclusive: five digits fit into exactly five advances.
    EXPECT_EQ(5, font->GetNumCharactersThatFit(digits, 5, 5.0f * advance, 32, 0));
    EXPECT_EQ(0, font->GetNumCharactersThatFit(digits, 5, 0.5f * advance, 32, 0));
}

TEST_F(FontTextureTest, FirstGlyphSitsAtTheOriginOfABlockOfEightTimesTheSize)
{
    FontPtr font = MakeFont("DejaVuSans.ttf", 16);
    // 8 * 16 = 128.
    EXPECT_EQ(128u, font->GetBlockSize());
    ASSERT_TRUE(font->CacheFontForText(u"A", 1, 0, 1.0f, 0, TextFormatChanges()));
    ASSERT_EQ(size_t(1), font->GetPackedRects().size());
    EXPECT_EQ(0, font->GetPackedRects()[0].x);
    EXPECT_EQ(0, font->GetPackedRects()[0].y);
}

TEST_F(FontTextureTest, WideGlyphIsStoredRotated)
{
    FontPtr font = MakeFont("DejaVuSans.ttf", 32);
    const BareGlyph bare = RenderBare(SystemFontPath("DejaVuSans.ttf"), '-', 32, FT_LOAD_NO_HINTING, false);
    // Only a glyph wider than high is expected to be turned, so the test first makes sure the dash
    // is one.
    ASSERT_GT(bare.width, bare.height);
    ASSERT_TRUE(font->CacheFontForText(u"-", 1, 0, 1.0f, 0, TextFormatChanges()));
    Rectf vert, uv;
    bool flipped = false;
    font->GetCharacterRenderInfo('-', 0, 0, vert, uv, flipped);
    EXPECT_TRUE(flipped);
    // stored as h columns and w rows
    EXPECT_FLOAT_EQ(float(bare.height) / 256.0f, uv.width);
    // The divisor is the texture's side, 256, which holds here because one glyph does not make it
    // grow.
    EXPECT_FLOAT_EQ(-float(bare.width) / 256.0f, uv.height);
    // The packed rectangle is one texel larger than the area the coordinates cover. The glyph's
    // width is checked against the height because it is stored turned.
    EXPECT_EQ(bare.width + 1, font->GetPackedRects()[0].height);
}

TEST_F(FontTextureTest, PaddingAndSpacingWidenTheRectangle)
{
    FontPtr font = MakeFont("DejaVuSans.ttf", 16);
    font->SetCharacterPadding(2);
    font->SetCharacterSpacing(1);
    const BareGlyph bare = RenderBare(SystemFontPath("DejaVuSans.ttf"), 'b', 16, FT_LOAD_NO_HINTING, false);
    // The checks below compare width with width, which holds only for a glyph that is stored
    // upright.
    ASSERT_LE(bare.width, bare.height);
    // Clears what was recorded earlier, so that the single upload expected below is this glyph's.
    device.subUploads.clear();
    ASSERT_TRUE(font->CacheFontForText(u"b", 1, 0, 1.0f, 0, TextFormatChanges()));
    const FontPackRect& rect = font->GetPackedRects()[0];
    // Padding counts on both sides and spacing once: 2 * 2 + 1 = 5, so a glyph 8 wide takes 13
    // texels.
    EXPECT_EQ(bare.width + 5, rect.width);
    EXPECT_EQ(bare.height + 5, rect.height);
    ASSERT_EQ(size_t(1), device.subUploads.size());
    // The rectangle starts at the origin and only the glyph is uploaded, so it lands 2 texels in
    // on both axes.
    EXPECT_EQ(2, device.subUploads[0].x);
    EXPECT_EQ(2, device.subUploads[0].y);
    Rectf vert, uv;
    bool flipped = false;
    font->GetCharacterRenderInfo('b', 0, 0, vert, uv, flipped);
    // The coordinates cover the padding but not the spacing, hence 4 more and not 5.
    EXPECT_FLOAT_EQ(float(bare.width + 4) / 256.0f, uv.width);
    // The quad grows by the padding to the left as well, which keeps the visible glyph in place: a
    // left offset of 1 becomes -1.
    EXPECT_FLOAT_EQ(float(bare.left - 2), vert.x);
    EXPECT_FLOAT_EQ(float(bare.width + 4), vert.width);
}

TEST_F(FontTextureTest, NextCandidateIsTheNearestToTheOrigin)
{
    FontPtr font = MakeFont("DejaVuSans.ttf", 16);
    // The repeated letter is packed once, so the 'I' below makes the second rectangle.
    ASSERT_TRUE(font->CacheFontForText(u"ll", 2, 0, 1.0f, 0, TextFormatChanges()));
    ASSERT_TRUE(font->CacheFontForText(u"I", 1, 0, 1.0f, 0, TextFormatChanges()));
    ASSERT_EQ(size_t(2), font->GetPackedRects().size());
    const FontPackRect& first = font->GetPackedRects()[0];
    const FontPackRect& second = font->GetPackedRects()[1];
    ASSERT_LT(first.width, first.height);
    // (w, 0) has the smaller sum than (0, h) for a glyph taller than wide
    EXPECT_EQ(first.width, second.x);
    EXPECT_EQ(0, second.y);
}

TEST_F(FontTextureTest, FullTextureGrowsOneSideAndKeepsTheText)
{
    FontPtr font = MakeFont("DejaVuSans.ttf", 64);
    std::u16string text;
    for (char16_t c = 'A'; c <= 'Z'; ++c)
        text += c;
    for (char16_t c = 'a'; c <= 'z'; ++c)
        text += c;
    ASSERT_TRUE(font->CacheFontForText(text.c_str(), int(text.size()), 0, 1.0f, 0, TextFormatChanges()));
    // Growth doubles one side only, from 256 by 256 to 256 by 512.
    EXPECT_EQ(256u, font->GetTextureWidth());
    EXPECT_EQ(512u, font->GetTextureHeight());
    // Growing must not lose letters that were cached before it, so the whole text is looked up
    // again.
    for (char16_t c : text)
        EXPECT_TRUE(font->HasCharacterInTexture(c, 0, 0)) << char(c);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FontTextureTest, FullTextureKeepsItsSizeWhenFewGlyphsAreInUse)
{
    FrameClock clock;
    FontPtr font = MakeFont("DejaVuSans.ttf", 64);
    std::u16string earlier, later;
    for (char16_t c = 'A'; c <= 'Z'; ++c)
        earlier += c;
    for (char16_t c = 'a'; c <= 'z'; ++c)
        later += c;
    ASSERT_TRUE(font->CacheFontForText(earlier.c_str(), int(earlier.size()), 0, 1.0f, 0, TextFormatChanges()));
    const size_t stored = font->GetCharacterInfos().size();
    // Moves past the frame in which the capitals were used, so they no longer count as in use when
    // the small letters arrive.
    clock.NextFrame();
    clock.NextFrame();
    // only the new text is in use now: fewer than 0.8 of the glyphs, so the texture starts again at its size
    ASSERT_TRUE(font->CacheFontForText(later.c_str(), 8, 0, 1.0f, 0, TextFormatChanges()));
    // Even with all 26 small letters in use beside 26 stored capitals, the share is 26 / 52 = 0.5,
    // still below 0.8, so the texture must not grow.
    ASSERT_TRUE(font->CacheFontForText(later.c_str(), int(later.size()), 0, 1.0f, 0, TextFormatChanges()));
    EXPECT_EQ(256u, font->GetTextureWidth());
    EXPECT_EQ(256u, font->GetTextureHeight());
    // Fewer records than both texts together shows that room was made by dropping old glyphs.
    EXPECT_LT(font->GetCharacterInfos().size(), stored + later.size());
    for (char16_t c : later)
        EXPECT_TRUE(font->HasCharacterInTexture(c, 0, 0)) << char(c);
}

TEST_F(FontTextureTest, GlyphsKeptOverAResetAreRenderedForTheirOwnCharacters)
{
    FrameClock clock;
    FontPtr font = MakeFont("DejaVuSans.ttf", 64);
    // Records are then kept under the code minus 32: 'W' (87) becomes 55, which is the code of
    // '7'. Rendering a kept record without adding the offset back would draw the wrong character.
    font->SetAsciiStartOffset(32);
    clock.NextFrame();
    // "W" is used in this frame; the texture fills and starts again while it is kept
    ASSERT_TRUE(font->CacheFontForText(u"W", 1, 0, 1.0f, 0, TextFormatChanges()));
    Rectf before, uv;
    bool flipped = false;
    font->GetCharacterRenderInfo('W', 0, 0, before, uv, flipped);
    std::u16string text;
    for (char16_t c = 33; c < 127; ++c)
        if (c != 'W')
            text += c;
    // 'W' is left out of this text, so it can survive the reset only because it was used in the
    // same frame.
    ASSERT_TRUE(font->CacheFontForText(text.c_str(), int(text.size()), 0, 1.0f, 0, TextFormatChanges()));
    // re-rendered after the text: the texture was reset
    ASSERT_EQ(uint32_t('W' - 32), font->GetCharacterInfos().back().index);
    ASSERT_TRUE(font->HasCharacterInTexture('W', 0, 0));
    Rectf after;
    font->GetCharacterRenderInfo('W', 0, 0, after, uv, flipped);
    // The quad must not change over the reset, since text laid out earlier in the frame relies on
    // it.
    EXPECT_EQ(before, after);
    // the kept record is 'W' minus the offset, not the glyph of the character 32 below it
    const BareGlyph bare = RenderBare(SystemFontPath("DejaVuSans.ttf"), 'W', 64, FT_LOAD_NO_HINTING, false);
    EXPECT_FLOAT_EQ(float(bare.width), after.width);
}

TEST_F(FontTextureTest, TextureBeyondTheDeviceLimitFailsWithOneMessage)
{
    FontPtr font = MakeFont("DejaVuSans.ttf", 100);
    // Set to the side the texture already has, so the first need to grow has to fail.
    GetGraphicsCaps().maxTextureSize = 256;
    std::u16string text;
    for (char16_t c = 'A'; c <= 'Z'; ++c)
        text += c;
    EXPECT_FALSE(font->CacheFontForText(text.c_str(), int(text.size()), 0, 1.0f, 0, TextFormatChanges()));
    EXPECT_EQ(1u, CountMessages("Failed to update dynamic font (dynamic) texture; all the needed characters do not fit onto a single "
                                "texture (max size 256). Try using less text or a smaller font size."));
    // The failed call leaves the texture at its old height.
    EXPECT_EQ(256u, font->GetTextureHeight());
}

TEST_F(FontTextureTest, ControlCharactersNeverReachTheTexture)
{
    FontPtr font = MakeFont("DejaVuSans.ttf", 16);
    // Nothing is stored for these characters, yet the call succeeds: having nothing to render is
    // not a failure. 0x1f is the last code before the space.
    ASSERT_TRUE(font->CacheFontForText(u"\t\n\r\x1f", 4, 0, 1.0f, 0, TextFormatChanges()));
    EXPECT_TRUE(font->GetCharacterInfos().empty());
}

TEST_F(FontTextureTest, MarkupStylesTheCharactersItSpans)
{
    FontPtr font = MakeFont("DejaVuSans.ttf", 16);
    TextFormatChange open;
    // Positions count characters of the raw text, tags included: "<b>" covers 1 to 3, 'c' is at 4,
    // "</b>" covers 5 to 8 and 'd' is at 9.
    open.position = 1;
    open.length = 3;
    open.flags = TextFormatChange::kBold | TextFormatChange::kSize;
    open.size = 20;
    TextFormatChange close;
    close.position = 5;
    close.length = 4;
    // The closing change names only bold, yet 'd' is expected at size 0 below, so closing a tag
    // also undoes the size its opening set.
    close.flags = TextFormatChange::kBold | TextFormatChange::kClosing;
    ASSERT_TRUE(font->CacheFontForText(u"a<b>c</b>d", 10, 0, 1.0f, 0, {open, close}));
    EXPECT_TRUE(font->HasCharacterInTexture('a', 0, 0));
    EXPECT_TRUE(font->HasCharacterInTexture('c', 20, Font::kStyleBold));
    // The styled letter is stored under its own size and style only, not under the font's defaults
    // as well.
    EXPECT_FALSE(font->HasCharacterInTexture('c', 0, 0));
    EXPECT_TRUE(font->HasCharacterInTexture('d', 0, 0));
    EXPECT_FALSE(font->HasCharacterInTexture('<', 0, 0));
}

TEST_F(FontTextureTest, BitmapFontAndFontWithoutTextureAnswerAtOnce)
{
    FontPtr bitmap = NewFont();
    // A font that is not dynamic has nothing to render and reports success, while a dynamic one
    // without a texture reports failure, and neither logs an error.
    EXPECT_TRUE(bitmap->CacheFontForText(u"A", 1, 0, 1.0f, 0, TextFormatChanges()));
    FontPtr font = NewFont();
    font->SetConvertCase(Font::kDynamicFont);
    EXPECT_FALSE(font->CacheFontForText(u"A", 1, 0, 1.0f, 0, TextFormatChanges()));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FontTextureTest, FontOutlivingTheLibraryLeavesItsFacesToIt)
{
    FontPtr font = MakeFont("DejaVuSans.ttf", 16);
    ASSERT_TRUE(font->CacheFontForText(u"A", 1, 0, 1.0f, 0, TextFormatChanges()));
    // FreeType frees a library's faces along with the library, so the font destroyed next must not
    // release its faces a second time.
    Font::CleanupClass();
    font.reset();
    // Brings the library back, so that a new font can render into the same texture.
    Font::InitializeClass();
    FontPtr again = MakeFont("DejaVuSans.ttf", 16);
    EXPECT_TRUE(again->CacheFontForText(u"A", 1, 0, 1.0f, 0, TextFormatChanges()));
    EXPECT_TRUE(again->HasCharacterInTexture('A', 0, 0));
}
