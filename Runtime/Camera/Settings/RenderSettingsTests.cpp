// Render settings: the fog and ambient values they publish, their final ambient probe, their
// clamps and their stored layouts of version 6 and older.

#include "Runtime/Camera/Settings/RenderSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Camera/RenderLoops/DeferredReflections.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Drives a RenderSettings object through its setters, or through older stored layouts read in past
// them, and compares what comes out: builtin vectors on a recording device, fog keywords in the
// default pass context, the final ambient probe and the default reflection held by the probe
// manager. Device, colour space, context slot and probe manager are global state. The fixture sets
// the first two and takes them back, and tests that put their manager into the context empty the
// slot before they end. Each test starts in gamma space; one that needs linear space switches to 1
// and then publishes or reads again.
bool RenderSettingsRunNativeTests() { return true; }
bool NoRenderPlayerSettings(int&) { return false; }
// The second query returns false and leaves its int unwritten, so it supplies no colour space of
// its own; the tests work with the one they place through SetCachedActiveColorSpace.
const ActiveColorSpaceQueries kRenderForcedColorSpace = {RenderSettingsRunNativeTests, NoRenderPlayerSettings};

// The sRGB decoding curve, written out here.
float Linear(float v)
{
    // The two branches meet near 0.04045 / 12.92 = 0.00313. The power is taken in double and
    // rounded once at the end, which keeps the reference well inside the 1e-6 tolerances below.
    // For 0.5 it gives (0.555 / 1.055)^2.4 = 0.2140, the number the fog colour test has written
    // out.
    return v <= 0.04045f ? v / 12.92f : float(std::pow((double(v) + 0.055) / 1.055, 2.4));
}

// Linear fog from 25 to 75, stored by itself in a layout of version 6.
struct StoredFogOn
{
    static const char* GetTypeString() { return "RenderSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(6);
        // Locals are enough because this type is only ever written out: each run stores the same
        // constants. The values differ from the defaults (fog off, mode 3, end 300), so a field
        // that was not read would show.
        bool fog = true;
        int mode = 1;
        float start = 25.0f, end = 75.0f;
        transfer.Transfer(fog, "m_Fog");
        // The bool is narrower than the int that follows, so the stream is aligned between them;
        // the layout being read has to place m_FogMode at the same position.
        transfer.Align();
        transfer.Transfer(mode, "m_FogMode");
        transfer.Transfer(start, "m_LinearFogStart");
        transfer.Transfer(end, "m_LinearFogEnd");
    }
};

// The ambient fields of an older layout: version, single colour (version 1), colours, mode,
// the intensity under its current or its old name, and the reflection intensity.
struct StoredOldAmbient
{
    // The defaults describe version 1, and the upgrade test derives its other versions by copying
    // and changing single members. Sky and equator differ on purpose, 0.9 against 0.6 in red, so
    // that the result shows which of them ended up as the sky colour. No ground colour is stored
    // in either form, so the reader's own value has to survive.
    int version = 1;
    bool single = true;
    const char* intensityName = "m_AmbientIntensity";
    ColorRGBAf light = ColorRGBAf(0.2f, 0.3f, 0.4f, 1.0f);
    ColorRGBAf sky = ColorRGBAf(0.9f, 0.9f, 0.9f, 1.0f);
    ColorRGBAf equator = ColorRGBAf(0.6f, 0.5f, 0.4f, 1.0f);
    int mode = 1;
    float intensity = 0.5f;
    float reflection = 0.5f;
    static const char* GetTypeString() { return "RenderSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        if (single)
        {
            transfer.Transfer(light, "m_Ambient");
        }
        else
        {
            transfer.Transfer(sky, "m_AmbientSkyColor");
            transfer.Transfer(equator, "m_AmbientEquatorColor");
            transfer.Transfer(mode, "m_AmbientMode");
        }
        // The key is a variable because the reader matches fields by name: the same number has to
        // arrive whether it is stored as m_AmbientIntensity or m_AmbientSkyboxAmount.
        transfer.Transfer(intensity, intensityName);
        transfer.Transfer(reflection, "m_ReflectionIntensity");
    }
};

