/*
 * Checks the flare code from its pure functions up to the component. Layout cells, visibility
 * steps and element quads are compared with values worked out by hand, without a camera. The
 * manager's visibility rules then run against cameras, with a scripted function in place of the
 * physics ray, and record reuse runs on managers of its own. The last test drives a lens flare
 * component and reads back the record it maintains. The camera tests share the process's manager,
 * so their fixture removes what it added.
 */
#include "Runtime/Camera/Overlays/Flare.h"

#include "Runtime/Camera/Overlays/FlareManager.h"
#include "Runtime/Camera/Overlays/GUITexture.h"
#include "Runtime/Camera/Overlays/LensFlare.h"
#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
struct CellCase
{
    int layout;
    uint32_t index;
    FlareCell cell;                     // with half texel (0.01, 0.02)
};

// The two insets differ, so a cell that mixes up the axes fails the comparison.
const float hx = 0.01f, hy = 0.02f;
// Layout 0 has one large cell and then two columns of quarter-high cells, and layout 1 has three
// larger cells before its small ones. From layout 2 on, the grid is one less than the layout
// number: 3 is 2 x 2 and 4 is 3 x 3.
const CellCase kCellCases[] = {
    {0, 0, {hx, hy, 1 - hx, 0.5f - hy}},                         // the large lower half
    {0, 1, {hx, 0.5f + hy, 0.5f - hx, 0.75f - hy}},              // odd: left column, row 0
    {0, 2, {0.5f + hx, 0.5f + hy, 1 - hx, 0.75f - hy}},          // even: right column
    {0, 4, {0.5f + hx, 0.75f + hy, 1 - hx, 1 - hy}},             // row 1
    {1, 0, {0, 0, 1 - hx, 0.5f - hy}},                           // no inset on the origin side
    {1, 1, {0, 0.5f, 0.5f - hx, 0.75f - hy}},
    {1, 2, {0, 0.75f, 0.5f - hx, 1 - hy}},
    {1, 3, {0.5f + hx, 0.5f + hy, 0.75f - hx, 0.625f - hy}},
    {1, 10, {0.75f + hx, 0.875f + hy, 1 - hx, 1 - hy}},
    {3, 3, {0.5f + hx, 0.5f + hy, 1 - hx, 1 - hy}},              // a 2 x 2 grid
    {4, 5, {1.0f / 3 * 2 + hx, 1.0f / 3 + hy, 1 - hx, 2.0f / 3 - hy}},
};

TEST(FlareLayout, CellsCutTheTextureAsEachLayoutPlacesThem)
{
    for (const CellCase& c : kCellCases)
    {
        // The layout and image are printed on failure because a single loop covers all the cases.
        const FlareCell cell = GetFlareLayoutCell(c.layout, c.index, Vector2f(hx, hy));
        EXPECT_NEAR(c.cell.uA, cell.uA, 1e-6f) << "layout " << c.layout << " image " << c.index;
        EXPECT_NEAR(c.cell.vA, cell.vA, 1e-6f) << "layout " << c.layout << " image " << c.index;
        EXPECT_NEAR(c.cell.uB, cell.uB, 1e-6f) << "layout " << c.layout << " image " << c.index;
        EXPECT_NEAR(c.cell.vB, cell.vB, 1e-6f) << "layout " << c.layout << " image " << c.index;
    }
}

TEST(FlareVisibility, FadesInByTheWholeStepAndOutByHalfOfIt)
{
    // fade speed 3, delta time 0.1
    const float in[] = {0.3f, 0.6f, 0.9f, 1.0f};
    // v carries over from one step to the next, so the fade out below begins at the 1.0 the fade
    // in reached. The fourth step would come to 1.2 and shows the upper clamp.
    float v = 0.0f;
    for (float expected : in)
        EXPECT_FLOAT_EQ(expected, v = StepFlareVisibility(v, 1.0f, 0.3f));
    // Half of 0.3 is taken off each time: 1.0, 0.85, 0.7.
    EXPECT_FLOAT_EQ(0.85f, v = StepFlareVisibility(v, 0.0f, 0.3f));
    EXPECT_FLOAT_EQ(0.7f, v = StepFlareVisibility(v, 0.0f, 0.3f));
    // Half of 3 is far more than the 0.1 left, so this lands on the lower clamp; the next line
    // shows that a value at its target stays put, however large the step.
    EXPECT_FLOAT_EQ(0.0f, StepFlareVisibility(0.1f, 0.0f, 3.0f));
    EXPECT_FLOAT_EQ(0.5f, StepFlareVisibility(0.5f, 0.5f, 3.0f));
}

