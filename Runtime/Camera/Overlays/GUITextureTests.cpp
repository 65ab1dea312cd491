/*
 * Checks the GUI texture builders against values worked out by hand, then runs elements, their
 * registry and a camera's GUI layer on real objects. The geometry tests call the builders
 * directly; the others share a fixture whose MakeElement activates a game object and so queues its
 * element. ApplyPendingChanges has to run on the shared registry before a layer can hit that
 * element. The registry outlives a single test, so the fixture applies the queue again during
 * cleanup.
 */
#include "Runtime/Camera/Overlays/GUITexture.h"

#include "Runtime/Camera/Overlays/GUIElementRegistry.h"
#include "Runtime/Camera/Overlays/GUILayer.h"
#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

namespace
{
// Nine-slice rows and columns as the drawing rules give them, worked out by hand.
struct NineSliceCase
{
    const char* name;
    bool yDown;
    float ys[4];
};

const NineSliceCase kNineSliceCases[] = {
    // rectangle (10.4, 20.6, 100, 50): rows from floor(21.1) = 21 up to floor(71.1) = 71, bottom
    // border 2, top border 8
    {"upwards", false, {21, 23, 63, 71}},
    // the immediate form runs from the top down: 71, 71 - 2, 21 + 8, 21
    {"downwards", true, {71, 69, 29, 21}},
};

// Edges round with floor(v + 0.5), then the borders go inwards in whole pixels: left 10 and 10 + 4
// = 14, right floor(110.9) = 110 and 110 - 6 = 104. The middle takes up all the stretching.
TEST(GUITextureGeometry, NineSliceKeepsTheBordersInPixelsAndInTexels)
{
    const Rectf screen(10.4f, 20.6f, 100.0f, 50.0f);
    const GUIBorders borders{4, 6, 8, 2};
    const float xs[4] = {10, 14, 104, 110};
    const float us[4] = {0.0f, 4.0f / 32.0f, 1.0f - 6.0f / 32.0f, 1.0f};
    // v ascends in both cases, so yDown reverses the rows on screen and leaves the texture
    // coordinates alone.
    const float vs[4] = {0.0f, 2.0f / 16.0f, 1.0f - 8.0f / 16.0f, 1.0f};
    for (const NineSliceCase& c : kNineSliceCases)
    {
        GUIVertex vertices[kGUINineSliceVertexCount];
        uint16_t indices[kGUINineSliceIndexCount];
        BuildGUINineSlice(screen, Rectf(0, 0, 1, 1), Vector2f(32, 16), borders, c.yDown, ColorRGBA32(1, 2, 3, 4), vertices, indices);
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
            {
                const GUIVertex& v = vertices[4 * row + column];
                EXPECT_EQ(Vector3f(xs[column], c.ys[row], 0.0f), v.position) << c.name << " row " << row << " column " << column;
                EXPECT_FLOAT_EQ(us[column], v.uv.x) << c.name;
                EXPECT_FLOAT_EQ(vs[row], v.uv.y) << c.name;
                EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), v.color);
            }
        }
        // cell (row 1, column 2) is the sixth: k = 6
        const uint16_t cell[6] = {6, 10, 7, 7, 10, 11};
        // Cells go row by row with six indices each, so row 1, column 2 has index 1 * 3 + 2 = 5
        // and starts at 5 * 6 = 30. Its triangles are k, k + 4, k + 1 and k + 1, k + 4, k + 5.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(cell[i], indices[30 + i]) << c.name;
        EXPECT_EQ(0, indices[0]);
        EXPECT_EQ(15, indices[kGUINineSliceIndexCount - 1]);
    }
}

