/*
 * Checks the parser's records against positions, lengths and flags worked out by hand. One
 * parameterised test covers which texts give records and where; the others cover values, quads,
 * the name matcher alone and a null text. Flags are written as plain numbers: 1 bold, 2 italic, 4
 * colour, 8 size, 16 material, 32 quad and 0x8000 closing.
 */
#include "Runtime/TextRendering/RichTextMarkup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct ExpectedRecord
{
    int position, length, flags;
};

TextFormatChanges Parse(const std::u16string& text)
{
    TextFormatChanges changes;
    changes.push_back(TextFormatChange());      // a stale record the parse must drop
    // The length is passed apart from the data and leaves out the terminating zero.
    ParseRichTextTags(text.data(), int(text.size()), changes);
    return changes;
}

struct MarkupCase
{
    const char16_t* text;
    std::vector<ExpectedRecord> records;
};

class RichTextRecords : public testing::TestWithParam<MarkupCase> {};

TEST_P(RichTextRecords, PositionsLengthsAndFlags)
{
    const TextFormatChanges changes = Parse(GetParam().text);
    const std::vector<ExpectedRecord>& expected = GetParam().records;
    // Ends the test on a different count, because the loop indexes both lists by the expected one.
    ASSERT_EQ(changes.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
    {
        EXPECT_EQ(changes[k].position, expected[k].position) << k;
        EXPECT_EQ(changes[k].length, expected[k].length) << k;
        EXPECT_EQ(changes[k].flags, expected[k].flags) << k;
    }
}

// In "<b><i>x</i></b>" the tags are 3, 3, 4 and 4 units long and x stands at 6, so the records
// begin at 0, 3, 7 and 11 and close in reverse order.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextRecords,
    testing::Values(
        MarkupCase{u"<B>x</B>", {{0, 3, 1}, {4, 4, 0x8001}}},
        MarkupCase{u"<Color=RED>x</color>", {{0, 11, 4}, {12, 8, 0x8004}}},
        MarkupCase{u"<b><i>x</i></b>", {{0, 3, 1}, {3, 3, 2}, {7, 4, 0x8002}, {11, 4, 0x8001}}},
        MarkupCase{u"a<size=20>big</size>", {{1, 9, 8}, {13, 7, 0x8008}}},
        // Units whose low byte spells the name are the name.
        MarkupCase{u"<\u0162>x</b>", {{0, 3, 1}, {4, 4, 0x8001}}},
        MarkupCase{u"<quad size=8>z", {{0, 13, 32 + 8}, {0, 0, 0x8000 + 32 + 8}}},
        // Not nested, never closed, closed without opening, crossed, a quad attribute outside a quad.
        MarkupCase{u"<b>x", {}},
        MarkupCase{u"x</b>", {}},
        MarkupCase{u"<b><i>x</b></i>", {}},
        MarkupCase{u"<b>x</b><x=1>", {}},
        // Not tags at all.
        MarkupCase{u"<bold>x</bold>", {}},
        MarkupCase{u"</color=red>", {}},
        MarkupCase{u"<", {}},
        MarkupCase{u"<b", {}}));

// A value that names no colour still gives its two records; the colour alone stays at opaque
// white.
TEST(RichTextMarkup, ColourValuesIgnoreCaseAndLoseTheirQuotes)
{
    const struct
    {
        const char16_t* text;
        ColorRGBA32 color;
    } cases[] = {
        {u"<color=RED>x</color>", ColorRGBA32(255, 0, 0, 255)},
        {u"<color=\"blue\">x</color>", ColorRGBA32(0, 0, 255, 255)},
        {u"<color='blue'>x</color>", ColorRGBA32(0, 0, 255, 255)},
        {u"<color=#ff8000>x</color>", ColorRGBA32(255, 128, 0, 255)},
        {u"<color=\"\">x</color>", ColorRGBA32(255, 255, 255, 255)},       // two quotes are kept, so no colour
        {u"<color=nothing>x</color>", ColorRGBA32(255, 255, 255, 255)},
    };
    for (const auto& c : cases)
    {
        const TextFormatChanges changes = Parse(c.text);
        ASSERT_EQ(changes.size(), 2u);
        // The message shows the first eight units, so a text added here must have at least that
        // many.
        EXPECT_EQ(changes[0].color.GetPacked(), c.color.GetPacked()) << std::string(c.text, c.text + 8);
    }
}

