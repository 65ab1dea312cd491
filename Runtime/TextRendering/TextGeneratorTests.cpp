/*
 * Checks the best-fit search by itself and then Populate as a whole, mostly against a small bitmap
 * font whose advances and line height are known numbers. The fixture gives each test a fresh
 * generator and a 100 × 50 box, and a test changes just the settings it is about. Expected
 * positions are in output space, with y up and the origin at the pivot.
 */
#include "Runtime/TextRendering/TextGenerator.h"

#include "Runtime/TextRendering/TestFixtures/BitmapTestFont.h"

#include <cmath>
#include <vector>

namespace
{
TEST(TextGeneratorBestFit, HalvesTheRangeBetweenSizesThatFitAndThoseThatDoNot)
{
    // A text that fits at 17 but not at 18, from 20 within [10, 20]: the sizes laid out.
    int minimum = 10, maximum = 20, current = 20;
    std::vector<int> probes = {current};
    // 20 fails and leaves [10, 19], so 15 is next; it fits, then 17 fits, 18 fails and closes the
    // range on 17, which is laid out once more.
    while (maximum > minimum)
    {
        current = NextBestFitSize(current, current <= 17, minimum, maximum);
        probes.push_back(current);
    }
    EXPECT_EQ(probes, (std::vector<int>{20, 15, 17, 18, 17}));
}

class TextGeneratorTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        UseFontList({});
        m_Bitmap = NewBitmapTestFont();
    }

    // The settings not set here keep their defaults: upper left, wrapping, truncating, scale 1,
    // pivot (0, 0).
    TextGenerationSettings Settings(Font* font) const
    {
        TextGenerationSettings settings;
        settings.font = font;
        settings.generationExtents = Vector2f(100, 50);
        return settings;
    }

    TexelKeepingDevice m_Device;
    TexturePtr m_Texture = NewTexture();
    FontPtr m_Bitmap;
    TextGenerator m_Generator;
};

TEST_F(TextGeneratorTest, BestFitEndsAtTheLargestSizeThatFits)
{
    FontPtr font = NewEmbeddedDynamicFont("DejaVuSans.ttf", 16, *m_Texture);
    // One line of size s is round(spacing × s / 16) high: a box as high as the line at 17 holds
    // it at 17 and not at 18.
    const auto lineHeight = [&](int size) { return std::floor(font->GetLineSpacing() * float(size) / 16.0f + 0.5f); };
    // If both sizes rounded to the same height, the box below would hold 18 as well and the
    // expected 17 would be wrong.
    ASSERT_LT(lineHeight(17), lineHeight(18));
    TextGenerationSettings settings = Settings(font.get());
    settings.fontSize = 20;
    settings.resizeTextForBestFit = true;
    settings.resizeTextMinSize = 10;
    settings.resizeTextMaxSize = 20;
    settings.horizontalOverflow = kTextHorizontalOverflow;
    settings.generationExtents = Vector2f(100, lineHeight(17));
    m_Generator.Populate("Fit", settings);
    ASSERT_TRUE(m_Generator.IsValid());
    EXPECT_EQ(m_Generator.GetFontSizeUsedForBestFit(), 17);
    ASSERT_EQ(m_Generator.GetLines().size(), 1u);
    // The line record cuts the height to a whole number, while the fit is decided on the rounded
    // one.
    EXPECT_EQ(m_Generator.GetLines()[0].height, int(font->GetLineSpacing() * 17.0f / 16.0f));
    // Three letters and the closing line break, at four vertices each.
    EXPECT_EQ(m_Generator.GetVertexCount(), 16);

    // Both directions overflowing: no best fit, the size times the scale at most 500.
    settings.verticalOverflow = kTextVerticalOverflow;
    settings.fontSize = 600;
    m_Generator.Populate("Fit", settings);
    EXPECT_EQ(m_Generator.GetFontSizeUsedForBestFit(), 500);
    EXPECT_EQ(m_Generator.GetLines()[0].height, int(font->GetLineSpacing() * 500.0f / 16.0f));
}