// Supplies the manager under test with a recording device and a fixed colour space, plus the
// readers and comparisons the tests share. The manager is not placed in the ManagerContext here,
// because whether it is there matters to the tests about loading and scene activation.
class RenderSettingsTest : public ManagerFixture<RenderSettings>
{
protected:
    static void SetUpTestSuite()
    {
        // The classes that the tests produce have to be registered before InitializeAllClasses
        // runs. InitializeClass comes last and is paired with CleanupClass, so the static set-up
        // lasts for the whole suite and not for one test.
        RenderSettings::RegisterClassA();
        Tolva::Material::RegisterClassA();
        Cubemap::RegisterClassA();
        Object::InitializeAllClasses();
        RenderSettings::InitializeClass();
    }
    static void TearDownTestSuite() { RenderSettings::CleanupClass(); }
    void SetUp() override
    {
        ManagerFixture<RenderSettings>::SetUp();
        SetGfxDevice(&device);
        SetActiveColorSpaceQueries(&kRenderForcedColorSpace);
        // 0 is gamma space and 1 is linear. Setting it here keeps a test that switched to 1 from
        // affecting the next one.
        SetCachedActiveColorSpace(0);
    }
    void TearDown() override
    {
        // Global pointers are withdrawn while their targets still exist: the device is a member of
        // this fixture and dies with it. The cached colour space goes to -1, which is neither of
        // the two spaces the tests use.
        SetActiveColorSpaceQueries(nullptr);
        SetCachedActiveColorSpace(-1);
        SetGfxDevice(nullptr);
        ManagerFixture<RenderSettings>::TearDown();
    }
    Vector4f Builtin(const char* name) const
    {
        int index = -1;
        // EXPECT and not ASSERT, since a gtest ASSERT returns without a value and so cannot stand
        // in a function that returns a Vector4f. The streamed name tells which parameter was
        // unknown.
        EXPECT_TRUE(IsBuiltinVectorParam(name, &index)) << name;
        return device.GetBuiltinParamValues().GetVectorParam(index);
    }
    static bool KeywordOn(const char* name)
    {
        // Looks in the shared default pass context, so it sees the keyword state that is in force
        // globally, not something held by the manager.
        return GetDefaultPassContext().keywords.IsEnabled(ShaderKeywords::Create(name));
    }
    static void ExpectVector(const Vector4f& expected, const Vector4f& got, const char* what)
    {
        // The tolerance is absolute. Near 10000 neighbouring floats are about 0.001 apart, so the
        // values expected with fog off must match exactly, while small ones such as 0.024 have
        // room for rounding.
        EXPECT_NEAR(expected.x, got.x, 1e-5f) << what;
        EXPECT_NEAR(expected.y, got.y, 1e-5f) << what;
        EXPECT_NEAR(expected.z, got.z, 1e-5f) << what;
        EXPECT_NEAR(expected.w, got.w, 1e-5f) << what;
    }
    static void ExpectProbe(const SphericalHarmonicsL2& expected, const SphericalHarmonicsL2& got, const char* what)
    {
        for (int i = 0; i < SphericalHarmonicsL2::kFloats; ++i)
            EXPECT_NEAR(expected.sh[i], got.sh[i], 1e-5f) << what << " coefficient " << i;
    }

    // Declared before the device, so it is constructed first and destroyed last; changes to the
    // graphics caps during the device's lifetime fall within its own.
    GraphicsCapsRestorer caps;
    RecordingGfxDevice device;
};

