/*
 * Checks the style measures against exact numbers that can be worked out by hand from the test
 * font's fixed advances. The fixture holds one style that uses that font, plus the images a test
 * makes, and each test changes the style's fields before asking for a measure. Most expectations
 * are the content's size plus the padding, 5 across and 9 down. Some tests change the style step
 * by step, so the order of their statements matters. Two end by taking the text module away to
 * check the fallback results.
 */
#include "Runtime/IMGUI/GUIStyleMeasures.h"

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/TestFixtures/IMGUITestSupport.h"
#include "Runtime/Mono/Serialization/GUIStyle.h"

namespace
{
// Sizes come from the bitmap test font: a advances 6, b 7, V 8; lines are 12 high at size 10.
class GUIStyleMeasuresTest : public IMGUITest
{
protected:
    void SetUp() override
    {
        IMGUITest::SetUp();
        m_Font = NewBitmapTestFont();
        // The style refers to the font by ID, so m_Font has to stay alive while the style is
        // measured.
        m_Style.m_Font.instanceID = m_Font->GetInstanceID();
    }
    void TearDown() override
    {
        // The textures and the font are released before the base fixture is torn down, the reverse
        // of the order in SetUp.
        m_Textures.clear();
        m_Font.reset();
        IMGUITest::TearDown();
    }

    // Contents and style states name images by ID, so only the ID is returned; m_Textures keeps
    // the texture alive until TearDown so that the ID still resolves.
    int NewImage(int width, int height)
    {
        m_Textures.push_back(NewTexture());
        EXPECT_TRUE(m_Textures.back()->InitTexture(width, height, kTexFormatRGBA32, 0));
        return m_Textures.back()->GetInstanceID();
    }
    static GUIContent Content(const char* text, int image = 0)
    {
        GUIContent content;
        content.m_Text = UTF16String(text);
        content.m_Image = image;
        return content;
    }
    void SetPadding(int left, int right, int top, int bottom)
    {
        m_Style.m_Padding.left = left;
        m_Style.m_Padding.right = right;
        m_Style.m_Padding.top = top;
        m_Style.m_Padding.bottom = bottom;
    }

