// The values a light hands a forward pass: its light matrix, its kind's keyword, its colour and
// light texture; and the cookie rules of the light itself.

#include "Runtime/Camera/RenderLoops/ForwardLights.h"

#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/TestFixtures/ForcedColorSpace.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TextureShaderBinding.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace RenderLoopTests;

namespace
{
// Makes real lights, runs the forward set-up functions on them and reads the results back from the
// device's built-in values, the pass context's keywords and its texture properties. Expected
// numbers are worked by hand; where a value must stay as it was, the test first plants a marker
// and looks for it afterwards. The later tests cover which cookies a light accepts and the scissor
// rectangle, the latter against a device that records its calls as text.
const ColorRGBAf kWhite(1, 1, 1, 1);
// The order matters: the keyword test checks that each name's position here equals its built-in
// keyword number.
const char* const kLightKeywords[] = {"SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE"};

class ForwardLightSetup : public RenderLoopTest
{
protected:
    template<class T>
    T& Keep(T* object)
    {
        m_Assets.push_back(object);
        return *object;
    }
    // A 16 x 16 cube map, for use as a point light's cookie; a point light drops a 2D texture.
    Cubemap& MakeCube()
    {
        Cubemap& cube = Keep(RendererTests::ProduceObject<Cubemap>());
        cube.Reset();
        cube.InitTexture(16, 16, kTexFormatRGBA32, 0);
        cube.AwakeFromLoad(kDefaultAwakeFromLoad);
        return cube;
    }
    // The point gets w = 1 so that the matrix's translation counts. The result is not divided by
    // w, which lets the spot rows check w itself.
    static Vector4f Apply(const Matrix4x4f& matrix, const Vector3f& point)
    {
        return matrix.MultiplyVector4(Vector4f(point, 1.0f));
    }
    // Finds a built-in parameter's index by name. Vectors and matrices are looked up by separate
    // functions, so the flag has to match the getter or setter the index is then passed to.
    static int Param(bool matrix, const char* name)
    {
        int index = -1;
        EXPECT_TRUE(matrix ? IsBuiltinMatrixParam(name, &index) : IsBuiltinVectorParam(name, &index)) << name;
        return index;
    }
    BuiltinShaderParamValues& Values() { return GetGfxDevice().GetBuiltinParamValues(); }
    // Collects every light keyword that is on, so comparing with a one-element list catches a
    // missing keyword and a leftover one alike.
    std::vector<std::string> EnabledLightKeywords(const ShaderPassContext& context)
    {
        std::vector<std::string> enabled;
        for (const char* name : kLightKeywords)
            if (context.keywords.IsEnabled(ShaderKeywords::Create(name)))
                enabled.push_back(name);
        return enabled;
    }
};

// The tolerance leaves room for expected values rounded to about six digits and for the rounded
// quaternions some lights are turned by.
void ExpectNear(const Vector4f& expected, const Vector4f& got, const char* what)
{
    EXPECT_NEAR(expected.x, got.x, 2e-5f) << what;
    EXPECT_NEAR(expected.y, got.y, 2e-5f) << what;
    EXPECT_NEAR(expected.z, got.z, 2e-5f) << what;
    EXPECT_NEAR(expected.w, got.w, 2e-5f) << what;
}

TEST_F(ForwardLightSetup, DistanceAttenuationIsOneOverOnePlusTwentyFiveSquaredDistanceInRanges)
{
    // 1 / (1 + 25 d² / r²), worked by hand.
    EXPECT_FLOAT_EQ(1.0f, CalculateLightDistanceAttenuation(0.0f, 3.0f));
    // 25 x 0.08 = 2, so the result is 1 / (1 + 2).
    EXPECT_FLOAT_EQ(1.0f / 3.0f, CalculateLightDistanceAttenuation(0.72f, 3.0f));  // 0.72 / 9 = 0.08 of the range²
    // Here the squared distance equals the squared range: the falloff is 1 / 26 at the edge of the
    // range, not 0.
    EXPECT_FLOAT_EQ(1.0f / 26.0f, CalculateLightDistanceAttenuation(16.0f, 4.0f));
}

TEST_F(ForwardLightSetup, LightColourAtAnObjectFallsOffWithTheLargerOfDistanceAndExtent)
{
    // A white point light of range 4 (range² 16); by hand (python3): 1 / (25 / 16 x 4 + 1) =
    // 0.137931; 1 / (25 / 16 x 3 + 1) = 0.175824; a box of extent 3 (e² 27 > 16):
    // 1 / (25 / 16 x 27 + 1) x 16 / 27 = 0.0137214.
    Light& point = MakeLight(kLightPoint, ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f), 2.0f, Vector3f(0, 0, 0));
    // The range fixes the factor 25 / 16 used in all three point-light rows. The sun below needs
    // no range, since its colour is not attenuated.
    point.SetRange(4.0f);
    Light& sun = MakeLight(kLightDirectional, ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f), 2.0f, Vector3f(0, 0, 0));
    const struct
    {
        Light* light;
        AABB bounds;
        float attenuation;
    } rows[] = {
        {&point, AABB(Vector3f(2, 0, 0), Vector3f::zero), 0.137931f},
        {&point, AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), 0.175824f},
        {&point, AABB(Vector3f(0, 0, 0), Vector3f(3, 3, 3)), 0.0137214f},
        {&sun, AABB(Vector3f(100, 0, 0), Vector3f(3, 3, 3)), 1.0f},
    };
    // The first row is decided by the distance (4 against an extent of 0), the second by the
    // extent (3 against a squared distance of 1). The third has its centre on the light, so its
    // extent alone dims it, and the extra 16 / 27 applies because 27 exceeds 16. The sun keeps
    // factor 1 from 100 units away.
    for (const auto& row : rows)
    {
        const ColorRGBAf color = GetLightColorAtObject(ActiveLightOf(*row.light), row.bounds);
        // colour x intensity 2 = (2, 1, 0.5, 2), times the attenuation
        ExpectNear(Vector4f(2.0f * row.attenuation, row.attenuation, 0.5f * row.attenuation, 2.0f * row.attenuation),
                   Vector4f(color.r, color.g, color.b, color.a), "colour at the object");
    }
}