// Covers the four fog vectors and the keyword together, since they have to agree: with fog off the
// stored mode, distances and density must not show through, and with fog on at most one of the
// three keywords may be set.
TEST_F(RenderSettingsTest, FogValuesFollowTheEffectiveMode)
{
    const double sqrtLn2 = std::sqrt(std::log(2.0)), ln2 = std::log(2.0);
    struct Case
    {
        const char* what;
        bool fog;
        int mode;
        float start, end, density;
        Vector4f start4, end4, density4, params;
        const char* keyword;
    };
    const float d = 0.02f;
    // These factors let a shader use powers of two. exp(-d * z) equals 2^-(y * z) with y = d / ln
    // 2, and exp(-(d * z)^2) equals 2^-((x * z)^2) with x = d / sqrt(ln 2). For d = 0.02 they are
    // about 0.02402 and 0.02885.
    const float x = float(d / sqrtLn2), y = float(d / ln2);
    // For linear fog, z is -1 / (end - start) and w is end / (end - start). With 10 and 110 that
    // is -0.01 and 1.1, so distance * z + w runs from 1 at distance 10 to 0 at distance 110. When
    // start equals end the division has no result and both are expected to be 0. The other modes
    // leave them 0 as well, but keep x and y.
    const Case cases[] = {
        {"off, exp2 stored", false, 3, 10, 110, d, {10000, 10000, 10000, 10000}, {20000, 20000, 20000, 20000}, {0, 0, 0, 0}, {0, 0, 0, 0}, nullptr},
        {"off, linear stored", false, 1, 10, 110, d, {10000, 10000, 10000, 10000}, {20000, 20000, 20000, 20000}, {0, 0, 0, 0}, {0, 0, 0, 0}, nullptr},
        {"linear", true, 1, 10, 110, d, {10, 10, 10, 10}, {110, 110, 110, 110}, {d, d, d, d}, {x, y, -0.01f, 1.1f}, "FOG_LINEAR"},
        {"linear, start at end", true, 1, 50, 50, d, {50, 50, 50, 50}, {50, 50, 50, 50}, {d, d, d, d}, {x, y, 0, 0}, "FOG_LINEAR"},
        {"exponential", true, 2, 10, 110, d, {10, 10, 10, 10}, {110, 110, 110, 110}, {d, d, d, d}, {x, y, 0, 0}, "FOG_EXP"},
        {"exponential squared", true, 3, 10, 110, d, {10, 10, 10, 10}, {110, 110, 110, 110}, {d, d, d, d}, {x, y, 0, 0}, "FOG_EXP2"},
    };
    for (const Case& c : cases)
    {
        // One manager goes through all cases, so each case sets all five inputs and nothing is
        // left from the one before. The checks wait until the last setter has run, because the
        // values in between mix two cases.
        manager->SetFogMode(c.mode);
        manager->SetLinearFogStart(c.start);
        manager->SetLinearFogEnd(c.end);
        manager->SetFogDensity(c.density);
        manager->SetUseFog(c.fog);
        ExpectVector(c.start4, Builtin("tolva_FogStart"), c.what);
        ExpectVector(c.end4, Builtin("tolva_FogEnd"), c.what);
        ExpectVector(c.density4, Builtin("tolva_FogDensity"), c.what);
        ExpectVector(c.params, Builtin("tolva_FogParams"), c.what);
        // The null test comes first because a std::string must not be built from a null pointer.
        // Comparing as strings and not as pointers matters too, as equal literals need not share
        // an address. With fog off all three keywords are expected to be disabled.
        for (const char* keyword : {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"})
            EXPECT_EQ(c.keyword != nullptr && std::string(c.keyword) == keyword, KeywordOn(keyword)) << c.what << " " << keyword;
    }
}

TEST_F(RenderSettingsTest, FogColourIsLinearisedInTheLinearColourSpaceOnly)
{
    manager->SetFogColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f));
    ExpectVector(Vector4f(0.5f, 0.25f, 1.0f, 0.75f), Builtin("tolva_FogColor"), "gamma");
    SetCachedActiveColorSpace(1);
    // The same colour is set a second time to have it published in the new space; a setter that
    // skipped equal values would leave the gamma numbers on the device. Alpha stays 0.75 because
    // only the colour channels are decoded, and 1.0 maps to itself.
    manager->SetFogColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f));
    ExpectVector(Vector4f(0.21404114f, 0.05087609f, 1.0f, 0.75f), Builtin("tolva_FogColor"), "linear");
}

