/*
 * Checks how fonts are read from older stored layouts, survive a write and read, and describe
 * themselves in a type tree. StoredFont and OldCharacter play the older writer: their Transfer
 * lays out the fields under a chosen version, and ReadThroughStoredTypeTree hands the result to
 * the real type, which has to convert it. The tests then compare the getters with values worked
 * out by hand. For the grid font this happens in two stages, since its quads and advances are
 * checked after AwakeFromLoad.
 */
#include "Runtime/TextRendering/Font.h"

#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Serialize/TestFixtures/TypeTreeReadHelpers.h"
#include "Runtime/TextRendering/TestFixtures/FontTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// A font as an older writer stored it: version 4, or 1 to 3 (3 and older with the grid fields).
struct StoredFont
{
    int version = 4;
    TolvaStr name = "stored";
    int asciiStartOffset = 0;
    float tracking = 1.0f, lineSpacing = 1.5f;
    int characterSpacing = 1, characterPadding = 0, convertCase = 0;
    PPtr<Object> material, texture;
    std::vector<CharacterInfo> characters;
    std::map<std::pair<uint16_t, uint16_t>, float> kerning;
    float pixelScale = 0.1f;
    bool gridFont = false;
    int countX = 0, countY = 0;
    // Keyed by character code with the start offset included: the grid test stores 32 + 2 for cell
    // 2.
    std::vector<std::pair<int, float>> perCharacterKerning;
    std::vector<char> fontData;
    // A float in storage although GetFontSize answers an int; the truncation test relies on that
    // difference.
    float fontSize = 16.0f, ascent = 0.0f;
    unsigned defaultStyle = 0;
    std::vector<TolvaStr> fontNames;
    std::vector<PPtr<Object>> fallbacks;
    int renderingMode = 0;

    static const char* GetTypeString() { return "Font"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Set from the member rather than fixed, so one struct can stand for several versions; the
        // same number decides below whether the grid fields are written.
        transfer.SetVersion(version);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(asciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(tracking, "m_Tracking");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        transfer.Transfer(characterSpacing, "m_CharacterSpacing");
        transfer.Transfer(characterPadding, "m_CharacterPadding");
        transfer.Transfer(convertCase, "m_ConvertCase");
        transfer.Transfer(material, "m_DefaultMaterial");
        transfer.Transfer(characters, "m_CharacterRects");
        transfer.Transfer(texture, "m_Texture");
        transfer.Transfer(kerning, "m_KerningValues");
        transfer.Transfer(pixelScale, "m_PixelScale");
        transfer.Align();
        if (version <= 3)
        {
            transfer.Transfer(gridFont, "m_GridFont");
            transfer.Transfer(countX, "m_FontCountX");
            transfer.Transfer(countY, "m_FontCountY");
            transfer.Transfer(perCharacterKerning, "m_PerCharacterKerning");
        }
        transfer.Transfer(fontData, "m_FontData");
        // The byte array can have any length, so the position is aligned again before the float
        // that follows.
        transfer.Align();
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(ascent, "m_Ascent");
        transfer.Transfer(defaultStyle, "m_DefaultStyle");
        transfer.Transfer(fontNames, "m_FontNames");
        transfer.Transfer(fallbacks, "m_FallbackFonts");
        transfer.Align();
        transfer.Transfer(renderingMode, "m_FontRenderingMode");
    }
};

// Both rectangles have negative heights, so the round trip also shows that the sign of the quad's
// height is kept.
CharacterInfo StoredGlyph(uint32_t index, float advance)
{
    CharacterInfo info;
    info.index = index;
    info.uv = Rectf(0.5f, 0.25f, 0.125f, -0.25f);
    info.vert = Rectf(1, 10, 8, -12);
    info.advance = advance;
    return info;
}

// A glyph record of version 1, whose advance was its quad's width.
struct OldCharacter
{
    uint32_t index = 65;
    Rectf uv = Rectf(0, 0, 0.5f, 0.5f), vert = Rectf(0, 0, 7, -9);
    // Differs from the quad's width of 7 on purpose: an advance of 5 would show that the wrong
    // field was read.
    float width = 5.0f;
    static const char* GetTypeString() { return "CharacterInfo"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(width, "width");
    }
};

class FontAssetTest : public FontTest
{
};
}

