/*
 * Checks the keywords and built-in shader values that shadow receivers are shaded with, by calling
 * the setup functions directly and reading back what they wrote. Keyword results land in a
 * ShaderPassContext and are compared as one string of names, so a missing, extra or stale keyword
 * fails the same comparison. Cascade values land in the device's built-in parameter block and are
 * looked up there by name. No case here sets up quality settings, and the expected values depend
 * on that.
 */
#include "Runtime/Camera/Shadows/ShadowShaderSetup.h"

#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace RenderLoopTests;

namespace
{
class ShadowShaderSetupTest : public RenderLoopTest
{
protected:
    // the enabled shadow keywords by name, in bit order
    static std::string Enabled(const ShaderPassContext& context)
    {
        // The order of this table fixes the order of the names in the expected strings, so it has
        // to follow bits 5 to 12. An empty result means that none of the eight is on.
        static const char* const names[] = {"SHADOWS_OFF",  "SHADOWS_DEPTH",         "SHADOWS_SCREEN", "SHADOWS_CUBE",
                                            "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE", "SHADOWS_SINGLE_CASCADE"};
        std::string out;
        for (const char* name : names)
            if (context.keywords.IsEnabled(ShaderKeywords::Create(name)))
                out += std::string(out.empty() ? "" : " ") + name;
        return out;
    }

    GraphicsCapsRestorer caps;
};

TEST_F(ShadowShaderSetupTest, TheShadowKeywordsAreTheBuiltInBitsFiveToTwelve)
{
    const ShadowKeywords& k = GetShadowKeywords();
    const int expected[] = {5, 6, 7, 8, 9, 10, 11, 12};
    // Listed in the same order as the names in Enabled, so index i pairs a field with bit 5 + i.
    const int got[] = {k.off, k.depth, k.screen, k.cube, k.soft, k.splitSpheres, k.native, k.singleCascade};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], got[i]) << i;
}

// softAllowed overrules shadowType 2: the third row asks for type 2 with softAllowed false and
// expects no soft keyword. Light type 2 expects no native keyword even where the caps offer shadow
// samplers.
struct KeywordCase
{
    int lightType, shadowType;
    bool screenSpace, softAllowed, native;
    const char* expected;
};

// Without quality settings the projection is stable fit; without graphics settings screen-space
// shadows are off.
const KeywordCase kKeywordCases[] = {
    {1, 1, true, true, false, "SHADOWS_SCREEN SHADOWS_SPLIT_SPHERES"},
    {1, 2, true, true, true, "SHADOWS_SCREEN SHADOWS_SOFT SHADOWS_SPLIT_SPHERES SHADOWS_NATIVE"},
    {1, 2, false, false, true, "SHADOWS_DEPTH SHADOWS_SPLIT_SPHERES SHADOWS_NATIVE"},
    {2, 1, false, true, true, "SHADOWS_CUBE"},
    {2, 2, false, true, false, "SHADOWS_CUBE SHADOWS_SOFT"},
    {0, 1, false, true, false, "SHADOWS_DEPTH"},
    {0, 2, false, true, true, "SHADOWS_DEPTH SHADOWS_SOFT SHADOWS_NATIVE"},
};

TEST_F(ShadowShaderSetupTest, KeywordsFollowTheLightKindShadowTypeAndSampling)
{
    for (const KeywordCase& c : kKeywordCases)
    {
        GetGraphicsCaps().hasShadowSamplers = c.native;
        ShaderPassContext context;
        // Stale state is laid down first: off and cube are both on before the call under test. The
        // first row expects neither, so it fails if the call merely adds its keywords to what is
        // there.
        SetNoShadowsKeywords(context);
        context.keywords.Enable(GetShadowKeywords().cube);
        SetShadowsKeywords(context, c.lightType, c.shadowType, c.screenSpace, c.softAllowed);
        EXPECT_EQ(c.expected, Enabled(context)) << c.lightType << " " << c.shadowType << " " << c.screenSpace;
    }
}

TEST_F(ShadowShaderSetupTest, NoShadowsLeavesOnlyTheOffKeyword)
{
    ShaderPassContext context;
    SetShadowsKeywords(context, 1, 2, true, true);
    // No row of the table above expects this keyword from SetShadowsKeywords, so it is switched on
    // by hand to show that it gets cleared too.
    context.keywords.Enable(GetShadowKeywords().singleCascade);
    SetNoShadowsKeywords(context);
    EXPECT_EQ("SHADOWS_OFF", Enabled(context));
    ClearShadowsKeywords(context);
    EXPECT_EQ("", Enabled(context));
}

