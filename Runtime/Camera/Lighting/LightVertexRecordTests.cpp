// The vertex-light record of each light kind, its colour in both colour spaces, and which lights
// are valid to render.

#include "Runtime/Camera/Lighting/LightVertexRecord.h"

#include "Runtime/Camera/TestFixtures/ForcedColorSpace.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Starts each test in colour space 0 and captures the console, so that logged errors can be
// counted.
class LightVertexRecordTest : public LogCapture
{
protected:
    // gtest builds a new fixture for each test, so a test that calls Set(1) does not change the
    // space the next one starts in.
    ForcedColorSpace colorSpace{0};
    // Forward differs from the (1, 0, 0) filler direction, so the two cannot be confused, and
    // intensity 2 takes blue 0.8 past 1.
    static VertexLightInputs Inputs(int type)
    {
        return VertexLightInputs{type, Vector3f(1, 2, 3), Vector3f(0, 0, -1), ColorRGBAf(0.25f, 0.5f, 0.8f, 0.5f), 2.0f, 5.0f, 40.0f};
    }
};

void ExpectVector(const Vector4f& expected, const Vector4f& got, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, got.x) << what;
    EXPECT_FLOAT_EQ(expected.y, got.y) << what;
    EXPECT_FLOAT_EQ(expected.z, got.z) << what;
    EXPECT_FLOAT_EQ(expected.w, got.w) << what;
}

TEST_F(LightVertexRecordTest, EachKindFillsItsOwnFields)
{
    // The code under test computes 9 for none of these inputs, so a field still holding it was not
    // written.
    const Vector4f untouched(9, 9, 9, 9);
    const struct
    {
        int type;
        Vector4f position;
        Vector4f spotDirection;
        float attenuation;              // 25 / 5² = 1 for local lights
        float spotAngle;
    } rows[] = {
        {0, Vector4f(1, 2, 3, 1), Vector4f(0, 0, -1, 0), 1.0f, 40.0f},
        {1, Vector4f(0, 0, -1, 0), Vector4f(1, 0, 0, 0), 0.0f, -1.0f},
        {2, Vector4f(1, 2, 3, 1), Vector4f(1, 0, 0, 0), 1.0f, -1.0f},
        {3, untouched, untouched, 9.0f, 9.0f},
    };
    for (const auto& row : rows)
    {
        VertexLightData record;
        // Seeded over the defaults, which could pass for written values: the default attenuation 0
        // is also what a directional light gets.
        record.position = record.spotDirection = untouched;
        record.quadraticAttenuation = record.spotAngle = 9.0f;
        CalculateVertexLightRecord(Inputs(row.type), 0, record);
        EXPECT_EQ(row.type, record.type);
        ExpectVector(row.position, record.position, "position");
        ExpectVector(row.spotDirection, record.spotDirection, "spot direction");
        EXPECT_FLOAT_EQ(row.attenuation, record.quadraticAttenuation) << row.type;
        EXPECT_FLOAT_EQ(row.spotAngle, record.spotAngle) << row.type;
        EXPECT_FLOAT_EQ(5.0f, record.range);
        // Holds for the area light too, since colour is set after the switch; blue 1.6 shows that
        // nothing is clamped to 1.
        EXPECT_EQ(ColorRGBAf(0.5f, 1.0f, 1.6f, 1.0f), record.color) << "colour x intensity 2";
    }
    // Covers type 3, which leaves its geometric fields alone but must not be reported as
    // unsupported.
    EXPECT_EQ(0u, ConsoleLinesContaining("Unsupported light type"));
}

TEST_F(LightVertexRecordTest, AnUnsupportedTypeLogsAndStillGetsItsColourAndRange)
{
    VertexLightData record;
    record.spotAngle = 9.0f;
    CalculateVertexLightRecord(Inputs(7), 0, record);
    EXPECT_EQ(1u, ConsoleLinesContaining("Unsupported light type"));
    EXPECT_EQ(7, record.type);
    EXPECT_FLOAT_EQ(9.0f, record.spotAngle);
    EXPECT_FLOAT_EQ(5.0f, record.range);
    EXPECT_FLOAT_EQ(1.6f, record.color.b);
}

TEST_F(LightVertexRecordTest, TheLinearColourSpaceLinearisesRedGreenAndBlueOnly)
{
    // The sRGB curve, python3: ((0.5 + 0.055) / 1.055) ** 2.4 = 0.214041, and 1.6 ** 2.2 =
    // 2.812315 above 1; 1 stays 1; alpha 0.5 x 2 = 1 is not converted.
    colorSpace.Set(1);
    VertexLightData record;
    CalculateVertexLightRecord(Inputs(2), 0, record);
    // Red and blue are compared with a tolerance because the expected numbers are rounded to six
    // decimals.
    EXPECT_NEAR(0.214041f, record.color.r, 1e-5f);
    EXPECT_FLOAT_EQ(1.0f, record.color.g);
    EXPECT_NEAR(2.812315f, record.color.b, 1e-4f);
    EXPECT_FLOAT_EQ(1.0f, record.color.a);
}

TEST_F(LightVertexRecordTest, DegenerateSpotAndPointLightsAreNotValidToRender)
{
    // Each limit is tried from just below and at the limit itself, which must pass: 0.0005 and
    // 0.001 for a spot light, 1e-9 and 1e-8 for a point light. Types 1 and 3 have no limits, so
    // zeros pass.
    const struct { int type; float range, spotAngle; bool valid; } rows[] = {
        {0, 5.0f, 0.0005f, false}, {0, 5.0f, 0.001f, true}, {0, 0.0005f, 30.0f, false}, {0, 0.001f, 30.0f, true},
        {2, 1e-9f, 30.0f, false}, {2, 1e-8f, 30.0f, true}, {1, 0.0f, 0.0f, true}, {3, 0.0f, 0.0f, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.valid, IsLightValidToRender(row.type, row.range, row.spotAngle))
            << "type " << row.type << " range " << row.range << " angle " << row.spotAngle;
}
}