// The edges round to x 0 and 10, y floor(1.1) = 1 and floor(6.1) = 6. The first two vertices lie
// at y = 6 with the source's smaller v, 0.5; the other two get 0.5 + 0.25 = 0.75.
TEST(GUITextureGeometry, TheSingleQuadSpansTheRoundedRectangleTopDown)
{
    GUIVertex vertices[kGUIQuadVertexCount];
    uint16_t indices[kGUIQuadIndexCount];
    BuildGUIQuad(Rectf(0.4f, 0.6f, 10.0f, 5.0f), Rectf(0.25f, 0.5f, 0.5f, 0.25f), ColorRGBA32(9, 9, 9, 9), vertices, indices);
    const Vector3f positions[4] = {Vector3f(0, 6, 0), Vector3f(10, 6, 0), Vector3f(0, 1, 0), Vector3f(10, 1, 0)};
    const Vector2f uvs[4] = {Vector2f(0.25f, 0.5f), Vector2f(0.75f, 0.5f), Vector2f(0.25f, 0.75f), Vector2f(0.75f, 0.75f)};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(positions[i], vertices[i].position) << i;
        EXPECT_EQ(uvs[i], vertices[i].uv) << i;
    }
    const uint16_t expected[6] = {0, 2, 1, 1, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], indices[i]);
}

// -0.5 and 1.5 are clamped before scaling, so they cannot wrap in a byte. 0.5 * 255 = 127.5 rounds
// up to 128, and 0.25 * 255 = 63.75 to 64.
TEST(GUITextureGeometry, ColoursBecomeClampedRoundedBytes)
{
    EXPECT_EQ(ColorRGBA32(0, 128, 255, 64), GUIColorToBytes(ColorRGBAf(-0.5f, 0.5f, 1.5f, 0.25f)));
}

// Cleans up in two steps: loose objects in TearDown, then game objects with their components in
// the destructor, which the test framework runs afterwards.
class GUIElementTest : public CameraTest
{
protected:
    static void SetUpTestSuite()
    {
        // This function hides the base one, so the base set-up must be called by name. The classes
        // are registered before InitializeAllClasses so that it covers them too.
        CameraTest::SetUpTestSuite();
        GUITexture::RegisterClassA();
        GUILayer::RegisterClassA();
        Texture2D::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        GetGUIElementRegistry().ApplyPendingChanges();
        CameraTest::TearDown();
    }
    // A GUI texture on its own active game object at the position and scale on the layer,
    // enabled (so queued in the registry).
    GUITexture& MakeElement(const Vector3f& position, const Vector3f& scale, const Rectf& inset, int layer = 0)
    {
        Tolva::GameObject* go = Produce<Tolva::GameObject>();
        go->Reset();
        go->SetLayer(layer);
        Transform* transform = Produce<Transform>();
        transform->Reset();
        transform->SetLocalTRS(position, Quaternionf::identity(), scale);
        Tolva::GameObject::AddComponentInternal(*go, *transform);
        GUITexture* element = Produce<GUITexture>();
        element->Reset();
        element->SetPixelInset(inset);
        Tolva::GameObject::AddComponentInternal(*go, *element);
        // Activation comes last, so the element already has its transform and inset when it is
        // enabled.
        go->Activate();
        m_Elements.push_back(go);
        return *element;
    }
    GUILayer& AddLayer(Camera& camera)
    {
        GUILayer* layer = Produce<GUILayer>();
        layer->Reset();
        Tolva::GameObject::AddComponentInternal(camera.GetGameObject(), *layer);
        return *layer;
    }
    ~GUIElementTest() override
    {
        for (Tolva::GameObject* go : m_Elements)
        {
            // Components come off from the back, so the GUI texture goes before the transform. A
            // behaviour is deactivated while it is still attached to its game object.
            while (go->GetComponentCount() > 0)
            {
                Tolva::Component* component = go->GetComponentPtrAtIndex(go->GetComponentCount() - 1);
                if (component->IsDerivedFrom(Tolva::Behaviour::GetClassIDStatic()))
                    static_cast<Tolva::Behaviour*>(component)->Deactivate(Tolva::kWillDestroySingleComponentDeactivate);
                Tolva::GameObject::RemoveComponentFromGameObjectInternal(*component);
                DestroySingleObject(component);
            }
            DestroySingleObject(go);
        }
        GetGUIElementRegistry().ApplyPendingChanges();
    }

    std::vector<Object*> m_Objects;
    std::vector<Tolva::GameObject*> m_Elements;
};

