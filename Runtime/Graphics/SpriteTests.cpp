/*
 * Checks sprite outlines and render meshes on one small texture, an opaque disc on a transparent
 * ground. The fixture builds texture and sprite anew for each test, so a test may change either.
 * The expected numbers follow from the disc's radius, the sprite's rectangle and its scale of 24
 * pixels per unit.
 */
#include "Runtime/Graphics/Sprite.h"

#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// A 32x32 texture holding an opaque disc of radius 10 around (16, 16), transparent elsewhere.
Texture2DPtr DiscTexture()
{
    Texture2DPtr texture = NewTexture2D();
    EXPECT_TRUE(texture->InitTexture(32, 32, kTexFormatRGBA32, 0));
    ImageReference image;
    EXPECT_TRUE(texture->GetWriteImageReference(&image, 0, 0));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            // Distances are taken from pixel centres, hence the 0.5, and compared as squares: 100
            // is the radius 10 squared.
            const float dx = x + 0.5f - 16, dy = y + 0.5f - 16;
            image.SetPixel(x, y, ColorRGBA32(255, 255, 255, dx * dx + dy * dy <= 100 ? 255 : 0));
        }
    return texture;
}

int PointCount(const Polygon2D::TPaths& paths)
{
    int count = 0;
    for (const Polygon2D::TPath& path : paths)
        count += int(path.size());
    return count;
}

class SpriteShape : public LogCapture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so log capture is in place before the texture is made.
        LogCapture::SetUp();
        texture = DiscTexture();
        // The rectangle (4, 4)-(28, 28) with the pivot in its middle, 24 pixels per unit.
        sprite.Initialize(texture.get(), Rectf(4, 4, 24, 24), Vector2f(12, 12), 24.0f, 1);
    }

    Texture2DPtr texture;
    Sprite sprite;
};

TEST_F(SpriteShape, OutlineIsInUnitsAroundThePivot)
{
    Polygon2D::TPaths outline;
    sprite.GenerateOutline(0.5f, 0, true, outline, 0);
    ASSERT_EQ(1u, outline.size());
    ASSERT_GE(outline[0].size(), 4u);
    for (const Vector2f& p : outline[0])
    {
        // The disc's centre (16, 16) is the pivot, so a point's length is its distance from the
        // centre: 10 pixels are about 0.42 units.
        const float radius = Magnitude(p);   // the disc of 10 pixels, grown and offset by a pixel or two
        EXPECT_GT(radius, 9.0f / 24);
        EXPECT_LT(radius, 14.0f / 24);
    }
}

TEST_F(SpriteShape, HigherDetailKeepsMorePoints)
{
    Polygon2D::TPaths coarse, fine;
    sprite.GenerateOutline(0.0f, 0, true, coarse, 0);
    sprite.GenerateOutline(1.0f, 0, true, fine, 0);
    EXPECT_GT(PointCount(fine), PointCount(coarse));
}

TEST_F(SpriteShape, ExtrudeIsClampedToOneThroughThirtyTwo)
{
    Polygon2D::TPaths zero, one, huge, most;
    sprite.GenerateOutline(1.0f, 0, true, zero, 0);
    sprite.GenerateOutline(1.0f, 0, true, one, 1);
    sprite.GenerateOutline(1.0f, 0, true, huge, 1000);
    sprite.GenerateOutline(1.0f, 0, true, most, 32);
    // Extrudes 0 and 1 must give the same paths, as must 1000 and 32; the comparison is by path
    // and point counts.
    ASSERT_EQ(one.size(), zero.size());
    for (size_t i = 0; i < one.size(); ++i)
        EXPECT_EQ(one[i].size(), zero[i].size());
    ASSERT_EQ(most.size(), huge.size());
    EXPECT_EQ(PointCount(most), PointCount(huge));
}

TEST_F(SpriteShape, UnreadableTextureLogsAndGivesNoOutline)
{
    texture->SetIsReadable(false);
    Polygon2D::TPaths outline;
    sprite.GenerateOutline(0.5f, 0, true, outline, 0);
    EXPECT_TRUE(outline.empty());
    // Exactly one message: the failure is reported once, not for each pixel or path.
    ASSERT_EQ(1u, s_Callbacks.size());
    EXPECT_EQ("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?",
              std::string(s_Callbacks[0].message.c_str()));
}