TEST_F(ShadowShaderSetupTest, TheFadeVectorStartsFadingAFifthOfTheShadowDistanceBeforeTheFadeDistance)
{
    Camera& camera = MakeCamera();
    camera.SetFar(100.0f);
    // distance 50, fade at 40: start 30, z = 1 / 10, w = -3; y = 100 / 50
    const Vector4f fade = CalculateLightShadowFade(camera, 0.75f, 50.0f, 40.0f);
    EXPECT_FLOAT_EQ(0.25f, fade.x);
    EXPECT_FLOAT_EQ(2.0f, fade.y);
    // z and w turn a distance d into d * z + w: with these numbers 30 gives 0, 35 gives 0.5 and 40
    // gives 1.
    EXPECT_FLOAT_EQ(0.1f, fade.z);
    EXPECT_FLOAT_EQ(-3.0f, fade.w);
    // Zero and a negative value both count as no fade distance; d * 0 + 1 is then 1 at whatever
    // distance.
    for (float none : {0.0f, -5.0f})
    {
        const Vector4f off = CalculateLightShadowFade(camera, 1.0f, 50.0f, none);
        EXPECT_EQ(0.0f, off.x);
        EXPECT_TRUE(std::isinf(off.y) && off.y > 0.0f);
        EXPECT_EQ(0.0f, off.z);
        EXPECT_EQ(1.0f, off.w);
    }
}

TEST_F(ShadowShaderSetupTest, ASingleCascadeSwitchesItsKeywordOnAndTheScalesCompareTheCascadeMatrices)
{
    Matrix4x4f matrices[4];
    const float scales[4] = {2.0f, 1.0f, 0.5f, 0.25f};
    // Uniform scales make the expected ratios plain: cascade 0 over cascade c is 2 / 2, 2 / 1, 2 /
    // 0.5 and 2 / 0.25, that is 1, 2, 4 and 8.
    for (int c = 0; c < 4; ++c)
        matrices[c].SetScale(Vector3f(scales[c], scales[c], scales[c]));
    const float splits[5] = {0.3f, 5.0f, 10.0f, 20.0f, 40.0f};
    const Vector4f spheres[4] = {Vector4f(1, 2, 3, 4), Vector4f(0, 0, 0, 9), Vector4f(0, 0, 0, 16), Vector4f(0, 0, 0, 25)};
    ShaderPassContext context;
    SetCascadedShadowShaderParams(matrices, 1, splits, spheres, context);
    EXPECT_EQ("SHADOWS_SINGLE_CASCADE", Enabled(context));
    // The same context is used again, so four cascades have to switch the keyword off, not just
    // leave it unset.
    SetCascadedShadowShaderParams(matrices, 4, splits, spheres, context);
    EXPECT_EQ("", Enabled(context));
    const BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    int index = -1;
    ASSERT_TRUE(IsBuiltinVectorParam("tolva_ShadowCascadeScales", &index));
    const Vector4f got = values.GetVectorParam(index);
    EXPECT_FLOAT_EQ(1.0f, got.x);
    EXPECT_NEAR(2.0f, got.y, 1e-5f);
    EXPECT_NEAR(4.0f, got.z, 1e-5f);
    EXPECT_NEAR(8.0f, got.w, 1e-4f);
    ASSERT_TRUE(IsBuiltinVectorParam("_LightSplitsFar", &index));
    // Five split distances go in and four come out: the first, 0.3, is left out and entries 1 to 4
    // are the far ends.
    EXPECT_EQ(Vector4f(5.0f, 10.0f, 20.0f, 40.0f), values.GetVectorParam(index));
    ASSERT_TRUE(IsBuiltinVectorParam("tolva_ShadowSplitSqRadii", &index));
    EXPECT_EQ(Vector4f(4.0f, 9.0f, 16.0f, 25.0f), values.GetVectorParam(index));
}

TEST_F(ShadowShaderSetupTest, ShadowsNeedTheQualitySettingsAndTheDeviceFeatures)
{
    device.ApplyCapsProfile("glcore45");
    EXPECT_TRUE(DeviceSupportsShadows());
    // False keeps the shadow distance out of the test, so the absent quality settings decide the
    // result.
    EXPECT_FALSE(CanUseShadows(false)) << "no quality settings";
    EXPECT_FALSE(SoftShadowsEnabled());
    // Taking away one required feature is enough to turn the device down.
    GetGraphicsCaps().hasRenderToCubemap = false;
    EXPECT_FALSE(DeviceSupportsShadows());
}
}
