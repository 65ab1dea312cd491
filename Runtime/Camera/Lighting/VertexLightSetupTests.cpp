// The eight vertex-light slots in view space from lights' vertex-light records.

#include "Runtime/Camera/Lighting/VertexLightSetup.h"

#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Lighting/LightVertexRecord.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <string>

using namespace RenderLoopTests;

namespace
{
// Fixture that runs the setup and then reads the results back from the device's parameter store,
// so the tests compare numbers and need no drawn image.
class VertexLightSetup : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        // The camera at (0, 0, 5) looking down -z: view space is world space moved by -5 in z.
        Matrix4x4f view;
        // A pure translation separates the two kinds of transform: points shift by -5 in z, while
        // directions must come out unshifted.
        view.SetTranslate(Vector3f(0, 0, -5));
        // Set after the base SetUp, so that the tests see this view whatever the base fixture left
        // there.
        GetGfxDevice().GetBuiltinParamValues().SetMatrixParam(kShaderMatView, view);
    }
    static Vector4f Slot(const char* name, int slot)
    {
        int index = -1;
        // Finds the index by name, as the setup code does; the message names the parameter if it
        // is not a known built-in.
        EXPECT_TRUE(IsBuiltinVectorParam((name + std::to_string(slot)).c_str(), &index)) << name << slot;
        return GetGfxDevice().GetBuiltinParamValues().GetVectorParam(index);
    }
    static Vector4f Value(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(IsBuiltinVectorParam(name, &index)) << name;
        return GetGfxDevice().GetBuiltinParamValues().GetVectorParam(index);
    }
    // Fills a record by hand, without a Light, so that each field can be chosen freely. The three
    // colour channels differ, so a swapped channel shows up.
    static VertexLightData Record(int type, const Vector4f& position, const Vector4f& spotDirection, float range, float spotAngle)
    {
        VertexLightData record;
        record.type = type;
        record.position = position;
        record.spotDirection = spotDirection;
        record.color = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
        record.range = range;
        // A directional record is given range 0 in these tests, so the quotient is skipped to
        // avoid dividing by zero. For range 2 it is 25 / 4 = 6.25.
        record.quadraticAttenuation = type == kLightDirectional ? 0.0f : 25.0f / (range * range);
        record.spotAngle = spotAngle;
        return record;
    }
};

// The tolerance absorbs float rounding in the cosines and quotients; values that are written as
// constants are compared exactly elsewhere.
void ExpectNear(const Vector4f& expected, const Vector4f& got, const std::string& what)
{
    EXPECT_NEAR(expected.x, got.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, got.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, got.z, 1e-5f) << what;
    EXPECT_NEAR(expected.w, got.w, 1e-5f) << what;
}

TEST_F(VertexLightSetup, SlotsHoldViewSpacePositionsDirectionsAndAttenuation)
{
    // Expected values by hand (python3): a 90 degree spot has cos(45°) = 0.707107 and
    // 1 / (cos(22.5°) - cos(45°)) = 4.613126; 25 / 2² = 6.25, 25 / 3² = 2.777778. A spot angle of
    // 0.0001° has equal quarter and half cosines in float, which gives 1.
    const VertexLightData records[] = {
        Record(kLightPoint, Vector4f(1, 2, 3, 1), Vector4f(1, 0, 0, 0), 2.0f, -1.0f),
        Record(kLightSpot, Vector4f(0, 0, 0, 1), Vector4f(0, 0, 1, 0), 3.0f, 90.0f),
        Record(kLightDirectional, Vector4f(0, -1, 0, 0), Vector4f(1, 0, 0, 0), 0.0f, -1.0f),
        Record(kLightSpot, Vector4f(0, 0, 0, 1), Vector4f(0, 1, 0, 0), 3.0f, 0.0001f),
    };
    // One row per record. The point at z 3 lands at 3 - 5 = -2, and its own spot direction (1, 0,
    // 0) is dropped for the default (0, 0, 1) because its angle is negative. The 90-degree spot's
    // direction (0, 0, 1) is negated to (0, 0, -1) with no shift. The directional (0, -1, 0)
    // becomes (0, 1, 0) with w 0, and its range 0 gives zero in the last two attenuation parts.
    // The last row reaches the branch for equal cosines.
    const struct
    {
        Vector4f position, direction, attenuation;
    } expected[] = {
        {Vector4f(1, 2, -2, 1), Vector4f(0, 0, 1, 0), Vector4f(-1, 1, 6.25f, 4)},
        {Vector4f(0, 0, -5, 1), Vector4f(0, 0, -1, 0), Vector4f(0.707107f, 4.613126f, 2.777778f, 9)},
        {Vector4f(0, 1, 0, 0), Vector4f(0, 0, 1, 0), Vector4f(-1, 1, 0, 0)},
        {Vector4f(0, 0, -5, 1), Vector4f(0, -1, 0, 0), Vector4f(1, 1, 2.777778f, 9)},
    };
    ShaderPassContext context;
    SetupVertexLightParams(4, records, context);
    for (int i = 0; i < 4; ++i)
    {
        const std::string what = "slot " + std::to_string(i);
        ExpectNear(Vector4f(1.0f, 0.5f, 0.25f, 1.0f), Slot("tolva_LightColor", i), what);
        ExpectNear(expected[i].position, Slot("tolva_LightPosition", i), what);
        ExpectNear(expected[i].direction, Slot("tolva_SpotDirection", i), what);
        ExpectNear(expected[i].attenuation, Slot("tolva_LightAtten", i), what);
    }
    // The four slots past the count must be reset to exact constants, so no tolerance is used.
    for (int i = 4; i < kMaxVertexLights; ++i)
    {
        EXPECT_EQ(Vector4f(0, 0, 0, 0), Slot("tolva_LightColor", i));
        EXPECT_EQ(Vector4f(0, 0, 1, 0), Slot("tolva_LightPosition", i));
    }
    EXPECT_EQ(Vector4f(4, 0, 1, 0), Value("tolva_VertexLightParams"));
    // The records mix point, spot and directional lights, so this also shows that SPOT excludes
    // POINT.
    EXPECT_TRUE(context.keywords.IsEnabled(ShaderKeywords::Create("SPOT")));
    EXPECT_FALSE(context.keywords.IsEnabled(ShaderKeywords::Create("POINT")));
}

