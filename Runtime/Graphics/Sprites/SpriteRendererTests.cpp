/*
 * Draws sprite renderers on a device that records its draws and checks what reached it: vertex
 * positions, packed colours, indices, textures and the number of draws. The fixture builds sprites
 * at 10 pixels per unit and renderers that point at them, and destroys both. Tests then either
 * call Render for one sprite in local space, or build instances with At and pass them to
 * RenderMultiple, which writes world-space vertices through geometry jobs. Others read a
 * renderer's state directly: bounds, per-renderer properties, reset values and the render node it
 * adds. The last two tests need no device.
 */
#include "Runtime/Graphics/Sprites/SpriteRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Graphics/Sprites/SpriteGeometry.h"
#include "Runtime/Graphics/TestFixtures/DrawTestFixture.h"
#include "Runtime/Graphics/TestFixtures/RenderNodeRunSupport.h"
#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Sprite renderers drawn on a device that keeps its draws; geometry jobs run on two workers.
// The pass reads position, colour and UV 0: 24 bytes a vertex, colour at 12, UV at 16.
class SpriteRendererTest : public DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        // The queue has to exist before a test calls RenderMultiple, because the geometry jobs run
        // on it.
        CreateJobQueue("Tolva Job System", "Worker Thread", 2);
        // Colour and UV 0 have to be bound for the 24-byte vertex the tests read back: 12 bytes of
        // position, 4 of colour and 8 of UV.
        m_Channels.Bind(kShaderChannelColor, 1);
        m_Channels.Bind(kShaderChannelTexCoord0, 2);
    }
    void TearDown() override
    {
        // Renderers go before the sprites they point at, and the job system stops only once both
        // are gone. A renderer owned by a game object must stay out of m_Renderers, or it would be
        // destroyed twice.
        for (SpriteRenderer* renderer : m_Renderers)
            DestroySingleObject(renderer);
        for (Sprite* sprite : m_Sprites)
            DestroySingleObject(sprite);
        DestroyJobSystem();
        DrawTest::TearDown();
    }
    // A sprite of the rect (in pixels, pivot at its centre) at 10 pixels per unit.
    Sprite& NewQuadSprite(float width, float height, Texture2D* texture = nullptr)
    {
        Sprite* sprite = static_cast<Sprite*>(Object::Produce(Sprite::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        // A failed Setup is recorded but does not stop the test, since the helper has to return a
        // reference. A 20 x 10 rect gives corners at (+-1, +-0.5), because the pivot is the centre
        // and 10 pixels make a unit.
        EXPECT_TRUE(sprite->Setup(texture, Rectf(0, 0, width, height), Vector2f(0.5f, 0.5f), 10, 0, 0, Vector4f(0, 0, 0, 0), false));
        m_Sprites.push_back(sprite);
        return *sprite;
    }
    // A sprite of vertexCount vertices at its lower-left corner and one triangle.
    Sprite& NewSpriteOfVertices(unsigned vertexCount)
    {
        // The quad is set up first because OverrideGeometry checks its vertices against the
        // sprite's rect. Every vertex is the pixel (5, 5), inside that 10 x 10 rect, so the
        // triangle has no area and only the counts matter. vertexCount must be from 3 to 65535:
        // the triangle uses indices 0 to 2, and larger arrays are refused.
        Sprite& sprite = NewQuadSprite(10, 10);
        const std::vector<Vector2f> vertices(vertexCount, Vector2f(5, 5));
        const uint16_t triangle[3] = {0, 1, 2};
        EXPECT_TRUE(sprite.OverrideGeometry(vertices.data(), vertexCount, triangle, 3));
        return sprite;
    }
    SpriteRenderer& NewRenderer(Sprite* sprite)
    {
        SpriteRenderer* renderer = static_cast<SpriteRenderer*>(Object::Produce(SpriteRenderer::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        // A null sprite is allowed and gives a renderer that draws nothing. Several renderers may
        // share one sprite, as the sprite is destroyed through m_Sprites and not through them.
        renderer->SetSprite(sprite);
        m_Renderers.push_back(renderer);
        return *renderer;
    }
    static SpriteBatchInstance At(SpriteRenderer& renderer, float x, float y)
    {
        SpriteBatchInstance instance;
        // The matrix is a pure translation, so a batched vertex is expected at its local position
        // plus (x, y). The instance keeps only a pointer, so the renderer must outlive it.
        instance.worldMatrix.SetTranslate(Vector3f(x, y, 0));
        instance.renderer = &renderer;
        return instance;
    }
    ColorRGBA32 DrawnColor(const StorageGfxDevice::Draw& draw, int vertex)
    {
        ColorRGBA32 color(0, 0, 0, 0);
        // The vertex counts from the draw's first one, and 12 skips the position: vertex 2 with a
        // base vertex of 0 has its colour at bytes 60 to 63. An offset past the recorded bytes
        // returns (0, 0, 0, 0), which makes a comparison fail instead of reading out of range.
        const size_t at = (draw.ranges[0].baseVertex + size_t(vertex)) * 24 + 12;
        if (at + 4 <= draw.vertexBytes.size())
            std::memcpy(&color, draw.vertexBytes.data() + at, 4);
        return color;
    }
    int DrawnVertexCount(const StorageGfxDevice::Draw& draw) { return int(draw.ranges[0].vertexCount); }

    std::vector<Sprite*> m_Sprites;
    std::vector<SpriteRenderer*> m_Renderers;
};

// Flipping negates the local x or y of each vertex, so vertex 0 moves from (-1, 0.5) to (1, 0.5)
// under flipX while the index order stays the same. Vertex 3 is the opposite corner and therefore
// has the negated x in each case.
TEST_F(SpriteRendererTest, ASingleDrawIsTintedAndMirroredAroundThePivot)
{
    Sprite& sprite = NewQuadSprite(20, 10);   // corners at (+-1, +-0.5)
    const struct
    {
        bool flipX, flipY;
        float x0, y0;       // vertex 0, the top-left corner unflipped
    } cases[] = {{false, false, -1, 0.5f}, {true, false, 1, 0.5f}, {false, true, -1, -0.5f}, {true, true, 1, -0.5f}};
    for (const auto& c : cases)
    {
        // The device gathers draws until it is cleared, and each case expects exactly one.
        m_Device.draws.clear();
        SpriteRenderer& renderer = NewRenderer(&sprite);
        renderer.SetColor(ColorRGBAf(1, 0.5f, 0, 0.25f));
        renderer.SetFlipX(c.flipX);
        renderer.SetFlipY(c.flipY);
        renderer.Render(0, m_Channels);
        ASSERT_EQ(1u, m_Device.draws.size());
        const StorageGfxDevice::Draw& draw = m_Device.draws[0];
        EXPECT_EQ(24u, draw.streams[0].stride);
        EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 1, 3}), DrawnIndices(draw));
        EXPECT_EQ(c.x0, DrawnFloat(draw, 0, 0)) << c.flipX << c.flipY;
        EXPECT_EQ(c.y0, DrawnFloat(draw, 0, 4)) << c.flipX << c.flipY;
        EXPECT_EQ(-c.x0, DrawnFloat(draw, 3, 0));
        const ColorRGBA32 color = DrawnColor(draw, 2);
        EXPECT_EQ(255, color.r);
        // Channels are scaled by 255 and rounded: 0.5 gives 127.5 and becomes 128, and 0.25 gives
        // 63.75 and becomes 64.
        EXPECT_EQ(128, color.g);
        EXPECT_EQ(0, color.b);
        EXPECT_EQ(64, color.a);
        // the bounds are not mirrored
        EXPECT_EQ(Vector3f(0, 0, 0), renderer.GetLocalAABB().GetCenter());
        EXPECT_EQ(Vector3f(1, 0.5f, 0.1f), renderer.GetLocalAABB().GetExtent());
    }
}