TEST_F(ForwardLightSetup, LightMatrixMapsWorldPointsIntoTheLightsTextureSpace)
{
    // Each row: a light, a world point and where the matrix takes it, worked by hand from the
    // light's position, axes, range, spot angle and cookie size.
    const Quaternionf turnedToX = Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f);  // forward +x, right -z
    Light& point = MakeLight(kLightPoint, kWhite, 1.0f, Vector3f(1, 2, 3));
    point.SetRange(4.0f);
    Light& spot = MakeLight(kLightSpot, kWhite, 1.0f, Vector3f(0, 0, 0));
    spot.SetRange(10.0f);
    spot.SetSpotAngle(90.0f);
    // Turned and moved off the origin, so a wrong order of rotation and translation shows. The
    // point (4, 0, -1) is (3, 0, -1) from the light, which is 3 ahead and 1 to the right; divided
    // by range 6 that gives z = 0.5 and x = 1 / 6.
    Light& turnedSpot = MakeLight(kLightSpot, kWhite, 1.0f, Vector3f(1, 0, 0), turnedToX);
    turnedSpot.SetRange(6.0f);
    turnedSpot.SetSpotAngle(60.0f);
    // The light's position shifts the cookie's tile: (3, -1) is (1, -1) from the light, and
    // divided by size 4 plus 0.5 that is (0.75, 0.25).
    Light& sun = MakeLight(kLightDirectional, kWhite, 1.0f, Vector3f(2, 0, 0));
    sun.SetCookie(&MakeTexture(8, 8));
    sun.SetCookieSize(4.0f);
    const float tan30 = std::tan(3.14159265f / 6.0f);
    const struct
    {
        Light* light;
        Vector3f world;
        Vector4f expected;
    } rows[] = {
        {&point, Vector3f(1, 2, 7), Vector4f(0, 0, 1, 1)},             // a range ahead: the unit sphere
        {&point, Vector3f(3, 0, 3), Vector4f(0.5f, -0.5f, 0, 1)},
        {&spot, Vector3f(2, 0, 5), Vector4f(0.2f, 0, 0.5f, 1.0f)},      // w = 2 tan 45 x 0.5
        {&spot, Vector3f(5, 0, 5), Vector4f(0.5f, 0, 0.5f, 1.0f)},      // on the cone: x / w = 0.5
        {&turnedSpot, Vector3f(4, 0, 0), Vector4f(0, 0, 0.5f, 2.0f * tan30 * 0.5f)},
        {&turnedSpot, Vector3f(4, 0, -1), Vector4f(1.0f / 6.0f, 0, 0.5f, 2.0f * tan30 * 0.5f)},
        {&sun, Vector3f(3, -1, 7), Vector4f(0.75f, 0.25f, 0, 1)},       // (x, y) / 4 + 0.5, z dropped
    };
    for (const auto& row : rows)
    {
        Matrix4x4f matrix;
        // ASSERT rather than EXPECT, because after a false return the matrix holds no result to
        // compare.
        ASSERT_TRUE(CalculateLightMatrix(row.light->GetSharedLightData(), matrix));
        ExpectNear(row.expected, Apply(matrix, row.world), "light matrix");
    }
}