    FontPtr m_Font;
    std::vector<TexturePtr> m_Textures;
    GUIStyle m_Style;
};

TEST_F(GUIStyleMeasuresTest, LineHeightScalesTheFontsSpacingUpToSize500)
{
    m_Font->SetFontSize(12);
    m_Font->SetLineSpacing(14);
    // With spacing 14 at font size 12, size 6 gives 14 * 6 / 12 = 7. Size 600 is cut to 500 before
    // scaling, and size 0 leaves the spacing as it is.
    const struct
    {
        int styleSize;
        float expected;
    } cases[] = {{0, 14}, {6, 7}, {24, 28}, {600, 14.0f * 500 / 12}};
    for (const auto& c : cases)
    {
        m_Style.m_FontSize = c.styleSize;
        EXPECT_FLOAT_EQ(GetLineHeight(m_Style), c.expected) << c.styleSize;
    }
    // A font that reports size 0 cannot be scaled from, so the style size of 24 is ignored.
    m_Font->SetFontSize(0);
    m_Style.m_FontSize = 24;
    EXPECT_FLOAT_EQ(GetLineHeight(m_Style), 14);
}

TEST_F(GUIStyleMeasuresTest, StatesWithoutABackgroundNeverWinOverNormal)
{
    struct StateCase
    {
        const char* name;
        std::vector<int> withBackground;    // state indices 0-7
        bool enabled, hover, active, on, focus;
        int expected;
    };
    // Columns after the name: states given a background, enabled, hover, active, on, focus,
    // expected state. Expected 0 is the normal state, 4 its counterpart for a control that is on.
    const StateCase cases[] = {
        {"hover without a background", {}, true, true, false, false, false, 0},
        {"hover with a background", {1}, true, true, false, false, false, 1},
        {"focus falls back on the hover background", {1}, true, false, false, false, true, 1},
        {"focus with its own background", {1, 3}, true, true, false, false, true, 3},
        {"active needs hover", {1, 2}, true, false, true, false, false, 0},
        {"active and hover", {1, 2}, true, true, true, false, false, 2},
        {"disabled ignores hover", {1}, false, true, false, false, false, 0},
        {"disabled on draws on-normal", {4, 5}, false, true, false, true, false, 4},
        {"disabled on without on-normal", {5}, false, true, false, true, false, 0},
        {"on and hovered", {4, 5}, true, true, false, true, false, 5},
        {"on, hover without a background", {4}, true, true, false, true, false, 4},
    };
    for (const StateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh style for each case, so that backgrounds from an earlier case cannot decide a
        // later one.
        GUIStyle style;
        for (int index : c.withBackground)
            style.GetState(index).background.instanceID = NewImage(4, 4);
        // Hover gets a text colour of its own in every case, which shows that a colour without a
        // background does not make a state win.
        style.GetState(1).textColor = ColorRGBAf(1, 0, 0, 1);
        m_State->GetOnGUIState().enabled = c.enabled ? 1 : 0;
        // Compares addresses: the function must return the style's own state, and most of these
        // states have equal contents.
        EXPECT_EQ(&GetGUIStyleState(style, *m_State, c.hover, c.active, c.on, c.focus), &style.GetState(c.expected));
    }
}

TEST_F(GUIStyleMeasuresTest, CalcSizeAddsPaddingToTheTextAndImage)
{
    struct SizeCase
    {
        const char* name;
        const char* text;
        int imageWidth, imageHeight;
        int imagePosition;
        Vector2f maxSize;
        Vector2f expected;      // before the padding of 5 across and 9 down
    };
    // "ab" is 6 + 7 = 13 wide and 12 high. Beside a 20 x 30 image that makes 33 x 30; below it, 20
    // x 42.
    const SizeCase cases[] = {
        {"text", "ab", 0, 0, 0, Vector2f(0, 0), Vector2f(13, 12)},
        {"empty content is one line high", "", 0, 0, 0, Vector2f(0, 0), Vector2f(0, 12)},
        {"image left of text", "ab", 20, 30, 0, Vector2f(0, 0), Vector2f(33, 30)},
        {"image above text", "ab", 20, 30, 1, Vector2f(0, 0), Vector2f(20, 42)},
        {"image only", "ab", 20, 30, 2, Vector2f(0, 0), Vector2f(20, 30)},
        {"text only", "ab", 20, 30, 3, Vector2f(0, 0), Vector2f(13, 12)},
        // Text 50 wide, image 100 x 100, width limit 100: the image fits the 50 left.
        {"width limit shrinks the image", "aaaaaabb", 100, 100, 0, Vector2f(100, 0), Vector2f(100, 50)},
        {"height limit shrinks the image", "aaaaaabb", 100, 100, 0, Vector2f(0, 40), Vector2f(90, 40)},
        {"image above under a height limit", "ab", 40, 40, 1, Vector2f(0, 32), Vector2f(20, 32)},
    };
    // Left 2 and right 3 make the 5 across, top 4 and bottom 5 the 9 down. The limits in the table
    // apply before this padding, so the case limited to 100 still ends up 105 wide.
    SetPadding(2, 3, 4, 5);
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Style.m_ImagePosition = c.imagePosition;
        // A width of 0 in the table means no image, passed on as ID 0.
        const int image = c.imageWidth > 0 ? NewImage(c.imageWidth, c.imageHeight) : 0;
        const Vector2f size = CalcSizeWithConstraints(m_Style, *m_State, Content(c.text, image), c.maxSize);
        EXPECT_FLOAT_EQ(size.x, c.expected.x + 5);
        EXPECT_FLOAT_EQ(size.y, c.expected.y + 9);
    }
    // A fixed width is the whole width, padding included, while the height is still measured: 12 +
    // 9 = 21.
    m_Style.m_FixedWidth = 70;
    EXPECT_EQ(CalcSize(m_Style, *m_State, Content("ab")), Vector2f(70, 12 + 9));
    // With both sizes fixed, neither the text nor the padding has a say.
    m_Style.m_FixedHeight = 80;
    EXPECT_EQ(CalcSize(m_Style, *m_State, Content("ab")), Vector2f(70, 80));
}

