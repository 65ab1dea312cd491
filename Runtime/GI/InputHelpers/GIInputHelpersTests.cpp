/*
 * Checks the change keys, ambient colours, light collection and material queries against a render
 * settings object that the fixture installs in the manager context for each test. Most key tests
 * compare two keys that differ by one known change, so they show what a key depends on without
 * fixing its value. Two tests rebuild a key by hand with SpookyHash and so pin down the exact
 * bytes and their order. Lights, shaders, materials and textures come from the helpers of the base
 * fixture.
 */
#include "Runtime/GI/InputHelpers/GIInputHelpers.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// The passes are numbered 0 ForwardBase, 1 and 2 Meta, 3 ShadowCaster. The expected index 2
// therefore differs from the first Meta pass and from the last pass of the shader, so neither can
// be mistaken for the right answer.
const char kMetaShader[] =
    "Shader \"Meta\" { Properties { _Color (\"c\", Color) = (1,1,1,1) _Glow (\"g\", Float) = 2 _MainTex (\"t\", 2D) = \"white\" {} }"
    " SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } PROGRAMS }"
    " Pass { Tags { \"LightMode\" = \"Meta\" } PROGRAMS } Pass { Tags { \"LightMode\" = \"Meta\" } PROGRAMS }"
    " Pass { Tags { \"LightMode\" = \"ShadowCaster\" } PROGRAMS } } }";
// One pass without a light mode tag, so a search for a Meta pass finds nothing here.
const char kPlainShader[] = "Shader \"Plain\" { SubShader { Pass { PROGRAMS } } }";

class GIInputHelpersTest : public RenderLoopTests::RenderLoopTest
{
protected:
    static void SetUpTestSuite()
    {
        RenderLoopTests::RenderLoopTest::SetUpTestSuite();
        RenderSettings::RegisterClassA();
        Object::InitializeAllClasses();
        RenderSettings::InitializeClass();
    }
    static void TearDownTestSuite() { RenderSettings::CleanupClass(); }
    void SetUp() override
    {
        RenderLoopTests::RenderLoopTest::SetUp();
        // A new object for each test, so that ambient values set by one test do not reach the
        // next.
        settings = CameraWorld::Produce<RenderSettings>();
        settings->Reset();
        // The ambient functions take no settings argument; the context pointer is what leads them
        // to this object.
        SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
        // The environment key covers the colour space, so it is pinned here. The hand-built key of
        // the black ambient test holds no word for it and relies on the value 0.
        SetCachedActiveColorSpace(0);
    }
    void TearDown() override
    {
        SetCachedActiveColorSpace(-1);
        // The context lets go of the settings before they are destroyed, so it does not keep a
        // pointer to a dead object.
        SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
        DestroySingleObject(settings);
        RenderLoopTests::RenderLoopTest::TearDown();
    }
    // Sets every ambient value, including those the mode does not read. That lets a test change an
    // unread one and show that the key stays.
    void Ambient(int mode, const ColorRGBAf& sky, const ColorRGBAf& equator, const ColorRGBAf& ground, float intensity)
    {
        settings->SetAmbientMode(mode);
        settings->SetAmbientSkyColor(sky);
        settings->SetAmbientEquatorColor(equator);
        settings->SetAmbientGroundColor(ground);
        settings->SetAmbientIntensity(intensity);
    }

    // Created in SetUp and destroyed in TearDown; the manager context points to the same object in
    // between.
    RenderSettings* settings = nullptr;
};

// The three colours differ in each of red, green and blue, so assigning kGround to the sky or the
// equator is a real change.
const ColorRGBAf kSky(0.5f, 0.25f, 1.0f, 1.0f), kEquator(0.1f, 0.2f, 0.3f, 1.0f), kGround(0.9f, 0.8f, 0.7f, 1.0f);
}

