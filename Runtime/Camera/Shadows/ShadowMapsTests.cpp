/*
 * Checks the shadow map code end to end: a test builds a camera, a light and caster boxes, culls
 * them, prepares and draws the light's map, then reads the header, the device's call log or its
 * shader values. For suns this path is wrapped in two fixture helpers; point lights and the filter
 * cases walk it by hand because they need another light entry. What a test varies is mostly
 * process-wide state: the graphics caps, the two settings objects, the pool of temporary textures
 * and the profiler. Such state has to be set before the step that reads it. A map that was drawn
 * goes back through ReleaseMap, which returns its texture to the pool and drops the header.
 */
#include "Runtime/Camera/Shadows/ShadowMaps.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Settings/GraphicsSettings.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Shadows/ShadowShaderSetup.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/RenderingStatistics.h"
#include "Runtime/Profiler/PerThreadProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerGPUDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace RenderLoopTests;

namespace
{
const char* const kShadowCaster =
    "Shader \"Tests/Caster\" { SubShader { Pass { PROGRAMS } Pass { Tags { \"LightMode\" = \"ShadowCaster\" } PROGRAMS } } }";

// A camera at the origin looking along +z on a 1000 x 500 screen, a caster box ahead, the
// quality level with the most shadows and a sun shining straight down.
class ShadowMapsTest : public RenderLoopTest
{
protected:
    // Both settings classes are registered before InitializeAllClasses runs, and SetUp then
    // produces an object of each for every test. The base suite's set-up comes first.
    static void SetUpTestSuite()
    {
        RenderLoopTest::SetUpTestSuite();
        QualitySettings::RegisterClassA();
        GraphicsSettings::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        // Emptying the pool here keeps temporary textures of an earlier test out of the byte
        // counts that the memory tests measure.
        GetRenderBufferManager().Cleanup();
        device.ApplyCapsProfile("glcore45");
        // The local reference hides the fixture's member of the same name within this function.
        // The two values below are written after the caps profile is applied, so they hold
        // whatever the profile set.
        GraphicsCaps& caps = GetGraphicsCaps();
        // The expected sizes rest on this amount: with 512 MB a sun's map may reach 4096 at shift
        // 0, with 256 MB only 2048, as the size table further down shows.
        caps.videoMemoryMB = 512.0f;
        caps.maxRenderTextureSize = 8192;
        quality = RendererTests::ProduceObject<QualitySettings>();
        quality->Reset();
        // The context gets the same object the member points to, so a test that changes quality or
        // graphics changes what the code under test finds through the manager context.
        SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
        graphics = RendererTests::ProduceObject<GraphicsSettings>();
        graphics->Reset();
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, graphics);
    }
    // Undoes SetUp in reverse. The context's pointers are cleared before the objects are
    // destroyed, so at no moment does the context point to a dead settings object.
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        DestroySingleObject(graphics);
        DestroySingleObject(quality);
        GetRenderBufferManager().Cleanup();
        RenderLoopTest::TearDown();
    }
    // Prepares and draws the sun's map for the camera; null when there is none.
    ShadowMapJobHeader* DrawMap(Camera& camera, Light& sun, CullResults& results, ActiveLight& light, bool onScreen = false)
    {
        // Results and light belong to the caller, not to this helper: the header has a pointer to
        // an active light, so both should live until the map has been released.
        camera.CustomCull(0, results);
        return DrawCulledMap(camera, sun, results, light, onScreen);
    }
    // The same for a camera already culled into results.
    ShadowMapJobHeader* DrawCulledMap(Camera& camera, Light& sun, CullResults& results, ActiveLight& light, bool onScreen)
    {
        // A sun needs no position, range or bounding sphere in its entry, so these keep their
        // defaults. The entry is marked hard whatever the Light says; a test that wants a soft sun
        // through this helper sets that on the Light, which the entry reaches through its shared
        // data.
        light.sharedData = &sun.GetSharedLightData();
        light.type = kLightDirectional;
        light.shadowType = kShadowsHard;
        ShadowCameraCullData data;
        SetupShadowCullData(camera, camera.GetPosition(), results, data);
        EXPECT_FALSE(data.collectsOnScreen) << "the camera has no depth texture outside its render";
        // The flag is overwritten only after the check above, and before the culling and the
        // preparation are handed the data.
        data.collectsOnScreen = onScreen;
        ShadowCasterCulling* culling = StartShadowCasterCulling(light, data);
        // A box 10 wide, 2 high and 10 deep around z 10, where the tests put their first caster.
        // The close fit test computes its texel size from the 10 x 10 footprint, so changing this
        // box changes its numbers.
        MinMaxAABB receivers(Vector3f(-5, -1, 5), Vector3f(5, 1, 15));
        ShadowMapJobHeader* header = PrepareShadowmap(light, culling, data, receivers);
        // The header holds its own reference to the culling, so the one taken here can go as soon
        // as the preparation returns, and it must go even when the preparation gave no header.
        ReleaseShadowCasterCulling(culling);
        // A header without a texture is destroyed here, so callers get either a drawn map they
        // must pass to ReleaseMap or null with nothing left to release.
        if (header != nullptr && RenderShadowmap(*header, GetDefaultPassContext()) == nullptr)
        {
            DestroyShadowMapJobHeader(header);
            return nullptr;
        }
        return header;
    }
    Light& Sun()
    {
        // The quaternion is a quarter turn about x (sine and cosine of 45 degrees are both
        // 0.7071), which turns the forward axis +z to -y, straight down.
        return MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero, Quaternionf(0.70710678f, 0.0f, 0.0f, 0.70710678f));
    }
    // Video memory of which mb are left beside the textures and the render textures the process
    // already holds outside the temporary pool (which SetUp empties): earlier tests keep some.
    static void SetVideoMemoryLeft(float mb)
    {
        // The bytes held are measured at the moment of the call and added on top: with 2 MB held,
        // asking for 8 sets 10 MB. A texture meant to eat into the remainder must therefore be
        // created after this call, as the two tests on held textures do.
        const float held = float(GetUploadedTextureBytes() + GetCreatedRenderTextureBytes());
        GetGraphicsCaps().videoMemoryMB = mb + held / (1024.0f * 1024.0f);
    }
    void ReleaseMap(ShadowMapJobHeader* header)
    {
        // The texture goes first because its pointer is read from the header. It returns to the
        // pool rather than being destroyed, so a test that counts memory afterwards also calls
        // Cleanup.
        GetRenderBufferManager().ReleaseTempBuffer(header->texture);
        DestroyShadowMapJobHeader(header);
    }

    QualitySettings* quality = nullptr;
    GraphicsSettings* graphics = nullptr;
    GraphicsCapsRestorer caps;
};

