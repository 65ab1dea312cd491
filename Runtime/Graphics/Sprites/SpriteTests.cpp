/*
 * Checks how a sprite turns a rect, a pivot and a scale into a mesh, and how that mesh gets its
 * UVs. Setup builds either a quad or a mesh that follows an outline, and leaves the UVs stale;
 * AwakeFromLoad fills them once a texture is there, and reloading textures makes them stale again.
 * Positions are in units around the pivot, while rects, borders and outlines passed in are in
 * pixels. Other tests cover mesh data shared between copies, the streamed form and the outlines
 * generated from pixels or from the mesh.
 */
#include "Runtime/Graphics/Sprites/Sprite.h"

#include "Runtime/Graphics/Sprites/Polygon2D.h"
#include "Runtime/Graphics/Sprites/SpriteUtility.h"
#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// A square texture holding an opaque disc of the radius around its centre, transparent elsewhere.
Texture2DPtr DiscTexture(int size, float radius)
{
    // The size is best even, which puts the centre between pixels. A radius of 0 then leaves no
    // opaque pixel, since the nearest pixel centres are 0.5 away on both axes; tests that need
    // only a texture's size use that.
    Texture2DPtr texture = NewTexture2D("Disc");
    EXPECT_TRUE(texture->InitTexture(size, size, kTexFormatRGBA32, 0));
    ImageReference image;
    EXPECT_TRUE(texture->GetWriteImageReference(&image, 0, 0));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Distances are taken from pixel centres. At size 64 and radius 20 the opaque columns
            // are 12 to 51: column 12 has its centre at 12.5, which is 19.5 from the middle.
            const float dx = x + 0.5f - size * 0.5f, dy = y + 0.5f - size * 0.5f;
            image.SetPixel(x, y, ColorRGBA32(255, 255, 255, dx * dx + dy * dy <= radius * radius ? 255 : 0));
        }
    return texture;
}

// Sprites are engine objects made by Object::Produce, so the smart pointer has to hand them to
// DestroySingleObject instead of using delete. Tests declare their textures before their sprites,
// so the sprites are destroyed first.
struct DestroySprite
{
    void operator()(Sprite* sprite) const { DestroySingleObject(sprite); }
};
typedef std::unique_ptr<Sprite, DestroySprite> SpritePtr;

// The sprite has a name but no rect or mesh until the caller runs Setup.
SpritePtr NewSprite(const char* name = "Sprite")
{
    Sprite* sprite = static_cast<Sprite*>(Object::Produce(Sprite::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    sprite->SetName(name);
    return SpritePtr(sprite);
}

std::string Message(const LogCapture::Callback& entry)
{
    return std::string(entry.message.c_str());
}

class SpriteTest : public LogCapture
{
protected:
    // Mesh type 0 asks for a quad whatever the texture holds. A failed Setup is only recorded, and
    // the sprite is returned all the same.
    SpritePtr Quad(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float ppu, const Vector4f& border = Vector4f(0, 0, 0, 0))
    {
        SpritePtr sprite = NewSprite();
        EXPECT_TRUE(sprite->Setup(texture, rect, pivot, ppu, 0, 0, border, false));
        return sprite;
    }
    static Vector3f Pos(const Sprite& sprite, int vertex) { return sprite.GetRenderData().GetMeshData().vertices[vertex].pos; }
    static Vector2f UV(const Sprite& sprite, int vertex) { return sprite.GetRenderData().GetMeshData().vertices[vertex].uv; }
};

// 100 x 50 pixels at 100 per unit make 1 x 0.5 units. The vertices run top-left, top-right,
// bottom-left, bottom-right, and the two triangles share the edge from 1 to 2.
TEST_F(SpriteTest, AQuadSpansTheRectangleAroundThePivotInUnits)
{
    SpritePtr centred = Quad(nullptr, Rectf(0, 0, 100, 50), Vector2f(0.5f, 0.5f), 100);
    EXPECT_EQ(Vector2f(0, 0), centred->GetOffset());
    const SpriteMeshData& mesh = centred->GetRenderData().GetMeshData();
    ASSERT_EQ(4u, mesh.vertices.size());
    const Vector3f expected[4] = {Vector3f(-0.5f, 0.25f, 0), Vector3f(0.5f, 0.25f, 0), Vector3f(-0.5f, -0.25f, 0), Vector3f(0.5f, -0.25f, 0)};
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(expected[v], Pos(*centred, v)) << v;
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 1, 3}), std::vector<uint16_t>(mesh.indices.begin(), mesh.indices.end()));
    EXPECT_FALSE(centred->IsTightMesh());
    EXPECT_TRUE(centred->GetRenderData().uvsStale);

    SpritePtr corner = Quad(nullptr, Rectf(0, 0, 100, 50), Vector2f(0, 0), 100);
    // The offset is the way from the rect's centre to the pivot in pixels: a pivot in the
    // lower-left corner is (-50, -25) from the centre (50, 25). Vertex 2, the lower-left corner,
    // then lands on the origin.
    EXPECT_EQ(Vector2f(-50, -25), corner->GetOffset());
    EXPECT_EQ(Vector3f(0, 0, 0), Pos(*corner, 2));
    EXPECT_EQ(Vector2f(0, 0), corner->GetPivot());
    const AABB bounds = corner->GetBounds();
    EXPECT_EQ(Vector3f(0.5f, 0.25f, 0), bounds.GetCenter());
    // The mesh is flat, yet its bounds reach 0.1 to each side on z.
    EXPECT_EQ(Vector3f(0.5f, 0.25f, 0.1f), bounds.GetExtent());
}