TEST_F(GIInputHelpersTest, IntensityZeroGivesTheZeroEnvironmentKey)
{
    // The colours are far from black, so the zero key can only come from the intensity, in either
    // mode.
    Ambient(RenderSettings::kAmbientTrilight, kSky, kEquator, kGround, 0.0f);
    EXPECT_FALSE(ComputeEnvironmentHash().IsValid());
    Ambient(RenderSettings::kAmbientFlat, kSky, kEquator, kGround, 0.0f);
    EXPECT_FALSE(ComputeEnvironmentHash().IsValid());
}

TEST_F(GIInputHelpersTest, TheEquatorCountsInThreeColourModeOnly)
{
    Ambient(RenderSettings::kAmbientTrilight, kSky, kEquator, kGround, 1.0f);
    const Hash128 trilight = ComputeEnvironmentHash();
    settings->SetAmbientEquatorColor(kGround);
    EXPECT_NE(trilight, ComputeEnvironmentHash());

    Ambient(RenderSettings::kAmbientFlat, kSky, kEquator, kGround, 1.0f);
    const Hash128 flat = ComputeEnvironmentHash();
    // The same change that altered the three-colour key must leave this one alone, otherwise a
    // colour that flat mode does not read would cause GI to be sent again.
    settings->SetAmbientEquatorColor(kGround);
    EXPECT_EQ(flat, ComputeEnvironmentHash());
    settings->SetAmbientSkyColor(kGround);
    EXPECT_NE(flat, ComputeEnvironmentHash());
    settings->SetAmbientIntensity(1.5f);
    EXPECT_NE(flat, ComputeEnvironmentHash()) << "the intensity is hashed in";
}

// A black one-colour ambient at intensity 1: the intensity, then the closing constant, hashed
// into the zero hash.
TEST_F(GIInputHelpersTest, ABlackAmbientStillHasAKey)
{
    Ambient(RenderSettings::kAmbientFlat, ColorRGBAf(0, 0, 0, 1), kEquator, kGround, 1.0f);
    uint64_t words[2] = {0, 0};
    const float intensity = 1.0f;
    const uint32_t closing = 0x0C02C18Au;
    // The two words are both seed and result, so the second call continues from the first.
    // Swapping the calls, or hashing the eight bytes in one call, would give another key. The
    // black sky adds no word of its own to this chain.
    SpookyHash::Hash128(&intensity, 4, &words[0], &words[1]);
    SpookyHash::Hash128(&closing, 4, &words[0], &words[1]);
    EXPECT_EQ(Hash128FromBytes(words, 16), ComputeEnvironmentHash());
}

TEST_F(GIInputHelpersTest, TheScaledAndLinearAmbientColours)
{
    Ambient(RenderSettings::kAmbientTrilight, kSky, kEquator, kGround, 0.5f);
    const ColorRGBAf scaled = GetAmbientSkyColorScaled();
    EXPECT_FLOAT_EQ(0.25f, scaled.r);
    EXPECT_FLOAT_EQ(0.5f, scaled.b);
    // Alpha is scaled along with the colour: 1.0 * 0.5 = 0.5.
    EXPECT_FLOAT_EQ(0.5f, scaled.a);
    EXPECT_FLOAT_EQ(0.45f, GetAmbientGroundColorScaled().r);
    EXPECT_FLOAT_EQ(0.05f, GetAmbientEquatorColorScaled().r);
    // sRGB curve: ((0.5 + 0.055) / 1.055)^2.4 = 0.2140411 for the blue 1.0 * 0.5
    const ColorRGBAf linear = GetAmbientSkyColorLinear();
    EXPECT_NEAR(0.2140411f, linear.b, 2e-4f);
    // Alpha keeps its scaled 0.5; sent through the curve like the blue it would be about 0.214.
    EXPECT_FLOAT_EQ(0.5f, linear.a);
}