// A sprite renderer draws one sub-set, so index 1 stands for a surplus material slot. The message
// is compared whole, including its leading space; this renderer was made without a game object.
TEST_F(SpriteRendererTest, ASecondSubsetWarnsAndDrawsNothing)
{
    SpriteRenderer& renderer = NewRenderer(&NewQuadSprite(10, 10));
    renderer.Render(1, m_Channels);
    EXPECT_TRUE(m_Device.draws.empty());
    ASSERT_EQ(1u, s_Callbacks.size());
    EXPECT_EQ(LogType_Warning, s_Callbacks[0].type);
    EXPECT_EQ(" has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the SpriteRenderer's material list.",
              std::string(s_Callbacks[0].message.c_str()));
    SpriteRenderer& empty = NewRenderer(nullptr);
    empty.Render(0, m_Channels);
    EXPECT_TRUE(m_Device.draws.empty()) << "no sprite, no draw";
}

// The instance without a sprite sits between the two others to show that it adds no vertices and
// leaves no gap: the mirrored sprite's indices start at 4, right after the plain one's four
// vertices.
TEST_F(SpriteRendererTest, ABatchIsWrittenInWorldSpaceAndDrawnOnce)
{
    Sprite& sprite = NewQuadSprite(20, 10);
    SpriteRenderer& plain = NewRenderer(&sprite);
    SpriteRenderer& mirrored = NewRenderer(&sprite);
    mirrored.SetFlipX(true);
    mirrored.SetColor(ColorRGBAf(0, 0, 1, 1));
    SpriteRenderer& missing = NewRenderer(nullptr);
    const SpriteBatchInstance batch[] = {At(plain, 10, 0), At(missing, 0, 0), At(mirrored, 20, 5)};
    SpriteRenderer::RenderMultiple(batch, 3, m_Channels);

    ASSERT_EQ(1u, m_Device.draws.size());
    const StorageGfxDevice::Draw& draw = m_Device.draws[0];
    EXPECT_EQ(8, DrawnVertexCount(draw));
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}), DrawnIndices(draw));
    // Vertex 0 of the plain sprite is its local x of -1 moved by 10. For the mirrored one, -1 is
    // first negated to 1 and then moved by 20, giving 21; flipping after the move would give -19.
    EXPECT_EQ(9.0f, DrawnFloat(draw, 0, 0));
    EXPECT_EQ(0.5f, DrawnFloat(draw, 0, 4));
    EXPECT_EQ(21.0f, DrawnFloat(draw, 4, 0)) << "mirrored around its own pivot, then placed";
    EXPECT_EQ(5.5f, DrawnFloat(draw, 4, 4));
    // Vertex 3 is the last one of the plain sprite, whose colour was left at white, and vertex 5
    // belongs to the blue one. Colour is thus written per vertex, which lets differently tinted
    // sprites share a draw.
    EXPECT_EQ(255, DrawnColor(draw, 3).r);
    EXPECT_EQ(0, DrawnColor(draw, 5).r);
    EXPECT_EQ(255, DrawnColor(draw, 5).b);
    // The remaining reference is the sprite's own. A job that kept one would leave the count above
    // 1 and force the next write to the mesh to copy it.
    EXPECT_EQ(1, sprite.GetRenderData().GetMeshData().GetRefCount()) << "the jobs dropped their references";
}