TEST_F(VertexLightSetup, KeywordIsSpotThenPointThenNone)
{
    const VertexLightData point = Record(kLightPoint, Vector4f(0, 0, 0, 1), Vector4f(1, 0, 0, 0), 2.0f, -1.0f);
    const VertexLightData sun = Record(kLightDirectional, Vector4f(0, 0, 1, 0), Vector4f(1, 0, 0, 0), 0.0f, -1.0f);
    // Neither row holds a spot light, so SPOT is expected off in both. A directional light beside
    // a point light does not stop POINT, and two directional lights leave both keywords off.
    const struct
    {
        VertexLightData records[2];
        bool spot, pointKeyword;
    } rows[] = {
        {{point, sun}, false, true},
        {{sun, sun}, false, false},
    };
    for (const auto& row : rows)
    {
        ShaderPassContext context;
        // Enabled beforehand to show that the setup removes a light keyword left from earlier
        // work. The context is new for each row, so the first row's POINT cannot leak into the
        // second.
        context.keywords.Enable(ShaderKeywords::Create("DIRECTIONAL"));
        SetupVertexLightParams(2, row.records, context);
        EXPECT_EQ(row.spot, context.keywords.IsEnabled(ShaderKeywords::Create("SPOT")));
        EXPECT_EQ(row.pointKeyword, context.keywords.IsEnabled(ShaderKeywords::Create("POINT")));
        EXPECT_FALSE(context.keywords.IsEnabled(ShaderKeywords::Create("DIRECTIONAL")));
    }
}

TEST_F(VertexLightSetup, ObjectLightsAreFadedWithAlphaOneAndListsSkipNullsAndStopAtEight)
{
    Light& light = MakeLight(kLightPoint, ColorRGBAf(1.0f, 0.5f, 0.25f, 0.5f), 2.0f, Vector3f(0, 0, 0));
    ActiveLight active;
    active.sharedData = &light.GetSharedLightData();
    // Red comes out as 1 * 2 * 0.25 = 0.5. Alpha is outside the fade: scaled the same way it would
    // not be 1.
    active.visibilityFade = 0.25f;
    const ActiveLight* lights[] = {&active};
    ShaderPassContext context;
    SetupVertexLightsForObject(1, lights, context);
    // colour × intensity 2 × fade 0.25, alpha 1
    ExpectNear(Vector4f(0.5f, 0.25f, 0.125f, 1.0f), Slot("tolva_LightColor", 0), "faded");
    EXPECT_EQ(Vector4f(1, 0, 1, 0), Value("tolva_VertexLightParams"));

    // Ten entries with a null one (intensities 0.5, 1.5, 2, ... 5): the first eight lights, unfaded.
    const Light* list[10];
    // Entry i has intensity 0.5 * (i + 1). Entry 1 is null, so slot 0 holds entry 0 (0.5), slot 1
    // holds entry 2 (1.5) and slot 7 holds entry 8 (4.5). Entry 9, with 5, is left out because the
    // slots are full.
    for (int i = 0; i < 10; ++i)
        list[i] = i == 1 ? nullptr : &MakeLight(kLightPoint, ColorRGBAf(1, 1, 1, 1), 0.5f * float(i + 1), Vector3f(0, 0, 0));
    SetupVertexLights(list, 10, context);
    EXPECT_EQ(Vector4f(8, 0, 1, 0), Value("tolva_VertexLightParams"));
    // Alpha follows the intensity here, since this path passes the record's colour on unchanged
    // instead of forcing alpha to 1.
    EXPECT_EQ(Vector4f(0.5f, 0.5f, 0.5f, 0.5f), Slot("tolva_LightColor", 0));
    EXPECT_EQ(Vector4f(1.5f, 1.5f, 1.5f, 1.5f), Slot("tolva_LightColor", 1));
    EXPECT_EQ(Vector4f(4.5f, 4.5f, 4.5f, 4.5f), Slot("tolva_LightColor", 7));
}
}