TEST_F(GUIStyleMeasuresTest, HeightAndWidthRangesFollowWrappingAndTheImage)
{
    SetPadding(2, 3, 4, 5);
    // 25 V's are 200 wide; wrapped they may shrink to 32.
    const GUIContent wide = Content("VVVVVVVVVVVVVVVVVVVVVVVVV");
    // Starting at -1 shows that the text's width replaces the values passed in when the text
    // module is there.
    float minWidth = -1, maxWidth = -1;
    CalcMinMaxWidth(m_Style, *m_State, wide, minWidth, maxWidth);
    // Without wrapping the text cannot shrink, so both ends are 25 * 8 + 5 = 205.
    EXPECT_FLOAT_EQ(minWidth, 205);
    EXPECT_FLOAT_EQ(maxWidth, 205);
    m_Style.m_WordWrap = true;
    CalcMinMaxWidth(m_Style, *m_State, wide, minWidth, maxWidth);
    // 32 for the wrapped text plus 5 of padding; the maximum remains the unwrapped width.
    EXPECT_FLOAT_EQ(minWidth, 37);
    EXPECT_FLOAT_EQ(maxWidth, 205);
    m_Style.m_WordWrap = false;
    // The image position is still 0, image left, so its 20 is added to the 13 of the text.
    CalcMinMaxWidth(m_Style, *m_State, Content("ab", NewImage(20, 30)), minWidth, maxWidth);
    EXPECT_FLOAT_EQ(minWidth, 13 + 20 + 5);
    EXPECT_FLOAT_EQ(maxWidth, 13 + 20 + 5);

    // "ab ab" wraps at width 20 into two lines of 12.
    m_Style.m_WordWrap = true;
    EXPECT_FLOAT_EQ(CalcHeight(m_Style, *m_State, Content("ab ab"), 20 + 5), 24 + 9);
    m_Style.m_WordWrap = false;
    EXPECT_FLOAT_EQ(CalcHeight(m_Style, *m_State, Content("ab ab"), 20 + 5), 12 + 9);
    m_Style.m_ImagePosition = 1;
    // With the image above, the heights add up: 30 + 12, then 9 of padding.
    EXPECT_FLOAT_EQ(CalcHeight(m_Style, *m_State, Content("ab", NewImage(20, 30)), 100), 30 + 12 + 9);

    // From here on there is no text module, so the starting values 1 and 2 pass through and gain
    // only the padding.
    SetITextRendering(nullptr);
    minWidth = 1;
    maxWidth = 2;
    m_Style.m_ImagePosition = 0;
    CalcMinMaxWidth(m_Style, *m_State, wide, minWidth, maxWidth);
    EXPECT_FLOAT_EQ(minWidth, 1 + 5);
    EXPECT_FLOAT_EQ(maxWidth, 2 + 5);
    // The content has text, so the one-line minimum for empty content does not apply; the text
    // measures zero and only the padding is left.
    EXPECT_EQ(CalcSize(m_Style, *m_State, Content("ab")), Vector2f(5, 9));
}

TEST_F(GUIStyleMeasuresTest, CursorAndFitQueriesAreAskedInsideThePadding)
{
    SetPadding(2, 3, 4, 5);
    m_Style.m_ContentOffset = Vector2f(1, 1);
    const GUIContent content = Content("abab");
    // After "ab" (13), from the content rectangle's corner (12, 24), plus the content offset.
    EXPECT_EQ(GetCursorPixelPosition(m_Style, *m_State, Rectf(10, 20, 100, 40), content, 2), Vector2f(26, 25));
    // The inverse of the query above: the same point has to lead back to index 2.
    EXPECT_EQ(GetCursorStringIndex(m_Style, *m_State, Rectf(10, 20, 100, 40), content, Vector2f(26, 25)), 2);
    // Three a's at 6 each: two fit in 18 less the padding of 5.
    EXPECT_EQ(GetNumCharactersThatFitWithinWidth(m_Style, UTF16String("aaa"), 18), 2);
    // Without the text module the queries must answer zero instead of failing.
    SetITextRendering(nullptr);
    EXPECT_EQ(GetNumCharactersThatFitWithinWidth(m_Style, UTF16String("aaa"), 18), 0);
    EXPECT_EQ(GetCursorPixelPosition(m_Style, *m_State, Rectf(10, 20, 100, 40), content, 2), Vector2f(0, 0));
}
} // namespace
