// Animation curves driving a light through its custom binding, registered with a fake animation
// module: the twelve attribute paths read and written, the clamps of the setters they go through,
// and what does not bind.

#include "Runtime/Camera/Lighting/LightAnimationBinding.h"

#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Graphics/TestFixtures/RecordingAnimation.h"

#include <gtest/gtest.h>

using namespace RenderLoopTests;

namespace
{
class LightAnimationBindingTest : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        DestroyLightAnimationBinding();
        SetISkinningAnimation(&animation);
        CreateLightAnimationBinding();
        CreateLightAnimationBinding();      // once only
    }
    void TearDown() override
    {
        DestroyLightAnimationBinding();
        SetISkinningAnimation(nullptr);
        RenderLoopTest::TearDown();
    }
    const IAnimationBinding& Binding() const { return *animation.registrations.at(0).binding; }
    // The bound curve of the path on the light; false when it does not bind.
    bool Bind(Light& light, const char* path, BoundCurve& bound, int& type, bool pptr = false)
    {
        GenericBinding generic;
        const bool generated = Binding().GenerateBinding(TolvaStr(path), pptr, generic);
        type = Binding().BindValue(light, generic, bound.customBindingAttribute);
        bound.targetObject = &light;
        return generated && type != kBindUnbound;
    }

    RecordingAnimation animation;
};

TEST_F(LightAnimationBindingTest, RegistersOnceAsBindingTwentyFiveOfTheLightClass)
{
    ASSERT_EQ(1u, animation.registrations.size());
    EXPECT_EQ(108, animation.registrations[0].classID);
    EXPECT_EQ(25, animation.registrations[0].type);
}

TEST_F(LightAnimationBindingTest, EveryPathReadsAndWritesItsValue)
{
    Light& light = MakeLight(kLightSpot, ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f), 1.5f, Vector3f::zero);
    light.SetRange(5.0f);
    light.SetSpotAngle(40.0f);
    light.SetCookieSize(6.0f);
    ShadowSettings& shadows = light.GetShadowSettingsForWrite();
    shadows.m_Strength = 0.7f;
    shadows.m_Bias = 0.2f;
    shadows.m_NormalBias = 0.3f;
    const struct
    {
        const char* path;
        int type;
        float before;
        float written;
        float after;                    // as the light's setter keeps it
    } rows[] = {
        {"m_Color.r", kBindFloat, 0.1f, 0.9f, 0.9f},
        {"m_Color.g", kBindFloat, 0.2f, 0.8f, 0.8f},
        {"m_Color.b", kBindFloat, 0.3f, 0.7f, 0.7f},
        {"m_Color.a", kBindFloat, 0.4f, 0.6f, 0.6f},
        {"m_CookieSize", kBindFloat, 6.0f, -2.0f, 0.0f},
        {"m_DrawHalo", kBindBool, 0.0f, 1.0f, 1.0f},
        {"m_Intensity", kBindFloat, 1.5f, 9.0f, 8.0f},
        {"m_Range", kBindFloat, 5.0f, -1.0f, 0.0f},
        {"m_Shadows.m_Strength", kBindFloat, 0.7f, 0.25f, 0.25f},
        {"m_Shadows.m_Bias", kBindFloat, 0.2f, 0.5f, 0.5f},
        {"m_Shadows.m_NormalBias", kBindFloat, 0.3f, 1.5f, 1.5f},
        {"m_SpotAngle", kBindFloat, 40.0f, 200.0f, 179.0f},
    };
    for (const auto& row : rows)
    {
        BoundCurve bound;
        int type = 0;
        ASSERT_TRUE(Bind(light, row.path, bound, type)) << row.path;
        EXPECT_EQ(row.type, type) << row.path;
        EXPECT_FLOAT_EQ(row.before, Binding().GetFloatValue(bound)) << row.path;
        Binding().SetFloatValue(bound, row.written);
        EXPECT_FLOAT_EQ(row.after, Binding().GetFloatValue(bound)) << row.path;
    }
    // What the getters say after the writes, and the other channels kept by each colour write.
    EXPECT_EQ(ColorRGBAf(0.9f, 0.8f, 0.7f, 0.6f), light.GetColor());
    EXPECT_FLOAT_EQ(8.0f, light.GetIntensity());
    EXPECT_FLOAT_EQ(179.0f, light.GetSpotAngle());
    EXPECT_TRUE(light.GetDrawHalo());
    EXPECT_NE(0, light.GetHaloHandle()) << "a listed light that draws a halo holds a halo record";
    EXPECT_FLOAT_EQ(0.25f, light.GetShadowSettings().m_Strength);
}

TEST_F(LightAnimationBindingTest, AttributesAreTheCRC32OfTheirPaths)
{
    // zlib.crc32 of the path texts (python3).
    const struct { const char* path; uint32_t hash; } rows[] = {
        {"m_Intensity", 0x35929989u}, {"m_Color.g", 0xfb417dacu}, {"m_DrawHalo", 0x37f20d83u}};
    Light& light = MakeLight(kLightPoint, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero);
    for (const auto& row : rows)
    {
        BoundCurve bound;
        int type = 0;
        ASSERT_TRUE(Bind(light, row.path, bound, type));
        EXPECT_EQ(row.hash, bound.customBindingAttribute) << row.path;
    }
}

TEST_F(LightAnimationBindingTest, UnknownPathsAndObjectReferenceCurvesDoNotBind)
{
    Light& light = MakeLight(kLightPoint, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero);
    BoundCurve bound;
    int type = 0;
    EXPECT_FALSE(Bind(light, "m_Color.x", bound, type));
    EXPECT_EQ(int(kBindUnbound), type);
    EXPECT_FALSE(Bind(light, "m_Cookie", bound, type, true));
    EXPECT_EQ(int(kBindUnbound), type);
    EXPECT_FALSE(Bind(light, "m_Intensity", bound, type, true));
    // A hash that names nothing reads 0 and writes nothing.
    bound.customBindingAttribute = 12345u;
    EXPECT_FLOAT_EQ(0.0f, Binding().GetFloatValue(bound));
    Binding().SetFloatValue(bound, 3.0f);
    EXPECT_FLOAT_EQ(1.0f, light.GetIntensity());
}
}
