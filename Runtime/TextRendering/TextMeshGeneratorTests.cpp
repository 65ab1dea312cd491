/*
 * Checks the text mesh cache with a bitmap font of known metrics: which requests share a
 * generator, when an unused one is destroyed, what the mesh contains, and how anchors and points
 * map to positions. The cache is global, so the fixture empties it before and after each case; the
 * generator counts and warning counts depend on that. Request sends the cases through FindOrCreate
 * with the fixture's font.
 */
#include "Runtime/TextRendering/TextMeshGenerator.h"

#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/TextRendering/TestFixtures/BitmapTestFont.h"
#include "Runtime/TextRendering/TestFixtures/FrameClock.h"

namespace
{
class TextMeshGeneratorTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        TextMeshGenerator::DestroyAllGenerators();
        m_Font = NewBitmapTestFont();
    }
    void TearDown() override
    {
        // Cached generators refer to the fixture's font, so they go before the base class tears
        // down.
        TextMeshGenerator::DestroyAllGenerators();
        FontTest::TearDown();
    }

    TextMeshGenerator* Request(const char* text, const TextMeshSettings& settings = TextMeshSettings())
    {
        return TextMeshGenerator::FindOrCreate(UTF16String(text), m_Font.get(), settings);
    }

    // Takes an instance ID because the object may already be deleted, when a pointer to it could
    // not be used.
    static bool Alive(int instanceID) { return Object::IDToPointer(instanceID) != nullptr; }

    FontPtr m_Font;
};

TEST_F(TextMeshGeneratorTest, SameInputsShareOneGeneratorAndAnyDifferenceMakesAnother)
{
    TextMeshGenerator* white = Request("ab");
    EXPECT_EQ(Request("ab"), white);
    TextMeshSettings red;
    red.color = ColorRGBA32(255, 0, 0, 255);
    TextMeshGenerator* redOne = Request("ab", red);
    EXPECT_NE(redOne, white);
    TextMeshSettings wrapped;
    wrapped.wrapWidth = 5.0f;
    EXPECT_NE(Request("ab", wrapped), white);
    EXPECT_NE(Request("ba"), white);
    // White, red, wrapped and "ba"; the repeated "ab" added nothing.
    EXPECT_EQ(TextMeshGenerator::GetGeneratorCount(), 4u);
}

TEST_F(TextMeshGeneratorTest, UnusedForMoreThanFiveRenderedFramesIsDestroyed)
{
    FrameClock clock;
    while (clock.RenderedFrame() < 10)
        clock.NextFrame();
    const int mesh = Request("ab")->GetMesh()->GetInstanceID();
    // The request was stamped in frame 10. Sweeps in frames 11 to 15 see ages 1 to 5 and keep it;
    // the one in frame 16 sees 6 and destroys it.
    while (clock.RenderedFrame() < 15)
    {
        clock.NextFrame();
        TextMeshGenerator::CollectUnusedGenerators();
        EXPECT_TRUE(Alive(mesh)) << "frame " << clock.RenderedFrame();
    }
    clock.NextFrame();
    TextMeshGenerator::CollectUnusedGenerators();
    EXPECT_FALSE(Alive(mesh));
    EXPECT_EQ(TextMeshGenerator::GetGeneratorCount(), 0u);
}

TEST_F(TextMeshGeneratorTest, AnchorNineMatchesAnyPlacementAndAutomaticAlignmentFollowsTheAnchor)
{
    TextMeshSettings middleRight;
    middleRight.anchor = 5;
    middleRight.alignment = 3;
    TextMeshGenerator* right = Request("ab", middleRight);
    // Alignment 3 became 5 % 3 = 2 before the generator was stored, so asking for 2 outright finds
    // the same one.
    EXPECT_EQ(right->GetSettings().alignment, 2);
    middleRight.alignment = 2;
    EXPECT_EQ(Request("ab", middleRight), right);

    TextMeshSettings any;
    any.anchor = 9;
    EXPECT_EQ(Request("ab", any), right);
    // "abab" is not cached yet, so a generator is built. Alignment is resolved while the anchor is
    // still 9, which has no column, so it stays 3; only then does the anchor become 0.
    any.alignment = 3;
    TextMeshGenerator* fresh = Request("abab", any);
    EXPECT_EQ(fresh->GetSettings().anchor, 0);
    EXPECT_EQ(fresh->GetSettings().alignment, 3);
}

TEST_F(TextMeshGeneratorTest, OverridesOnABitmapFontWarnOnlyWhenBuilt)
{
    TextMeshSettings sized;
    sized.fontSize = 20;
    TextMeshGenerator* generator = Request("ab", sized);
    // The size is cleared to 0 before the search, so the second request hits the cache and the
    // warning count stays at one.
    EXPECT_EQ(Request("ab", sized), generator);
    EXPECT_EQ(CountMessages("Font size and style overrides are only supported for dynamic fonts."), 1u);
    EXPECT_EQ(generator->GetSettings().fontSize, 0);
    EXPECT_FLOAT_EQ(generator->GetRect().height, 12.0f);        // the font's own size
}