// With two cascades the one split of 0.25 over the range 1 to 41 lies at 1 + 0.25 x 40 = 11. Four
// cascades have three splits, and from 0 to 100 they fall at 10, 25 and 50. The arrays have five
// entries because n cascades have n + 1 boundaries.
TEST_F(ShadowMapsTest, CascadeSplitsComeFromTheQualityLevelAndRunFromNearToFar)
{
    float fractions[5], distances[5];
    quality->SetShadowCascade2Split(0.25f);
    CalculateCascadeSplits(fractions, 2, 1.0f, 41.0f, distances);
    EXPECT_EQ(0.0f, fractions[0]);
    EXPECT_EQ(0.25f, fractions[1]);
    EXPECT_EQ(1.0f, fractions[2]);
    EXPECT_EQ(1.0f, distances[0]);
    EXPECT_EQ(11.0f, distances[1]);
    EXPECT_EQ(41.0f, distances[2]);
    quality->SetShadowCascade4Split(Vector3f(0.1f, 0.25f, 0.5f));
    CalculateCascadeSplits(fractions, 4, 0.0f, 100.0f, distances);
    EXPECT_FLOAT_EQ(10.0f, distances[1]);
    EXPECT_FLOAT_EQ(25.0f, distances[2]);
    EXPECT_FLOAT_EQ(50.0f, distances[3]);
    EXPECT_EQ(100.0f, distances[4]);
}

struct SizeCase
{
    int lightType;
    float videoMemoryMB;
    // How many times the size is halved: a spot's 2048 with shift 3 becomes 256.
    int shift;
    // The light's part of the view in fractions of its width and height. It may reach beyond the
    // view: the row from -0.5 with sides of 2 expects the same 2048 as the whole view.
    Rectf screenRect;
    int expected;
};

const Rectf kWholeView(0.0f, 0.0f, 1.0f, 1.0f);

// 1000 x 500 pixels: a sun's base is 3800 (4096 as a power of two) whatever its rectangle, a
// spot's twice the larger side of its rectangle in pixels, a point light's once; the shift
// halves, the limits cut. Over the whole view a spot's base is 2 x 1000 (2048), a point light's
// 1000 (1024); a spot over a fifth of the width and all the height 2 x max(200, 500) = 1000
// (1024); a point light over 0.1 x 0.3 of the view max(100, 150) = 150 (256); a sliver of a
// pixel is raised to the lower limit 16.
const SizeCase kSizeCases[] = {
    {kLightDirectional, 512.0f, 1, kWholeView, 2048},
    {kLightDirectional, 512.0f, 0, kWholeView, 4096},
    {kLightDirectional, 256.0f, 0, kWholeView, 2048},
    {kLightDirectional, 512.0f, 8, kWholeView, 32},
    {kLightSpot, 512.0f, 0, kWholeView, 2048},
    {kLightSpot, 256.0f, 0, kWholeView, 1024},
    {kLightSpot, 512.0f, 3, kWholeView, 256},
    {kLightSpot, 512.0f, 0, Rectf(0.4f, 0.0f, 0.2f, 1.0f), 1024},
    {kLightSpot, 512.0f, 0, Rectf(0.5f, 0.5f, 0.001f, 0.001f), 16},
    {kLightSpot, 512.0f, 0, Rectf(-0.5f, -0.5f, 2.0f, 2.0f), 2048},
    {kLightPoint, 512.0f, 0, kWholeView, 1024},
    {kLightPoint, 256.0f, 0, kWholeView, 512},
    {kLightPoint, 512.0f, 7, kWholeView, 16},
    {kLightPoint, 512.0f, 0, Rectf(0.2f, 0.2f, 0.1f, 0.3f), 256},
    {kLightArea, 512.0f, 0, kWholeView, 128},
};

TEST_F(ShadowMapsTest, TheMapSizeFollowsTheLightsPartOfTheViewItsKindTheShiftAndTheLimits)
{
    Camera& camera = MakeCamera();
    CullResults results;
    camera.CustomCull(0, results);
    ShadowCameraCullData data;
    // One culling and one set of cull data serve all rows, since only the light entry, the shift
    // and the video memory differ. No caster is needed, as the size function is called directly.
    SetupShadowCullData(camera, camera.GetPosition(), results, data);
    for (const SizeCase& c : kSizeCases)
    {
        // Video memory is no argument of the size function but is read from the caps, so it has to
        // be in place before the call.
        GetGraphicsCaps().videoMemoryMB = c.videoMemoryMB;
        ActiveLight light;
        light.type = c.lightType;
        light.screenRect = c.screenRect;
        // Two rows shift below the lower limit of their kind. A sun's 4096 halved eight times
        // would be 16, but 32 is expected; a point light's 1024 halved seven times would be 8, but
        // 16 is expected.
        EXPECT_EQ(c.expected, CalculateShadowMapSize(light, data, c.shift))
            << c.lightType << " " << c.shift << " " << c.screenRect.width << " x " << c.screenRect.height;
    }
}