// Lights made alike but placed apart: a directional light's key ignores where it stands, not how
// it is turned; a point light's key follows its position.
TEST_F(GIInputHelpersTest, MovingADirectionalLightKeepsItsKeyAndRotatingItChangesIt)
{
    const ColorRGBAf white(1, 1, 1, 1);
    // A unit quaternion holds the sine and cosine of the half angle, so this is a turn of 0.5
    // radians about the y axis.
    const Quaternionf turned(0.0f, std::sin(0.25f), 0.0f, std::cos(0.25f));
    Light& sun = MakeLight(kLightDirectional, white, 1.0f, Vector3f(0, 0, 0));
    Light& movedSun = MakeLight(kLightDirectional, white, 1.0f, Vector3f(5, 2, 1));
    Light& turnedSun = MakeLight(kLightDirectional, white, 1.0f, Vector3f(0, 0, 0), turned);
    Light& lamp = MakeLight(kLightPoint, white, 1.0f, Vector3f(0, 0, 0));
    Light& movedLamp = MakeLight(kLightPoint, white, 1.0f, Vector3f(5, 2, 1));
    EXPECT_EQ(ComputeLightHash(sun), ComputeLightHash(movedSun));
    EXPECT_NE(ComputeLightHash(sun), ComputeLightHash(turnedSun));
    EXPECT_NE(ComputeLightHash(lamp), ComputeLightHash(movedLamp));
    EXPECT_NE(ComputeLightHash(sun), ComputeLightHash(lamp)) << "the type counts";
    // The same light is hashed before and after, so the bounce intensity is the only difference
    // between the two keys.
    const Hash128 before = ComputeLightHash(sun);
    sun.SetBounceIntensity(0.5f);
    EXPECT_NE(before, ComputeLightHash(sun));
}

TEST_F(GIInputHelpersTest, LightsAreCollectedByTheirMode)
{
    Light& realtime = MakeLight(kLightPoint, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f(0, 0, 0));
    Light& baked = MakeLight(kLightPoint, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f(0, 0, 0));
    Light& area = MakeLight(kLightArea, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f(0, 0, 0));
    Light& off = MakeLight(kLightSpot, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f(0, 0, 0));
    realtime.SetLightmapping(4);
    baked.SetLightmapping(2);
    // An area light counts as mode 2 whatever is stored here. With 4 stored, it would turn up in
    // the first collection if its own mode were read.
    area.SetLightmapping(4);
    off.SetLightmapping(4);
    // Its mode matches the mask 4, so only being disabled keeps it out of the first collection.
    off.SetEnabled(false);
    std::vector<Light*> lights;
    EXPECT_EQ(1, CollectGILights(lights, 4, false));
    ASSERT_EQ(1u, lights.size());
    EXPECT_EQ(&realtime, lights[0]);
    // The function appends, so the list is emptied between calls to keep earlier lights out of it.
    lights.clear();
    EXPECT_EQ(2, CollectGILights(lights, 2, false)) << "the baked light and the area light (mode 2)";
    lights.clear();
    // The mask 0 matches none of these modes, so all three lights come in through includeAll.
    EXPECT_EQ(3, CollectGILights(lights, 0, true)) << "every enabled light; the disabled one never";
}

TEST_F(GIInputHelpersTest, MaterialKeysFollowValuesNotOrderOrTextures)
{
    Shader& shader = ShaderOf(kMetaShader);
    Tolva::Material& a = MaterialOf(shader);
    Tolva::Material& b = MaterialOf(shader);
    EXPECT_EQ(ComputeMaterialHash(&a), ComputeMaterialHash(&b));
    EXPECT_FALSE(ComputeMaterialHash(nullptr).IsValid());
    const Hash128 before = ComputeMaterialHash(&a);
    Texture2D& texture = MakeTexture(4, 4);
    // Only the texture is replaced; its tiling and offset, which are hashed, stay as they were.
    a.SetTexture(Tintforge::FastPropertyName("_MainTex"), &texture);
    EXPECT_EQ(before, ComputeMaterialHash(&a)) << "the texture itself is not hashed";
    a.SetFloat(Tintforge::FastPropertyName("_Glow"), 3.0f);
    EXPECT_NE(before, ComputeMaterialHash(&a));
    // 2 is the default the shader gives _Glow. Setting it explicitly brings the first key back, so
    // the key follows the values and not the history of writes.
    a.SetFloat(Tintforge::FastPropertyName("_Glow"), 2.0f);
    EXPECT_EQ(before, ComputeMaterialHash(&a));
    a.SetGlobalIlluminationFlags(1);
    EXPECT_NE(before, ComputeMaterialHash(&a));
}