TEST_F(TextGeneratorTest, AnchorAndPivotPlaceTheText)
{
    // "ab" right-aligned ends at x = 0 in layout space and is one line of 12; the box is
    // 100 × 50 around its centre, anchored lower right.
    TextGenerationSettings settings = Settings(m_Bitmap.get());
    settings.textAnchor = 8;
    settings.pivot = Vector2f(0.5f, 0.5f);
    m_Generator.Populate("ab", settings);
    ASSERT_TRUE(m_Generator.IsValid());
    const std::vector<UICharInfo>& characters = m_Generator.GetCharacters();
    // Two letters and the end of the text, whose cursor stands after the b.
    ASSERT_EQ(characters.size(), 3u);
    // The right column adds 100 and the pivot takes off half the width, so the text ends at 50.
    // With advances of 6 and 7 the a starts 13 before that.
    EXPECT_NEAR(characters[2].cursorPos.x, 50.0f, 0.001f);
    EXPECT_NEAR(characters[0].cursorPos.x, 37.0f, 0.001f);
    EXPECT_FLOAT_EQ(characters[1].charWidth, 7.0f);
    ASSERT_EQ(m_Generator.GetLines().size(), 1u);
    // The slack of 50 - 12 = 38 puts the line at the box's bottom, and the pivot takes off 25: 13
    // below the origin.
    EXPECT_NEAR(m_Generator.GetLines()[0].topY, -13.0f, 0.001f);
    const std::vector<UIVertex>& vertices = m_Generator.GetVertices();
    ASSERT_EQ(vertices.size(), 12u);
    EXPECT_NEAR(vertices[2].position.y, -25.0f + 4.0f, 0.001f);     // a's bottom: the baseline, 4 above the line's bottom
    EXPECT_NEAR(vertices[0].position.x, 37.0f, 0.001f);
    EXPECT_NEAR(vertices[0].position.y, -13.0f, 0.001f);
    EXPECT_NEAR(m_Generator.GetExtents().x, 100.0f, 0.001f);

    // Upper left with the pivot at the box's top left: layout space with y flipped.
    settings.textAnchor = 0;
    settings.pivot = Vector2f(0.0f, 1.0f);
    m_Generator.Populate("ab", settings);
    // Vertex 4 is the b's upper left corner, one advance of 6 along; vertex 6 is its lower right,
    // on the baseline 8 below the top.
    EXPECT_NEAR(m_Generator.GetVertices()[4].position.x, 6.0f, 0.001f);
    EXPECT_NEAR(m_Generator.GetVertices()[6].position.y, -8.0f, 0.001f);
}

TEST_F(TextGeneratorTest, FitBoxToTextReportsTheTextsOwnSizeWhereItOverflows)
{
    TextGenerationSettings settings = Settings(m_Bitmap.get());
    settings.fitBoxToText = true;
    settings.horizontalOverflow = kTextHorizontalOverflow;
    m_Generator.Populate("ab", settings);
    // The width is now the text's own 6 + 7. The height is still the box's, with its small
    // surplus, hence the tolerance.
    EXPECT_FLOAT_EQ(m_Generator.GetExtents().x, 13.0f);
    EXPECT_NEAR(m_Generator.GetExtents().y, 50.0f, 0.001f);

    settings.horizontalOverflow = kTextHorizontalWrap;
    settings.verticalOverflow = kTextVerticalOverflow;
    m_Generator.Populate("ab", settings);
    EXPECT_NEAR(m_Generator.GetExtents().x, 100.0f, 0.001f);
    EXPECT_FLOAT_EQ(m_Generator.GetExtents().y, 12.0f);
}

TEST_F(TextGeneratorTest, BoxLowerThanALineLaysNothingOutFromTheTop)
{
    TextGenerationSettings settings = Settings(m_Bitmap.get());
    // One unit less than the line height of 12, so Prepare refuses the text.
    settings.generationExtents = Vector2f(100, 11);
    settings.textAnchor = 7;
    m_Generator.Populate("ab", settings);
    EXPECT_TRUE(m_Generator.IsValid());
    EXPECT_EQ(m_Generator.GetVertexCount(), 0);
    EXPECT_TRUE(m_Generator.GetCharacters().empty());
    EXPECT_TRUE(m_Generator.GetLines().empty());
}

TEST_F(TextGeneratorTest, WithoutAFontTheLastResultStays)
{
    TextGenerationSettings settings = Settings(m_Bitmap.get());
    m_Generator.Populate("ab\nab", settings);
    ASSERT_EQ(m_Generator.GetLines().size(), 2u);
    settings.font = nullptr;
    m_Generator.Populate("a", settings);
    EXPECT_FALSE(m_Generator.IsValid());
    EXPECT_EQ(m_Generator.GetLines().size(), 2u);
    // Five characters and the closing line break make six quads, left from the first call.
    EXPECT_EQ(m_Generator.GetVertexCount(), 24);
}
}
