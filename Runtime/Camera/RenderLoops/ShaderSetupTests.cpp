// Per-renderer shader set-up: lightmap keywords and textures by a renderer's two indices, the
// lightmap decode values, a renderer's light probe and the forward light record that starts from
// it, and the renumbering of renderers that wait to join the renderer scene.

#include "Runtime/Camera/RenderLoops/ShaderSetup.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSceneEvents.h"
#include "Runtime/Camera/RenderLoops/ForwardLights.h"
#include "Runtime/Camera/TestFixtures/LightProbeTestSupport.h"
#include "Runtime/Camera/TestFixtures/RendererTestSupport.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Graphics/Lighting/LightmapSettings.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Constant answers for the colour-space queries: the first returns true, and the second returns
// false without writing its int.
bool ShaderSetupRunsNativeTests() { return true; }
bool NoSettings(int&) { return false; }
// Installed by SetUp and taken out by TearDown, so the colour space during a test rests on these
// two functions and the cached value, not on the machine's settings.
const ActiveColorSpaceQueries kForcedColorSpace = {ShaderSetupRunsNativeTests, NoSettings};

// Keywords() walks this table in order, so the expected strings in the cases must name their
// keywords in the same order.
const char* const kLightmapKeywords[] = {"LIGHTMAP_OFF", "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_COMBINED",
                                         "DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON"};

// Gives each test a recording device, a pass context and lightmap settings with two entries built
// from three small textures. Light probes are left out at first, so that a test can check the
// behaviour without them before it calls MakeProbes().
class ShaderSetupTest : public RendererTests::RendererSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base suite sets up first. The three classes are registered ahead of
        // InitializeAllClasses(), so that the call covers them too.
        RendererSceneTest::SetUpTestSuite();
        LightmapSettings::RegisterClassA();
        LightProbes::RegisterClassA();
        Texture2D::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void SetUp() override
    {
        RendererSceneTest::SetUp();
        // The recording device is in place before the textures are created, so whatever they do
        // with a device reaches this one.
        SetGfxDevice(&device);
        SetActiveColorSpaceQueries(&kForcedColorSpace);
        // Pins the cached colour space; the doubling that the decode test expects holds for gamma
        // space.
        SetCachedActiveColorSpace(0);
        settings = RendererTests::ProduceObject<LightmapSettings>();
        settings->Reset();
        for (Texture2D*& texture : textures)
        {
            texture = RendererTests::ProduceObject<Texture2D>();
            texture->Reset();
            texture->InitTexture(2, 2, kTexFormatRGBA32, 0);
            texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        }
        // Entry 0 has both a baked and an indirect texture (0 and 1). Entry 1 has just a baked one
        // (2), which lets a case check that a missing indirect texture is bound as 0.
        dynamic_array<LightmapData> lightmaps(kMemTempAlloc);
        lightmaps.resize_initialized(2);
        lightmaps[0].m_Lightmap = textures[0];
        lightmaps[0].m_IndirectLightmap = textures[1];
        lightmaps[1].m_Lightmap = textures[2];
        settings->SetLightmaps(lightmaps);
    }
    void TearDown() override
    {
        // The context's slot is emptied before the settings object is destroyed, so that it does
        // not keep a pointer to a dead object.
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
        // Stays null in tests that do not call MakeProbes().
        if (probes != nullptr)
            DestroySingleObject(probes);
        DestroySingleObject(settings);
        for (Texture2D* texture : textures)
            DestroySingleObject(texture);
        SetActiveColorSpaceQueries(nullptr);
        SetCachedActiveColorSpace(-1);
        // Comes after the textures are destroyed, so the device is still current while they go. It
        // is a member of the fixture and must not stay installed beyond it.
        SetGfxDevice(nullptr);
        RendererSceneTest::TearDown();
    }
    // The enabled keywords of the table, joined by single spaces, so one string comparison shows
    // both missing and surplus keywords.
    std::string Keywords() const
    {
        std::string on;
        for (const char* name : kLightmapKeywords)
            if (context.keywords.IsEnabled(ShaderKeywords::Create(name)))
                on += std::string(on.empty() ? "" : " ") + name;
        return on;
    }
    // Reads the binding back from the device's built-in parameters, not from the context, so it
    // checks what really reached the device.
    TextureID Bound(const char* name) const
    {
        int index = -1;
        EXPECT_TRUE(IsBuiltinTexEnvParam(name, &index)) << name;
        return device.GetBuiltinParamValues().GetTexEnvParam(index).texture;
    }
    // Reads a vector back from the context's global properties by name; a property that was not
    // set fails the test with its name in the message.
    Vector4f Global(const char* name) const
    {
        Vector4f value(-1, -1, -1, -1);
        EXPECT_TRUE(context.properties.GetVector(GetFastPropertyNameID(name), value)) << name;
        return value;
    }
    // Kept out of SetUp because the probe test first needs a renderer without any light probes.
    void MakeProbes() { probes = LightProbeTests::MakeTetrahedronProbes(*settings, Vector3f(0, 0, 0), 1.0f); }

    GraphicsCapsRestorer caps;
    RecordingGfxDevice device;
    ShaderPassContext context;
    LightmapSettings* settings = nullptr;
    LightProbes* probes = nullptr;
    Texture2D* textures[3] = {};
};