// An element with image 3 and three different colour channels, so swapped channels would show. It
// leaves out the light colour, which makes the intensity act on the element's own colour.
FlareElement Element(float position, float size, bool rotate, bool zoom)
{
    return FlareElement{3, position, size, ColorRGBAf(1, 0.5f, 0.25f, 1), false, rotate, zoom, true};
}

TEST(FlareGeometry, ElementsLieOnTheLineThroughTheViewCentre)
{
    const Vector3f source(3, 4, -10);
    // Positions 0, 1 and 2 cover the source, the view centre and the mirrored point; the depth
    // must be the source's in all three.
    struct { float position; Vector3f centre; } const cases[] = {
        {0.0f, Vector3f(3, 4, -10)},
        {1.0f, Vector3f(0, 0, -10)},    // the view centre
        {2.0f, Vector3f(-3, -4, -10)},  // mirrored through it
    };
    for (const auto& c : cases)
    {
        GUIVertex quad[4];
        // Neither rotation nor zoom is on, so the corners depend on size and depth alone. The cell
        // and colour arguments don't matter to the positions checked here.
        WriteFlareElementQuad(Element(c.position, 2.0f, false, false), 3, Vector2f(0, 0), source, 1.0f, ColorRGBAf(1, 1, 1, 1), quad);
        // half size 2 * -10 * 0.01 = -0.2 on both axes
        const Vector3f corners[4] = {Vector3f(0.2f, 0.2f, 0), Vector3f(-0.2f, 0.2f, 0), Vector3f(-0.2f, -0.2f, 0), Vector3f(0.2f, -0.2f, 0)};
        for (int i = 0; i < 4; ++i)
        {
            // The negative half size turns the corner signs round, so the first corner is at the
            // upper right and the rest follow anticlockwise.
            const Vector3f expected = c.centre + corners[i];
            EXPECT_NEAR(expected.x, quad[i].position.x, 1e-5f) << c.position << " corner " << i;
            EXPECT_NEAR(expected.y, quad[i].position.y, 1e-5f) << c.position << " corner " << i;
            EXPECT_FLOAT_EQ(expected.z, quad[i].position.z);
        }
    }
}

TEST(FlareGeometry, RotationZoomColourAndTheFlippedCell)
{
    GUIVertex quad[4];
    // direction (0.6, 0.8); half size 1 * -10 * 0.01 * 0.5 (zoomed by the intensity) = -0.05
    WriteFlareElementQuad(Element(0.0f, 1.0f, true, true), 3, Vector2f(0, 0), Vector3f(3, 4, -10), 0.5f, ColorRGBAf(1, 1, 1, 1), quad);
    // These are -0.042 and -0.056, the direction times 1.4 times the half size. The first corner
    // is the centre minus (a1, a2), and the second uses the perpendicular (a2, -a1).
    const float a1 = 0.6f * 1.4f * -0.05f, a2 = 0.8f * 1.4f * -0.05f;
    EXPECT_NEAR(3 - a1, quad[0].position.x, 1e-5f);
    EXPECT_NEAR(4 - a2, quad[0].position.y, 1e-5f);
    EXPECT_NEAR(3 + a2, quad[1].position.x, 1e-5f);
    EXPECT_NEAR(4 - a1, quad[1].position.y, 1e-5f);
    // image 3 of a 2 x 2 grid is (0.5, 0.5) to (1, 1); v flipped: from 0.5 to 0
    EXPECT_EQ(Vector2f(1.0f, 0.5f), quad[0].uv);
    EXPECT_EQ(Vector2f(0.5f, 0.5f), quad[1].uv);
    EXPECT_EQ(Vector2f(0.5f, 0.0f), quad[2].uv);
    EXPECT_EQ(Vector2f(1.0f, 0.0f), quad[3].uv);
    // no light colour: the element's colour times the gamma form of the intensity
    const float g = 1.055f * std::pow(0.5f, 1.0f / 2.4f) - 0.055f;   // the sRGB curve
    // g is about 0.735, so red comes to roughly 187.5, green to 94 and blue to 47. The tolerance
    // of 1 allows for rounding to a byte.
    EXPECT_NEAR(255.0f * g, quad[0].color.r, 1.0f);
    EXPECT_NEAR(127.5f * g, quad[0].color.g, 1.0f);
    EXPECT_NEAR(63.75f * g, quad[0].color.b, 1.0f);
}