// A batch closes before the sprite that would take it past 32767 vertices: 20000 + 20000 is too
// many, so three such sprites need three draws, while 4 + 20000 + 4 + 4 fits in one of 20012. A
// sprite of 40000 fits no batch and closes the one before it. Draws keep the order of the
// instances, so the small sprites on both sides of the big one are not merged.
TEST_F(SpriteRendererTest, BatchesCloseAtTheVertexLimitAndAnOversizedSpriteIsDrawnAlone)
{
    Sprite& medium = NewSpriteOfVertices(20000);
    Sprite& huge = NewSpriteOfVertices(40000);
    Sprite& small = NewQuadSprite(10, 10);
    SpriteRenderer& a = NewRenderer(&medium);
    SpriteRenderer& big = NewRenderer(&huge);
    SpriteRenderer& tiny = NewRenderer(&small);
    const struct
    {
        std::vector<SpriteRenderer*> run;
        std::vector<int> drawnVertices;
    } cases[] = {
        {{&a, &a, &a}, {20000, 20000, 20000}},
        {{&tiny, &big, &tiny}, {4, 40000, 4}},
        {{&big, &tiny, &tiny}, {40000, 8}},
        {{&big, &big}, {40000, 40000}},
        {{&tiny, &a, &tiny, &tiny}, {20012}},
    };
    for (const auto& c : cases)
    {
        m_Device.draws.clear();
        std::vector<SpriteBatchInstance> batch;
        for (SpriteRenderer* renderer : c.run)
            batch.push_back(At(*renderer, 0, 0));
        SpriteRenderer::RenderMultiple(batch.data(), int(batch.size()), m_Channels);
        std::vector<int> drawn;
        for (const StorageGfxDevice::Draw& draw : m_Device.draws)
            drawn.push_back(DrawnVertexCount(draw));
        EXPECT_EQ(c.drawnVertices, drawn) << c.run.size();
    }
}