TEST_F(SpriteShape, RenderMeshIsInUnitsWithReversedTrianglesAndAMeshRectangle)
{
    ASSERT_TRUE(sprite.GenerateMesh());
    const SpriteRenderData& data = sprite.GetRenderData();
    ASSERT_GE(data.indices.size(), 3u);
    ASSERT_EQ(0u, data.indices.size() % 3);
    for (size_t t = 0; t < data.indices.size(); t += 3)
    {
        const Vector2f& a = data.vertices[data.indices[t]], &b = data.vertices[data.indices[t + 1]], &c = data.vertices[data.indices[t + 2]];
        // Twice the signed area of the triangle: negative is clockwise with y up, and zero lets
        // degenerate triangles pass.
        const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        EXPECT_LE(area, 0.0f);   // the sprite's triangles wind clockwise
    }
    for (const Vector2f& v : data.vertices)
    {
        // The rectangle is 24 pixels wide with its pivot in the middle, so at 24 pixels per unit
        // it reaches from -0.5 to 0.5.
        EXPECT_LE(std::fabs(v.x), 0.5f);
        EXPECT_LE(std::fabs(v.y), 0.5f);
        EXPECT_NEAR(std::round(v.x * 24), v.x * 24, 1e-4f);   // whole pixels
    }
    // The mesh rectangle is in pixels from the sprite rectangle's corner, not in units around the
    // pivot. The disc is 20 pixels wide and traced with a margin.
    EXPECT_GE(data.meshRect.x, 0.0f);
    EXPECT_LE(data.meshRect.GetXMax(), 24.0f);
    EXPECT_GT(data.meshRect.width, 20.0f);
}

TEST_F(SpriteShape, OwnOutlineReplacesTracingAndIsNotSnapped)
{
    Polygon2D::TPaths own(1);
    // The path is given in texture pixels; the x of 10.25 would be lost if the points were rounded
    // to whole pixels.
    const Vector2f square[4] = { Vector2f(10.25f, 10), Vector2f(20, 10), Vector2f(20, 20), Vector2f(10.25f, 20) };
    own[0].assign(square, square + 4);
    ASSERT_TRUE(sprite.GenerateMesh(&own));
    const SpriteRenderData& data = sprite.GetRenderData();
    ASSERT_EQ(4u, data.vertices.size());
    bool sawQuarter = false;
    // 10.25 less the rectangle's 4 and the pivot's 12 is -5.75 pixels, about -0.24 units.
    for (const Vector2f& v : data.vertices)
        sawQuarter |= std::fabs(v.x - (10.25f - 4 - 12) / 24) < 1e-6f;
    EXPECT_TRUE(sawQuarter);
    // In the rectangle's pixels the square starts at (6.25, 6) and measures 20 - 10.25 = 9.75 by
    // 10.
    EXPECT_TRUE(Rectf(6.25f, 6, 9.75f, 10) == data.meshRect);
}

TEST_F(SpriteShape, TransparentRectangleFallsBackToTheWholeRectangle)
{
    Sprite empty;
    // The pixel of this corner nearest the disc has its centre at (7.5, 7.5), about 12 pixels from
    // (16, 16), so the whole rectangle is transparent.
    empty.Initialize(texture.get(), Rectf(0, 0, 8, 8), Vector2f(0, 0), 1.0f, 1);
    // Finding nothing to draw counts as success, with an empty mesh.
    EXPECT_TRUE(empty.GenerateMesh());
    EXPECT_TRUE(empty.GetRenderData().vertices.empty());
    EXPECT_TRUE(Rectf(0, 0, 8, 8) == empty.GetRenderData().meshRect);
}

TEST_F(SpriteShape, PolygonFromSpriteTakesTheOutlineMovedByTheOffset)
{
    Polygon2D polygon;
    polygon.GenerateFromSprite(sprite, Vector2f(0, 0), 0.25f, 200, true);
    ASSERT_EQ(1, polygon.GetPathCount());
    Polygon2D moved;
    moved.GenerateFromSprite(sprite, Vector2f(3, -2), 0.25f, 200, true);
    // Both polygons trace the same shape, so their points can be compared pair by pair.
    ASSERT_EQ(polygon.GetPointCount(), moved.GetPointCount());
    for (int i = 0; i < polygon.GetPointCount(); ++i)
    {
        EXPECT_FLOAT_EQ(polygon.GetPoints()[i].x + 3, moved.GetPoints()[i].x);
        EXPECT_FLOAT_EQ(polygon.GetPoints()[i].y - 2, moved.GetPoints()[i].y);
    }

    Polygon2D::TPath stored;
    stored.push_back(Vector2f(0, 0));
    stored.push_back(Vector2f(1, 0));
    stored.push_back(Vector2f(0, 1));
    sprite.SetStoredOutline(stored);
    polygon.GenerateFromSprite(sprite, Vector2f(1, 1), 0.25f, 200, true);
    ASSERT_EQ(1, polygon.GetPathCount());
    ASSERT_EQ(3, polygon.GetPointCount());
    // The offset applies to a stored outline too: (1, 0) moved by (1, 1) is (2, 1).
    EXPECT_TRUE(Vector2f(2, 1) == polygon.GetPoints()[1]);
}
}