TEST_F(GIInputHelpersTest, TheMetaPassIsTheLastOneOfItsLightMode)
{
    Tolva::Material& meta = MaterialOf(ShaderOf(kMetaShader));
    Tolva::Material& plain = MaterialOf(ShaderOf(kPlainShader));
    Tintforge::Pass* pass = nullptr;
    EXPECT_EQ(2, FindMetaPass(&meta, pass));
    EXPECT_NE(nullptr, pass);
    EXPECT_EQ(-1, GetMetaPassIndex(&plain));
    // The pass variable still holds the Meta pass of the first call, so finding null afterwards
    // shows that a failed search overwrites it.
    EXPECT_EQ(-1, FindMetaPass(nullptr, pass));
    EXPECT_EQ(nullptr, pass);
}

TEST_F(GIInputHelpersTest, EmissionFlags)
{
    Tolva::Material& material = MaterialOf(ShaderOf(kPlainShader));
    // Bit 2 overrides the other two: 5 is 4 + 1 and has the real-time bit, 6 is 4 + 2 and has the
    // baked bit, yet both rows expect false. 3 has both bits without bit 2 and is emissive in both
    // ways.
    const struct { uint32_t flags; bool realtime, baked; } rows[] = {
        {0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}, {5, false, false}, {6, false, false}, {7, false, false}};
    for (const auto& row : rows)
    {
        material.SetGlobalIlluminationFlags(row.flags);
        EXPECT_EQ(row.realtime, IsRealtimeEmissive(&material)) << row.flags;
        EXPECT_EQ(row.baked, IsBakedEmissive(&material)) << row.flags;
    }
    EXPECT_FALSE(IsRealtimeEmissive(nullptr));
}

TEST_F(GIInputHelpersTest, ObjectsAreFoundOnlyByTheirExactClass)
{
    Light& light = MakeLight(kLightPoint, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f(0, 0, 0));
    EXPECT_EQ(&light, FindObjectExactClass(light.GetInstanceID(), Light::GetClassIDStatic()));
    // The ID belongs to a live light, as the line above shows, so the null here is due to the
    // class alone.
    EXPECT_EQ(nullptr, FindObjectExactClass(light.GetInstanceID(), Tolva::Behaviour::GetClassIDStatic()));
    EXPECT_EQ(nullptr, FindObjectExactClass(0, Light::GetClassIDStatic()));
}

TEST(GIInputHelpers, QuantisedVectorsHashTheirRoundedThousandths)
{
    const int32_t values[3] = {1500, -500, 0};     // trunc(1.5*1000+0.5), trunc(-0.5*1000+0.5) = trunc(-499.5), trunc(0.0004*1000+0.5)
    // Adding a half and truncating towards zero turns -499.5 into -499, so a negative half does
    // not round away from zero. These three integers, not the floats, are the twelve bytes hashed.
    int32_t expected[3] = {values[0], -499, 0};
    uint64_t words[2] = {0, 0};
    SpookyHash::Hash128(expected, sizeof(expected), &words[0], &words[1]);
    EXPECT_EQ(Hash128FromBytes(words, 16), HashQuantizedVector3(Vector3f(1.5f, -0.5f, 0.0004f)));
    // 1.5002 * 1000 + 0.5 is about 1500.7 and truncates to 1500, the same integer as for 1.5, so a
    // movement this small does not change the key.
    EXPECT_EQ(HashQuantizedVector3(Vector3f(1.5f, 2, 3)), HashQuantizedVector3(Vector3f(1.5002f, 2, 3)));
}