// Indices have to be relative to the whole batch and not to the job that writes them: sprite 64 is
// the first of the second job, yet its first index is 4 * 64 = 256. The 130 quads give 130 * 4 =
// 520 vertices and 130 * 6 = 780 indices.
TEST_F(SpriteRendererTest, ManySpritesSpreadOverJobsIntoOneChunk)
{
    Sprite& sprite = NewQuadSprite(10, 10);
    SpriteRenderer& renderer = NewRenderer(&sprite);
    std::vector<SpriteBatchInstance> batch;
    for (int i = 0; i < 130; ++i)     // three jobs: 64, 64 and 2 sprites
        batch.push_back(At(renderer, float(i), 0));
    SpriteRenderer::RenderMultiple(batch.data(), int(batch.size()), m_Channels);
    ASSERT_EQ(1u, m_Device.draws.size());
    const StorageGfxDevice::Draw& draw = m_Device.draws[0];
    EXPECT_EQ(520, DrawnVertexCount(draw));
    const std::vector<uint16_t> indices = DrawnIndices(draw);
    ASSERT_EQ(780u, indices.size());
    // These sprites lie at the job borders: 0 and 63 end the first job's range, 64 starts the
    // second, and 128 and 129 are the whole third job. A wrong start offset would show there
    // first.
    for (int i : {0, 63, 64, 128, 129})
    {
        EXPECT_EQ(4 * i, indices[size_t(6 * i)]) << i;
        EXPECT_EQ(4 * i + 3, indices[size_t(6 * i + 5)]) << i;
        EXPECT_EQ(float(i) - 0.5f, DrawnFloat(draw, 4 * i, 0)) << i;
    }
}

// Sprites of three vertices are needed to reach the job limit first: 128 * 64 = 8192 of them hold
// 24576 vertices, below 32767. Quads would hold 32768, one too many, and the vertex limit would
// close the batch instead. The one sprite left over gets a draw of its own.
TEST_F(SpriteRendererTest, MoreThan128JobsStartAnotherBatch)
{
    Sprite& triangle = NewSpriteOfVertices(3);
    SpriteRenderer& renderer = NewRenderer(&triangle);
    std::vector<SpriteBatchInstance> batch(128 * 64 + 1, At(renderer, 0, 0));
    SpriteRenderer::RenderMultiple(batch.data(), int(batch.size()), m_Channels);
    ASSERT_EQ(2u, m_Device.draws.size());
    EXPECT_EQ(128 * 64 * 3, DrawnVertexCount(m_Device.draws[0]));
    EXPECT_EQ(3, DrawnVertexCount(m_Device.draws[1]));
}

TEST_F(SpriteRendererTest, RenderNodesOfSpriteRenderersDrawAsABatch)
{
    Sprite& sprite = NewQuadSprite(10, 10);
    SpriteRenderer& first = NewRenderer(&sprite);
    SpriteRenderer& second = NewRenderer(&sprite);
    RenderNodeQueue queue;
    const uint32_t nodes[2] = {first.AddAsRenderNode(queue, -1, -1, 0), second.AddAsRenderNode(queue, -1, -1, 0)};
    const RenderNode& node = queue.GetNode(nodes[0]);
    EXPECT_EQ(kRendererSprite, node.rendererType);
    // This has to stop the test on failure, because the callback is called below.
    ASSERT_NE(nullptr, node.renderMultipleCallback);
    EXPECT_TRUE(node.flags & kRenderNodeAllowsBatching);
    // The callback turns the run of node indices back into sprite instances. The temporary
    // TestNodeRun lives until the end of this statement, so the run it holds outlasts the call.
    node.renderMultipleCallback(queue, TestNodeRun({nodes[0], nodes[1]}).run, m_Channels);
    ASSERT_EQ(1u, m_Device.draws.size());
    EXPECT_EQ(8, DrawnVertexCount(m_Device.draws[0]));
    queue.Cleanup();
}