TEST_F(SpriteTest, ARectangleWithoutAPositiveSizeIsRefusedAndChangesNothing)
{
    SpritePtr sprite = Quad(nullptr, Rectf(0, 0, 10, 10), Vector2f(0.5f, 0.5f), 10);
    // Cleared so that the count below covers only the refused rects, one message for each of the
    // five.
    s_Callbacks.clear();
    // NaN needs its own row because comparisons with it are false: a check written as width <= 0
    // would let it through.
    const Rectf bad[] = {Rectf(0, 0, 0, 10), Rectf(0, 0, 10, 0), Rectf(0, 0, -20, 10), Rectf(0, 0, 10, -1), Rectf(0, 0, NAN, 10)};
    for (const Rectf& rect : bad)
    {
        EXPECT_FALSE(sprite->Setup(nullptr, rect, Vector2f(0.5f, 0.5f), 10, 0, 0, Vector4f(0, 0, 0, 0), false)) << rect.width << "x" << rect.height;
        EXPECT_TRUE(Rectf(0, 0, 10, 10) == sprite->GetRect());
        EXPECT_EQ(4u, sprite->GetRenderData().GetMeshData().vertices.size());
    }
    ASSERT_EQ(5u, s_Callbacks.size());
    EXPECT_NE(std::string::npos, Message(s_Callbacks[0]).find("Invalid Sprite rectangle"));
}

// A side of 31 pixels is one too short and falls back to the quad, as does a texture without
// pixels. The fallback is not an error: Setup still succeeds, and the texture rect stays the full
// rect.
TEST_F(SpriteTest, TightMeshesNeedBothSidesOf32PixelsAndPixelsInMemory)
{
    Texture2DPtr disc = DiscTexture(64, 20);
    Texture2DPtr empty = NewTexture2D("NoPixels");
    const struct
    {
        Texture2D* texture;
        Rectf rect;
        bool followsOutline;
    } cases[] = {
        {disc.get(), Rectf(0, 0, 64, 64), true},
        {disc.get(), Rectf(0, 0, 31, 64), false},
        {disc.get(), Rectf(0, 0, 64, 31), false},
        {empty.get(), Rectf(0, 0, 64, 64), false},
    };
    for (const auto& c : cases)
    {
        SpritePtr sprite = NewSprite();
        ASSERT_TRUE(sprite->Setup(c.texture, c.rect, Vector2f(0.5f, 0.5f), 64, 0, 1, Vector4f(0, 0, 0, 0), false));
        EXPECT_TRUE(sprite->IsTightMesh()) << "meshType 1 sets the bit even on a quad";
        const SpriteRenderData& data = sprite->GetRenderData();
        if (!c.followsOutline)
        {
            EXPECT_EQ(4u, data.GetMeshData().vertices.size());
            EXPECT_TRUE(c.rect == data.textureRect);
            continue;
        }
        EXPECT_GT(data.GetMeshData().vertices.size(), 4u);
        // the disc of radius 20 around (32, 32), grown by a pixel: the texture rect hugs it
        EXPECT_GT(data.textureRect.x, 8.0f);
        // The disc's pixels span 12 to 52, so a margin of one pixel gives 11 to 53 and a width of
        // 42. The limits leave a few pixels for how the outline is simplified.
        EXPECT_LT(data.textureRect.x, 14.0f);
        EXPECT_GT(data.textureRect.width, 40.0f);
        EXPECT_LT(data.textureRect.width, 48.0f);
        // The offset is measured from the sprite's rect, which starts at (0, 0) here, so it equals
        // the position in the texture.
        EXPECT_EQ(Vector2f(data.textureRect.x, data.textureRect.y), data.textureRectOffset);
        for (const SpriteVertex& v : data.GetMeshData().vertices)
        {
            // 23 is the radius of 20 plus three pixels of slack, divided by 64 pixels per unit.
            EXPECT_LE(std::fabs(v.pos.x), 23.0f / 64) << "inside the disc's box";
            EXPECT_LE(std::fabs(v.pos.y), 23.0f / 64);
        }
    }
}