TEST_F(ForwardLightSetup, DirectionalLightWithoutCookieAndAreaLightLeaveTheMatrixAlone)
{
    Light& sun = MakeLight(kLightDirectional, kWhite, 1.0f, Vector3f(2, 0, 0));
    Light& area = MakeLight(kLightArea, kWhite, 1.0f, Vector3f(2, 0, 0));
    for (Light* light : {&sun, &area})
    {
        Matrix4x4f matrix;
        // A scale of 7 marks the matrix, so a write by the call would show. The lights sit at x =
        // 2, which is why the translation element is checked to be still 0 as well.
        matrix.SetScale(Vector3f(7, 7, 7));
        EXPECT_FALSE(CalculateLightMatrix(light->GetSharedLightData(), matrix));
        EXPECT_FLOAT_EQ(7.0f, matrix.Get(0, 0));
        EXPECT_FLOAT_EQ(0.0f, matrix.Get(0, 3));
    }
}

TEST_F(ForwardLightSetup, ExactlyOneLightKindKeywordIsSet)
{
    const struct
    {
        LightType type;
        bool cookie;
        // The expected keyword does not depend on the cookie for a spot light, while directional
        // and point lights have one keyword with a cookie and another without.
        const char* keyword;            // null: none
    } rows[] = {
        {kLightSpot, false, "SPOT"},
        {kLightSpot, true, "SPOT"},
        {kLightDirectional, false, "DIRECTIONAL"},
        {kLightDirectional, true, "DIRECTIONAL_COOKIE"},
        {kLightPoint, false, "POINT"},
        {kLightPoint, true, "POINT_COOKIE"},
        {kLightArea, false, nullptr},
    };
    ShaderPassContext context;
    // Every light bit on before each setup: the setup clears those it does not set.
    for (const auto& row : rows)
    {
        Light& light = MakeLight(row.type, kWhite, 1.0f, Vector3f::zero);
        // The cookie has to be of the kind the light accepts, a cube map for a point light and a
        // square 2D texture for a spot light. Otherwise SetCookie would drop it and the row would
        // test a light without a cookie.
        if (row.cookie)
            light.SetCookie(row.type == kLightPoint ? static_cast<Texture*>(&MakeCube()) : &MakeTexture(8, 8));
        for (const char* name : kLightKeywords)
            context.keywords.Enable(ShaderKeywords::Create(name));
        SetLightKeywords(light.GetSharedLightData(), context);
        const std::vector<std::string> expected = row.keyword != nullptr ? std::vector<std::string>{row.keyword} : std::vector<std::string>{};
        EXPECT_EQ(expected, EnabledLightKeywords(context)) << "type " << row.type << " cookie " << row.cookie;
    }
    // The five bits are the first five built-in keywords, in this order.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(i, ShaderKeywords::Create(kLightKeywords[i]));
}

TEST_F(ForwardLightSetup, AdditionalLightSetsPositionMatrixKeywordFadedColourAndTexture)
{
    // Intensity 2 and the fade of 0.5 cancel out, so the expected colour is the light's own, alpha
    // included. Leaving out either factor would double or halve it.
    Light& spot = MakeLight(kLightSpot, ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f), 2.0f, Vector3f(0, 3, 0));
    spot.SetRange(10.0f);
    spot.SetSpotAngle(90.0f);
    // Square, because a spot light drops a cookie whose width and height differ.
    Texture2D& cookie = MakeTexture(16, 16);
    spot.SetCookie(&cookie);
    ShaderPassContext context;
    SetupForwardAddLight(ActiveLightOf(spot), 0.5f, context);

    ExpectNear(Vector4f(0, 3, 0, 1), Values().GetVectorParam(Param(false, "_WorldSpaceLightPos0")), "position");
    ExpectNear(Vector4f(1.0f, 0.5f, 0.25f, 1.0f), Values().GetVectorParam(Param(false, "_LightColor0")), "colour x intensity x fade");
    Matrix4x4f expected;
    // The expected matrix comes from the same function the pass uses, so this part checks that all
    // 16 elements reach the shader value; the numbers themselves are checked by hand in the matrix
    // test above.
    ASSERT_TRUE(CalculateLightMatrix(spot.GetSharedLightData(), expected));
    const Matrix4x4f& got = Values().GetMatrixParam(Param(true, "_LightMatrix0"));
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected[i], got[i]) << i;
    EXPECT_EQ(std::vector<std::string>{"SPOT"}, EnabledLightKeywords(context));
    const ShaderTextureProperty& texture = context.properties.GetOrAddTexture(GetFastPropertyNameID("_LightTexture0"));
    EXPECT_EQ(cookie.GetTextureID(), texture.texture);
    EXPECT_EQ(int(kTexDim2D), texture.dimension);
}