TEST_F(TextMeshGeneratorTest, MeshHoldsTheLaidOutQuads)
{
    TextMeshSettings settings;
    settings.color = ColorRGBA32(10, 20, 30, 255);
    TextMeshGenerator* generator = Request("a<material=1>b</material>", settings);
    Mesh& mesh = *generator->GetMesh();
    EXPECT_EQ(mesh.GetHideFlags(), 61);
    // The string has 25 units, and the layout adds one quad: 26 in all. Tag characters take up
    // quads too, which is why b, at index 13, starts at vertex 4 * 13.
    ASSERT_EQ(mesh.GetVertexCount(), 4u * 26u);
    std::vector<Vector3f> positions(mesh.GetVertexCount());
    mesh.ExtractVertexArray(positions.data());
    EXPECT_FLOAT_EQ(positions[2].x, 5.0f);          // a: 0..5, 0..8
    EXPECT_FLOAT_EQ(positions[2].y, 8.0f);
    EXPECT_FLOAT_EQ(positions[4 * 13].x, 6.0f);     // b after a's advance
    std::vector<ColorRGBA32> colors(mesh.GetVertexCount());
    mesh.ExtractColorArray(colors.data());
    EXPECT_EQ(colors[0].GetPacked(), settings.color.GetPacked());
    // Material 0 holds a, and the tag puts b into material 1.
    EXPECT_EQ(mesh.GetSubMeshCount(), 2u);
    const AABB& bounds = mesh.GetLocalAABB();
    EXPECT_FLOAT_EQ(bounds.m_Center.x, 6.5f);       // the text's rectangle: 13 × 12
    EXPECT_FLOAT_EQ(bounds.m_Center.y, 6.0f);
    EXPECT_FLOAT_EQ(bounds.m_Extent.x, 6.5f);
    EXPECT_EQ(generator->GetCursorPositions().size(), 26u);
}

TEST_F(TextMeshGeneratorTest, TextOffsetFollowsTheAnchor)
{
    // The rectangle (10, 20, 100, 50) and a text 12 high.
    const Rectf rect(10, 20, 100, 50);
    const struct
    {
        // An anchor outside the grid, here 10, is stored as given and yields a zero offset, not
        // the rectangle's corner.
        int anchor;
        float x, y;
    } cases[] = {{0, 10, 20}, {1, 60, 20}, {2, 110, 20}, {4, 60, 39}, {8, 110, 58}, {10, 0, 0}};
    for (const auto& c : cases)
    {
        TextMeshSettings settings;
        settings.anchor = c.anchor;
        const Vector2f offset = Request("ab", settings)->GetTextOffset(rect);
        EXPECT_FLOAT_EQ(offset.x, c.x) << c.anchor;
        EXPECT_FLOAT_EQ(offset.y, c.y) << c.anchor;
    }
}

TEST_F(TextMeshGeneratorTest, CursorsClampAndPointsFindTheirCharacter)
{
    // "ab\nab": cursors (0, 0), (6, 0), (13, 0), then (0, 12), (6, 12), (13, 12); lines 12 high.
    TextMeshGenerator* generator = Request("ab\nab");
    // With an empty rectangle the offset is just (100, 200). Index 4 is the second line's b at (6,
    // 12), hence (106, 212); -3 clamps to 0 and 99 to 5, the text's length.
    const Rectf rect(100, 200, 0, 0);
    EXPECT_FLOAT_EQ(generator->GetCursorPosition(rect, -3).x, 100.0f);
    EXPECT_FLOAT_EQ(generator->GetCursorPosition(rect, 4).x, 106.0f);
    EXPECT_FLOAT_EQ(generator->GetCursorPosition(rect, 4).y, 212.0f);
    EXPECT_FLOAT_EQ(generator->GetCursorPosition(rect, 99).x, 113.0f);

    // Less the offset, the third point is (4, 5): on the first line and past the midpoint 3
    // between cursors 0 and 6, so index 1. The fifth is (7, 15): on the second line, between the
    // midpoints 3 and 9.5, so index 4.
    const struct
    {
        float x, y;
        int index;
    } points[] = {
        {105, 150, 0},      // above the first line
        {102, 205, 0},      // first line, before a's middle
        {104, 205, 1},      // past a's middle
        {150, 205, 2},      // past the first line's end
        {107, 215, 4},
        {150, 400, 5},      // below the last line
    };
    for (const auto& p : points)
        EXPECT_EQ(generator->GetCursorIndexAt(rect, Vector2f(p.x, p.y)), p.index) << p.x << ", " << p.y;
}
}