TEST_F(SpriteTest, TheTightMeshWindsClockwiseOnWholePixels)
{
    Texture2DPtr disc = DiscTexture(64, 20);
    SpritePtr sprite = NewSprite();
    ASSERT_TRUE(sprite->Setup(disc.get(), Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 64, 0, 1, Vector4f(0, 0, 0, 0), false));
    const SpriteMeshData& mesh = sprite->GetRenderData().GetMeshData();
    ASSERT_GE(mesh.indices.size(), 3u);
    // The loop reads three indices at a time and would run past the end on an incomplete triangle.
    ASSERT_EQ(0u, mesh.indices.size() % 3);
    for (size_t t = 0; t < mesh.indices.size(); t += 3)
    {
        const Vector3f& a = mesh.vertices[mesh.indices[t]].pos, &b = mesh.vertices[mesh.indices[t + 1]].pos, &c = mesh.vertices[mesh.indices[t + 2]].pos;
        // This is twice the signed area with y pointing up, so a clockwise triangle gives a
        // negative value. Zero is accepted for triangles that have collapsed to a line.
        EXPECT_LE((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y), 0.0f) << "triangle " << t / 3;
    }
    // The pivot is at pixel (32, 32) and 64 pixels make a unit, so multiplying by 64 gives a whole
    // number exactly when the vertex lies on the pixel grid. The tolerance covers float rounding.
    for (const SpriteVertex& v : mesh.vertices)
        EXPECT_NEAR(std::round(v.pos.x * 64), v.pos.x * 64, 1e-3f);
}

TEST_F(SpriteTest, AnUnreadableTextureLogsOnceAndLeavesTheMeshAlone)
{
    Texture2DPtr disc = DiscTexture(64, 20);
    SpritePtr sprite = Quad(disc.get(), Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 64);
    // The texture is made unreadable only after Setup, so that just the outline generation meets
    // it. It fails by logging and returning no paths, and does not touch the mesh.
    disc->SetIsReadable(false);
    s_Callbacks.clear();
    Polygon2D::TPaths outline;
    sprite->GenerateOutline(0.5f, 0, true, outline, 0);
    EXPECT_TRUE(outline.empty());
    ASSERT_EQ(1u, s_Callbacks.size());
    EXPECT_EQ("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?",
              Message(s_Callbacks[0]));
    EXPECT_EQ(4u, sprite->GetRenderData().GetMeshData().vertices.size());
}