TEST_F(ForwardLightSetup, InTheLinearColourSpaceTheColourIsLinearisedBeforeTheFade)
{
    ShaderPassContext context;
    {
        // The light's record takes the colour space in force when the light changes.
        ForcedColorSpace linear(1);
        // Intensity is applied before the conversion: 0.25 x 2 = 0.5 becomes 0.214041, whereas
        // converting 0.25 first and then doubling would give about 0.102. Green reaches 2, above
        // 1, where the plain power 2.2 is expected instead of the sRGB curve.
        Light& point = MakeLight(kLightPoint, ColorRGBAf(0.25f, 1.0f, 0.0f, 1.0f), 2.0f, Vector3f::zero);
        SetupForwardAddLight(ActiveLightOf(point), 0.5f, context);
    }
    // python3: ((0.5 + 0.055) / 1.055) ** 2.4 = 0.214041 and 2 ** 2.2 = 4.594793, halved by the
    // fade; alpha 1 x 2, halved, not converted.
    ExpectNear(Vector4f(0.214041f * 0.5f, 4.594793f * 0.5f, 0.0f, 1.0f), Values().GetVectorParam(Param(false, "_LightColor0")), "colour");
}

TEST_F(ForwardLightSetup, DirectionalLightWithoutCookieLeavesMatrixAndTextureAsTheyWere)
{
    // Placed at y = 3 so that a position written by mistake, (0, 3, 0, 1), differs from the
    // expected direction (0, 1, 0, 0).
    Light& sun = MakeLight(kLightDirectional, kWhite, 1.0f, Vector3f(0, 3, 0), Quaternionf(0.70710678f, 0.0f, 0.0f, 0.70710678f));
    Texture2D& earlier = MakeTexture(4, 4);
    ShaderPassContext context;
    const ShaderTextureObject bound = GetShaderTextureObject(earlier, true);
    // An earlier texture and a matrix of scale 3 are put in place first. Without them, values left
    // alone could not be told from values reset to a default.
    context.properties.SetTexture(GetFastPropertyNameID("_LightTexture0"), &bound);
    Matrix4x4f marker;
    marker.SetScale(Vector3f(3, 3, 3));
    Values().SetMatrixParam(Param(true, "_LightMatrix0"), marker);

    SetupForwardAddLight(ActiveLightOf(sun), 1.0f, context);

    // Pointing down (+z turned a quarter about x): the direction towards the light is up.
    ExpectNear(Vector4f(0, 1, 0, 0), Values().GetVectorParam(Param(false, "_WorldSpaceLightPos0")), "direction");
    EXPECT_FLOAT_EQ(3.0f, Values().GetMatrixParam(Param(true, "_LightMatrix0")).Get(0, 0));
    EXPECT_EQ(earlier.GetTextureID(), context.properties.GetOrAddTexture(GetFastPropertyNameID("_LightTexture0")).texture);
    EXPECT_EQ(std::vector<std::string>{"DIRECTIONAL"}, EnabledLightKeywords(context));
}

TEST_F(ForwardLightSetup, PointLightCookieCubeIsItsLightTexture)
{
    Light& point = MakeLight(kLightPoint, kWhite, 1.0f, Vector3f::zero);
    Cubemap& cube = MakeCube();
    point.SetCookie(&cube);
    ShaderPassContext context;
    SetupForwardAddLight(ActiveLightOf(point), 1.0f, context);
    const ShaderTextureProperty& texture = context.properties.GetOrAddTexture(GetFastPropertyNameID("_LightTexture0"));
    EXPECT_EQ(cube.GetTextureID(), texture.texture);
    // The dimension is checked along with the texture's ID: a point light's cookie must be bound
    // as a cube map, where the spot light's above is bound as 2D.
    EXPECT_EQ(int(kTexDimCube), texture.dimension);
}