// The default sprite material holds no texture: each sprite's own reaches its draws through its
// per-renderer properties, and a batch never draws sprites of two textures at once.
TEST_F(SpriteRendererTest, EachDrawCarriesItsSpritesTexture)
{
    Texture2DPtr first = NewTexture2D("First");
    ASSERT_TRUE(first->InitTexture(4, 4, kTexFormatRGBA32, 0));
    Texture2DPtr second = NewTexture2D("Second");
    ASSERT_TRUE(second->InitTexture(4, 4, kTexFormatRGBA32, 0));
    const int32_t a = first->GetTextureID(), b = second->GetTextureID();
    // With equal ids the expected textures below could not tell the two apart.
    ASSERT_NE(a, b);
    // Each renderer gets a sprite of its own, so a1 and a2 can only be batched because their
    // textures match, not because they share a sprite.
    SpriteRenderer& a1 = NewRenderer(&NewQuadSprite(4, 4, first.get()));
    SpriteRenderer& a2 = NewRenderer(&NewQuadSprite(4, 4, first.get()));
    SpriteRenderer& b1 = NewRenderer(&NewQuadSprite(4, 4, second.get()));
    SpriteRenderer& b2 = NewRenderer(&NewQuadSprite(4, 4, second.get()));

    b1.Render(0, m_Channels);
    // The run splits where the texture changes: a1 and a2, then b1 and b2, then a1 again. The last
    // a1 is not moved up to join the first pair, since that would change the drawing order. With
    // the single draw before it, this makes four draws.
    const SpriteBatchInstance batch[] = {At(a1, 0, 0), At(a2, 1, 0), At(b1, 2, 0), At(b2, 3, 0), At(a1, 4, 0)};
    SpriteRenderer::RenderMultiple(batch, 5, m_Channels);

    const std::vector<std::vector<int32_t>> textures = {{b}, {a}, {b}, {a}};
    const std::vector<int> vertices = {4, 8, 8, 4};
    // The sizes must match before the loop indexes the recorded draws.
    ASSERT_EQ(textures.size(), m_Device.draws.size());
    for (size_t i = 0; i < textures.size(); ++i)
    {
        EXPECT_EQ(textures[i], m_Device.draws[i].textures) << "draw " << i;
        EXPECT_EQ(vertices[i], DrawnVertexCount(m_Device.draws[i])) << "draw " << i;
    }
}

// The properties are created when a sprite is set, so a renderer that never had one returns null.
// The texel size holds (1 / width, 1 / height, width, height), here of a 64 x 32 texture.
TEST_F(SpriteRendererTest, TheSpritesTextureReachesThePerRendererProperties)
{
    Texture2DPtr texture = NewTexture2D("Main");
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatRGBA32, 0));
    Texture2DPtr alpha = NewTexture2D("Alpha");
    ASSERT_TRUE(alpha->InitTexture(64, 32, kTexFormatAlpha8, 0));
    Sprite& sprite = NewQuadSprite(64, 32, texture.get());
    SpriteRenderer& renderer = NewRenderer(nullptr);
    EXPECT_EQ(nullptr, renderer.GetCustomProperties());
    renderer.SetSprite(&sprite);
    ASSERT_NE(nullptr, renderer.GetCustomProperties());
    const ShaderPropertySheet& sheet = renderer.GetCustomProperties()->GetSheet();
    Vector4f texel;
    ASSERT_TRUE(sheet.GetVector(GetFastPropertyNameID("_MainTex_TexelSize"), texel));
    EXPECT_EQ(Vector4f(1.0f / 64, 1.0f / 32, 64, 32), texel);
    // Starting from -1 shows that GetFloat really wrote the 0 expected here.
    float split = -1;
    ASSERT_TRUE(sheet.GetFloat(GetFastPropertyNameID("_AlphaSplitEnabled"), split));
    EXPECT_EQ(0.0f, split);
    EXPECT_TRUE(sheet.HasProperty(GetFastPropertyNameID("_MainTex")));
    EXPECT_NE(0u, renderer.GetCustomPropertiesHash());

    Sprite& split2 = NewQuadSprite(64, 32, texture.get());
    // The alpha texture has to be in place before SetSprite, which is when the properties are
    // filled. A second sprite is used because setting the one already held changes nothing.
    split2.GetRenderData().alphaTexture = alpha.get();
    renderer.SetSprite(&split2);
    const ShaderPropertySheet& again = renderer.GetCustomProperties()->GetSheet();
    ASSERT_TRUE(again.GetFloat(GetFastPropertyNameID("_AlphaSplitEnabled"), split));
    EXPECT_EQ(1.0f, split);
    EXPECT_TRUE(again.HasProperty(GetFastPropertyNameID("_AlphaTex")));
}