// These drive and record ScriptedRaycast, which is a plain function pointer and can't carry state
// of its own. A test has to set gRayHits and clear gRays before it counts.
bool gRayHits = false;
uint32_t gRayMask = 0;
float gRayDistance = 0.0f;
int gRays = 0;

// The mask and the distance are overwritten by each call, so they describe the last ray, while
// gRays counts them all.
bool ScriptedRaycast(const Ray&, float distance, uint32_t mask)
{
    ++gRays;
    gRayMask = mask;
    gRayDistance = distance;
    return gRayHits;
}

// Remembers each source and camera it hands out so that TearDown can take them from the shared
// manager again. Without that, leftover records would cast rays and take up low handles in later
// tests.
class FlareManagerTest : public CameraTest
{
protected:
    void TearDown() override
    {
        // Back to null, the state in which nothing blocks a flare and which the tests without a
        // scripted ray expect.
        SetFlareRaycast(nullptr);
        for (int handle : m_Handles)
            GetFlareManager().DeleteFlare(handle);
        // The manager keys its visibility values by camera address, so the cameras are removed
        // before the base fixture's teardown runs.
        for (Camera* camera : m_Cameras)
            GetFlareManager().RemoveCamera(*camera);
        CameraTest::TearDown();
    }
    int AddSource(const Vector3f& position, bool directional = false)
    {
        const int handle = GetFlareManager().AddFlare();
        // No asset is given, since the visibility update doesn't need one. Fade speed 3 makes a
        // delta of 0.1 a step of 0.3, and the ignore mask 6 covers layers 1 and 2.
        GetFlareManager().UpdateFlare(handle, nullptr, position, directional, 1.0f, ColorRGBAf(1, 1, 1, 1), 3.0f, 1u, 6u);
        m_Handles.push_back(handle);
        return handle;
    }
    Camera& FlareCamera()
    {
        Camera& camera = MakeCamera();
        GetFlareManager().AddCamera(camera);
        m_Cameras.push_back(&camera);
        return camera;
    }
    // The lookup gives null for an unknown camera, so the camera must come from FlareCamera.
    float Visibility(const Camera& camera, int handle) { return (*GetFlareManager().GetVisibility(camera))[handle]; }

    std::vector<int> m_Handles;
    std::vector<Camera*> m_Cameras;
};

TEST_F(FlareManagerTest, SourcesOnScreenFadeInAndThoseOffScreenStayHidden)
{
    Camera& camera = FlareCamera();   // at the origin looking along +z
    const int ahead = AddSource(Vector3f(0, 0, 10));
    const int behind = AddSource(Vector3f(0, 0, -10));
    const int beyond = AddSource(Vector3f(0, 0, 2000));   // past the far plane
    // Four steps of 0.3 are enough to reach 1 from 0: 0.3, 0.6, 0.9, then the clamp.
    for (int frame = 0; frame < 4; ++frame)
        GetFlareManager().UpdateVisibility(camera, 0.1f);
    EXPECT_FLOAT_EQ(1.0f, Visibility(camera, ahead));
    EXPECT_FLOAT_EQ(0.0f, Visibility(camera, behind));
    EXPECT_FLOAT_EQ(0.0f, Visibility(camera, beyond));
}