// The cases share one sprite, and each accepted one replaces its mesh: after the second row it
// holds 65535 vertices, which the refused rows that follow must leave in place. The last row is
// accepted so that its positions can be checked after the loop.
TEST_F(SpriteTest, OverrideGeometryChecksItsInput)
{
    SpritePtr sprite = Quad(nullptr, Rectf(0, 0, 40, 20), Vector2f(0.5f, 0.5f), 10);
    // One vertex more than allowed. The same array passed with a count of 65535 is accepted, with
    // no indices at all.
    const std::vector<Vector2f> many(65536, Vector2f(0, 0));
    const Vector2f triangle[3] = {Vector2f(0, 0), Vector2f(40, 20), Vector2f(40, 0)};
    // Points on the border, such as (40, 20), are inside; 0.01 of a pixel beyond it is not
    // tolerated.
    const Vector2f outside[3] = {Vector2f(0, 0), Vector2f(40.01f, 20), Vector2f(40, 0)};
    const uint16_t indices[3] = {0, 1, 2};
    // With three vertices the valid indices are 0 to 2, so 3 is the first one out of range.
    const uint16_t pastTheEnd[3] = {0, 1, 3};
    const struct
    {
        const Vector2f* vertices;
        unsigned vertexCount;
        const uint16_t* indices;
        unsigned indexCount;
        const char* message;
    } cases[] = {
        {many.data(), 65536, nullptr, 0, "Vertex array is too large. A sprite mesh may not have more than 65535 vertices."},
        {many.data(), 65535, nullptr, 0, nullptr},
        {triangle, 3, indices, 2, "Invalid triangle index count. The number of supplied triangle indices must be a multiple of 3."},
        {triangle, 3, pastTheEnd, 3,
         "Invalid triangle index array. Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 3."},
        {outside, 3, indices, 3, "Invalid vertex array. Some vertices are outside of the Sprite rectangle: (40.000000, 20.000000)."},
        {triangle, 3, indices, 3, nullptr},
    };
    for (const auto& c : cases)
    {
        s_Callbacks.clear();
        const size_t before = sprite->GetRenderData().GetMeshData().vertices.size();
        EXPECT_EQ(c.message == nullptr, sprite->OverrideGeometry(c.vertices, c.vertexCount, c.indices, c.indexCount)) << c.vertexCount;
        if (c.message == nullptr)
        {
            EXPECT_TRUE(s_Callbacks.empty());
            EXPECT_EQ(c.vertexCount, sprite->GetRenderData().GetMeshData().vertices.size());
            continue;
        }
        ASSERT_EQ(1u, s_Callbacks.size());
        EXPECT_EQ(c.message, Message(s_Callbacks[0]));
        EXPECT_EQ(before, sprite->GetRenderData().GetMeshData().vertices.size());
    }
    // The last case: pixels from the lower-left corner become units around the pivot (20, 10).
    EXPECT_EQ(Vector3f(-2, -1, 0), Pos(*sprite, 0));
    // The pixel (40, 20) is (20, 10) from the pivot, and dividing by 10 pixels per unit gives (2,
    // 1).
    EXPECT_EQ(Vector3f(2, 1, 0), Pos(*sprite, 1));
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2}), std::vector<uint16_t>(sprite->GetRenderData().GetMeshData().indices.begin(),
                                                                      sprite->GetRenderData().GetMeshData().indices.end()));
}

// A 32 x 32 sprite at (16, 16) of a 64 x 64 texture, 32 pixels per unit: its quad's corners at
// +-0.5 map to UVs 0.25 and 0.75 before any packing rotation.
TEST_F(SpriteTest, UVsFollowThePackingRotation)
{
    // Only the size of this texture matters; it has no opaque pixel.
    Texture2DPtr texture = DiscTexture(64, 0);
    const struct
    {
        int rotation;
        Vector2f topLeft;       // vertex 0 (-0.5, 0.5)
        Vector2f bottomRight;   // vertex 3 (0.5, -0.5)
    } cases[] = {
        {kSPRNone, Vector2f(0.25f, 0.75f), Vector2f(0.75f, 0.25f)},
        {kSPRFlipHorizontal, Vector2f(0.75f, 0.75f), Vector2f(0.25f, 0.25f)},
        {kSPRFlipVertical, Vector2f(0.25f, 0.25f), Vector2f(0.75f, 0.75f)},
        {kSPRRotate180, Vector2f(0.75f, 0.25f), Vector2f(0.25f, 0.75f)},
        {kSPRRotate90, Vector2f(0.75f, 0.25f), Vector2f(0.25f, 0.75f)},
        {5, Vector2f(0, 0), Vector2f(0, 0)},
    };
    for (const auto& c : cases)
    {
        SpritePtr sprite = Quad(texture.get(), Rectf(16, 16, 32, 32), Vector2f(0.5f, 0.5f), 32);
        // The transform holds the scale and the pivot's position in texture pixels for x, then for
        // y: the centre of the rect is 16 + 16 = 32. A vertex at x = -0.5 gets u = (-0.5 * 32 +
        // 32) / 64 = 0.25.
        EXPECT_EQ(Vector4f(32, 32, 32, 32), sprite->GetRenderData().uvTransform);
        // The rotation has to be set while the UVs are still stale, because AwakeFromLoad applies
        // it when it computes them. A rotation with no meaning, such as 5, gives (0, 0) for the
        // vertices.
        sprite->GetRenderData().SetPackingRotation(c.rotation);
        sprite->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_FALSE(sprite->GetRenderData().uvsStale);
        EXPECT_EQ(c.topLeft, UV(*sprite, 0)) << "rotation " << c.rotation;
        EXPECT_EQ(c.bottomRight, UV(*sprite, 3)) << "rotation " << c.rotation;
    }
    // Rotation 4 swaps the roles of x and y: vertex 1 (0.5, 0.5) and vertex 2 (-0.5, -0.5) keep their UVs.
    SpritePtr rotated = Quad(texture.get(), Rectf(16, 16, 48, 32), Vector2f(0.5f, 0.5f), 32);
    // On the square sprite, rotations by 90 and by 180 degrees agree at vertices 0 and 3. The 48 x
    // 32 rect tells them apart: vertex 0 gets (0.875, 0.125) here, where a half turn would give
    // (1, 0.25).
    rotated->GetRenderData().SetPackingRotation(kSPRRotate90);
    rotated->AwakeFromLoad(kDefaultAwakeFromLoad);
    // vertex 0 at (-0.75, 0.5): u from y, v from x
    EXPECT_EQ(Vector2f((32 * 0.5f + 40) / 64, (32 * -0.75f + 32) / 64), UV(*rotated, 0));
}