TEST_F(ShadowMapsTest, ASingleCascadeMapLeavesAOneTexelBorderUndrawn)
{
    Camera& camera = MakeCamera();
    Light& sun = Sun();
    Drawn(Vector3f(0, 0, 10), {&MaterialOf(ShaderOf(kShadowCaster))});
    CullResults results;
    ActiveLight light;
    // The log is emptied before the map is drawn, so the viewports searched below come from
    // DrawMap and not from the set-up.
    device.calls.clear();
    ShadowMapJobHeader* header = DrawMap(camera, sun, results, light);
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(1, header->shading.cascadeCount);
    EXPECT_EQ(2048, header->width);
    EXPECT_EQ(2048, header->height);
    EXPECT_EQ(kRTFormatShadowMap, header->format);
    const std::vector<std::string> viewports = device.CallsNamed("SetViewport");
    // One matching call is enough, because the drawing may set other viewports too. The tile
    // starts at (1, 1) and its side is 2048 less one texel on either side, 2046.
    bool border = false;
    for (const std::string& call : viewports)
        border = border || call == "SetViewport(1, 1, 2046, 2046)";
    EXPECT_TRUE(border) << "the tile shrunk by a texel on every side";
    ReleaseMap(header);
}

TEST_F(ShadowMapsTest, ACloseFitCascadeCoversTheReceiversSeenFromTheLight)
{
    // The sun shines straight down on receivers 10 wide (x -5..5) and 10 deep (z 5..15), all inside
    // the view: the one cascade's map spans exactly their footprint, 10 x 10 units over 2048 texels.
    quality->SetShadowProjection(kShadowProjCloseFit);
    Camera& camera = MakeCamera();
    Light& sun = Sun();
    Drawn(Vector3f(0, 0, 10), {&MaterialOf(ShaderOf(kShadowCaster))});
    CullResults results;
    ActiveLight light;
    ShadowMapJobHeader* header = DrawMap(camera, sun, results, light);
    ASSERT_NE(nullptr, header);
    ASSERT_EQ(1, header->shading.cascadeCount);
    const ShadowCascade& cascade = header->cascades[0];
    EXPECT_TRUE(cascade.valid);
    EXPECT_NEAR(10.0f / 2048.0f, cascade.texelWidth, 1e-6f);
    EXPECT_NEAR(10.0f / 2048.0f, cascade.texelHeight, 1e-6f);
    // The receivers' near corner (x -5, z 5) lands within a texel of the map's left and bottom
    // edges, their far corner (x 5, z 15) within a texel of its right and top edges.
    Vector3f nearCorner, farCorner;
    // The sun shines along y, so height affects only the depth in the map, and points at y 0 will
    // do for the corners. The checks take the smaller and the larger coordinate of the two, so
    // they hold whichever way the light's axes run across the map.
    cascade.worldToShadow.PerspectiveMultiplyPoint3(Vector3f(-5, 0, 5), nearCorner);
    cascade.worldToShadow.PerspectiveMultiplyPoint3(Vector3f(5, 0, 15), farCorner);
    const float texel = 1.0f / 2048.0f;
    EXPECT_NEAR(0.0f, std::min(nearCorner.x, farCorner.x), texel);
    EXPECT_NEAR(1.0f, std::max(nearCorner.x, farCorner.x), texel);
    EXPECT_NEAR(0.0f, std::min(nearCorner.y, farCorner.y), texel);
    EXPECT_NEAR(1.0f, std::max(nearCorner.y, farCorner.y), texel);
    ReleaseMap(header);
}

TEST_F(ShadowMapsTest, TwoCascadesShareAHalfHeightAtlasSideBySide)
{
    // Without this setting the sun gets a single cascade whatever the quality level asks for, so
    // both lines are needed to get two.
    graphics->SetUseScreenSpaceShadows(true);
    quality->SetShadowCascades(2);
    Camera& camera = MakeCamera();
    Light& sun = Sun();
    Drawn(Vector3f(0, 0, 10), {&MaterialOf(ShaderOf(kShadowCaster))});
    CullResults results;
    ActiveLight light;
    device.calls.clear();
    ShadowMapJobHeader* header = DrawMap(camera, sun, results, light, true);
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(2, header->shading.cascadeCount);
    EXPECT_EQ(2048, header->width);
    // Two square tiles of 1024 side by side fill a width of 2048 but only half of that in height.
    // Unlike the single cascade, these tiles are drawn to their full size, without a border.
    EXPECT_EQ(1024, header->height);
    EXPECT_EQ(2, header->columns);
    EXPECT_EQ(1, header->rows);
    const std::vector<std::string> viewports = device.CallsNamed("SetViewport");
    int tiles = 0;
    for (const std::string& call : viewports)
        tiles += call == "SetViewport(0, 0, 1024, 1024)" || call == "SetViewport(1024, 0, 1024, 1024)";
    EXPECT_EQ(2, tiles) << "each valid cascade draws into its own half";
    // Two cascades use the boundaries 0 to 2, and each later entry is 1.01 times the one before
    // it: a last distance of 100 would be followed by 101 and 102.01.
    EXPECT_EQ(header->shading.splitDistances[2] * 1.01f, header->shading.splitDistances[3]) << "entries past the count grow";
    EXPECT_EQ(header->shading.splitDistances[3] * 1.01f, header->shading.splitDistances[4]);
    ReleaseMap(header);
}