TEST_F(SpriteRendererTest, ANewSpriteChangesTheBoundsAndTheSameOneChangesNothing)
{
    Sprite& wide = NewQuadSprite(40, 10);
    Sprite& tall = NewQuadSprite(10, 40);
    SpriteRenderer& renderer = NewRenderer(&wide);
    // Reading the bounds also brings them up to date, so they are clean before the same sprite is
    // set again. A different sprite marks them dirty, and the next read recomputes them.
    EXPECT_EQ(Vector3f(2, 0.5f, 0.1f), renderer.GetLocalAABB().GetExtent());
    renderer.SetSprite(&wide);
    EXPECT_FALSE(renderer.IsBoundsDirty());
    renderer.SetSprite(&tall);
    EXPECT_TRUE(renderer.IsBoundsDirty());
    EXPECT_EQ(Vector3f(0.5f, 2, 0.1f), renderer.GetLocalAABB().GetExtent());
    EXPECT_EQ(kNonUniformScaleTransform, renderer.GetTransformInfo().transformType) << "always treated as non-uniformly scaled";
    renderer.SetSprite(nullptr);
    // Without a sprite the box is empty on z too, where a sprite's box has an extent of 0.1.
    EXPECT_EQ(Vector3f(0, 0, 0), renderer.GetLocalAABB().GetExtent());
}

TEST_F(SpriteRendererTest, ResetLeavesOneSlotAndNoShadowsOrProbes)
{
    SpriteRenderer& renderer = NewRenderer(nullptr);
    // Three slots make sure that the reset has some to remove.
    renderer.SetMaterialCount(3);
    renderer.SmartReset();
    EXPECT_EQ(1, renderer.GetMaterialCount());
    // Comparing references also works when no default material is loaded, as both sides are then
    // empty.
    EXPECT_EQ(PPtr<Tolva::Material>(SpriteRenderer::GetDefaultSpriteMaterial()), renderer.GetMaterial(0));
    EXPECT_EQ(kShadowCastingOff, renderer.GetShadowCastingMode());
    EXPECT_FALSE(renderer.GetReceiveShadows());
    EXPECT_EQ(0, renderer.GetReflectionProbeUsage());
    EXPECT_EQ(0, renderer.GetLightProbeMode());
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), renderer.GetColor());
}

