// The layout of texts in the bitmap test font, every position worked out by hand from its metrics.

#include "Runtime/TextRendering/TestFixtures/BitmapTestFont.h"
#include "Runtime/TextRendering/TextLayout.h"

#include <string>

namespace
{
class TextLayoutTest : public FontTest
{
protected:
    void SetUp() override
    {
        // GoogleTest calls just this override, so the base fixture has to be set up by hand,
        // before the font is made.
        FontTest::SetUp();
        m_Font = NewBitmapTestFont();
    }

    TextLayoutSettings Settings() const
    {
        TextLayoutSettings settings;
        settings.heightLimit = 1000.0f;
        return settings;
    }

    // Lays the text out; the result of Prepare and Generate is kept in m_Prepared and m_Fits.
    std::unique_ptr<TextLayoutContext> Layout(const std::u16string& text, const TextLayoutSettings& settings)
    {
        // Four vertices for each character and four more for the line break the layout adds at the
        // end: "ab" gets 12. Refilling drops the quads of an earlier call, so only the latest
        // layout can be checked.
        m_Vertices.assign(text.size() * 4 + 4, UIVertex::Default());
        std::unique_ptr<TextLayoutContext> context(new TextLayoutContext(text.data(), int(text.size()), *m_Font, settings, m_Vertices));
        m_Prepared = context->Prepare();
        // Generate runs only after a successful Prepare, so a false m_Fits alone does not tell a
        // failed Prepare from a text that was cut or broken.
        m_Fits = m_Prepared && context->Generate();
        return context;
    }

    // The corners of character k: left, top, right, bottom.
    void ExpectQuad(int k, float left, float top, float right, float bottom) const
    {
        // Vertices 0 and 2 are opposite corners, so the two fix the rectangle. y grows downwards,
        // which makes bottom the larger number.
        EXPECT_FLOAT_EQ(m_Vertices[4 * k].position.x, left) << "character " << k;
        EXPECT_FLOAT_EQ(m_Vertices[4 * k].position.y, top) << "character " << k;
        EXPECT_FLOAT_EQ(m_Vertices[4 * k + 2].position.x, right) << "character " << k;
        EXPECT_FLOAT_EQ(m_Vertices[4 * k + 2].position.y, bottom) << "character " << k;
    }

    static void ExpectLines(const TextLayoutContext& context, const std::vector<UILineInfo>& lines)
    {
        // A failed ASSERT leaves just this helper and not the test, but it keeps the loop from
        // reading past the shorter list.
        ASSERT_EQ(context.GetLines().size(), lines.size());
        for (size_t k = 0; k < lines.size(); ++k)
        {
            EXPECT_EQ(context.GetLines()[k].startCharIdx, lines[k].startCharIdx) << "line " << k;
            EXPECT_EQ(context.GetLines()[k].height, lines[k].height) << "line " << k;
            EXPECT_FLOAT_EQ(context.GetLines()[k].topY, lines[k].topY) << "line " << k;
        }
    }