// The quality level's cascades whenever the graphics settings collect shadows on the screen,
// whether this camera's render collects them or not; one cascade without the setting.
TEST_F(ShadowMapsTest, TheSunsCascadeCountFollowsTheSettingAlone)
{
    struct Case
    {
        bool screenSpace;
        int setting;
        bool collectedByThisCamera;
        // What the width is divided by to give the height: 1 for one cascade or four, whose maps
        // are square, and 2 for two cascades side by side.
        int cascades, heightDivisor;
    };
    // The first two rows keep the quality level's count although this camera does not collect
    // shadows. The last row collects them, yet has one cascade because the setting is off.
    const Case cases[] = {{true, 4, false, 4, 1}, {true, 2, false, 2, 2}, {true, 4, true, 4, 1}, {false, 4, false, 1, 1}, {false, 2, true, 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "screen space " << c.screenSpace << ", setting " << c.setting << ", collected " << c.collectedByThisCamera);
        graphics->SetUseScreenSpaceShadows(c.screenSpace);
        quality->SetShadowCascades(c.setting);
        Camera& camera = MakeCamera();
        Light& sun = Sun();
        Drawn(Vector3f(0, 0, 10), {&MaterialOf(ShaderOf(kShadowCaster))});
        CullResults results;
        ActiveLight light;
        ShadowMapJobHeader* header = DrawMap(camera, sun, results, light, c.collectedByThisCamera);
        ASSERT_NE(nullptr, header);
        EXPECT_EQ(c.cascades, header->shading.cascadeCount);
        EXPECT_EQ(header->width / c.heightDivisor, header->height);
        ReleaseMap(header);
    }
}

// Casters are drawn front to back as each view sees them: from a point light at z 3 the face
// looking along -z meets the caster at z 0.9 (2.1 away) before the one at z 0.2 (2.8 away),
// though their world depths run the other way.
TEST_F(ShadowMapsTest, APointLightsFaceDrawsItsCastersNearestFirst)
{
    Camera& camera = MakeCamera();
    Light& lamp = MakeLight(kLightPoint, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f(0, 0, 3));
    lamp.SetRange(10.0f);
    lamp.SetShadows(kShadowsHard);
    Tolva::Material& material = MaterialOf(ShaderOf(kShadowCaster));
    // The farther box is created first, so an order that merely followed creation would fail the
    // check at the end.
    RendererTests::BoxRenderer& farther = Drawn(Vector3f(0, 0, 0.2f), {&material});
    RendererTests::BoxRenderer& nearer = Drawn(Vector3f(0, 0, 0.9f), {&material});
    CullResults results;
    camera.CustomCull(0, results);
    ActiveLight light;
    // The entry is filled by hand, so position, range and bounding sphere must repeat what the
    // Light was given above. The sphere of radius 10 around z 3 holds both casters.
    light.sharedData = &lamp.GetSharedLightData();
    light.type = kLightPoint;
    light.shadowType = kShadowsHard;
    light.position = Vector3f(0, 0, 3);
    light.range = 10.0f;
    light.boundingSphere = Sphere(Vector3f(0, 0, 3), 10.0f);
    ShadowCameraCullData data;
    SetupShadowCullData(camera, camera.GetPosition(), results, data);
    ShadowCasterCulling* culling = StartShadowCasterCulling(light, data);
    ShadowMapJobHeader* header = PrepareShadowmap(light, culling, data, MinMaxAABB(Vector3f(-5, -1, -1), Vector3f(5, 1, 5)));
    ReleaseShadowCasterCulling(culling);
    ASSERT_NE(nullptr, header);
    // Draws recorded up to here are dropped, so the order compared below is that of the shadow map
    // alone.
    Draws().clear();
    ASSERT_NE(nullptr, RenderShadowmap(*header, GetDefaultPassContext()));
    ReleaseMap(header);
    EXPECT_EQ((std::vector<RendererTests::BoxRenderer*>{&nearer, &farther}), DrawOrder());
}

TEST_F(ShadowMapsTest, APointLightsCubeTakesColourAndTwiceTheBiasOnDevicesThatAskForThem)
{
    // A point light at z 10 with range 10 over a caster at z 12: its cube is a float format and its
    // bias the light's own, or on a device that asks for both, four 8-bit channels and twice the bias.
    Camera& camera = MakeCamera();
    Light& lamp = MakeLight(kLightPoint, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f(0, 0, 10));
    lamp.SetRange(10.0f);
    lamp.SetShadows(kShadowsHard);
    Drawn(Vector3f(0, 0, 12), {&MaterialOf(ShaderOf(kShadowCaster))});
    int biasIndex = -1;
    // The lookup also writes the index under which the device's values are read further down, so
    // the test stops here if the name is unknown.
    ASSERT_TRUE(IsBuiltinVectorParam("tolva_LightShadowBias", &biasIndex));
    for (const bool asks : {false, true})
    {
        // Both flags are set before the preparation because they act at different stages: the
        // format is already checked on the prepared header, while the bias is read from the device
        // after drawing.
        GetGraphicsCaps().packsPointShadowsIntoColor = asks;
        GetGraphicsCaps().doublesShadowBias = asks;
        CullResults results;
        camera.CustomCull(0, results);
        ActiveLight light;
        light.sharedData = &lamp.GetSharedLightData();
        light.type = kLightPoint;
        light.shadowType = kShadowsHard;
        light.position = Vector3f(0, 0, 10);
        light.range = 10.0f;
        light.boundingSphere = Sphere(Vector3f(0, 0, 10), 10.0f);
        ShadowCameraCullData data;
        SetupShadowCullData(camera, camera.GetPosition(), results, data);
        ShadowCasterCulling* culling = StartShadowCasterCulling(light, data);
        ShadowMapJobHeader* header = PrepareShadowmap(light, culling, data, MinMaxAABB(Vector3f(-5, -1, 5), Vector3f(5, 1, 15)));
        ReleaseShadowCasterCulling(culling);
        ASSERT_NE(nullptr, header) << asks;
        EXPECT_TRUE(header->cube);
        if (asks)
            EXPECT_EQ(kRTFormatARGB32, header->format);
        else
            EXPECT_NE(kRTFormatARGB32, header->format);
        ASSERT_NE(nullptr, RenderShadowmap(*header, GetDefaultPassContext()));
        const float bias = lamp.GetShadowSettings().m_Bias;
        // The first component of the vector holds the depth bias. Drawing leaves it on the device,
        // so it can be read after RenderShadowmap returns.
        EXPECT_FLOAT_EQ(asks ? 2.0f * bias : bias, GetGfxDevice().GetBuiltinParamValues().GetVectorParam(biasIndex).x);
        ReleaseMap(header);
    }
}