// UVs need the texture's size, so without one AwakeFromLoad leaves them stale for a later attempt,
// and the UV rects fall back to the full range from 0 to 1.
TEST_F(SpriteTest, WithoutATextureTheUVsStayStaleAndTheRectanglesReadWhole)
{
    SpritePtr sprite = Quad(nullptr, Rectf(0, 0, 8, 8), Vector2f(0.5f, 0.5f), 8);
    sprite->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(sprite->GetRenderData().uvsStale);
    EXPECT_EQ(Vector4f(0, 0, 1, 1), GetSpriteOuterUV(*sprite));
    EXPECT_EQ(Vector4f(0, 0, 1, 1), GetSpriteInnerUV(*sprite));
}

TEST_F(SpriteTest, OuterAndInnerUVsAndPaddingOfTheTextureRect)
{
    Texture2DPtr texture = NewTexture2D();
    ASSERT_TRUE(texture->InitTexture(256, 128, kTexFormatRGBA32, 0));
    // The border is left, bottom, right, top. Its four values differ, so exchanging two of them
    // would change the inner rect.
    SpritePtr sprite = Quad(texture.get(), Rectf(64, 32, 128, 64), Vector2f(0.5f, 0.5f), 100, Vector4f(10, 5, 20, 15));
    // The result is the minimum corner followed by the maximum one: 64 / 256, 32 / 128, 192 / 256
    // and 96 / 128.
    EXPECT_EQ(Vector4f(0.25f, 0.25f, 0.75f, 0.75f), GetSpriteOuterUV(*sprite));
    // inside the borders: left 64 + 10, bottom 32 + 5, right 192 - 20, top 96 - 15
    EXPECT_EQ(Vector4f(74.0f / 256, 37.0f / 128, 172.0f / 256, 81.0f / 128), GetSpriteInnerUV(*sprite));
    EXPECT_EQ(Vector4f(0, 0, 0, 0), GetSpritePadding(*sprite));
    EXPECT_EQ(Vector2f(0.5f, 0.5f), sprite->GetNormalizedPivotInTextureRect());
}

// Mesh data is counted by reference. Copying the render data adds a reference, and
// GetWritableMeshData gives the caller a mesh of its own when the current one is shared, so a
// write through one copy cannot show in the other.
TEST_F(SpriteTest, CopiesShareTheMeshUntilOneIsWritten)
{
    SpriteRenderData original;
    original.GenerateQuadMesh(Rectf(0, 0, 10, 10), Vector2f(0, 0), 10);
    SpriteRenderData copy(original);
    EXPECT_EQ(&original.GetMeshData(), &copy.GetMeshData());
    EXPECT_EQ(2, original.GetMeshData().GetRefCount());
    copy.GetWritableMeshData().vertices[0].pos = Vector3f(9, 9, 9);
    EXPECT_NE(&original.GetMeshData(), &copy.GetMeshData());
    EXPECT_EQ(Vector3f(-0.5f, 0.5f, 0), original.GetMeshData().vertices[0].pos);
    EXPECT_EQ(1, original.GetMeshData().GetRefCount());
    EXPECT_EQ(1, copy.GetMeshData().GetRefCount());

    // This takes a reference for the draw, which its holder has to give back with Release. While
    // it is held, generating a new mesh has to leave the old data alone, so the renderer can go on
    // reading it from its jobs.
    SpriteMeshData* drawn = original.AcquireMeshDataForDrawing();
    ASSERT_EQ(&original.GetMeshData(), drawn);
    original.GenerateQuadMesh(Rectf(0, 0, 20, 20), Vector2f(0, 0), 10);
    EXPECT_EQ(Vector3f(-0.5f, 0.5f, 0), drawn->vertices[0].pos) << "a draw in flight keeps what it took";
    // The sprite data has moved on to a new mesh, so this gives up the old one and drawn must not
    // be read afterwards.
    drawn->Release();
    EXPECT_EQ(nullptr, SpriteRenderData().AcquireMeshDataForDrawing()) << "an empty mesh is not drawn";
}