TEST_F(FlareManagerTest, ASourceOnTheViewportBorderIsOffScreen)
{
    Camera& camera = FlareCamera();
    // orthographic, 5 high each way on a 1000 x 500 screen: x from -10 to 10, y from -5 to 5
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    const int left = AddSource(Vector3f(-10, 0, 10));
    const int top = AddSource(Vector3f(0, 5, 10));
    // This one projects to about (0.005, 0.99), just within the open range from 0 to 1.
    const int inside = AddSource(Vector3f(-9.9f, 4.9f, 10));
    // The border case means something if the projection gives exactly 0, so that is made certain
    // first.
    ASSERT_EQ(0.0f, camera.WorldToViewportPoint(Vector3f(-10, 0, 10)).x);
    GetFlareManager().UpdateVisibility(camera, 0.1f);
    EXPECT_FLOAT_EQ(0.3f, Visibility(camera, inside));
    EXPECT_FLOAT_EQ(0.0f, Visibility(camera, left));
    EXPECT_FLOAT_EQ(0.0f, Visibility(camera, top));
}

TEST_F(FlareManagerTest, ABlockedRayHidesTheSourceAndWithoutPhysicsNothingBlocks)
{
    Camera& camera = FlareCamera();
    const int point = AddSource(Vector3f(0, 0, 10));
    const int sun = AddSource(Vector3f(0, 0, -1), true);   // shining towards the camera from +z
    // No ray function is set at this point, so being on screen is enough, and a step of 3 takes
    // both sources to 1 at once.
    GetFlareManager().UpdateVisibility(camera, 1.0f);
    EXPECT_FLOAT_EQ(1.0f, Visibility(camera, point));
    EXPECT_FLOAT_EQ(1.0f, Visibility(camera, sun));

    SetFlareRaycast(&ScriptedRaycast);
    gRayHits = true;
    gRays = 0;
    GetFlareManager().UpdateVisibility(camera, 0.1f);
    // One ray for each source on screen, which also shows that no other record in the shared
    // manager is casting one.
    EXPECT_EQ(2, gRays);
    EXPECT_EQ(~6u, gRayMask) << "not the ignored layers";
    // Records are visited in index order and the sun was added after the point source, so the last
    // ray noted is the sun's; the point source's would have been 10 long.
    EXPECT_FLOAT_EQ(10000.0f, gRayDistance) << "a directional source is far away";
    EXPECT_FLOAT_EQ(0.85f, Visibility(camera, point));
    EXPECT_FLOAT_EQ(0.85f, Visibility(camera, sun));
    gRayHits = false;
    // From 0.85 a full step of 0.3 passes 1 and is clamped.
    GetFlareManager().UpdateVisibility(camera, 0.1f);
    EXPECT_FLOAT_EQ(1.0f, Visibility(camera, point));
}

TEST_F(FlareManagerTest, FreedRecordsAreReusedAndANewCameraStartsFromZero)
{
    Camera& first = FlareCamera();
    const int a = AddSource(Vector3f(0, 0, 10));
    const int b = AddSource(Vector3f(0, 0, 10));
    GetFlareManager().UpdateVisibility(first, 1.0f);
    EXPECT_FLOAT_EQ(1.0f, Visibility(first, a));
    GetFlareManager().DeleteFlare(a);
    // a was the lowest unused index when it was added and is so again after the delete, so the
    // same handle must come back. TearDown still frees this record, because a is in its list.
    const int again = GetFlareManager().AddFlare();
    EXPECT_EQ(a, again);
    EXPECT_FLOAT_EQ(0.0f, Visibility(first, again)) << "a reused record fades in anew";
    EXPECT_FLOAT_EQ(1.0f, Visibility(first, b));
    // This camera is added after the records exist, so its values are sized to them and start at
    // 0, although the first camera already sees b fully.
    Camera& second = FlareCamera();
    EXPECT_FLOAT_EQ(0.0f, Visibility(second, b));
}