TEST_F(ShadowMapsTest, DevicesThatForceOrRefuseFilteringDecideTheMapsFilter)
{
    // A hard sun not collected on screen is point-filtered unless the device forces filtering; a
    // soft one is filtered unless the device has no filtered shadow maps (and does not force them).
    struct Case
    {
        bool soft, forces, lacks;
        TextureFilterMode filter;
    };
    // The columns are soft, forces and lacks. The last row sets all three and still expects
    // bilinear: a device that forces filtering wins over one that lacks it.
    const Case cases[] = {
        {false, false, false, kTexFilterNearest}, {false, true, false, kTexFilterBilinear}, {true, false, false, kTexFilterBilinear},
        {true, false, true, kTexFilterNearest},   {true, true, true, kTexFilterBilinear},
    };
    Camera& camera = MakeCamera();
    Light& sun = Sun();
    Drawn(Vector3f(0, 0, 10), {&MaterialOf(ShaderOf(kShadowCaster))});
    for (const Case& c : cases)
    {
        GetGraphicsCaps().forcesShadowMapFiltering = c.forces;
        GetGraphicsCaps().lacksFilteredShadowMaps = c.lacks;
        // Softness is set on the Light and again on the entry below. The steps are spelled out
        // here because the fixture's helper would mark the entry as hard.
        sun.SetShadows(c.soft ? kShadowsSoft : kShadowsHard);
        CullResults results;
        ActiveLight light;
        camera.CustomCull(0, results);
        light.sharedData = &sun.GetSharedLightData();
        light.type = kLightDirectional;
        light.shadowType = c.soft ? kShadowsSoft : kShadowsHard;
        ShadowCameraCullData data;
        SetupShadowCullData(camera, camera.GetPosition(), results, data);
        ShadowCasterCulling* culling = StartShadowCasterCulling(light, data);
        ShadowMapJobHeader* header = PrepareShadowmap(light, culling, data, MinMaxAABB(Vector3f(-5, -1, 5), Vector3f(5, 1, 15)));
        ReleaseShadowCasterCulling(culling);
        ASSERT_NE(nullptr, header);
        ASSERT_NE(nullptr, RenderShadowmap(*header, GetDefaultPassContext()));
        EXPECT_EQ(int(c.filter), header->texture->GetSettings().m_FilterMode) << c.soft << c.forces << c.lacks;
        ReleaseMap(header);
    }
}

TEST_F(ShadowMapsTest, ASoftSunCollectedOnScreenTakesTwoAndAHalfTimesItsNormalBiasFromShaderLevelThirty)
{
    graphics->SetUseScreenSpaceShadows(true);
    Camera& camera = MakeCamera();
    Light& sun = Sun();
    sun.SetShadows(kShadowsSoft);
    Drawn(Vector3f(0, 0, 10), {&MaterialOf(ShaderOf(kShadowCaster))});
    int biasIndex = -1;
    ASSERT_TRUE(IsBuiltinVectorParam("tolva_LightShadowBias", &biasIndex));
    float normalBias[2];
    // The two levels lie on either side of the threshold, so the pair shows both that the factor
    // applies at 30 and that it does not yet apply at 29.
    const int levels[2] = {29, 30};
    for (int i = 0; i < 2; ++i)
    {
        GetGraphicsCaps().shaderCaps = levels[i];
        CullResults results;
        ActiveLight light;
        ShadowMapJobHeader* header = DrawMap(camera, sun, results, light, true);
        ASSERT_NE(nullptr, header);
        // the value in force is the last cascade's
        int last = header->shading.cascadeCount - 1;
        // Steps back over invalid cascades, which draw nothing and so leave no bias behind. It
        // stops at index 0, and the assertion below catches the case where that one is invalid
        // too.
        while (last > 0 && !header->cascades[last].valid)
            --last;
        const ShadowCascade& cascade = header->cascades[last];
        ASSERT_TRUE(cascade.valid);
        const float texel = std::max(cascade.texelWidth, cascade.texelHeight);
        // The third component is the normal bias times the cascade's larger texel side. Dividing
        // by that side makes the two rounds comparable with the light's own setting even if their
        // cascades differ in size.
        normalBias[i] = GetGfxDevice().GetBuiltinParamValues().GetVectorParam(biasIndex).z / texel;
        ReleaseMap(header);
    }
    const float lightNormalBias = sun.GetShadowSettings().m_NormalBias;
    EXPECT_FLOAT_EQ(lightNormalBias, normalBias[0]) << "shader level 29";
    EXPECT_FLOAT_EQ(lightNormalBias * 2.5f, normalBias[1]) << "shader level 30";
}

TEST_F(ShadowMapsTest, CloseFitFadesFromTheCameraAndStableFitFromItsShadowSphere)
{
    Camera& camera = MakeCamera();
    camera.SetFar(100.0f);
    float distance = 0.0f, fade = 0.0f;
    quality->SetShadowProjection(kShadowProjCloseFit);
    // The second and third arguments are outputs: the shadow distance and the distance at which
    // the fade ends.
    const Vector4f close = GetShadowFadeCenterAndType(camera, distance, fade);
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 0.0f, 0.0f), close) << "the camera's position, type 0";
    EXPECT_EQ(100.0f, distance) << "the far clip is below the quality level's 150";
    EXPECT_EQ(100.0f, fade);
    quality->SetShadowProjection(kShadowProjStableFit);
    const Vector4f stable = GetShadowFadeCenterAndType(camera, distance, fade);
    // a = 0.4 x (1 - 60 / 180): the centre a x 100 ahead, the radius (1 - a) x 100
    const float a = 0.4f * (1.0f - 60.0f / 180.0f);
    // With a field of view of 60 degrees a is 0.4 x 2/3 = 0.267, so the centre lies 26.7 ahead and
    // the radius is 73.3. Together they make 100, which means the sphere just reaches the shadow
    // distance straight ahead.
    EXPECT_NEAR(a * 100.0f, stable.z, 1e-3f);
    EXPECT_EQ(1.0f, stable.w);
    EXPECT_NEAR((1.0f - a) * 100.0f, fade, 1e-3f);
}