TEST_F(SpriteTest, TheStreamedFormStoresPositionsOnlyAndReadsBackStale)
{
    Texture2DPtr texture = DiscTexture(64, 0);
    SpritePtr sprite = Quad(texture.get(), Rectf(16, 16, 32, 32), Vector2f(0.5f, 0.5f), 32);
    sprite->AwakeFromLoad(kDefaultAwakeFromLoad);
    dynamic_array<uint8_t> bytes = WriteStreamed<0>(sprite->GetRenderData());
    // texture and alpha texture references, then the vertex count and three floats a vertex
    const size_t references = bytes.size() - (4 + 4 * 12 + 4 + 6 * 2 + 16 + 8 + 4 + 16);
    uint32_t count = 0;
    std::memcpy(&count, bytes.data() + references, 4);
    EXPECT_EQ(4u, count);
    float first[3];
    std::memcpy(first, bytes.data() + references + 4, 12);
    EXPECT_EQ(-0.5f, first[0]);
    EXPECT_EQ(0.5f, first[1]);

    SpriteRenderData read;
    ReadStreamed<0>(bytes, read);
    // UVs are not in the stream, so they have to be computed again after reading.
    EXPECT_TRUE(read.uvsStale);
    ASSERT_EQ(4u, read.GetMeshData().vertices.size());
    EXPECT_EQ(Vector3f(0.5f, -0.5f, 0), read.GetMeshData().vertices[3].pos);
    EXPECT_EQ(6u, read.GetMeshData().indices.size());
    EXPECT_TRUE(sprite->GetRenderData().textureRect == read.textureRect);
    EXPECT_EQ(Vector4f(32, 32, 32, 32), read.uvTransform);
}

TEST_F(SpriteTest, TheMeshOutlineOfAQuadIsItsFourCorners)
{
    SpriteRenderData data;
    data.GenerateQuadMesh(Rectf(0, 0, 2, 2), Vector2f(0, 0), 1);
    Polygon2D::TPath path;
    // A leftover point shows that the function replaces the path: appending to it would give five
    // points.
    path.push_back(Vector2f(7, 7));
    GenerateSpriteMeshOutline(data.GetMeshData(), path);
    ASSERT_EQ(4u, path.size()) << "the inner edge (1, 2) is used twice and dropped";
    // consecutive points are neighbouring corners: each step moves along one axis by 2
    for (size_t i = 0; i < 4; ++i)
    {
        // The modulus closes the path from the last point back to the first. A step along a side
        // of the quad adds up to 2, while one across the diagonal would add up to 4.
        const Vector2f step = path[(i + 1) % 4] - path[i];
        EXPECT_EQ(2.0f, std::fabs(step.x) + std::fabs(step.y)) << i;
    }
}

// The outline is given in pixels of the rect, and the texture rect becomes its bounding box. Such
// a sprite counts as tight even with only four vertices.
TEST_F(SpriteTest, APolygonSpriteMeshesItsOutlineAndGivesItsBoundaryBack)
{
    Texture2DPtr texture = DiscTexture(64, 0);
    Polygon2D::TPaths outline(1);
    const Vector2f square[4] = {Vector2f(10, 10), Vector2f(30, 10), Vector2f(30, 30), Vector2f(10, 30)};
    outline[0].assign(square, square + 4);
    SpritePtr sprite = NewSprite();
    ASSERT_TRUE(sprite->Setup(texture.get(), Rectf(0, 0, 40, 40), Vector2f(0.5f, 0.5f), 10, 0, 0, Vector4f(0, 0, 0, 0), true, &outline));
    EXPECT_TRUE(sprite->IsTightMesh());
    EXPECT_EQ(4u, sprite->GetRenderData().GetMeshData().vertices.size());
    EXPECT_TRUE(Rectf(10, 10, 20, 20) == sprite->GetRenderData().textureRect);

    Polygon2D::TPaths back;
    // An extrude of -1 takes the outline from the mesh instead of the pixels. The texture has no
    // opaque pixel, so the square can come only from the mesh: pixel 30 is 10 from the pivot,
    // which makes 1 unit.
    sprite->GenerateOutline(0.5f, 0, true, back, -1);
    ASSERT_EQ(1u, back.size());
    ASSERT_EQ(4u, back[0].size());
    for (const Vector2f& p : back[0])
    {
        EXPECT_EQ(1.0f, std::fabs(p.x)) << "units around the pivot (20, 20)";
        EXPECT_EQ(1.0f, std::fabs(p.y));
    }
}