// Records freed among many in several orders: each new flare takes the lowest unused record, a
// freed record that an update (through a stale handle) used again is not handed out, worked by hand.
TEST(FlareRecords, ANewFlareTakesTheLowestUnusedRecord)
{
    // A script of steps and the handles expected from it. The number beside an 'a' is not used.
    struct Case
    {
        const char* name;
        std::vector<std::pair<char, int>> steps;    // 'a' adds, 'd' deletes, 'u' updates the record
        std::vector<int> added;                     // the handles the adds after the first five return
    };
    // In "freed, updated, freed again" the update takes record 2 back into use, so the next add
    // drops its stale entry and returns 5; after the second delete 2 is handed out, then 6. In
    // "freed twice" the second delete does nothing, so the adds return 1 and then 5.
    const Case cases[] = {
        {"two freed, then more", {{'d', 1}, {'d', 3}, {'a', 0}, {'a', 0}, {'a', 0}}, {1, 3, 5}},
        {"freed high first", {{'d', 3}, {'d', 1}, {'a', 0}, {'a', 0}}, {1, 3}},
        {"the last freed", {{'d', 4}, {'a', 0}, {'a', 0}}, {4, 5}},
        {"freed twice", {{'d', 1}, {'d', 1}, {'a', 0}, {'a', 0}}, {1, 5}},
        {"freed, updated, freed again", {{'d', 2}, {'u', 2}, {'a', 0}, {'d', 2}, {'a', 0}, {'a', 0}}, {5, 2, 6}},
        {"all freed", {{'d', 0}, {'d', 4}, {'d', 2}, {'d', 1}, {'d', 3}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}},
         {0, 1, 2, 3, 4, 5}},
        {"reused then freed", {{'d', 0}, {'a', 0}, {'d', 0}, {'d', 3}, {'a', 0}, {'a', 0}}, {0, 0, 3}},
    };
    for (const Case& c : cases)
    {
        // A manager of its own for each case, so handles start at 0 whatever the shared one holds.
        FlareManager manager;
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(i, manager.AddFlare());
        std::vector<int> added;
        for (const std::pair<char, int>& step : c.steps)
        {
            if (step.first == 'a')
                added.push_back(manager.AddFlare());
            else if (step.first == 'd')
                manager.DeleteFlare(step.second);
            else
                manager.UpdateFlare(step.second, nullptr, Vector3f(0, 0, 1), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 3.0f, 1u, 0u);
        }
        EXPECT_EQ(c.added, added) << c.name;
    }
}

class LensFlareComponentTest : public CameraTest
{
protected:
    // Both classes are registered before the call that initializes all classes, and the message
    // handlers are set up last, once the component class is there.
    static void SetUpTestSuite()
    {
        CameraTest::SetUpTestSuite();
        LensFlare::RegisterClassA();
        Flare::RegisterClassA();
        Object::InitializeAllClasses();
        LensFlare::InitializeClass();
        Tolva::GameObject::InitializeMessageHandlers();
    }
};

TEST_F(LensFlareComponentTest, AnActiveSourceKeepsItsRecordInStep)
{
    Camera& camera = MakeCamera(Vector3f(1, 2, 3));
    Tolva::GameObject& go = camera.GetGameObject();
    go.SetLayer(5);
    LensFlare* flare = Produce<LensFlare>();
    flare->Reset();
    Tolva::GameObject::AddComponentInternal(go, *flare);
    go.SetSupportedMessagesDirty();
    // Awaking on an active object is what takes a record from the manager, so the handle is valid
    // from here on.
    flare->AwakeFromLoad(kDefaultAwakeFromLoad);
    const int handle = flare->GetHandle();
    ASSERT_GE(handle, 0);
    // A pointer into the manager's vector, which adding a flare may move; it is therefore fetched
    // again before the later checks.
    const FlareManager::Record* record = &GetFlareManager().GetRecords()[handle];
    EXPECT_EQ(Vector3f(1, 2, 3), record->position);
    EXPECT_EQ(1u << 5, record->layerBit);
    EXPECT_EQ(6u, record->ignoreLayers);
    EXPECT_FLOAT_EQ(3.0f, record->fadeSpeed);

    TransformOf(camera).SetPosition(Vector3f(4, 5, 6));
    // Both the new position and the new brightness must be in the record after this call.
    flare->SetBrightness(2.5f);
    record = &GetFlareManager().GetRecords()[handle];
    EXPECT_EQ(Vector3f(4, 5, 6), record->position);
    EXPECT_FLOAT_EQ(2.5f, record->brightness);

    // Disabling gives the record back and leaves the component with -1, which is why the old
    // handle was kept in a local for the last check.
    flare->SetEnabled(false);
    EXPECT_EQ(-1, flare->GetHandle());
    EXPECT_FALSE(GetFlareManager().GetRecords()[handle].used);
}
}
