/*
 * Checks the TextMesh component from its setters to the finished mesh: placement and scale in
 * local space, rebuilding only on real changes, attachment to a MeshRenderer, and recovery after a
 * font texture reset. MakeText creates the objects and records them for TearDown. Two cases
 * overwrite the mesh with a marker position of 9, so that a later read shows whether a rebuild
 * took place.
 */
#include "Runtime/TextRendering/TextMesh.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/TestFixtures/BitmapTestFont.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

#include <vector>

namespace
{
// The bitmap test font at its pixel scale of 0.1: "ab" is 13 × 12 pixels, 1.3 × 1.2 units.
class TextMeshTest : public FontTest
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
        // The text objects go first, then the shared cache, and the base fixture last.
        for (Tolva::GameObject* gameObject : m_GameObjects)
            DestroyObjectHighLevel(gameObject);
        TextMeshGenerator::DestroyAllGenerators();
        FontTest::TearDown();
    }

    TextMesh& MakeText(const char* text)
    {
        Tolva::GameObject& gameObject = CreateGameObject("Text", "Transform", "TextMesh", nullptr);
        m_GameObjects.push_back(&gameObject);
        TextMesh& mesh = *gameObject.QueryComponent<TextMesh>();
        mesh.SetFont(PPtr<Font>(m_Font.get()));
        mesh.SetText(text);
        return mesh;
    }

    static std::vector<Vector3f> Positions(Mesh& mesh)
    {
        // The vector is sized beforehand because ExtractVertexArray writes into the buffer it is
        // given.
        std::vector<Vector3f> positions(mesh.GetVertexCount());
        mesh.ExtractVertexArray(positions.data());
        return positions;
    }

    FontPtr m_Font;
    std::vector<Tolva::GameObject*> m_GameObjects;
};

TEST_F(TextMeshTest, PixelScaleAndAnchorPlaceTheGlyphsInLocalSpace)
{
    // Worked in pixels, then times 0.1 with y flipped. For anchor 4 the origin lies at (6.5, 6) in
    // the block, so a's left edge is -6.5 and its top 6; b's right edge is 12 - 6.5 = 5.5 and its
    // bottom 6 - 8 = -2. Anchor 8 measures from (13, 12) instead.
    const struct
    {
        int anchor;
        float aLeft, aTop, bRight, bBottom;     // a's vertex 0 and b's vertex 2
    } cases[] = {
        {0, 0.0f, 0.0f, 1.2f, -0.8f},           // hangs below the origin, y flipped
        {4, -0.65f, 0.6f, 0.55f, -0.2f},        // the 13 × 12 block centred on the origin
        {8, -1.3f, 1.2f, -0.1f, 0.4f},
    };
    for (const auto& c : cases)
    {
        TextMesh& text = MakeText("ab");
        text.SetAnchor(c.anchor);
        const std::vector<Vector3f> positions = Positions(*text.GetMesh());
        // Two characters and the layout's extra quad make 12 vertices; b's quad starts at vertex
        // 4, so its opposite corner is vertex 6.
        ASSERT_EQ(positions.size(), 12u);
        EXPECT_NEAR(positions[0].x, c.aLeft, 1e-5f) << c.anchor;
        EXPECT_NEAR(positions[0].y, c.aTop, 1e-5f) << c.anchor;
        EXPECT_NEAR(positions[6].x, c.bRight, 1e-5f) << c.anchor;
        EXPECT_NEAR(positions[6].y, c.bBottom, 1e-5f) << c.anchor;
    }
}

TEST_F(TextMeshTest, CharacterSizeAndOffsetScaleAndMoveTheText)
{
    TextMesh& text = MakeText("a");
    text.SetCharacterSize(2.0f);
    text.SetOffsetZ(3.0f);
    const std::vector<Vector3f> positions = Positions(*text.GetMesh());
    EXPECT_NEAR(positions[2].x, 1.0f, 1e-5f);      // 5 pixels × 0.1 × 2
    // 8 pixels × 0.1 × 2, negative because y is flipped. The z offset below is not scaled by the
    // character size.
    EXPECT_NEAR(positions[2].y, -1.6f, 1e-5f);
    EXPECT_NEAR(positions[2].z, 3.0f, 1e-5f);
    const AABB& bounds = text.GetMesh()->GetLocalAABB();
    // 12 pixels × 0.2 is 2.4 units, and the centre lies half of that below the origin.
    EXPECT_NEAR(bounds.m_Center.y, -1.2f, 1e-5f);  // the text rectangle: 12 pixels high
}

