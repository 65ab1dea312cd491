/*
 * Checks which glyph record a font picks for a character code, size and style, and what it answers
 * when it has none. Fonts are filled through SetCharacterInfos and read back through the advance,
 * presence and render queries. The advances differ from record to record, so the number returned
 * tells which record was found.
 */
#include "Runtime/TextRendering/Font.h"

#include "Runtime/TextRendering/TestFixtures/FontTestSupport.h"

#include <gtest/gtest.h>

namespace
{
typedef Font::CharacterInfos CharacterInfos;

// The rectangle's x repeats the index passed in, so a test can still tell which index a record was
// built with after the font has renumbered it.
CharacterInfo Glyph(uint32_t index, float advance, int size = 0, int style = 0)
{
    CharacterInfo info;
    info.index = index;
    info.vert = Rectf(float(index), 0, 1, -1);
    info.advance = advance;
    info.size = size;
    info.style = style;
    return info;
}

class FontCharactersTest : public FontTest
{
};
}

TEST_F(FontCharactersTest, QueriesNormaliseCodeSizeAndStyle)
{
    struct Case
    {
        const char* what;
        int convertCase, offset, fontSize;
        unsigned code;
        int size;
        unsigned style;
        float advance;
        size_t overrideMessages;
    };
    // The advance expected names the record: with offset 32, code 65 reads slot 65 - 32 = 33. The
    // low byte of 0x161 is 0x61, the letter a, whose upper case is 0x41, hence 65.
    const Case cases[] = {
        {"offset 32 reads slot 33", 0, 32, 16, 65, 0, 0, 33.0f, 0},
        {"code 300 of a bitmap font from the sorted list", 0, 0, 16, 300, 16, 0, 300.0f, 0},
        {"size override on a bitmap font answers size 0", 0, 0, 16, 300, 20, 0, 300.0f, 1},
        {"upper case folds 0x161 onto 0x41", 1, 0, 16, 0x161, 0, 0, 65.0f, 0},
        {"upper case makes 0xE9 negative and absent", 1, 0, 16, 0xE9, 0, 0, 0.0f, 0},
        {"lower case raises A", 2, 0, 16, 'A', 0, 0, 97.0f, 0},
        {"dynamic font at size 900 answers size 500", Font::kDynamicFont, 0, 16, 66, 900, 0, 500.0f, 0},
        {"dynamic font at its own size answers size 0", Font::kDynamicFont, 0, 16, 66, 16, 0, 66.0f, 0},
        {"dynamic font style from the sorted list", Font::kDynamicFont, 0, 16, 66, 0, 1, 7.0f, 0},
    };
    for (const Case& c : cases)
    {
        ClearLog();
        FontPtr font = NewFont();
        font->SetConvertCase(c.convertCase);
        font->SetAsciiStartOffset(c.offset);
        font->SetFontSize(c.fontSize);
        CharacterInfos glyphs;
        for (uint32_t i = 0; i < 128; ++i)
            glyphs.push_back(Glyph(i, float(i)));
        glyphs.push_back(Glyph(300, 300.0f));
        // Two more records for code 66, apart from the table's own by size or style: an advance of
        // 66, 500 or 7 shows which of the three answered.
        glyphs.push_back(Glyph(66, 500.0f, 500));
        glyphs.push_back(Glyph(66, 7.0f, 0, 1));
        font->SetCharacterInfos(glyphs);
        EXPECT_FLOAT_EQ(c.advance, font->GetCharacterAdvance(c.code, c.size, c.style)) << c.what;
        // Counted before the presence query, so that a message from that query cannot add to the
        // number.
        EXPECT_EQ(c.overrideMessages, CountMessages("Font size and style overrides are only supported for dynamic fonts.")) << c.what;
        EXPECT_EQ(c.advance != 0.0f, font->HasCharacterInTexture(c.code, c.size, c.style)) << c.what;
    }
}

TEST_F(FontCharactersTest, LaterTableRecordWinsEarlierSortedRecordWins)
{
    FontPtr font = NewFont();
    // Codes 65 and 300 are both stored twice, and the expected winners differ: the second record
    // for 65, the first for 300.
    font->SetCharacterInfos({Glyph(65, 1.0f), Glyph(65, 2.0f), Glyph(300, 3.0f), Glyph(300, 4.0f)});
    EXPECT_FLOAT_EQ(2.0f, font->GetCharacterAdvance(65, 0, 0));
    EXPECT_FLOAT_EQ(3.0f, font->GetCharacterAdvance(300, 0, 0));
}

TEST_F(FontCharactersTest, UnindexedRecordsTakeTheirPositionAndTrackingScalesAdvances)
{
    FontPtr font = NewFont();
    font->SetTracking(1.5f);
    font->SetCharacterInfos({CharacterInfo(), Glyph(0xFFFFFFFFu, 4.0f)});
    EXPECT_EQ(1u, font->GetCharacterInfos()[1].index);
    // The stored advance of 4 times the tracking of 1.5.
    EXPECT_FLOAT_EQ(6.0f, font->GetCharacterAdvance(1, 0, 0));
    // a slot with no advance is absent to the presence test, present to the others
    EXPECT_FALSE(font->HasCharacterInTexture(0, 0, 0));
    Rectf vert, uv;
    // Starts true, so the last check passes only if a query writes to it.
    bool flipped = true;
    font->GetCharacterRenderInfo(1, 0, 0, vert, uv, flipped);
    // Renumbering changed the index alone: the rectangle's x is still the value Glyph was given.
    EXPECT_EQ(Rectf(0xFFFFFFFFu, 0, 1, -1), vert);
    font->GetCharacterRenderInfo(9000, 0, 0, vert, uv, flipped);
    EXPECT_EQ(Rectf(0, 0, 0, 0), vert);
    EXPECT_EQ(Rectf(0, 0, 0, 0), uv);
    EXPECT_FALSE(flipped);
}

TEST_F(FontCharactersTest, DynamicFontHasEveryPrintableCode)
{
    FontPtr font = NewFont();
    font->SetConvertCase(Font::kDynamicFont);
    // No record was set on this font, so the answer cannot come from its glyph list; code 9 is
    // refused all the same.
    EXPECT_TRUE(font->HasCharacter(0x4E00, 0, 0));
    EXPECT_TRUE(font->HasCharacter(32, 0, 0));
    EXPECT_FALSE(font->HasCharacter(9, 0, 0));
    FontPtr bitmap = NewFont();
    bitmap->SetCharacterInfos({Glyph(65, 3.0f)});
    EXPECT_TRUE(bitmap->HasCharacter(65, 0, 0));
    EXPECT_FALSE(bitmap->HasCharacter(0x4E00, 0, 0));
}

TEST_F(FontCharactersTest, CharactersThatFitCountLeadingAdvances)
{
    // An exact fit counts: three advances of 10 fit in 30, two in 25 and none in 9. A character
    // without a glyph turns the whole answer into -1.
    const struct { const char16_t* text; float width; int expected; } cases[] = {
        {u"ABC", 25.0f, 2}, {u"ABC", 30.0f, 3}, {u"A\u00ffC", 30.0f, -1}, {u"", 5.0f, 0}, {u"AB", 9.0f, 0},
    };
    for (const auto& c : cases)
    {
        FontPtr font = NewFont();
        font->SetCharacterInfos({Glyph('A', 10.0f), Glyph('B', 10.0f), Glyph('C', 10.0f)});
        const int count = int(std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(c.expected, font->GetNumCharactersThatFit(c.text, count, c.width, 0, 0)) << c.width;
    }
}