// With scale 0 the inset alone gives the size: left 0.5 * 1000 - 32 = 468, bottom 0.5 * 500 - 32 =
// 218, far edges 532 and 282. Since far edges are outside, two touching rectangles do not both
// claim their shared edge.
TEST_F(GUIElementTest, AnInsetAroundTheCentreCoversASquareWhoseFarEdgesAreOutside)
{
    GUITexture& element = MakeElement(Vector3f(0.5f, 0.5f, 0), Vector3f(0, 0, 0), Rectf(-32, -32, 64, 64));
    const Rectf camera(0, 0, 1000, 500);
    EXPECT_EQ(Rectf(468, 218, 64, 64), element.GetScreenRect(camera));
    struct { Vector2f point; bool hit; } const cases[] = {
        {Vector2f(468, 218), true},      // left and bottom edges
        {Vector2f(531.9f, 281.9f), true},
        {Vector2f(532, 250), false},     // right edge
        {Vector2f(500, 282), false},     // top edge
        {Vector2f(467.9f, 250), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hit, element.HitTest(c.point, camera)) << c.point.x << ", " << c.point.y;
}

// The inset's width and height move the far edges and are not the size: right 104 and top 86 give
// 104 - 1 = 103 by 86 - 72 = 14.
TEST_F(GUIElementTest, ScaleAndPositionAreFractionsOfTheCameraRectangle)
{
    GUITexture& element = MakeElement(Vector3f(0.25f, 0.75f, 0), Vector3f(0.5f, 0.1f, 1), Rectf(1, 2, 3, 4));
    // left (0.25 - 0.25) * 200 + 1, right (0.5 * 200) + 1 + 3; bottom (0.75 - 0.05) * 100 + 2, top 80 + 2 + 4
    EXPECT_EQ(Rectf(1, 72, 103, 14), element.GetScreenRect(Rectf(0, 0, 200, 100)));
}

TEST_F(GUIElementTest, RegistryMembershipChangesOnlyWhenApplied)
{
    GUIElementRegistry& registry = GetGUIElementRegistry();
    registry.ApplyPendingChanges();
    const size_t before = registry.GetElements().size();
    GUITexture& element = MakeElement(Vector3f(0.5f, 0.5f, 0), Vector3f(1, 1, 1), Rectf(0, 0, 0, 0));
    EXPECT_EQ(before, registry.GetElements().size()) << "queued, not yet applied";
    registry.ApplyPendingChanges();
    EXPECT_EQ(1u, registry.GetElements().count(element.GetInstanceID()));

    // disabled and enabled again within one frame
    element.SetEnabled(false);
    element.SetEnabled(true);
    // The two changes stay queued as separate entries instead of cancelling out; applied together
    // they leave the element a member.
    EXPECT_EQ(2u, registry.GetPendingCount());
    registry.ApplyPendingChanges();
    EXPECT_EQ(1u, registry.GetElements().count(element.GetInstanceID()));
    element.SetEnabled(false);
    registry.ApplyPendingChanges();
    EXPECT_EQ(0u, registry.GetElements().count(element.GetInstanceID()));
}

TEST_F(GUIElementTest, TheRegistrySetTakesThousandsOfMembers)
{
    // its nodes come from a pool sized for them; a pool of smaller blocks refuses every insert
    GUIElementRegistry registry;
    for (int id = 1; id <= 5000; ++id)
        registry.QueueAdd(id * 2);
    // This removal is queued after the add of the same ID, so 5000 adds leave 4999 members. The
    // set iterates in ascending order.
    registry.QueueRemove(10);
    registry.ApplyPendingChanges();
    ASSERT_EQ(4999u, registry.GetElements().size());
    EXPECT_EQ(2, *registry.GetElements().begin());
    EXPECT_EQ(10000, *registry.GetElements().rbegin());
    EXPECT_EQ(0u, registry.GetElements().count(10));
}

TEST_F(GUIElementTest, TheLayerHitsTheFrontElementAndNeverLayerTwo)
{
    Camera& camera = MakeCamera();
    GUILayer& layer = AddLayer(camera);
    // screen and camera 1000 x 500; all three cover the centre
    GUITexture& back = MakeElement(Vector3f(0.5f, 0.5f, 1), Vector3f(0.5f, 0.5f, 1), Rectf(0, 0, 0, 0));
    // Across the 1000 pixels back covers x from 250 to 750, front 400 to 600 and ignored
    // everything. The larger z is in front, so only its layer keeps ignored, at z 9, from winning.
    GUITexture& front = MakeElement(Vector3f(0.5f, 0.5f, 3), Vector3f(0.2f, 0.2f, 1), Rectf(0, 0, 0, 0));
    GUITexture& ignored = MakeElement(Vector3f(0.5f, 0.5f, 9), Vector3f(1, 1, 1), Rectf(0, 0, 0, 0), 2);
    EXPECT_EQ(nullptr, layer.HitTest(Vector3f(500, 250, 0))) << "pending members are not hit";
    GetGUIElementRegistry().ApplyPendingChanges();
    EXPECT_EQ(&front, layer.HitTest(Vector3f(500, 250, 0)));
    EXPECT_EQ(&back, layer.HitTest(Vector3f(300, 250, 0))) << "outside the front one";
    EXPECT_EQ(nullptr, layer.HitTest(Vector3f(100, 250, 0))) << "only the layer 2 element is there";
    EXPECT_EQ(nullptr, layer.HitTest(Vector3f(1000, 250, 0))) << "outside the viewport";
    EXPECT_EQ(nullptr, layer.HitTest(Vector3f(-1, 250, 0)));
    (void)ignored;
}

TEST_F(GUIElementTest, OfEqualDepthsTheSmallerInstanceIDWins)
{
    Camera& camera = MakeCamera();
    GUILayer& layer = AddLayer(camera);
    GUITexture& first = MakeElement(Vector3f(0.5f, 0.5f, 2), Vector3f(1, 1, 1), Rectf(0, 0, 0, 0));
    GUITexture& second = MakeElement(Vector3f(0.5f, 0.5f, 2), Vector3f(1, 1, 1), Rectf(0, 0, 0, 0));
    GetGUIElementRegistry().ApplyPendingChanges();
    // Creation order need not be ID order, so the expected winner is found by comparing.
    GUITexture& smaller = first.GetInstanceID() < second.GetInstanceID() ? first : second;
    EXPECT_EQ(&smaller, layer.HitTest(Vector3f(500, 250, 0)));
}

TEST_F(GUIElementTest, APaddedNonPowerOfTwoTextureIsSampledOnlyWhereItHasPixels)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const int savedNPOT = caps.npot;
    // With 0 the 100 x 50 texture is padded to 128 x 64 on the device, and 100 / 128 = 50 / 64 =
    // 0.78125 of each axis holds pixels.
    caps.npot = 0;
    Texture2D* texture = Produce<Texture2D>();
    // Listed before the first ASSERT, which leaves the test when it fails, so TearDown still
    // destroys the texture.
    m_Objects.push_back(texture);
    ASSERT_TRUE(texture->InitTexture(100, 50, kTexFormatARGB32, 0));
    ASSERT_EQ(128, texture->GetGLWidth());
    ASSERT_EQ(64, texture->GetGLHeight());
    EXPECT_EQ(Vector2f(0.78125f, 0.78125f), CalculateGUITextureScale(*texture));
    // The same texture now gives (1, 1) without a new InitTexture: the scale follows the
    // capability at call time.
    caps.npot = 2;
    EXPECT_EQ(Vector2f(1, 1), CalculateGUITextureScale(*texture)) << "a texture that may be non-power-of-two";
    caps.npot = savedNPOT;

    // Both sizes are powers of two, so nothing is padded whichever capability was restored above.
    Texture2D* square = Produce<Texture2D>();
    m_Objects.push_back(square);
    ASSERT_TRUE(square->InitTexture(64, 32, kTexFormatARGB32, 0));
    EXPECT_EQ(Vector2f(1, 1), CalculateGUITextureScale(*square));
}
}