TEST_F(TextMeshTest, OnlyChangedValuesRebuild)
{
    TextMesh& text = MakeText("a");
    text.SetColor(ColorRGBA32(1, 2, 3, 255));
    Mesh& mesh = *text.GetMesh();
    // Marker positions that no layout of "a" produces. They survive setters given the value
    // already held, and vanish once one blue step triggers a rebuild.
    const std::vector<Vector3f> moved(mesh.GetVertexCount(), Vector3f(9, 9, 9));
    mesh.SetVertices(moved.data(), moved.size());
    text.SetColor(ColorRGBA32(1, 2, 3, 255));
    text.SetText("a");
    EXPECT_FLOAT_EQ(Positions(mesh)[0].x, 9.0f);
    text.SetColor(ColorRGBA32(1, 2, 4, 255));
    // Read through the reference taken earlier, so the rebuild has to refill the same Mesh and not
    // replace it.
    EXPECT_FLOAT_EQ(Positions(mesh)[0].x, 0.0f);
    std::vector<ColorRGBA32> colors(mesh.GetVertexCount());
    mesh.ExtractColorArray(colors.data());
    EXPECT_EQ(colors[0].GetPacked(), ColorRGBA32(1, 2, 4, 255).GetPacked());
}

TEST_F(TextMeshTest, RendererGetsTheMeshAndTheFontMaterialInAnEmptyFirstSlot)
{
    Tolva::Material* fontMaterial = static_cast<Tolva::Material*>(Object::Produce(Tolva::Material::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    Tolva::Material* own = static_cast<Tolva::Material*>(Object::Produce(Tolva::Material::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    m_Font->SetMaterial(fontMaterial);

    // The single slot starts out empty. In the first round attaching fills it with the font's
    // material; in the second it already holds own, which must not be replaced.
    for (bool keepOwn : {false, true})
    {
        Tolva::GameObject& gameObject = CreateGameObject("Text", "Transform", "TextMesh", nullptr);
        m_GameObjects.push_back(&gameObject);
        TextMesh& text = *gameObject.QueryComponent<TextMesh>();
        text.SetFont(PPtr<Font>(m_Font.get()));
        // A TextMesh brings its MeshRenderer.
        MeshRenderer* renderer = gameObject.QueryComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        renderer->SetMaterialCount(1);
        if (keepOwn)
            renderer->SetMaterial(PPtr<Tolva::Material>(own), 0);
        text.AttachToMeshRenderer();
        EXPECT_EQ(renderer->GetSharedMesh(), PPtr<Mesh>(text.GetMesh()));
        EXPECT_EQ(renderer->GetMaterial(0), PPtr<Tolva::Material>(keepOwn ? own : fontMaterial));
    }
    DestroySingleObject(own);
    DestroySingleObject(fontMaterial);
}

TEST_F(TextMeshTest, ResetFontTexturesRebuildsEveryTextMesh)
{
    TextMesh& text = MakeText("ab");
    Mesh& mesh = *text.GetMesh();
    const std::vector<Vector3f> moved(mesh.GetVertexCount(), Vector3f(9, 9, 9));
    mesh.SetVertices(moved.data(), moved.size());
    // A second mesh for the same text, owned by the shared cache. The reset must destroy this one,
    // checked by ID since it is gone by then, while the component's own mesh is refilled in place
    // and b's right edge returns to 1.2.
    const int cached = TextMeshGenerator::FindOrCreate(UTF16String("ab"), m_Font.get(), TextMeshSettings())->GetMesh()->GetInstanceID();
    ResetAllDynamicFontTextures();
    EXPECT_EQ(Object::IDToPointer(cached), nullptr);
    EXPECT_FLOAT_EQ(Positions(mesh)[6].x, 1.2f);
}
}