TEST_F(ForwardLightSetup, CookiesOfTheWrongKindOrNotSquareForASpotAreDropped)
{
    const struct
    {
        LightType type;
        int cookie;                     // 0 a square 2D texture, 1 a 64 x 32 one, 2 a cube map
        bool kept;
        bool message;
    } rows[] = {
        {kLightPoint, 0, false, false},
        {kLightPoint, 2, true, false},
        {kLightSpot, 2, false, false},
        {kLightSpot, 1, false, true},
        {kLightSpot, 0, true, false},
        {kLightDirectional, 1, true, false},
        {kLightDirectional, 2, false, false},
    };
    for (const auto& row : rows)
    {
        Light& light = MakeLight(row.type, kWhite, 1.0f, Vector3f::zero);
        Texture* cookie = row.cookie == 2 ? static_cast<Texture*>(&MakeCube()) : &MakeTexture(64, row.cookie == 1 ? 32 : 64);
        // The console may still hold the line from an earlier row, so the row compares the count
        // before and after SetCookie instead of the total.
        const size_t before = ConsoleLinesContaining("Spotlight cookies must be square (width and height must be equal)");
        light.SetCookie(cookie);
        // A rejected cookie leaves the light with none. The light is new in each row, so a null
        // result cannot be mixed up with an earlier cookie.
        EXPECT_EQ(row.kept ? cookie : nullptr, light.GetCookie()) << "type " << row.type << " cookie " << row.cookie;
        // Of the rejected cookies, the 64 x 32 one on a spot light is the one that logs. A texture
        // of the wrong kind is dropped silently, and a directional light keeps the 64 x 32
        // texture.
        EXPECT_EQ(row.message ? 1u : 0u,
                  ConsoleLinesContaining("Spotlight cookies must be square (width and height must be equal)") - before)
            << "type " << row.type << " cookie " << row.cookie;
    }
}
}

TEST(LightScissor, TheLightRectangleScaledToTheViewportWithItsEdgesRounded)
{
    struct Case
    {
        Rectf light;
        Rectf viewport;
        bool relative;
        // The expected call as recorded: x, y, width, height. The size is the distance between the
        // rounded edges: in the first case the top edge 63.3 goes to 63, and 63 - 30 = 33. In the
        // third, the edges 0.5 and 1.5 go to 1 and 2, a width of 1.
        const char* scissor;
    };
    // x = 0.25 * 200 (+ 10), y = 0.1 * 100 (+ 20), right edge x + 100, top edge y + 33.3;
    // edges round half up, so 0.5 of a pixel goes to the next one.
    const Case cases[] = {
        {Rectf(0.25f, 0.1f, 0.5f, 0.333f), Rectf(10.0f, 20.0f, 200.0f, 100.0f), false, "SetScissorRect(60, 30, 100, 33)"},
        {Rectf(0.25f, 0.1f, 0.5f, 0.333f), Rectf(10.0f, 20.0f, 200.0f, 100.0f), true, "SetScissorRect(50, 10, 100, 33)"},
        {Rectf(0.0025f, 0.0f, 0.005f, 1.0f), Rectf(0.0f, 0.0f, 200.0f, 64.0f), false, "SetScissorRect(1, 0, 1, 64)"},
        {Rectf(0.0f, 0.0f, 1.0f, 1.0f), Rectf(0.0f, 0.0f, 320.0f, 240.0f), false, "SetScissorRect(0, 0, 320, 240)"},
    };
    for (const Case& c : cases)
    {
        // A new device per case, so its record holds this case's call alone and the comparison
        // also proves that the scissor was set exactly once.
        RecordingGfxDevice device;
        SetLightScissorRect(c.light, c.viewport, c.relative, device);
        EXPECT_EQ(std::vector<std::string>{c.scissor}, device.CallsNamed("SetScissorRect")) << c.scissor;
    }
}

TEST(LightScissor, RestoringPutsBackTheSavedRectangleOrSwitchesTheScissorOff)
{
    RecordingGfxDevice device;
    RestoreScissorState(true, RectInt(1, 2, 3, 4), device);
    // The same rectangle is passed with the flag false to show that it is then ignored.
    RestoreScissorState(false, RectInt(1, 2, 3, 4), device);
    // Both restores ran on one device. A single SetScissorRect shows that the second set no
    // rectangle, and the single DisableScissor below shows that the first did not switch the
    // scissor off.
    EXPECT_EQ((std::vector<std::string>{"SetScissorRect(1, 2, 3, 4)"}), device.CallsNamed("SetScissorRect"));
    EXPECT_EQ(1u, device.CallsNamed("DisableScissor").size());
}