TEST_F(ShadowMapsTest, LittleVideoMemoryHalvesTheMapUntilItFitsAndTooLittleDropsIt)
{
    Camera& camera = MakeCamera();
    Light& sun = Sun();
    Drawn(Vector3f(0, 0, 10), {&MaterialOf(ShaderOf(kShadowCaster))});
    // 1 MB: a 2048 map of 4-byte depth takes 16 MB; halved to 256 it takes 256 KB, below 0.3 x 1024 KB
    SetVideoMemoryLeft(1.0f);
    CullResults results;
    ActiveLight light;
    ShadowMapJobHeader* header = DrawMap(camera, sun, results, light);
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(256, header->width);
    EXPECT_EQ(256, header->height);
    ReleaseMap(header);
    // 100 bytes: even a 4 x 4 map is too much
    SetVideoMemoryLeft(0.0001f);
    // 0.0001 MB is about 105 bytes, and 0.3 of that is about 31, while a 4 x 4 map of 4-byte depth
    // takes 64. The helper then returns null, so there is nothing to release.
    CullResults again;
    ActiveLight second;
    EXPECT_EQ(nullptr, DrawMap(camera, sun, again, second));
}

TEST_F(ShadowMapsTest, TheRenderTexturesAlreadyHeldShrinkTheMemoryLeftForTheMap)
{
    Camera& camera = MakeCamera();
    Light& sun = Sun();
    Drawn(Vector3f(0, 0, 10), {&MaterialOf(ShaderOf(kShadowCaster))});
    // 8 MB: a 2048 map of 4-byte depth takes 16384 KB, halved to 1024 it takes 4096 KB and to 512
    // 1024 KB, below 0.3 x 8192 KB = 2457.6 KB.
    SetVideoMemoryLeft(8.0f);
    // Measured after the budget is set and before anything is drawn, as the base for the exact
    // byte count checked once the held texture exists.
    const int64_t heldBefore = GetCreatedRenderTextureBytes();
    CullResults results;
    ActiveLight light;
    ShadowMapJobHeader* header = DrawMap(camera, sun, results, light);
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(512, header->width);
    ReleaseMap(header);
    // ReleaseMap only returned the 512 map to the pool. Cleanup removes it, so the held texture is
    // the sole addition to the memory in use.
    GetRenderBufferManager().Cleanup();
    // A held 1536 x 1024 texture of 4-byte colour takes 6144 KB; 0.3 x (8192 - 6144) KB = 614.4 KB
    // takes a map of 256 (256 KB), not one of 512 (1024 KB).
    RenderTexture* held = GetRenderBufferManager().GetTempBuffer(1536, 1024, kDepthFormatNone, kRTFormatARGB32, 0, RenderBufferManager::kRWLinear, 1);
    ASSERT_NE(nullptr, held);
    // A texture from the pool may not exist on the device yet, and only created ones are counted,
    // hence the call to Create before the bytes are compared.
    ASSERT_TRUE(held->IsCreated() || held->Create());
    ASSERT_EQ(heldBefore + 6144 * 1024, GetCreatedRenderTextureBytes());
    CullResults again;
    ActiveLight second;
    header = DrawMap(camera, sun, again, second);
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(256, header->width);
    EXPECT_EQ(256, header->height);
    ReleaseMap(header);
    GetRenderBufferManager().ReleaseTempBuffer(held);
}

TEST_F(ShadowMapsTest, TheTexturesAlreadyUploadedShrinkTheMemoryLeftForTheMap)
{
    Camera& camera = MakeCamera();
    Light& sun = Sun();
    Drawn(Vector3f(0, 0, 10), {&MaterialOf(ShaderOf(kShadowCaster))});
    // 8 MB leave a map of 512 (1024 KB, below 0.3 x 8192 KB); a 1536 x 1024 RGBA32 texture
    // without mipmaps gives the device 6144 KB, and 0.3 x (8192 - 6144) KB = 614.4 KB takes a map
    // of 256 (256 KB). Once the texture leaves the device the map is 512 again.
    SetVideoMemoryLeft(8.0f);
    const int64_t uploadedBefore = GetUploadedTextureBytes();
    Texture2D& texture = MakeTexture(1536, 1024);
    ASSERT_EQ(uploadedBefore + 1536 * 1024 * 4, GetUploadedTextureBytes());
    // The first round draws with the texture on the device and the second without it, because the
    // loop body ends by unloading it.
    const int sides[] = {256, 512};
    for (int side : sides)
    {
        CullResults results;
        ActiveLight light;
        ShadowMapJobHeader* header = DrawMap(camera, sun, results, light);
        ASSERT_NE(nullptr, header);
        EXPECT_EQ(side, header->width);
        EXPECT_EQ(side, header->height);
        ReleaseMap(header);
        // Drops the first round's map from the pool so that it does not shrink the memory left for
        // the second. In that second round the texture is already gone, and unloading it again
        // must leave the count unchanged.
        GetRenderBufferManager().Cleanup();
        texture.UnloadFromGfxDevice(true);
        EXPECT_EQ(uploadedBefore, GetUploadedTextureBytes());
    }
}

// The device's call count when the caster was drawn.
size_t gCallsAtCasterDraw = 0;