TEST_F(ShaderSetupTest, LightmapKeywordsAndTexturesFollowTheRenderersIndices)
{
    // For a baked index below 0xFFFE the last two columns give the textures expected on the
    // device. Row {0, 0xFFFF, 1} selects entry 0, so textures 0 and 1; row {1, 0xFFFF, 0} selects
    // entry 1, so texture 2 and no indirect one.
    const struct
    {
        uint16_t baked, realtime;
        int mode;
        const char* keywords;
        int lightmap, indirect;         // texture numbers, -1 none
    } cases[] = {
        {0xFFFF, 0xFFFF, 1, "LIGHTMAP_OFF DIRLIGHTMAP_OFF DYNAMICLIGHTMAP_OFF", -1, -1},
        {0xFFFE, 0xFFFF, 1, "LIGHTMAP_OFF DIRLIGHTMAP_OFF DYNAMICLIGHTMAP_OFF", -1, -1},
        {0, 0xFFFF, 1, "LIGHTMAP_ON DIRLIGHTMAP_COMBINED DYNAMICLIGHTMAP_OFF", 0, 1},
        {1, 0xFFFF, 0, "LIGHTMAP_ON DIRLIGHTMAP_OFF DYNAMICLIGHTMAP_OFF", 2, -1},
        {1, 0xFFFF, 2, "LIGHTMAP_ON DIRLIGHTMAP_SEPARATE DYNAMICLIGHTMAP_OFF", 2, -1},
        // Past the list: the default pair, no textures.
        {7, 0xFFFF, 1, "LIGHTMAP_ON DIRLIGHTMAP_COMBINED DYNAMICLIGHTMAP_OFF", -1, -1},
        // Baked none (0xFFFE) with a real-time index: the directional keyword by mode, baked off.
        {0xFFFE, 3, 1, "LIGHTMAP_OFF DIRLIGHTMAP_COMBINED DYNAMICLIGHTMAP_ON", -1, -1},
    };
    for (const auto& c : cases)
    {
        // Every group starts with its other keywords on, which the set-up must clear.
        for (const char* name : kLightmapKeywords)
            context.keywords.Enable(ShaderKeywords::Create(name));
        settings->SetLightmapsMode(c.mode);
        // The baked index comes first, then the real-time one.
        const LightmapIndices indices = {{c.baked, c.realtime}};
        SetupLightmaps(settings, indices, context);
        EXPECT_EQ(std::string(c.keywords), Keywords()) << c.baked << " / " << c.realtime;
        // Baked textures are set for indices below 0xFFFE alone, so for the other rows the
        // bindings say nothing about the case.
        if (c.baked < 0xFFFE)
        {
            // A column of -1 stands for texture ID 0, which is what the default pair and entry 1's
            // missing indirect texture give.
            EXPECT_EQ(c.lightmap < 0 ? 0 : textures[c.lightmap]->GetTextureID(), Bound("tolva_Lightmap")) << c.baked;
            EXPECT_EQ(c.indirect < 0 ? 0 : textures[c.indirect]->GetTextureID(), Bound("tolva_LightmapInd")) << c.baked;
        }
    }
    // Without a non-zero ID here, the comparisons above could not tell a bound texture from none.
    EXPECT_NE(0, textures[0]->GetTextureID());
}

TEST_F(ShaderSetupTest, DecodeValuesComeFromTheFirstLightmapsFormat)
{
    // Null settings must still write usable values: a multiplier of 1 leaves the lightmap's
    // brightness as it is.
    SetLightmapDecodeValues(nullptr, context);
    const Vector4f none = Global("tolva_Lightmap_HDR");
    EXPECT_FLOAT_EQ(1.0f, none.x);
    EXPECT_FLOAT_EQ(0.01f, none.y);

    // A double-LDR lightmap read in gamma space doubles.
    textures[0]->SetUsageModeNoDirtyNoApply(kTexUsageLightmapDoubleLDR);
    // The usage mode was changed on textures[0], the baked texture of entry 0, so the multiplier
    // of 2 shows that the values follow the first lightmap.
    SetLightmapDecodeValues(settings, context);
    const Vector4f doubled = Global("tolva_Lightmap_HDR");
    EXPECT_FLOAT_EQ(2.0f, doubled.x);
    EXPECT_FLOAT_EQ(0.01f, doubled.y);
    const Vector4f realtime = Global("tolva_DynamicLightmap_HDR");
    // The real-time values are written by the same call and do not take over the baked multiplier:
    // 5 here against 2 above.
    EXPECT_FLOAT_EQ(5.0f, realtime.x);
    EXPECT_NEAR(1.0f / 2.2f, realtime.y, 1e-6f);
}