TEST(RichTextMarkup, SizesAndMaterialsReadAsIntegers)
{
    // The space in "<size=20 >" belongs to the value, since reading stops at a space for quad
    // attributes only, and the number still comes out as 20. Letters or nothing after the "=" give
    // 0.
    const struct
    {
        const char16_t* text;
        int size, material;
    } cases[] = {
        {u"<size=20>x</size>", 20, 0},
        {u"<size=20 >x</size>", 20, 0},
        {u"<size=-3>x</size>", -3, 0},
        {u"<size=abc>x</size>", 0, 0},
        {u"<size=>x</size>", 0, 0},
        {u"<material=2>x</material>", 0, 2},
    };
    for (const auto& c : cases)
    {
        const TextFormatChanges changes = Parse(c.text);
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0].size, c.size);
        EXPECT_EQ(changes[0].material, c.material);
    }
}

TEST(RichTextMarkup, QuadCarriesItsAttributesAndClosesItself)
{
    const std::u16string text = u"a<quad material=1 size=32 x=0.5 y=0 width=0.25 height=0.5 color=#00ff00>b";
    const TextFormatChanges changes = Parse(text);
    ASSERT_EQ(changes.size(), 2u);
    const TextFormatChange& quad = changes[0];
    EXPECT_EQ(quad.position, 1);
    // The whole text but the "a" before the tag and the "b" after it.
    EXPECT_EQ(quad.length, int(text.size()) - 2);
    // Colour, size and material add their flags to the quad's 32, which makes 60; x, y, width and
    // height leave no mark in the flags.
    EXPECT_EQ(quad.flags, 32 + 4 + 8 + 16);
    EXPECT_EQ(quad.material, 1);
    EXPECT_EQ(quad.size, 32);
    EXPECT_FLOAT_EQ(quad.x, 0.5f);
    EXPECT_FLOAT_EQ(quad.y, 0.0f);
    EXPECT_FLOAT_EQ(quad.width, 0.25f);
    EXPECT_FLOAT_EQ(quad.height, 0.5f);
    EXPECT_EQ(quad.color.GetPacked(), ColorRGBA32(0, 255, 0, 255).GetPacked());
    EXPECT_EQ(changes[1].flags, quad.flags | 0x8000);
    EXPECT_EQ(changes[1].position, 1);
    EXPECT_EQ(changes[1].length, 0);

    // Attributes that do not convert keep the default rectangle.
    const TextFormatChanges plain = Parse(u"<quad width=wide>");
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].flags, 32);
    EXPECT_FLOAT_EQ(plain[0].width, 1.0f);
    EXPECT_FLOAT_EQ(plain[0].height, 1.0f);
}

TEST(RichTextMarkup, TagNamesNeedTheirTerminator)
{
    // On a match the position is the index just after the name: 2 for "<b>", 3 for "</i>", 5 for
    // "<quad". On -1 it must still be the 0 it started from.
    const struct
    {
        const char16_t* text;
        int tag;
        bool closing;
        int position;
    } cases[] = {
        {u"<b>", 0, false, 2},  {u"</i>", 1, true, 3},       {u"<quad x=1>", 5, false, 5}, {u"<color=red>", 2, false, 6},
        {u"<bold>", -1, false, 0}, {u"</color=red>", -1, true, 0}, {u"<b ", -1, false, 0}, {u"<Size", -1, false, 0},
        {u"x<b>", -1, false, 0},
    };
    for (const auto& c : cases)
    {
        const std::u16string text = c.text;
        int position = 0;
        bool closing = false;
        EXPECT_EQ(MatchTagName(text.data(), int(text.size()), position, closing), c.tag) << std::string(text.begin(), text.end());
        EXPECT_EQ(position, c.position);
        // The flag means nothing without a match: "</color=red>" sets it before the tag is
        // refused.
        if (c.tag >= 0)
        {
            EXPECT_EQ(closing, c.closing);
        }
    }
}

TEST(RichTextMarkup, NoTextNoRecords)
{
    // Starts with three records and passes a length of 5 beside the null pointer: the pointer
    // decides, and the list still ends up empty.
    TextFormatChanges changes(3);
    ParseRichTextTags(nullptr, 5, changes);
    EXPECT_TRUE(changes.empty());
}
}