TEST_F(ShadowMapsTest, TheLightsBuffersRunAfterTheFirstClearAndAfterTheCasters)
{
    Camera& camera = MakeCamera();
    Light& sun = Sun();
    RendererTests::BoxRenderer& caster = Drawn(Vector3f(0, 0, 10), {&MaterialOf(ShaderOf(kShadowCaster))});
    // The callback below captures nothing, so it reaches the device through this static pointer
    // and reports through a global.
    static PositionReadingDevice* recording = nullptr;
    recording = &device;
    caster.onRender = [](RendererTests::BoxRenderer&, int, const ChannelAssigns&) { gCallsAtCasterDraw = recording->calls.size(); };
    const float shades[] = {0.25f, 0.75f};
    // The event also serves as the index into the two shades, so the two events have to be 0 and
    // 1. The shade is what tells the buffers apart in the call log: 0.25 runs before the casters,
    // 0.75 after them.
    for (int event = kBeforeShadowMap; event <= kAfterShadowMap; ++event)
    {
        RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
        buffer->ClearRenderTarget(1, ColorRGBAf(shades[event], shades[event], shades[event], 1.0f), 1.0f, 0);
        sun.GetRenderingEvents().AddCommandBuffer(event, buffer, "Light");
        // Gives up the test's own reference; the light's events keep the buffer for the drawing.
        buffer->Release();
    }
    CullResults results;
    ActiveLight light;
    device.calls.clear();
    gCallsAtCasterDraw = 0;
    ShadowMapJobHeader* header = DrawMap(camera, sun, results, light);
    ASSERT_NE(nullptr, header);
    size_t mapClear = 0, before = 0, after = 0;
    // Positions are stored as index + 1. That leaves 0 to mean not found and puts them on the same
    // scale as the call count taken at the caster's draw: a clear at index 4 is stored as 5 and
    // had run before the draw if the count was 5 or more.
    for (size_t i = 0; i < device.calls.size(); ++i)
    {
        const std::string& call = device.calls[i];
        if (call == "Clear(7, 1 1 1 1, 1, 0)" && mapClear == 0)
            mapClear = i + 1;
        else if (call.rfind("Clear(1, 0.25", 0) == 0)
            before = i + 1;
        else if (call.rfind("Clear(1, 0.75", 0) == 0)
            after = i + 1;
    }
    ASSERT_NE(0u, mapClear) << "the map is cleared to white, depth 1 and stencil 0";
    ASSERT_NE(0u, gCallsAtCasterDraw) << "the caster was drawn";
    EXPECT_LT(mapClear, before);
    EXPECT_LE(before, gCallsAtCasterDraw);
    EXPECT_GT(after, gCallsAtCasterDraw);
    sun.GetRenderingEvents().RemoveAllCommandBuffers();
    ReleaseMap(header);
}

// A profiler device whose timer queries never finish: every GPU time point is kept.
class PendingTimerQuery : public GfxTimerQuery
{
public:
    void Issue() override {}
    int64_t GetElapsed(bool) override { return kTimerQueryNotReady; }
};

// Reports timer queries as available and hands out pending ones, which come back through
// DeleteTimerQuery. The remaining methods do nothing.
class TimerQueryDevice : public ProfilerGPUDevice
{
public:
    bool HasTimerQueries() const override { return true; }
    GfxTimerQuery* CreateTimerQuery() override { return new PendingTimerQuery(); }
    void DeleteTimerQuery(GfxTimerQuery* query) override { delete query; }
    void BeginTimerQueries() override {}
    void EndTimerQueries() override {}
    void ProfileControl(GfxProfilerCommand, int) override {}
};

TEST_F(ShadowMapsTest, GPUTimePointsTakenWhileTheMapDrawsCountInTheShadowSection)
{
    Camera& camera = MakeCamera();
    Light& sun = Sun();
    Drawn(Vector3f(0, 0, 10), {&MaterialOf(ShaderOf(kShadowCaster))});
    TimerQueryDevice timers;
    ProfilerGPUDevice* const savedDevice = GetProfilerGPUDevice();
    // Noted before the profiler is initialized, so that the end of the test shuts it down only if
    // none existed before.
    const bool ownsProfiler = GetProfilerPointer() == nullptr;
    SetProfilerGPUDevice(&timers);
    profiler_initialize();
    profiler_begin_thread_frame(kProfilerGame | kProfilerGPU);
    profiler_set_thread_active(true);
    PerThreadProfiler* recorder = GetPerThreadProfiler();
    ASSERT_NE(nullptr, recorder);
    // a section of the caller's, to be restored afterwards
    profiler_set_gpu_section(1);
    CullResults results;
    ActiveLight light;
    ShadowMapJobHeader* header = DrawMap(camera, sun, results, light);
    ASSERT_NE(nullptr, header);
    // The samples taken during DrawMap end here. The extra one taken on the next line lands at
    // index drawn and shows which section is in force after the map is done.
    const size_t drawn = recorder->GetGPUSamples().size();
    gpu_time_sample();
    ASSERT_LT(0u, drawn) << "the caster's batch took a GPU time point";
    for (size_t i = 0; i < drawn; ++i)
        EXPECT_EQ(3, recorder->GetGPUSamples()[i].gpuSection) << i;
    ASSERT_EQ(drawn + 1, recorder->GetGPUSamples().size());
    EXPECT_EQ(1, recorder->GetGPUSamples()[drawn].gpuSection) << "the caller's section is back";
    ReleaseMap(header);
    profiler_set_gpu_section(0);
    if (ownsProfiler)
        profiler_cleanup();
    // The timer device is a local of this test, so the global pointer must be put back before it
    // goes out of scope. The profiler is cleaned up first, while that device is still the current
    // one.
    SetProfilerGPUDevice(savedDevice);
}

// The device's LOD fade when the caster was drawn.
float gLODFadeAtCasterDraw = -1.0f;