TEST_F(ShaderSetupTest, AProbeLitRendererTakesItsProbeAndKeepsTheTetrahedronItEndedIn)
{
    // The same position is used for the renderer, the query and the node's bounds below, so one
    // set of weights serves the whole test.
    RendererTests::BoxRenderer& renderer = AddRenderer(Vector3f(0.1f, 0.2f, 0.3f));
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    EXPECT_FALSE(GetLightProbeData(renderer, Vector3f(0.1f, 0.2f, 0.3f), sh)) << "no light probes";

    MakeProbes();
    // Starts from -1, so that finding 0 afterwards proves the lookup stored the tetrahedron it
    // ended in.
    renderer.GetLastLightProbeTetIndex() = -1;
    ASSERT_TRUE(GetLightProbeData(renderer, Vector3f(0.1f, 0.2f, 0.3f), sh));
    // Weights 0.1, 0.2, 0.3, 0.4 of red values 1, 2, 3, 4: 0.1 + 0.4 + 0.9 + 1.6 = 3.
    EXPECT_NEAR(3.0f, sh.GetCoefficient(0, 0), 1e-5f);
    EXPECT_EQ(0.0f, sh.GetCoefficient(1, 0));
    EXPECT_EQ(0, renderer.GetLastLightProbeTetIndex());

    // The probes still exist; switching off their use on the renderer is enough to make the lookup
    // return false.
    renderer.SetUseLightProbes(false);
    EXPECT_FALSE(GetLightProbeData(renderer, Vector3f(0.1f, 0.2f, 0.3f), sh));

    // The forward record of a probe-lit node starts from its probe; a lightmapped one from the ambient.
    renderer.SetUseLightProbes(true);
    SphericalHarmonicsL2 ambient;
    ambient.SetZero();
    // The ambient has 7 at (2, 0), where the probe has 0, and 0 at (0, 0), where the probe gives
    // 3. The two coefficients together show which source a record started from.
    ambient.GetCoefficient(2, 0) = 7.0f;
    ForwardLightFlags flags;
    flags.ambient = &ambient;
    ActiveLights lights;
    VisibleNode node = {};
    node.renderer = &renderer;
    node.transformInfo.worldAABB = AABB(Vector3f(0.1f, 0.2f, 0.3f), Vector3f(0.5f, 0.5f, 0.5f));
    ForwardLightRecords records;
    // With no lights passed in, the record's harmonics are just their starting value.
    AddForwardLightRecord(nullptr, 0, lights, node, flags, records);
    EXPECT_NEAR(3.0f, records.records[0].sh.GetCoefficient(0, 0), 1e-5f);
    EXPECT_EQ(0.0f, records.records[0].sh.GetCoefficient(2, 0));
    // A baked index makes the renderer lightmapped. Its probe use is still on, yet the second
    // record must start from the ambient.
    renderer.SetLightmapIndexIntNoDirty(0, kStaticLightmap);
    AddForwardLightRecord(nullptr, 0, lights, node, flags, records);
    EXPECT_EQ(0.0f, records.records[1].sh.GetCoefficient(0, 0));
    EXPECT_EQ(7.0f, records.records[1].sh.GetCoefficient(2, 0));
}

TEST_F(ShaderSetupTest, RenumberingReachesRenderersNotYetInTheScene)
{
    RendererTests::BoxRenderer& listed = AddRenderer(Vector3f(0, 0, 0));
    // MakeRenderer() creates the renderer without adding it to the scene, unlike AddRenderer()
    // above, so renumbering has to find these two some other way.
    RendererTests::BoxRenderer& pending = MakeRenderer(Vector3f(1, 0, 0));
    RendererTests::BoxRenderer& reserved = MakeRenderer(Vector3f(2, 0, 0));
    listed.SetLightmapIndexIntNoDirty(5, kStaticLightmap);
    pending.SetLightmapIndexIntNoDirty(6, kStaticLightmap);
    reserved.SetLightmapIndexIntNoDirty(0xFFFE, kStaticLightmap);
    // Indices 5 and 6 both come out lowered by 2, as 3 and 4. The reserved value 0xFFFE is no list
    // index and must not be shifted.
    RenumberRendererLightmapIndices(3, -2, -1, 0);
    EXPECT_EQ(3, listed.GetLightmapIndexInt(kStaticLightmap));
    EXPECT_EQ(4, pending.GetLightmapIndexInt(kStaticLightmap));
    EXPECT_EQ(0xFFFE, reserved.GetLightmapIndexInt(kStaticLightmap));
}
}