    FontPtr m_Font;
    // The contexts write into this array, so it belongs to the fixture, which outlasts the locals
    // of a test body.
    std::vector<UIVertex> m_Vertices;
    bool m_Prepared = false;
    bool m_Fits = false;
};

TEST_F(TextLayoutTest, EmptyTextIsOneLineOfBaseHeight)
{
    std::unique_ptr<TextLayoutContext> context = Layout(u"", Settings());
    EXPECT_TRUE(m_Fits);
    ExpectLines(*context, {{0, 12, 0.0f}});
    // No characters, yet four vertices: those of the added line break.
    EXPECT_EQ(context->GetGeneratedVertexCount(), 4);
    const Rectf rect = context->GetTextRect();
    EXPECT_FLOAT_EQ(rect.width, 0.0f);
    EXPECT_FLOAT_EQ(rect.height, 12.0f);
}

TEST_F(TextLayoutTest, FinalLineBreakLeavesAnEmptyLine)
{
    std::unique_ptr<TextLayoutContext> context = Layout(u"a\n", Settings());
    // Index 0 is the 'a', 1 the break and 2, the length of the text, the place after it, where the
    // second line starts and the third cursor position stands.
    ExpectLines(*context, {{0, 12, 0.0f}, {2, 12, 12.0f}});
    EXPECT_EQ(context->GetCursorPositions().size(), 3u);
    EXPECT_FLOAT_EQ(context->GetCursorPositions()[2].y, 12.0f);
    EXPECT_FLOAT_EQ(context->GetTextRect().height, 24.0f);
}

TEST_F(TextLayoutTest, GlyphsStandOnTheBaselineWithTheirTextureCorners)
{
    std::unique_ptr<TextLayoutContext> context = Layout(u"ab", Settings());
    ExpectQuad(0, 0, 0, 5, 8);
    ExpectQuad(1, 6, 0, 12, 8);
    // 'b' is 98, so u is 98 / 256 = 0.3828125. v is larger at the top than at the bottom, against
    // the layout's downward y.
    const float u = float('b') / 256.0f;
    EXPECT_FLOAT_EQ(m_Vertices[4].uv0.x, u);                // vertex 0: left, top of the texture rectangle
    EXPECT_FLOAT_EQ(m_Vertices[4].uv0.y, 0.75f);
    EXPECT_FLOAT_EQ(m_Vertices[6].uv0.x, u + 0.125f);       // vertex 2: right, bottom
    EXPECT_FLOAT_EQ(m_Vertices[6].uv0.y, 0.25f);
    EXPECT_EQ(context->GetIndices(0), (TextLayoutContext::IndexList{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));
    // The width adds up advances, 6 + 7 = 13, and so passes the last quad's right edge at 12.
    EXPECT_FLOAT_EQ(context->GetTextRect().width, 13.0f);
    EXPECT_FLOAT_EQ(context->GetAdvances()[1], 7.0f);
}

TEST_F(TextLayoutTest, KerningCrossesSpacesAndTags)
{
    const struct
    {
        const char16_t* text;
        // The index of the 'a' in the whole text, tags included: "V<color=red>" is 12 characters
        // long, so there it is 12.
        int a;
        float left;
    } cases[] = {
        {u"Va", 1, 6.0f},                                   // 8 - 2
        {u"V a", 2, 9.0f},                                  // 8 + 3 - 2
        {u"V<color=red>a</color>", 12, 6.0f},
        {u"ba", 1, 7.0f},                                   // no pair
    };
    for (const auto& c : cases)
    {
        Layout(c.text, Settings());
        ExpectQuad(c.a, c.left, 0, c.left + 5, 8);
    }
    // The loop ended on "ba", so the tagged text is laid out again before its colours are read.
    Layout(u"V<color=red>a</color>", Settings());
    EXPECT_EQ(m_Vertices[4 * 12].color.GetPacked(), ColorRGBA32(255, 0, 0, 255).GetPacked());
    EXPECT_EQ(m_Vertices[0].color.GetPacked(), ColorRGBA32(255, 255, 255, 255).GetPacked());
}

TEST_F(TextLayoutTest, BrokenTagsAreLaidOutAsText)
{
    TextLayoutSettings settings = Settings();
    // The tag is never closed, so it changes no format and its three characters are laid out; the
    // 'a' is character 3.
    std::unique_ptr<TextLayoutContext> context = Layout(u"<b>a", settings);
    EXPECT_TRUE(context->GetFormatChanges().empty());
    ExpectQuad(3, 7, 0, 12, 8);         // '<', 'b' and '>' keep their advances: 0 (absent), 7, 0
    EXPECT_FLOAT_EQ(context->GetCursorPositions()[3].x, 7.0f);

    settings.richText = false;
    // With rich text off even a well-formed tag is plain text, so the 'a' at 11 stays white.
    Layout(u"<color=red>a</color>", settings);
    EXPECT_EQ(m_Vertices[4 * 11].color.GetPacked(), ColorRGBA32(255, 255, 255, 255).GetPacked());
}

TEST_F(TextLayoutTest, LongWordBreaksAtTheLimitAndDoesNotFit)
{
    TextLayoutSettings settings = Settings();
    // Two a's take 12 of the 15 and a third would need 18, so the break falls before character 2.
    // A word split this way counts as not fitting, though no height limit is reached.
    settings.widthLimit = 15.0f;
    std::unique_ptr<TextLayoutContext> context = Layout(u"aaaa", settings);
    EXPECT_FALSE(m_Fits);
    ExpectLines(*context, {{0, 12, 0.0f}, {2, 12, 12.0f}});
    ExpectQuad(1, 6, 0, 11, 8);
    ExpectQuad(2, 0, 12, 5, 20);
    ExpectQuad(3, 6, 12, 11, 20);
    EXPECT_FLOAT_EQ(context->GetTextRect().width, 12.0f);
}

TEST_F(TextLayoutTest, WrappedWordsMoveToTheNextLine)
{
    const struct
    {
        int alignment;
        float firstA, secondA;      // left edges of the two a's
    } cases[] = {
        {0, 0.0f, 0.0f},
        {1, -6.5f, -6.5f},          // each line of 13 centred: trailing spaces of a wrapped line do not count
        {2, -13.0f, -13.0f},
    };
    for (const auto& c : cases)
    {
        TextLayoutSettings settings = Settings();
        // "ab" is 13 wide, and 16 with its space. The space stays on the first line without
        // counting against the 15, so the second line starts at character 3 and the text still
        // fits.
        settings.widthLimit = 15.0f;
        settings.alignment = c.alignment;
        std::unique_ptr<TextLayoutContext> context = Layout(u"ab ab", settings);
        EXPECT_TRUE(m_Fits);
        ExpectLines(*context, {{0, 12, 0.0f}, {3, 12, 12.0f}});
        ExpectQuad(0, c.firstA, 0, c.firstA + 5, 8);
        ExpectQuad(3, c.secondA, 12, c.secondA + 5, 20);
    }
}

TEST_F(TextLayoutTest, TrailingSpacesCountBeforeALineBreak)
{
    TextLayoutSettings settings = Settings();
    settings.alignment = 2;
    // The break is in the text here, so unlike at a wrap the spaces widen the line; without them
    // the 'a' would start at -6.
    Layout(u"a  \nb", settings);
    ExpectQuad(0, -12, 0, -7, 8);       // a, two spaces: 12 wide, right edge at 0
    ExpectQuad(4, -7, 12, -1, 20);
}

TEST_F(TextLayoutTest, HeightLimitCutsLinesAndReportsIt)
{
    TextLayoutSettings settings = Settings();
    // Two lines need 24, so the second passes the limit. The first 'a' and its break remain: 2
    // characters, 8 vertices.
    settings.heightLimit = 20.0f;
    std::unique_ptr<TextLayoutContext> context = Layout(u"a\na", settings);
    EXPECT_TRUE(m_Prepared);
    EXPECT_FALSE(m_Fits);               // the last line was cut: the text does not fit
    EXPECT_EQ(context->GetGeneratedVertexCount(), 8);
    EXPECT_EQ(context->GetCursorPositions().size(), 2u);
    EXPECT_EQ(context->GetIndices(0), (TextLayoutContext::IndexList{1, 2, 0, 2, 3, 0}));   // the cut "a" is not drawn

    // a word wrapped below the limit is cut too: only "ab" is left to draw
    TextLayoutSettings narrow = settings;
    narrow.widthLimit = 15.0f;
    context = Layout(u"ab ab", narrow);
    EXPECT_FALSE(m_Fits);
    // 'a', 'b' and the space remain, 3 * 4 = 12 vertices, but the space adds no indices.
    EXPECT_EQ(context->GetGeneratedVertexCount(), 12);
    EXPECT_EQ(context->GetIndices(0), (TextLayoutContext::IndexList{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));

    settings.keepOverflowingText = true;
    context = Layout(u"a\na", settings);
    EXPECT_TRUE(m_Fits);
    // Three characters and the added break: 4 * 4 = 16.
    EXPECT_EQ(context->GetGeneratedVertexCount(), 16);

    // Overflowing text is still kept here, yet a limit below the first line's 12 makes Prepare
    // itself fail.
    settings.heightLimit = 11.0f;
    Layout(u"a", settings);
    EXPECT_FALSE(m_Prepared);
}

TEST_F(TextLayoutTest, TabMovesToTheNextStopAndRecordsTheMove)
{
    TextLayoutSettings settings = Settings();
    settings.tabSize = 4;               // 4 spaces of 3: stops every 12
    std::unique_ptr<TextLayoutContext> context = Layout(u"a\tb\tb", settings);
    // The 'a' ends at 6, so the tab adds 6 to reach 12. The 'b' then ends at 12 + 7 = 19, which
    // leaves 5 to the stop at 24.
    EXPECT_FLOAT_EQ(context->GetAdvances()[1], 6.0f);
    ExpectQuad(2, 12, 0, 18, 8);
    EXPECT_FLOAT_EQ(context->GetAdvances()[3], 5.0f);
    ExpectQuad(4, 24, 0, 30, 8);
}

TEST_F(TextLayoutTest, PixelSnappingUsesThePixelScale)
{
    TextLayoutSettings settings = Settings();
    Layout(u"cc", settings);
    ExpectQuad(1, 5.6f, 0, 10.3f, 8);

    settings.pixelSnap = true;
    settings.pixelScale = 2.0f;         // half units
    Layout(u"cc", settings);
    ExpectQuad(0, 0.5f, 0, 5.0f, 8);
    // The half unit nearest to the unsnapped 5.6 is 5.5, not 6.0, so snapping just the finished
    // edges would fail here.
    ExpectQuad(1, 6.0f, 0, 10.5f, 8);
}

TEST_F(TextLayoutTest, QuadsTakeTheirMaterialSizeAndRectangle)
{
    std::unique_ptr<TextLayoutContext> context =
        Layout(u"<quad material=1 size=20 x=0.5 y=0 width=0.5 height=0.5>a", Settings());
    ASSERT_EQ(context->GetMaterialCount(), 2);
    // The quad uses the vertices of its tag's first character, character 0, and its indices go to
    // the list of material 1.
    EXPECT_EQ(context->GetIndices(1), (TextLayoutContext::IndexList{1, 2, 0, 2, 3, 0}));
    // Size 20 on a font of 10: a line of 24 whose baseline is 16 down; the quad stands 2 below it.
    ExpectQuad(0, 0, -2, 20, 18);
    // The rectangle spans u from 0.5 to 1 and v from 0 to 0.5; the top corner takes the higher v.
    EXPECT_FLOAT_EQ(m_Vertices[0].uv0.x, 0.5f);
    EXPECT_FLOAT_EQ(m_Vertices[0].uv0.y, 0.5f);
    EXPECT_FLOAT_EQ(m_Vertices[2].uv0.x, 1.0f);
    EXPECT_FLOAT_EQ(m_Vertices[2].uv0.y, 0.0f);
    ExpectLines(*context, {{0, 24, 0.0f}});
    const int a = int(std::u16string(u"<quad material=1 size=20 x=0.5 y=0 width=0.5 height=0.5>").size());
    // It starts at 20, the quad's width, and stands on the taller line's baseline: its top is 16 -
    // 8 = 8.
    ExpectQuad(a, 20, 8, 25, 16);       // the text after it keeps the format before it
    EXPECT_EQ(context->GetIndices(0).size(), 6u);
}

TEST_F(TextLayoutTest, MaterialsAboveSevenAreRefused)
{
    std::unique_ptr<TextLayoutContext> context = Layout(u"<material=9>a</material>", Settings());
    EXPECT_EQ(CountMessages("Only 8 materials are allowed per TextMesh."), 1u);
    // The refused material adds no list and the 'a' goes to list 0. Six indices are one quad, so
    // the tag, which has a's of its own, is not drawn as text.
    EXPECT_EQ(context->GetMaterialCount(), 1);
    EXPECT_EQ(context->GetIndices(0).size(), 6u);
}

TEST_F(TextLayoutTest, OverlongTextIsCut)
{
    const std::u16string text(16383, u'a');
    std::unique_ptr<TextLayoutContext> context = Layout(text, Settings());
    EXPECT_EQ(CountMessages("String too long for TextMeshGenerator. Cutting off characters."), 1u);
    EXPECT_EQ(context->GetCharacterCount(), 16382);
    // The 16382 characters kept and the added break, 65532 vertices in all.
    EXPECT_EQ(context->GetGeneratedVertexCount(), 16383 * 4);
}

TEST_F(TextLayoutTest, TooSmallVertexArrayFailsCleanly)
{
    // Built without Layout, which would size the array to the text. There is no room even for the
    // added line break.
    std::vector<UIVertex> none;
    const std::u16string text = u"ab";
    TextLayoutContext context(text.data(), int(text.size()), *m_Font, Settings(), none);
    EXPECT_FALSE(context.Prepare());
    EXPECT_EQ(CountMessages("vertex array"), 1u);

    std::vector<UIVertex> one(8, UIVertex::Default());     // room for one character and the line break
    TextLayoutContext cut(text.data(), int(text.size()), *m_Font, Settings(), one);
    // Prepare cuts "ab" to the one character that has room and still succeeds; the ASSERT keeps
    // Generate from running if it did not.
    ASSERT_TRUE(cut.Prepare());
    cut.Generate();
    EXPECT_EQ(cut.GetCharacterCount(), 1);
    EXPECT_EQ(cut.GetGeneratedVertexCount(), 8);
}
}

namespace
{
TEST_F(TextLayoutTest, QuadsFollowTheDevicesColourOrderAndGlyphsOnlyWhenAsked)
{
    GetGraphicsCaps().needsToSwizzleVertexColors = true;        // the fixture restores the record
    const std::u16string text = u"<color=#102030>a<quad></color>";
    const ColorRGBA32 asWritten(0x10, 0x20, 0x30, 255), swapped(0x30, 0x20, 0x10, 255);
    // "<color=#102030>" is 15 characters long, so the 'a' is character 15 and the quad's tag
    // starts at 16.
    const int quad = 16;
    for (bool deviceColors : {false, true})
    {
        TextLayoutSettings settings = Settings();
        settings.deviceColors = deviceColors;
        Layout(text, settings);
        // The glyph's red and blue are swapped only when deviceColors is set, the quad's in both
        // runs.
        EXPECT_EQ(m_Vertices[4 * 15].color.GetPacked(), (deviceColors ? swapped : asWritten).GetPacked()) << deviceColors;
        EXPECT_EQ(m_Vertices[4 * quad].color.GetPacked(), swapped.GetPacked()) << deviceColors;
    }
}
}