TEST_F(SpriteTest, TheShapeTakesTheIntegerRectangleAndToleratesOnePixelOutside)
{
    // A radius of 30 puts opaque pixels inside both accepted rects, so their outlines cannot be
    // empty.
    Texture2DPtr texture = DiscTexture(64, 30);
    const struct
    {
        Rectf rect;
        bool produced;
        float uvPivotX;   // rect x + pivot in the integer rectangle
    } cases[] = {
        {Rectf(10.5f, 0, 20, 20), true, 10.5f + (21 * 0.5f - 0.5f)},
        {Rectf(45, 0, 20, 20), true, 45 + 19 * 0.5f},      // reaches 65: capped at 64
        {Rectf(46, 0, 20, 20), false, 0},                  // reaches 66
        {Rectf(-1, 0, 20, 20), false, 0},
        // stored rectangles no pixel grid holds
        {Rectf(std::numeric_limits<float>::quiet_NaN(), 0, 20, 20), false, 0},
        {Rectf(0, 0, 3e9f, 20), false, 0},
        {Rectf(0, 1e30f, 20, -2e30f), false, 0},
        {Rectf(0, 0, -std::numeric_limits<float>::infinity(), 20), false, 0},
    };
    for (const auto& c : cases)
    {
        const Vector2f offset(0, 0);
        // Values of -1 stand in for untouched output, so a refused rect that wrote its transform
        // would be noticed.
        Vector4f uvTransform(-1, -1, -1, -1);
        Rectf bounds(-1, -1, -1, -1);
        Polygon2D::TPaths outline;
        SpriteShapeParams params;
        params.texture = texture.get();
        params.pixelsPerUnit = 10;
        // The parameters hold pointers to these locals, which have to live until
        // GenerateSpriteShape returns.
        params.rect = &c.rect;
        params.offset = &offset;
        params.outline = &outline;
        params.bounds = &bounds;
        params.uvTransform = &uvTransform;
        EXPECT_EQ(c.produced, GenerateSpriteShape(params)) << c.rect.x;
        if (!c.produced)
        {
            EXPECT_EQ(Vector4f(-1, -1, -1, -1), uvTransform);
            EXPECT_TRUE(outline.empty());
            continue;
        }
        EXPECT_EQ(Vector4f(10, c.uvPivotX, 10, 10), uvTransform) << c.rect.x;
        EXPECT_FALSE(outline.empty());
    }
}

// The offset is added to the finished outline in units, so both polygons have the same points in
// the same order, each moved by (3, -2).
TEST_F(SpriteTest, PolygonFromSpriteTakesTheOutlineMovedByTheOffset)
{
    Texture2DPtr texture = DiscTexture(32, 10);
    SpritePtr sprite = Quad(texture.get(), Rectf(4, 4, 24, 24), Vector2f(0.5f, 0.5f), 24);
    Polygon2D polygon;
    polygon.GenerateFromSprite(*sprite, Vector2f(0, 0), 0.25f, 200, true);
    ASSERT_EQ(1, polygon.GetPathCount());
    Polygon2D moved;
    moved.GenerateFromSprite(*sprite, Vector2f(3, -2), 0.25f, 200, true);
    ASSERT_EQ(polygon.GetPointCount(), moved.GetPointCount());
    for (int i = 0; i < polygon.GetPointCount(); ++i)
    {
        EXPECT_FLOAT_EQ(polygon.GetPoints()[i].x + 3, moved.GetPoints()[i].x);
        EXPECT_FLOAT_EQ(polygon.GetPoints()[i].y - 2, moved.GetPoints()[i].y);
        // The rect's centre is also the disc's, so points lie around the origin: the radius of 10
        // plus four pixels of slack, at 24 pixels per unit.
        EXPECT_LT(Magnitude(polygon.GetPoints()[i]), 14.0f / 24);
    }
}