TEST_F(FontAssetTest, OnlyVersionOneGainsALineOfSpacing)
{
    // The stored spacing is 1.5 in each case; version 1 reads as 1.5 + 1 = 2.5 and the later ones
    // unchanged.
    const struct { int version; float expected; } cases[] = {{1, 2.5f}, {2, 1.5f}, {4, 1.5f}};
    for (const auto& c : cases)
    {
        StoredFont stored;
        stored.version = c.version;
        FontPtr font = NewFont();
        ReadThroughStoredTypeTree(stored, *font);
        EXPECT_FLOAT_EQ(c.expected, font->GetLineSpacing()) << "version " << c.version;
    }
}

TEST_F(FontAssetTest, StoredFloatSizeIsTruncatedTowardsZero)
{
    // -3.9 gives -3, where rounding down would give -4. 1e20 does not fit an int, a conversion C++
    // leaves undefined, so the expected 0 needs a range check.
    const struct { float stored; int expected; } cases[] = {{12.7f, 12}, {-3.9f, -3}, {1e20f, 0}};
    for (const auto& c : cases)
    {
        StoredFont stored;
        stored.fontSize = c.stored;
        FontPtr font = NewFont();
        ReadThroughStoredTypeTree(stored, *font);
        EXPECT_EQ(c.expected, font->GetFontSize()) << c.stored;
    }
}

TEST_F(FontAssetTest, VersionThreeGridFontBecomesOneGlyphPerCell)
{
    TexturePtr texture = NewTexture();
    ASSERT_TRUE(texture->InitTexture(256, 64, kTexFormatAlpha8, 0));
    // One cell is 256 / 4 = 64 texels wide. Without a kerning entry cell 5 advances by the full
    // 64, with an entry of 0.5 by 32; cell 2 has 0.75 in both cases and advances by 48.
    const struct { bool kerned; float advance; } cases[] = {{false, 64.0f}, {true, 32.0f}};
    for (const auto& c : cases)
    {
        StoredFont stored;
        stored.version = 3;
        stored.asciiStartOffset = 32;
        stored.texture = PPtr<Object>(texture.get());
        stored.gridFont = true;
        stored.countX = 4;
        stored.countY = 2;
        stored.perCharacterKerning = {{32 + 2, 0.75f}};
        if (c.kerned)
            stored.perCharacterKerning.push_back({32 + 5, 0.5f});
        FontPtr font = NewFont();
        ReadThroughStoredTypeTree(stored, *font);
        // An assertion rather than an expectation, because the lines below index into the list.
        ASSERT_EQ(size_t(8), font->GetCharacterInfos().size());
        const CharacterInfo& glyph = font->GetCharacterInfos()[5];
        EXPECT_EQ(5u, glyph.index);
        // Cell 5 of a grid 4 wide is column 1, row 1. Its left edge is 1 / 4, and with rows
        // counted from the top its lower edge is 1 - 2 x 0.5 = 0.
        EXPECT_EQ(Rectf(0.25f, 0.0f, 0.25f, 0.5f), glyph.uv);
        font->AwakeFromLoad(kDefaultAwakeFromLoad);
        // Four columns over 256 texels. The quad checked next is the inverse of this scale, 64 on
        // both axes, although a cell is 64 / 2 = 32 texels high.
        EXPECT_FLOAT_EQ(4.0f / 256.0f, font->GetPixelScale());
        // Fetched again, since a reference taken before AwakeFromLoad need not outlive a change to
        // the list.
        const CharacterInfo& awake = font->GetCharacterInfos()[5];
        EXPECT_FLOAT_EQ(64.0f, awake.vert.width);
        EXPECT_FLOAT_EQ(-64.0f, awake.vert.height);
        EXPECT_FLOAT_EQ(0.0f, awake.vert.x);
        EXPECT_FLOAT_EQ(c.advance, awake.advance);
        EXPECT_FLOAT_EQ(48.0f, font->GetCharacterInfos()[2].advance);
        // The query takes a character code, so the start offset is added back to reach cell 5.
        EXPECT_FLOAT_EQ(c.advance, font->GetCharacterAdvance(32 + 5, 0, 0));
    }
}

TEST_F(FontAssetTest, DamagedGridIsRefusedWithAMessage)
{
    StoredFont stored;
    stored.version = 3;
    stored.gridFont = true;
    // 70000 x 70000 is 4.9 billion cells, more than 32 bits can count. The read must end with no
    // glyphs and a single message.
    stored.countX = 70000;
    stored.countY = 70000;
    FontPtr font = NewFont();
    ReadThroughStoredTypeTree(stored, *font);
    EXPECT_TRUE(font->GetCharacterInfos().empty());
    EXPECT_EQ(1u, CountMessages("Font grid size is out of range."));
}