TEST_F(SpriteRendererTest, ARectTransformResetFitsTheSpriteOfItsSpriteRenderer)
{
    // 40 x 20 pixels at 10 per unit with the pivot a quarter in: 4 x 2 units, origin at (0.25, 0.5).
    Sprite* sprite = static_cast<Sprite*>(Object::Produce(Sprite::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // Registered before Setup is checked, so that TearDown destroys the sprite even if the check
    // ends the test.
    m_Sprites.push_back(sprite);
    ASSERT_TRUE(sprite->Setup(nullptr, Rectf(0, 0, 40, 20), Vector2f(0.25f, 0.5f), 10, 0, 0, Vector4f(0, 0, 0, 0), false));
    // The null pointer ends the list of component names. The game object owns this renderer, so it
    // is not added to m_Renderers.
    Tolva::GameObject& fitted = CreateGameObject("Fitted", "RectTransform", "SpriteRenderer", static_cast<const char*>(nullptr));
    RectTransform* rect = static_cast<RectTransform*>(fitted.QueryComponentExactTypeImplementation(RectTransform::GetClassIDStatic()));
    SpriteRenderer* renderer = static_cast<SpriteRenderer*>(fitted.QueryComponentExactTypeImplementation(SpriteRenderer::GetClassIDStatic()));
    ASSERT_NE(nullptr, rect);
    ASSERT_NE(nullptr, renderer);
    rect->SmartReset();
    EXPECT_EQ(Vector2f(1, 1), rect->GetSizeDelta()) << "no sprite yet";
    renderer->SetSprite(sprite);
    rect->SmartReset();
    // The size is the sprite's rect in units, 40 / 10 by 20 / 10, and the pivot is copied in its
    // normalized form.
    EXPECT_EQ(Vector2f(4, 2), rect->GetSizeDelta());
    EXPECT_EQ(Vector2f(0.25f, 0.5f), rect->GetPivot());

    Tolva::GameObject& plain = CreateGameObject("Plain", "RectTransform", static_cast<const char*>(nullptr));
    RectTransform* plainRect = static_cast<RectTransform*>(plain.QueryComponentExactTypeImplementation(RectTransform::GetClassIDStatic()));
    ASSERT_NE(nullptr, plainRect);
    const Vector2f size = plainRect->GetSizeDelta();
    plainRect->SmartReset();
    EXPECT_EQ(size, plainRect->GetSizeDelta()) << "without a sprite renderer nothing changes";
    // The hierarchy goes before TearDown destroys the sprite its renderer still points at.
    DestroyGameObjectHierarchy(fitted);
    DestroyGameObjectHierarchy(plain);
}

// Values outside 0 to 1 are clamped before scaling, so 2 gives 255 and -1 gives 0. Swizzling
// exchanges red and blue and leaves green and alpha in place.
TEST(SpriteVertexColor, ConvertsToBytesInTheColourSpaceAndOrderAsked)
{
    const struct
    {
        ColorRGBAf color;
        bool linear, swizzled;
        ColorRGBA32 expected;
    } cases[] = {
        {ColorRGBAf(1, 0.5f, 0, 1), false, false, ColorRGBA32(255, 128, 0, 255)},
        {ColorRGBAf(1, 0.5f, 0, 1), false, true, ColorRGBA32(0, 128, 255, 255)},
        {ColorRGBAf(2, -1, 0.25f, 0.5f), false, false, ColorRGBA32(255, 0, 64, 128)},
        // 0.5 in gamma space is 0.214 linear: 55; alpha is not converted
        {ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), true, false, ColorRGBA32(55, 55, 55, 128)},
    };
    for (const auto& c : cases)
    {
        const ColorRGBA32 got = SpriteVertexColor(c.color, c.linear, c.swizzled);
        EXPECT_EQ(c.expected.r, got.r);
        EXPECT_EQ(c.expected.g, got.g);
        EXPECT_EQ(c.expected.b, got.b);
        EXPECT_EQ(c.expected.a, got.a);
    }
}

// The mask 0x0D selects position, colour and UV 0: 12 + 4 + 8 = 24 bytes. With normal and tangent
// it is 12 + 12 + 4 + 8 + 16 = 52, placing the normal at 12, the colour at 24, the UV at 28 and
// the tangent at 36.
TEST(SpriteGeometry, TheMaskDecidesTheLayoutAndTheConstantNormalAndTangent)
{
    const SpriteVertex vertex = {Vector3f(1, 2, 0), Vector2f(0.25f, 0.75f)};
    const uint16_t index = 0;
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(10, 0, 0));
    const uint32_t all = 0x01 | 0x02 | 0x04 | 0x08 | 0x80;   // position, normal, colour, UV 0, tangent
    EXPECT_EQ(24u, GetSpriteVertexStride(0x0D));
    ASSERT_EQ(52u, GetSpriteVertexStride(all));
    uint8_t bytes[52];
    uint16_t written = 0;
    // The last argument is the sprite's first vertex in the batch and is added to each index, so
    // index 0 is written as 7.
    AppendTransformedSpriteGeometry(bytes, &written, all, matrix, &vertex, 1, &index, 1, ColorRGBA32(1, 2, 3, 4), 7);
    float f[13];
    std::memcpy(f, bytes, 24);               // position, normal
    // The 4 colour bytes at 24 are skipped, as they are not a float. f[6] is left unset and must
    // not be read; the UV starts at f[7] and the tangent at f[9].
    std::memcpy(f + 7, bytes + 28, 24);      // UV, tangent
    EXPECT_EQ(11.0f, f[0]);
    EXPECT_EQ(2.0f, f[1]);
    EXPECT_EQ(-1.0f, f[5]) << "normal (0, 0, -1)";
    EXPECT_EQ(3, bytes[26]);
    EXPECT_EQ(0.25f, f[7]);
    EXPECT_EQ(1.0f, f[9]);
    EXPECT_EQ(-1.0f, f[12]) << "tangent (1, 0, 0, -1)";
    EXPECT_EQ(7, written);
}
}