TEST_F(SpriteTest, ExtrudeIsClampedToOneThroughThirtyTwoAndDetailKeepsPoints)
{
    Texture2DPtr texture = DiscTexture(128, 10);
    // One pixel per unit lets the results be read as pixels. The disc reaches 10 from the centre
    // and an extrude of 32 brings it to about 42, still short of the rect's edge at 64, which
    // therefore does not cut it off.
    SpritePtr sprite = Quad(texture.get(), Rectf(0, 0, 128, 128), Vector2f(0.5f, 0.5f), 1);
    // Returns the largest distance from the pivot on x, which grows with the extrude, and the
    // total number of points, which grows with the detail.
    auto extent = [&](int extrude, float detail) {
        Polygon2D::TPaths outline;
        sprite->GenerateOutline(detail, 0, true, outline, extrude);
        float widest = 0;
        int points = 0;
        for (const Polygon2D::TPath& path : outline)
            for (const Vector2f& p : path)
            {
                widest = std::max(widest, std::fabs(p.x));
                ++points;
            }
        return std::make_pair(widest, points);
    };
    EXPECT_EQ(extent(1, 1).first, extent(0, 1).first);
    EXPECT_EQ(extent(32, 1).first, extent(40, 1).first);
    // Extrudes of 1 and 32 are 31 pixels apart; requiring 20 allows for simplification and still
    // shows that the value has an effect between its limits.
    EXPECT_GT(extent(32, 1).first, extent(1, 1).first + 20);
    EXPECT_GT(extent(1, 1).second, extent(1, 0).second);
}

TEST_F(SpriteTest, MarkingAllSpritesMakesTheirUVsStale)
{
    Texture2DPtr texture = DiscTexture(64, 0);
    SpritePtr first = Quad(texture.get(), Rectf(0, 0, 8, 8), Vector2f(0.5f, 0.5f), 8);
    SpritePtr second = Quad(texture.get(), Rectf(8, 8, 8, 8), Vector2f(0.5f, 0.5f), 8);
    first->AwakeFromLoad(kDefaultAwakeFromLoad);
    second->AwakeFromLoad(kDefaultAwakeFromLoad);
    // The UVs must be fresh first, or the checks after the marking would pass without it having
    // done anything.
    ASSERT_FALSE(first->GetRenderData().uvsStale);
    MarkAllSpritesForUVUpdate();
    EXPECT_TRUE(first->GetRenderData().uvsStale);
    EXPECT_TRUE(second->GetRenderData().uvsStale);
}
}

// Reloading textures, at a new master limit or all at once, leaves every sprite's UVs to be
// rebuilt; a limit that does not change reloads nothing.
TEST_F(SpriteTest, ReloadingTexturesMakesSpriteUVsStale)
{
    Texture2DPtr texture = DiscTexture(64, 0);
    SpritePtr sprite = Quad(texture.get(), Rectf(0, 0, 8, 8), Vector2f(0.5f, 0.5f), 8);
    const int limit = Texture::GetMasterTextureLimit();
    // Brings the sprite back to fresh UVs and reports whether that worked, so each reload starts
    // from a known state.
    const auto fresh = [&] {
        sprite->AwakeFromLoad(kDefaultAwakeFromLoad);
        return !sprite->GetRenderData().uvsStale;
    };

    ASSERT_TRUE(fresh());
    // The reload is asked for, but the limit is the current one, so nothing is reloaded and the
    // UVs stay valid.
    Texture::SetMasterTextureLimit(limit, true);
    EXPECT_FALSE(sprite->GetRenderData().uvsStale);

    Texture::SetMasterTextureLimit(limit + 1, true);
    EXPECT_TRUE(sprite->GetRenderData().uvsStale);

    ASSERT_TRUE(fresh());
    // Passing false changes the limit without a reload, so the UVs stay fresh. It also puts back
    // the shared limit, which would otherwise carry over into later tests.
    Texture::SetMasterTextureLimit(limit, false);
    EXPECT_FALSE(sprite->GetRenderData().uvsStale);

    Texture::ReloadAll(true, true, false);
    EXPECT_TRUE(sprite->GetRenderData().uvsStale);
}