TEST_F(FontAssetTest, OldCharacterRecordsTakeTheirAdvanceFromTheQuadWidth)
{
    OldCharacter old;
    CharacterInfo info;
    ReadThroughStoredTypeTree(old, info);
    EXPECT_EQ(65u, info.index);
    EXPECT_FLOAT_EQ(7.0f, info.advance);
}

TEST_F(FontAssetTest, BitmapFontRoundTripsAndDynamicFontDropsItsGlyphs)
{
    // Both cases write the same two glyphs. The dynamic font must come back with none, while its
    // size, ascent and kerning survive like those of the bitmap font.
    const struct { int convertCase; size_t glyphs; } cases[] = {{0, 2}, {Font::kDynamicFont, 0}};
    for (const auto& c : cases)
    {
        FontPtr written = NewFont("written");
        written->SetConvertCase(c.convertCase);
        written->SetCharacterInfos({StoredGlyph(65, 9.0f), StoredGlyph(300, 4.0f)});
        written->SetKerningValues({{{65, 86}, -1.5f}});
        written->SetFontSize(24);
        written->SetAscent(19.0f);
        const dynamic_array<uint8_t> bytes = WriteStreamed<0>(*written);

        FontPtr read = NewFont();
        ReadStreamed<0>(bytes, *read);
        EXPECT_EQ(c.glyphs, read->GetCharacterInfos().size());
        EXPECT_EQ(24, read->GetFontSize());
        EXPECT_FLOAT_EQ(19.0f, read->GetAscent());
        // Stops the test here if the pair is missing, as at() would otherwise throw.
        ASSERT_EQ(size_t(1), read->GetKerningValues().size());
        EXPECT_FLOAT_EQ(-1.5f, read->GetKerningValues().at({65, 86}));
        if (c.glyphs != 0)
        {
            EXPECT_EQ(300u, read->GetCharacterInfos()[1].index);
            EXPECT_EQ(Rectf(1, 10, 8, -12), read->GetCharacterInfos()[1].vert);
        }
    }
}

TEST_F(FontAssetTest, TypeTreeNamesEveryStoredFieldWithItsFlag)
{
    FontPtr font = NewFont();
    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    font->VirtualRedirectTransfer(proxy);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("Font", root.Type());
    // In stored order, because the loop steps through the tree in parallel: a field that is moved,
    // renamed or retyped fails here. The grid fields of version 3 are absent from this layout, and
    // m_FontSize is listed as a float.
    const struct { const char* name; const char* type; bool hidden; } fields[] = {
        {"m_AsciiStartOffset", "int", false}, {"m_Tracking", "float", false},         {"m_LineSpacing", "float", false},
        {"m_CharacterSpacing", "int", false}, {"m_CharacterPadding", "int", false},   {"m_ConvertCase", "int", false},
        {"m_DefaultMaterial", "PPtr<Material>", false}, {"m_CharacterRects", "vector", false}, {"m_Texture", "PPtr<Texture>", true},
        {"m_KerningValues", "map", true},     {"m_PixelScale", "float", true},        {"m_FontData", "vector", true},
        {"m_FontSize", "float", true},        {"m_Ascent", "float", true},            {"m_DefaultStyle", "unsigned int", true},
        {"m_FontNames", "vector", true},      {"m_FallbackFonts", "vector", true},    {"m_FontRenderingMode", "int", false},
    };
    TypeTreeIterator child = root.Children();
    // The name comes first and is the starting point of the walk, so it is checked apart from the
    // table.
    ASSERT_STREQ("m_Name", child.Name());
    for (const auto& field : fields)
    {
        child = child.Next();
        // A tree that is too short ends the test before a null node is read.
        ASSERT_FALSE(child.IsNull()) << field.name;
        EXPECT_STREQ(field.name, child.Name());
        EXPECT_STREQ(field.type, child.Type()) << field.name;
        EXPECT_EQ(field.hidden, (child.GetNode().m_MetaFlag & kTransferHideInEditor) != 0) << field.name;
    }
    // Nothing may follow the last row, so a newly stored field has to be added to the table as
    // well.
    EXPECT_TRUE(child.Next().IsNull());
}

TEST_F(FontAssetTest, NamesOfABitmapFontCannotBeSet)
{
    FontPtr font = NewFont();
    // A new font is not dynamic by default, so the names are refused: the list stays empty and one
    // message is logged.
    font->SetFontNames({"Liberation Serif"});
    EXPECT_TRUE(font->GetFontNames().empty());
    EXPECT_EQ(1u, CountMessages("Font.names can only be set for dynamic fonts."));
}