// The factor is 1 - exp(-(density * distance)^2), whatever the mode, and 0 with fog off. Density
// 0.5 at distance 2 gives a product of 1 and so 1 - 1/e, about 0.632; density 0.1 at distance 3
// gives 1 - exp(-0.09), about 0.086. A plain exponential would give about 0.259 there, so that
// case tells the two curves apart.
TEST_F(RenderSettingsTest, TheFogFactorIsTheSquaredExponentialInEveryMode)
{
    struct Case { bool fog; int mode; float density, distance, factor; };
    const float e = float(std::exp(1.0));
    const Case cases[] = {
        {true, 3, 1.0f, 0.0f, 0.0f},
        {true, 3, 1.0f, 1.0f, 1.0f - 1.0f / e},
        {true, 1, 1.0f, 1.0f, 1.0f - 1.0f / e},     // linear fog too: kept as flares have always faded
        {true, 2, 0.5f, 2.0f, 1.0f - 1.0f / e},
        {true, 2, 0.1f, 3.0f, float(1.0 - std::exp(-0.09))},
        {false, 3, 1.0f, 5.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        manager->SetUseFog(c.fog);
        manager->SetFogMode(c.mode);
        manager->SetFogDensity(c.density);
        EXPECT_NEAR(c.factor, manager->CalcFogFactor(c.distance), 1e-6f) << c.mode << " " << c.distance;
    }
}

// The active colour space is gamma here, yet the probe is expected to hold decoded values: green
// 0.5 becomes 0.214. The probe is thus kept linear regardless of the active space, unlike the
// device colours.
TEST_F(RenderSettingsTest, FlatAmbientHasOnlyTheLinearisedConstantTerms)
{
    manager->SetAmbientMode(RenderSettings::kAmbientFlat);
    manager->SetAmbientIntensity(1.0f);
    manager->SetAmbientSkyColor(ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    const SphericalHarmonicsL2& probe = manager->GetFinalAmbientProbe();
    const float constants[3] = {1.0f, Linear(0.5f), 0.0f};
    for (int channel = 0; channel < 3; ++channel)
    {
        EXPECT_NEAR(constants[channel], probe.GetCoefficient(channel, 0), 1e-6f) << channel;
        // Compared exactly, because a flat colour adds nothing to the directional coefficients and
        // they should keep the zero they were cleared to, without rounding.
        for (int i = 1; i < SphericalHarmonicsL2::kCoefficients; ++i)
            EXPECT_EQ(0.0f, probe.GetCoefficient(channel, i)) << channel << " " << i;
    }
}

TEST_F(RenderSettingsTest, TheFinalProbeFollowsTheAmbientMode)
{
    const ColorRGBAf sky(0.8f, 0.6f, 0.4f, 1.0f), equator(0.3f, 0.2f, 0.1f, 1.0f), ground(0.1f, 0.05f, 0.0f, 1.0f);
    const float intensity = 0.5f;
    // The intensity is applied before the decoding, and the order shows in the result: for a red
    // of 0.8 at intensity 0.5, decoding 0.4 gives about 0.133, whereas halving the decoded 0.8
    // would give about 0.302.
    auto linearScaled = [intensity](const ColorRGBAf& c) {
        return ColorRGBAf(Linear(c.r * intensity), Linear(c.g * intensity), Linear(c.b * intensity), c.a * intensity);
    };
    // Differences may be negative and must not be clamped. The ground is darker than the equator,
    // so its light has a red of about 0.0039 - 0.0196 = -0.0157 and takes light away from below.
    auto minus = [](const ColorRGBAf& a, const ColorRGBAf& b) { return ColorRGBAf(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a); };
    // The gradient: the equator as a constant, and the differences to sky and ground as lights
    // from straight above and below.
    SphericalHarmonicsL2 gradient;
    gradient.SetZero();
    gradient.AddAmbient(linearScaled(equator));
    gradient.AddDirectionalLight(Vector3f(0, 1, 0), minus(linearScaled(sky), linearScaled(equator)));
    gradient.AddDirectionalLight(Vector3f(0, -1, 0), minus(linearScaled(ground), linearScaled(equator)));
    SphericalHarmonicsL2 flat;
    flat.SetZero();
    flat.AddAmbient(linearScaled(sky));
    SphericalHarmonicsL2 stored;
    // Each coefficient gets its own value, 0.01, 0.02 and so on, so that a swapped or skipped one
    // shows in the comparison.
    for (int i = 0; i < SphericalHarmonicsL2::kFloats; ++i)
        stored.sh[i] = 0.01f * float(i + 1);

    Tolva::Material* material = Produce<Tolva::Material>();
    struct Case { const char* what; int mode; bool skybox; const SphericalHarmonicsL2* expected; };
    // Mode 0 uses the stored probe only when a skybox material is set and otherwise falls back to
    // the flat sky colour; mode 4 uses it with or without a material. The stored probe is expected
    // unchanged although the intensity is 0.5, so the intensity scales colours and not a given
    // probe.
    const Case cases[] = {
        {"trilight", 1, false, &gradient},
        {"unknown modes are trilight", 7, false, &gradient},
        {"flat", 3, false, &flat},
        {"skybox without a material", 0, false, &flat},
        {"skybox with a material", 0, true, &stored},
        {"custom", 4, false, &stored},
        {"custom with a material", 4, true, &stored},
    };
    for (const Case& c : cases)
    {
        // The inputs are set again for each case and the mode comes last, so the final probe has
        // to follow a change of mode alone, with the colours and the stored probe already in
        // place.
        manager->SetSkyboxMaterial(c.skybox ? material : nullptr);
        manager->SetAmbientProbe(stored);
        manager->SetAmbientSkyColor(sky);
        manager->SetAmbientEquatorColor(equator);
        manager->SetAmbientGroundColor(ground);
        manager->SetAmbientIntensity(intensity);
        manager->SetAmbientMode(c.mode);
        EXPECT_EQ(c.mode == 0 && c.skybox, manager->IsAmbientFromSkybox()) << c.what;
        ExpectProbe(*c.expected, manager->GetFinalAmbientProbe(), c.what);
    }
    // The manager lets go of the material before it is destroyed, so that it is not left referring
    // to a dead object.
    manager->SetSkyboxMaterial(nullptr);
    DestroySingleObject(material);
}

TEST_F(RenderSettingsTest, TrilightOfOneColourIsFlatAndANearlyEqualProbeChangesNothing)
{
    const ColorRGBAf colour(0.4f, 0.7f, 0.2f, 1.0f);
    // Sets sky, equator and ground at once. The gradient's two lights are differences to the
    // equator, so they become zero and only the constant term is left, which is what flat mode
    // gives.
    manager->SetAmbientLightOld(colour);
    manager->SetAmbientMode(RenderSettings::kAmbientTrilight);
    // Taken as a copy and not as a reference, since the change of mode below replaces the
    // manager's final probe.
    const SphericalHarmonicsL2 trilight = manager->GetFinalAmbientProbe();
    manager->SetAmbientMode(RenderSettings::kAmbientFlat);
    ExpectProbe(trilight, manager->GetFinalAmbientProbe(), "one colour");

    manager->SetAmbientMode(RenderSettings::kAmbientCustom);
    SphericalHarmonicsL2 probe;
    for (int i = 0; i < SphericalHarmonicsL2::kFloats; ++i)
        probe.sh[i] = 0.5f;
    manager->SetAmbientProbe(probe);
    SphericalHarmonicsL2 nearly = probe;
    // A step of 0.000009 lies just under 1e-5, and the setter is expected to treat such a probe as
    // unchanged: the old 0.5 must remain exactly, not 0.500009.
    for (float& coefficient : nearly.sh)
        coefficient += 0.000009f;
    manager->SetAmbientProbe(nearly);
    EXPECT_EQ(0.5f, manager->GetAmbientProbe().sh[26]);
    EXPECT_EQ(0.5f, manager->GetFinalAmbientProbe().sh[26]);
    // Only the last coefficient moves by a noticeable amount, so a comparison that stopped before
    // the end of the array would drop this change.
    nearly.sh[26] = 0.6f;
    manager->SetAmbientProbe(nearly);
    EXPECT_EQ(0.6f, manager->GetFinalAmbientProbe().sh[26]);
}

TEST_F(RenderSettingsTest, AmbientDeviceValuesAreScaledAndInTheActiveColourSpace)
{
    manager->SetAmbientSkyColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    manager->SetAmbientEquatorColor(ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
    manager->SetAmbientGroundColor(ColorRGBAf(0.1f, 0.1f, 0.1f, 0.5f));
    // An intensity of 2 shows that the published values are scaled without a clamp: blue 1.0
    // arrives as 2.0. Alpha is scaled too, so the ground's 0.5 becomes 1.0.
    manager->SetAmbientIntensity(2.0f);
    manager->SetupAmbient();
    ExpectVector(Vector4f(1.0f, 0.5f, 2.0f, 2.0f), Builtin("tolva_AmbientSky"), "gamma sky");
    ExpectVector(Vector4f(0.4f, 0.8f, 1.2f, 2.0f), Builtin("tolva_AmbientEquator"), "gamma equator");
    ExpectVector(Vector4f(0.2f, 0.2f, 0.2f, 1.0f), Builtin("tolva_AmbientGround"), "gamma ground");
    // The fixed-function value is half of the scaled sky, hence 0.5 for a sky red of 1.0. The
    // halving follows the conversion to linear space: the linear check below expects Linear(0.5) /
    // 2, about 0.107, and not Linear(0.25), about 0.051.
    ExpectVector(Vector4f(0.5f, 0.25f, 1.0f, 1.0f), Builtin("glstate_lightmodel_ambient"), "gamma fixed function");
    EXPECT_EQ(ColorRGBAf(1.0f, 0.5f, 2.0f, 2.0f), manager->GetFlatAmbientColor());

    SetCachedActiveColorSpace(1);
    manager->SetAmbientIntensity(1.0f);
    // Called again because the checks need values converted for linear space, and the ones on the
    // device were published in gamma space.
    manager->SetupAmbient();
    ExpectVector(Vector4f(Linear(0.5f), Linear(0.25f), 1.0f, 1.0f), Builtin("tolva_AmbientSky"), "linear sky");
    ExpectVector(Vector4f(Linear(0.1f), Linear(0.1f), Linear(0.1f), 0.5f), Builtin("tolva_AmbientGround"), "linear ground");
    ExpectVector(Vector4f(Linear(0.5f) / 2, Linear(0.25f) / 2, 0.5f, 0.5f), Builtin("glstate_lightmodel_ambient"), "linear fixed function");
}

TEST_F(RenderSettingsTest, DefaultsAndClampedValues)
{
    EXPECT_EQ(3, manager->GetFogMode());
    EXPECT_FALSE(manager->GetUseFog());
    EXPECT_EQ(300.0f, manager->GetLinearFogEnd());
    EXPECT_EQ(0.01f, manager->GetFogDensity());
    EXPECT_EQ(ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f), manager->GetAmbientSkyColor());
    EXPECT_EQ(0, manager->GetAmbientMode());
    EXPECT_EQ(0.5f, manager->GetHaloStrength());
    EXPECT_EQ(3.0f, manager->GetFlareFadeSpeed());
    EXPECT_EQ(128, manager->GetDefaultReflectionResolution());

    manager->SetDefaultReflectionResolution(1);
    EXPECT_EQ(2, manager->GetDefaultReflectionResolution());
    struct Bounces { int set, kept; };
    // Bounces are held between 1 and 5: 0 is raised to 1, 9 is lowered to 5 and 3 passes through.
    for (const Bounces& b : {Bounces{0, 1}, Bounces{9, 5}, Bounces{3, 3}})
    {
        manager->SetReflectionBounces(b.set);
        EXPECT_EQ(b.kept, manager->GetReflectionBounces()) << b.set;
    }
    manager->SetFogDensity(2.0f);
    manager->SetHaloStrength(-1.0f);
    manager->SetLinearFogStart(10.0f);
    manager->SetLinearFogEnd(5.0f);
    // Brings out-of-range fields back together: density to at most 1, halo strength to at least 0,
    // and the fog end to at least 0.01 beyond the start. A start of 10 with an end of 5 keeps the
    // start and moves the end to 10.01, so the linear fog range cannot be empty or reversed.
    manager->CheckConsistency();
    EXPECT_EQ(1.0f, manager->GetFogDensity());
    EXPECT_EQ(0.0f, manager->GetHaloStrength());
    EXPECT_EQ(10.0f, manager->GetLinearFogStart());
    EXPECT_FLOAT_EQ(10.01f, manager->GetLinearFogEnd());
}

// Separates three steps that are easy to confuse: filling the fields, waking the object and
// putting its values in force. Only the last may change the device, because several scenes can be
// loaded while one is active.
TEST_F(RenderSettingsTest, ABecomingActiveSceneOrAResetInPlacePublishesTheValues)
{
    manager->SetUseFog(false);
    manager->Reset();
    // Not the context's manager: loading it publishes nothing.
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    ExpectVector(Vector4f(10000, 10000, 10000, 10000), Builtin("tolva_FogStart"), "before");
    // A field changed behind the setters is published once the settings are in force.
    SetManagerPtrInContext(ManagerContext::kRenderSettings, manager);
    StoredFogOn stored;
    // Reading fills the fields directly, so the device still shows the fog-off values of 10000
    // from the setter call at the start.
    ReadWithTypeTree(stored, *manager);
    manager->AwakeFromLoad(kPersistentManagerAwakeFromLoad);
    ExpectVector(Vector4f(10000, 10000, 10000, 10000), Builtin("tolva_FogStart"), "loaded, not yet active");
    // The callback carries no scene here, so the listener has to find the settings through the
    // context slot; that is why the slot was filled before.
    GlobalCallbacks::Get().activeSceneChanged.Invoke(nullptr, nullptr);
    ExpectVector(Vector4f(25, 25, 25, 25), Builtin("tolva_FogStart"), "active");
    EXPECT_TRUE(KeywordOn("FOG_LINEAR"));
    // The slot is emptied before the fixture gives up the manager, so the context does not keep a
    // stale pointer.
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
}

TEST_F(RenderSettingsTest, TheDefaultReflectionFollowsTheModeTheCubesAndTheIntensity)
{
    Cubemap* custom = static_cast<Cubemap*>(Object::Produce(Cubemap::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    Cubemap* generated = static_cast<Cubemap*>(Object::Produce(Cubemap::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    custom->Reset();
    generated->Reset();
    manager->Reset();
    ReflectionProbes& probes = GetReflectionProbes();

    // The custom cube is set while the mode is still skybox, so it must be remembered without
    // being used. It becomes the default only when the mode changes further down.
    manager->SetCustomReflection(custom);
    EXPECT_EQ(nullptr, probes.GetDefaultReflection()) << "skybox mode without a generated reflection";
    manager->SetGeneratedSkyboxReflection(generated);
    EXPECT_EQ(generated, probes.GetDefaultReflection());
    manager->SetDefaultReflectionMode(RenderSettings::kReflectionCustom);
    EXPECT_EQ(custom, probes.GetDefaultReflection());
    manager->SetReflectionIntensity(0.25f);
    EXPECT_EQ(0.25f, probes.GetDefaultReflectionIntensity());

    ReflectionProbeSample sample;
    probes.GetDefaultSample(sample);
    // Every probe slot of the default sample is expected to carry the same cube. Infinite extents
    // mean that no position lies outside the probe's box.
    for (const ReflectionProbeSample::Probe& probe : sample.probes)
    {
        EXPECT_EQ(custom->GetTextureID(), probe.cube);
        EXPECT_EQ(0.25f, probe.decode.x) << "a plain cube in gamma space takes the intensity as it is";
        EXPECT_TRUE(std::isinf(probe.extents.x) && std::isinf(probe.extents.y) && std::isinf(probe.extents.z));
        EXPECT_EQ(Vector3f(0, 0, 0), probe.center);
        EXPECT_EQ(0.0f, probe.position.w);
    }

    // A skybox material taken away drops the generated reflection; back in skybox mode there is
    // then none, and the sample shows the black cube.
    manager->SetDefaultReflectionMode(RenderSettings::kReflectionSkybox);
    EXPECT_EQ(generated, probes.GetDefaultReflection());
    // No material was set in this test, so null replaces null here. The setter still has to drop
    // the generated cube and may not return early because nothing changed.
    manager->SetSkyboxMaterial(nullptr);
    EXPECT_EQ(nullptr, manager->GetGeneratedSkyboxReflection());
    EXPECT_EQ(nullptr, probes.GetDefaultReflection());
    probes.GetDefaultSample(sample);
    const Texture* black = GetCubemapOrBlackCube(nullptr);
    EXPECT_EQ(black != nullptr ? black->GetTextureID() : TextureID(), sample.probes[0].cube);
    EXPECT_EQ(1.0f, sample.probes[0].decode.x);

    DestroySingleObject(custom);
    DestroySingleObject(generated);
    EXPECT_EQ(nullptr, probes.GetDefaultReflection()) << "a destroyed cube is no default";
}

TEST_F(RenderSettingsTest, ABecomingActiveSceneHandsItsReflectionToTheProbeManager)
{
    Cubemap* custom = static_cast<Cubemap*>(Object::Produce(Cubemap::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    custom->Reset();
    manager->Reset();
    // The setters below pass their values straight on to the probe manager, so its default is
    // emptied after each of them. What is found there at the end can then have come only from the
    // scene callback.
    GetReflectionProbes().SetDefaultReflection(nullptr, 1.0f);
    // Stored as a loaded scene's fields are, behind the setters.
    SetManagerPtrInContext(ManagerContext::kRenderSettings, manager);
    manager->SetCustomReflection(custom);
    GetReflectionProbes().SetDefaultReflection(nullptr, 1.0f);
    manager->SetDefaultReflectionMode(RenderSettings::kReflectionCustom);
    GetReflectionProbes().SetDefaultReflection(nullptr, 1.0f);
    GlobalCallbacks::Get().activeSceneChanged.Invoke(nullptr, nullptr);
    EXPECT_EQ(custom, GetReflectionProbes().GetDefaultReflection());
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
    DestroySingleObject(custom);
}

TEST_F(RenderSettingsTest, WithoutASkyboxMaterialTheSkyGivesNoProbe)
{
    manager->Reset();
    SphericalHarmonicsL2 stored;
    stored.SetZero();
    // One large red constant is enough: the flat default sky decodes to about 0.037, so a final
    // probe that wrongly stayed at 0.75 is far outside the tolerance.
    stored.sh[0] = 0.75f;
    manager->SetAmbientMode(RenderSettings::kAmbientCustom);
    manager->SetAmbientProbe(stored);
    // Custom ambient: the sky is not asked; the probe and the final probe stay as they are.
    manager->CalculateAmbientProbeFromSkybox();
    ExpectProbe(stored, manager->GetAmbientProbe(), "custom mode");
    ExpectProbe(stored, manager->GetFinalAmbientProbe(), "custom mode final");
    // Skybox ambient without a material: the stored probe is kept, the final probe is the flat sky.
    manager->SetAmbientMode(RenderSettings::kAmbientSkybox);
    manager->CalculateAmbientProbeFromSkybox();
    ExpectProbe(stored, manager->GetAmbientProbe(), "skybox mode");
    SphericalHarmonicsL2 flat;
    flat.SetZero();
    // Built from the default sky colour without any scaling, so this expectation holds only while
    // Reset leaves the ambient intensity at 1.
    flat.AddAmbient(ColorRGBAf(Linear(0.212f), Linear(0.227f), Linear(0.259f), 1.0f));
    for (int i = 0; i < SphericalHarmonicsL2::kFloats; ++i)
        EXPECT_NEAR(flat.sh[i], manager->GetFinalAmbientProbe().sh[i], 2e-3f) << "coefficient " << i;
}

TEST_F(RenderSettingsTest, TheStoredLayoutOfVersionSixRoundTrips)
{
    // The order is part of the check, not just the names: adding, removing or moving a stored
    // field makes this list fail and calls for a decision about the version.
    const char* const names[] = {"m_Fog", "m_FogColor", "m_FogMode", "m_FogDensity", "m_LinearFogStart", "m_LinearFogEnd",
                                 "m_AmbientSkyColor", "m_AmbientEquatorColor", "m_AmbientGroundColor", "m_AmbientIntensity",
                                 "m_AmbientMode", "m_SkyboxMaterial", "m_HaloStrength", "m_FlareStrength", "m_FlareFadeSpeed",
                                 "m_HaloTexture", "m_SpotCookie", "m_DefaultReflectionMode", "m_DefaultReflectionResolution",
                                 "m_ReflectionBounces", "m_ReflectionIntensity", "m_CustomReflection", "m_AmbientProbe",
                                 "m_GeneratedSkyboxReflection", "m_Sun"};
    const TypeTree tree = TypeTreeOf(*manager);
    EXPECT_EQ(6, tree.Root().GetNode().m_Version);
    TypeTreeIterator field = tree.Root().Children();
    for (const char* name : names)
    {
        // ASSERT ends the test here, because a field that is null has no name to read and no next
        // field to go to. The check after the loop covers the opposite case, a layout with more
        // fields than the list.
        ASSERT_FALSE(field.IsNull()) << name;
        EXPECT_STREQ(name, field.Name());
        field = field.Next();
    }
    EXPECT_TRUE(field.IsNull());
    EXPECT_STREQ("SphericalHarmonicsL2", Field(tree, "m_AmbientProbe").Type());
    EXPECT_STREQ("PPtr<Light>", Field(tree, "m_Sun").Type());
    EXPECT_STREQ("PPtr<Material>", Field(tree, "m_SkyboxMaterial").Type());

    manager->SetUseFog(true);
    manager->SetFogMode(2);
    manager->SetAmbientMode(4);
    manager->SetAmbientGroundColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    SphericalHarmonicsL2 probe;
    // Coefficient i holds i, so the last one must come back as 26; a probe cut short or shifted by
    // one would not.
    for (int i = 0; i < SphericalHarmonicsL2::kFloats; ++i)
        probe.sh[i] = float(i);
    manager->SetAmbientProbe(probe);
    manager->SetReflectionBounces(4);
    const dynamic_array<uint8_t> bytes = Written(*manager);
    RenderSettings* copy = Produce<RenderSettings>();
    // The copy starts from defaults that differ from the values written, such as fog off and
    // ambient mode 0, so each value checked below must come from the bytes.
    copy->Reset();
    ReadObjectFromBytes(*copy, bytes, kNoTransferInstructionFlags);
    EXPECT_TRUE(copy->GetUseFog());
    EXPECT_EQ(2, copy->GetFogMode());
    EXPECT_EQ(4, copy->GetAmbientMode());
    EXPECT_EQ(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f), copy->GetAmbientGroundColor());
    EXPECT_EQ(26.0f, copy->GetAmbientProbe().sh[26]);
    EXPECT_EQ(4, copy->GetReflectionBounces());
    DestroySingleObject(copy);
}

// Each case reads one old layout into a freshly reset manager. A single colour fills all three and
// selects flat mode; a flat version 4 takes its sky from the equator; a skybox intensity of
// version 5 is converted only in linear space. The reflection intensity is converted for all
// versions below 6 in both spaces.
TEST_F(RenderSettingsTest, OlderLayoutsAreUpgraded)
{
    struct Case
    {
        const char* what;
        StoredOldAmbient stored;
        int colorSpace;
        ColorRGBAf sky, equator, ground;
        int mode;
        float intensity, reflection;
    };
    // Encoding is the inverse of Linear above: 1.055 * 0.5^(1 / 2.4) - 0.055 = 0.7354.
    const float gamma = 0.73535698f;   // LinearToGammaSpace(0.5)
    StoredOldAmbient v1;
    StoredOldAmbient v4 = v1;
    v4.version = 4; v4.single = false; v4.mode = 3;
    StoredOldAmbient v5 = v4;
    v5.version = 5; v5.mode = 1; v5.intensityName = "m_AmbientSkyboxAmount";
    StoredOldAmbient v5flat = v5;
    v5flat.mode = 0;
    // Version 6 keeps the old intensity name it inherits from version 5, so its expected 0.5 also
    // shows that the name is understood apart from the version.
    StoredOldAmbient v6 = v5flat;
    v6.version = 6;
    const ColorRGBAf light(0.2f, 0.3f, 0.4f, 1.0f), sky(0.9f, 0.9f, 0.9f, 1.0f), equator(0.6f, 0.5f, 0.4f, 1.0f);
    // Read before the loop, while the manager still has its default: the layouts from version 4 on
    // store no ground colour, so this value must remain.
    const ColorRGBAf ground = manager->GetAmbientGroundColor();
    const Case cases[] = {
        {"version 1: one colour, flat", v1, 0, light, light, light, 3, 0.5f, gamma},
        {"version 4 flat: the sky takes the equator", v4, 0, equator, equator, ground, 3, 0.5f, gamma},
        {"version 5 trilight, linear: the intensity is kept", v5, 1, sky, equator, ground, 1, 0.5f, gamma},
        {"version 5 skybox, gamma: the intensity is kept", v5flat, 0, sky, equator, ground, 0, 0.5f, gamma},
        {"version 5 skybox, linear: the intensity to gamma", v5flat, 1, sky, equator, ground, 0, gamma, gamma},
        {"version 6: as stored", v6, 1, sky, equator, ground, 0, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        // The space is chosen before the read because the upgrade depends on it. The same version
        // 5 skybox data gives 0.5 in gamma space and 0.7354 in linear space.
        SetCachedActiveColorSpace(c.colorSpace);
        manager->Reset();
        // A copy, because the cases are const while Transfer hands its fields over by non-const
        // reference.
        StoredOldAmbient stored = c.stored;
        ReadWithTypeTree(stored, *manager);
        EXPECT_EQ(c.sky, manager->GetAmbientSkyColor()) << c.what;
        EXPECT_EQ(c.equator, manager->GetAmbientEquatorColor()) << c.what;
        EXPECT_EQ(c.ground, manager->GetAmbientGroundColor()) << c.what;
        EXPECT_EQ(c.mode, manager->GetAmbientMode()) << c.what;
        EXPECT_NEAR(c.intensity, manager->GetAmbientIntensity(), 1e-6f) << c.what;
        EXPECT_NEAR(c.reflection, manager->GetReflectionIntensity(), 1e-6f) << c.what;
    }
}
}