TEST_F(ShadowMapsTest, ACasterCrossFadingBetweenLevelsDrawsWithTheCamerasLODFade)
{
    Camera& camera = MakeCamera();
    Light& sun = Sun();
    RendererTests::BoxRenderer& caster = Drawn(Vector3f(0, 0, 10), {&MaterialOf(ShaderOf(kShadowCaster))});
    // The caster is level 0 of LOD group 0, which the camera sees fading from level 0 (mask bit 0)
    // to level 1 (bit 1), 0.3 of the way: the finer level's renderers fade by 0.3.
    GetRendererScene().SetRendererLOD(caster.GetSceneHandle(), 0, 1u);
    const uint8_t masks[1] = {3u};
    const float fades[1] = {0.3f};
    // Only points to the two arrays above, and the results point to it in turn, so all three must
    // live until the map is drawn.
    LODDataArray lod;
    lod.masks = masks;
    lod.fades = fades;
    lod.count = 1;
    caster.onRender = [](RendererTests::BoxRenderer&, int, const ChannelAssigns&) {
        int index = -1;
        IsBuiltinVectorParam("tolva_LODFade", &index);
        gLODFadeAtCasterDraw = GetGfxDevice().GetBuiltinParamValues().GetVectorParam(index).x;
    };
    gLODFadeAtCasterDraw = -1.0f;
    CullResults results;
    camera.CustomCull(0, results);
    // The LOD data is put in after the camera has culled, and the map is drawn with DrawCulledMap
    // because DrawMap would cull into the results again.
    results.sceneCullParameters.lodDataArray = &lod;
    results.sceneCullParameters.lodDataArrayCount = 1;
    ActiveLight light;
    ShadowMapJobHeader* header = DrawCulledMap(camera, sun, results, light, false);
    ASSERT_NE(nullptr, header);
    ASSERT_EQ(1u, header->casters.size());
    EXPECT_FLOAT_EQ(0.3f, header->casters[0].lodFade);
    EXPECT_FLOAT_EQ(0.3f, gLODFadeAtCasterDraw) << "the caster's batch drew with its fade";
    int index = -1;
    ASSERT_TRUE(IsBuiltinVectorParam("tolva_LODFade", &index));
    // The device keeps its shader values between draws, so a fade left in place would carry over
    // to whatever is drawn next.
    EXPECT_EQ(0.0f, GetGfxDevice().GetBuiltinParamValues().GetVectorParam(index).x) << "reset after the casters";
    ReleaseMap(header);
}

TEST_F(ShadowMapsTest, NoReceiversOrNoCastersGiveNoMap)
{
    Camera& camera = MakeCamera();
    Light& sun = Sun();
    // A caster is present, so the null below is owed to the empty receivers alone.
    Drawn(Vector3f(0, 0, 10), {&MaterialOf(ShaderOf(kShadowCaster))});
    CullResults results;
    camera.CustomCull(0, results);
    ActiveLight light;
    light.sharedData = &sun.GetSharedLightData();
    light.type = kLightDirectional;
    light.shadowType = kShadowsHard;
    ShadowCameraCullData data;
    SetupShadowCullData(camera, camera.GetPosition(), results, data);
    ShadowCasterCulling* culling = StartShadowCasterCulling(light, data);
    EXPECT_EQ(nullptr, PrepareShadowmap(light, culling, data, MinMaxAABB())) << "empty receivers";
    // The culling was started even though no map came of it, so its reference still has to be
    // released. The second call gives null and leaves nothing to release.
    ReleaseShadowCasterCulling(culling);
    light.shadowType = kShadowsNone;
    EXPECT_EQ(nullptr, StartShadowCasterCulling(light, data)) << "a light without shadows culls nothing";
}

std::vector<BaseRenderer*> gCastersTold;
Camera* gCameraTold = nullptr;

// A plain function without user data, so it reports through the two globals. It appends rather
// than assigns, so the record is complete even if the casters arrive in several calls.
void RecordCasters(BaseRenderer** renderers, int count, Camera& camera)
{
    gCastersTold.insert(gCastersTold.end(), renderers, renderers + count);
    gCameraTold = &camera;
}

TEST_F(ShadowMapsTest, TheCastersOfAKindWithCallbacksAreToldToThemWithTheCamera)
{
    Camera& camera = MakeCamera();
    Light& sun = Sun();
    RendererTests::BoxRenderer& first = Drawn(Vector3f(0, 0, 10), {&MaterialOf(ShaderOf(kShadowCaster))});
    RendererTests::BoxRenderer& second = Drawn(Vector3f(2, 0, 12), {&MaterialOf(ShaderOf(kShadowCaster))});
    CullResults results;
    camera.CustomCull(0, results);
    // Registered after the camera's own culling, so only the shadow preparation tells it.
    CallbackArray3<BaseRenderer**, int, Camera&>& callbacks = GlobalCallbacks::Get().rendererTypeCallbacks[kRendererMesh];
    callbacks.Register(RecordCasters);
    gCastersTold.clear();
    gCameraTold = nullptr;
    ActiveLight light;
    ShadowMapJobHeader* header = DrawCulledMap(camera, sun, results, light, false);
    // Unregistered before the first assertion: a failing ASSERT returns from the test at once and
    // would leave the callback in place for later tests.
    callbacks.Unregister(RecordCasters);
    ASSERT_NE(nullptr, header);
    // Exactly two entries mean that each caster was told once. Their order is left open, so each
    // is searched for.
    ASSERT_EQ(2u, gCastersTold.size());
    EXPECT_NE(gCastersTold.end(), std::find(gCastersTold.begin(), gCastersTold.end(), &first));
    EXPECT_NE(gCastersTold.end(), std::find(gCastersTold.begin(), gCastersTold.end(), &second));
    EXPECT_EQ(&camera, gCameraTold);
    ReleaseMap(header);
}
}
